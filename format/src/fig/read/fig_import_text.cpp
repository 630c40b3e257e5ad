// The texts an exchange file's import passes on: the REST import's warnings reworded for the file,
// and the font style names in the spelling both directions share.
#include <array>

#include <fmt/format.h>

#include "zelto/base/utf8.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/format/fig/fig_read.hpp"

namespace zelto {

namespace {

// The search resumes after the inserted text, so a `to` that contains `from` isn't replaced again.
// `from` must not be empty: an empty one matches at every position and the loop wouldn't end.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Returns a view into `s`, so the text behind it must outlive the result. Leading white space is
// skipped: "  3 fills" gives "3", and a blank text gives an empty view.
std::string_view first_word(std::string_view s) {
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = 0;
        const std::size_t n = utf8_decode_at(s, i, c);
        if (utf8_is_white_space(c)) {
            if (start != std::string_view::npos) return s.substr(start, i - start);
        } else if (start == std::string_view::npos) {
            // Marks the first character of the word; from here on the next white space ends it.
            start = i;
        }
        i += n;
    }
    // The word ran to the end of the text, or there was none.
    return start == std::string_view::npos ? std::string_view{} : s.substr(start);
}

constexpr std::array<std::string_view, 12> kStyleNames = {"Thin",      "Extra Light", "Ultra Light", "Light",
                                                          "Regular",   "Medium",      "Semi Bold",   "Demi Bold",
                                                          "Bold",      "Extra Bold",  "Ultra Bold",  "Black"};

// Folds case and drops separators, so "Extra-Light", "extra_light" and "Extra Light" all become
// "extralight". Dropping single bytes can't split a UTF-8 character, as these three are ASCII.
std::string normalised(std::string_view s) {
    std::string kept;
    kept.reserve(s.size());
    for (char c : s)
        if (c != ' ' && c != '-' && c != '_') kept += c;
    return doc_unicode_lower(kept);
}

}  // namespace

// Appends to `out` without clearing it. A warning about `geometry=paths` is left out, one about
// missing image data is rewritten around its first word, and the others go on with their source
// renamed.
void fig_import_warnings(std::vector<std::string>& out, const std::vector<std::string>& rest_warnings) {
    for (const auto& w : rest_warnings) {
        if (w.find("geometry=paths") != std::string::npos) continue;
        if (w.find("without image data") != std::string::npos) {
            // A view into `w`, which stays put until the text is formatted.
            std::string_view count = first_word(w);
            out.push_back(fmt::format("{} image fill(s) whose image isn't in the file show a grey placeholder",
                                      count.empty() ? std::string_view("Some") : count));
            continue;
        }
        std::string t = w;
        replace_all(t, "the variables JSON", "the file");
        replace_all(t, "the file JSON", "the file");
        out.push_back(std::move(t));
    }
}

// "semibold-italic" folds to "semibolditalic", loses its ending, matches "semibold" and comes back
// as "Semi Bold Italic".
std::string fig_style_name(std::string_view style) {
    std::string n = normalised(style);
    bool italic = false;
    if (n.ends_with("italic")) {
        if (n == "italic") return "Italic";
        italic = true;
        // Cuts the six bytes of "italic", leaving the weight to look up.
        n.resize(n.size() - 6);
    }
    // The table's own spellings fold the same way every call: once is enough.
    static const auto folded = [] {
        std::array<std::string, kStyleNames.size()> out;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = normalised(kStyleNames[i]);
        return out;
    }();
    for (std::size_t i = 0; i < kStyleNames.size(); ++i) {
        const std::string_view name = kStyleNames[i];
        if (folded[i] != n) continue;
        if (!italic) return std::string(name);
        // The slanted regular weight is called plain "Italic", the same answer a bare "italic"
        // gets above.
        if (name == "Regular") return "Italic";
        return fmt::format("{} Italic", name);
    }
    // A style outside the table keeps the caller's spelling, its italic ending included.
    return std::string(style);
}

}  // namespace zelto
