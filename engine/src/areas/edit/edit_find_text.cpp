#include "edit_find_text.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/text/font_db.hpp"

namespace zelto {
namespace {

// Work allowed for the range-by-range path (bytes touched summed over the replacements).
constexpr std::uint64_t kStepwiseBudget = std::uint64_t{1} << 30;

bool is_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::optional<std::size_t> new_size(std::size_t size, std::size_t count, std::string_view find,
                                    std::string_view replace) {
    if (replace.size() > find.size()) {
        const std::size_t growth = replace.size() - find.size();
        if (count > (kFindReplaceMaxBytes - std::min(size, kFindReplaceMaxBytes)) / growth) return std::nullopt;
    }
    // Occurrences never overlap, so count * find <= size.
    return size - count * find.size() + count * replace.size();
}

std::string splice(std::string_view text, const std::vector<std::size_t>& at, std::size_t find_len,
                   std::string_view replace, std::size_t size) {
    std::string out;
    out.reserve(size);
    std::size_t last = 0;
    for (std::size_t p : at) {
        out.append(text.substr(last, p - last));
        out.append(replace);
        last = p + find_len;
    }
    out.append(text.substr(last));
    return out;
}

}  // namespace

ExactSearch::ExactSearch(std::string_view pat) : pat_(pat), fail_(pat.size(), 0) {
    for (std::size_t i = 1, k = 0; i < pat_.size(); ++i) {
        while (k > 0 && pat_[i] != pat_[k]) k = fail_[k - 1];
        if (pat_[i] == pat_[k]) ++k;
        fail_[i] = k;
    }
}

std::size_t ExactSearch::find(std::string_view text, std::size_t from) const {
    if (pat_.empty()) return from <= text.size() ? from : std::string_view::npos;
    if (pat_.size() == 1) return text.find(pat_[0], from);
    for (std::size_t i = from, k = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != pat_[k]) k = fail_[k - 1];
        if (text[i] == pat_[k]) ++k;
        if (k == pat_.size()) return i + 1 - k;
    }
    return std::string_view::npos;
}

std::vector<std::size_t> ExactSearch::find_all(std::string_view text) const {
    std::vector<std::size_t> out;
    if (pat_.empty()) return out;
    std::size_t pos = 0;
    while ((pos = find(text, pos)) != std::string_view::npos) {
        out.push_back(pos);
        pos += pat_.size();
    }
    return out;
}

FindNeedle::FindNeedle(std::string_view find)
    : lower_(text_lower(find)), ascii_(is_ascii(lower_)), search_(lower_) {}

bool FindNeedle::found_in(std::string_view text) const {
    if (lower_.empty()) return true;
    thread_local std::string buf;
    if (ascii_ && lower_.size() <= 32 && is_ascii(text)) {
        // The common case needs no copy: compare lower-cased bytes in place.
        const std::size_t m = lower_.size();
        if (text.size() < m) return false;
        for (std::size_t i = 0; i + m <= text.size(); ++i) {
            if (ascii_lower(text[i]) != lower_[0]) continue;
            std::size_t k = 1;
            while (k < m && ascii_lower(text[i + k]) == lower_[k]) ++k;
            if (k == m) return true;
        }
        return false;
    }
    if (ascii_) {
        // Only two characters beyond ASCII lower-case to something holding ASCII: U+0130 (i and a
        // combining dot) and U+212A (k). Every other one stays outside ASCII, so for an ASCII
        // needle it only has to keep apart the ASCII runs around it.
        buf.clear();
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x80) {
                buf.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c));
            } else if (c == 0xC4 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xB0) {
                buf += "i\xCC\x87";
                ++i;
            } else if (c == 0xE2 && text.substr(i, 3) == "\xE2\x84\xAA") {
                buf.push_back('k');
                i += 2;
            } else {
                buf.push_back(static_cast<char>(c));
            }
        }
    } else {
        // The lower case of ASCII text is ASCII: a needle that lower-cases to anything else can't occur.
        if (is_ascii(text)) return false;
        buf = text_lower(text);
    }
    return search_.find(buf) != std::string_view::npos;
}

ReplaceOutcome replace_all_in_name(std::string& name, std::string_view find, std::string_view replace) {
    const auto at = ExactSearch(find).find_all(name);
    if (at.empty()) return {};
    auto size = new_size(name.size(), at.size(), find, replace);
    if (!size) return {at.size(), true, std::nullopt};
    name = splice(name, at, find.size(), replace, *size);
    return {at.size(), false, std::nullopt};
}

ReplaceOutcome replace_all_in_text(TextData& t, std::string_view find, std::string_view replace) {
    const auto at = ExactSearch(find).find_all(t.characters);
    if (at.empty()) return {};
    // The character limit is the text layer's own and the tighter one: it speaks first.
    if (auto refusal = doc_text_replace_length_error(t, at.size(), find, replace))
        return {at.size(), true, std::move(refusal)};
    const auto size = new_size(t.characters.size(), at.size(), find, replace);
    if (!size) return {at.size(), true, std::nullopt};

    // Character positions of the occurrences.
    std::vector<std::uint64_t> starts;
    starts.reserve(at.size());
    {
        std::uint64_t chars = 0;
        std::size_t last = 0;
        for (std::size_t p : at) {
            chars += utf8_count(std::string_view(t.characters).substr(last, p - last));
            starts.push_back(chars);
            last = p;
        }
    }
    const std::uint64_t find_chars = utf8_count(find);
    const std::uint64_t rep_chars = utf8_count(replace);

    const bool lines_move = find.find('\n') != std::string_view::npos || replace.find('\n') != std::string_view::npos;
    if (!t.paragraphs.empty() && lines_move) {
        // Paragraph records are cut and copied per replaced range: replace range by range, from
        // the right so earlier positions stay put.
        const std::uint64_t per_step = t.characters.size() + replace.size() + t.runs.size() + t.paragraphs.size() + 1;
        if (per_step > kStepwiseBudget / at.size()) return {at.size(), true, std::nullopt};
        for (std::size_t i = starts.size(); i-- > 0;)
            doc_text_replace_range(t, starts[i], starts[i] + find_chars, replace);
        return {at.size(), false, std::nullopt};
    }

    // One pass: the same result as replacing range by range from the right, without the
    // quadratic cost. A position inside a replaced range moves to the end of its replacement, a
    // run ending where a replaced range starts grows over the replacement, and everything after
    // a replaced range shifts by the change in length.
    const std::uint64_t n = starts.size();
    auto ends_before = [&](std::uint64_t p) {  // replaced ranges that end at or before p
        auto it = std::upper_bound(starts.begin(), starts.end(), p, [&](std::uint64_t v, std::uint64_t s) {
            return v < s + find_chars;
        });
        return static_cast<std::uint64_t>(it - starts.begin());
    };
    auto shifted = [&](std::uint64_t p, std::uint64_t j) { return p - j * find_chars + j * rep_chars; };
    auto replaced_end = [&](std::uint64_t j) { return starts[j] + rep_chars - j * find_chars + j * rep_chars; };
    for (StyleRun& r : t.runs) {
        const std::uint64_t os = r.start, oe = r.end;
        const std::uint64_t js = ends_before(os);
        r.start = js < n && starts[js] < os ? replaced_end(js) : shifted(os, js);
        const std::uint64_t je = ends_before(oe);
        if (je < n && (starts[je] < oe || (oe == starts[je] && os < oe))) r.end = replaced_end(je);
        else r.end = shifted(oe, je);
    }
    if (!t.paragraphs.empty()) doc_text_fill_paragraphs(t);
    t.characters = splice(t.characters, at, find.size(), replace, *size);
    doc_text_normalize_runs(t);
    return {at.size(), false, std::nullopt};
}

}  // namespace zelto
