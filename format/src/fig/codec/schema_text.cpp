/*
 * Compiles a schema written as text, one definition per line, into a KiwiSchema. Each line is
 * split into words: a kind, a name, then the enum's entries or the comma-separated fields of a
 * struct or message. Type names are looked up among the lines themselves, so a field may use a
 * definition that comes later. This works only while each line yields exactly one definition, in
 * the same order. The first error ends the compilation.
 */
#include "zelto/format/fig/schema_text.hpp"

#include <fmt/format.h>

#include "zelto/base/utf8.hpp"

namespace zelto {

namespace {

// Appends views into line, so they live only as long as the text behind it. A word_start of npos
// means that no word is open.
void split_words(std::string_view line, std::vector<std::string_view>& words) {
    std::size_t i = 0;
    std::size_t word_start = std::string_view::npos;
    while (i < line.size()) {
        char32_t c = 0;
        const std::size_t n = utf8_decode_at(line, i, c);
        if (utf8_is_white_space(c)) {
            if (word_start != std::string_view::npos) words.push_back(line.substr(word_start, i - word_start));
            word_start = std::string_view::npos;
        } else if (word_start == std::string_view::npos) {
            word_start = i;
        }
        i += n;
    }
    if (word_start != std::string_view::npos) words.push_back(line.substr(word_start));
}

// A piece cut after a comma still has the joining space in front. It must go, or the search for
// the space between type and name would stop at it.
std::string_view trim_ascii_spaces(std::string_view s) {
    while (!s.empty() && utf8_is_white_space(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && utf8_is_white_space(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// An empty result is no error here: the caller then looks for a definition of that name. Built-in
// names are tried first, so a definition called `int` can't replace the built-in type.
std::optional<KiwiType> builtin_named(std::string_view name) {
    using T = KiwiType::Tag;
    static constexpr std::pair<std::string_view, T> kNames[] = {
        {"bool", T::Bool},   {"byte", T::Byte}, {"int", T::Int},     {"uint", T::Uint},
        {"float", T::Float}, {"string", T::Str}, {"int64", T::Int64}, {"uint64", T::Uint64}};
    for (const auto& [n, t] : kNames)
        if (n == name) return KiwiType::builtin(t);
    return std::nullopt;
}

}  // namespace

// Blank lines are dropped, so an index in the result counts only lines with words. Those indexes
// become the definition indexes in compile_schema_text.
std::vector<std::vector<std::string_view>> schema_text_lines(std::string_view text) {
    std::vector<std::vector<std::string_view>> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::vector<std::string_view> words;
        split_words(line, words);
        if (!words.empty()) lines.push_back(std::move(words));
        // For a last line without a newline this steps past the end of the text and stops the
        // loop.
        start = end + 1;
    }
    return lines;
}

// Splits `name=number` at the first `=`; a token without one gets default_number. The returned
// name is a view into token.
std::expected<std::pair<std::string_view, std::uint32_t>, std::string> schema_text_entry(std::string_view token,
                                                                                         std::uint32_t default_number) {
    const std::size_t eq = token.find('=');
    if (eq == std::string_view::npos) return std::pair{token, default_number};
    std::string_view digits = token.substr(eq + 1);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const auto bad = [&] { return std::unexpected(fmt::format("schema text: bad number in `{}`", token)); };
    if (digits.empty()) return bad();
    std::uint64_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return bad();
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit keeps n within 32 bits before the next multiplication, so the
        // 64-bit sum can't overflow however long the number is. 4294967295 passes and 4294967296
        // fails.
        if (n > 0xFFFFFFFFull) return bad();
    }
    return std::pair{token.substr(0, eq), static_cast<std::uint32_t>(n)};
}

std::expected<KiwiSchema, std::string> compile_schema_text(std::string_view text) {
    const auto lines = schema_text_lines(text);
    KiwiSchema schema;
    schema.definitions.reserve(lines.size());
    // Returns the first line with that name, so of two equal names the earlier one is used. Short
    // lines are skipped here and reported by the main loop.
    const auto find_line = [&](std::string_view name) -> std::optional<std::uint32_t> {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].size() >= 2 && lines[i][1] == name) return static_cast<std::uint32_t>(i);
        return std::nullopt;
    };
    for (const auto& words : lines) {
        if (words.size() < 2) return std::unexpected(std::string("schema text: a definition needs a kind and a name"));
        KiwiDefinition def;
        def.name = std::string(words[1]);
        if (words[0] == "enum") {
            def.kind = KiwiKind::Enum;
            for (std::size_t i = 2; i < words.size(); ++i) {
                // The default is the entry's place from 0, whatever numbers came before: `enum E A
                // B=5 C` gives 0, 5 and 2.
                auto entry = schema_text_entry(words[i], static_cast<std::uint32_t>(i - 2));
                if (!entry) return std::unexpected(std::move(entry.error()));
                def.fields.push_back({std::string(entry->first), std::nullopt, false, entry->second});
            }
        } else if (words[0] == "struct" || words[0] == "message") {
            def.kind = words[0] == "struct" ? KiwiKind::Struct : KiwiKind::Message;
            // Commas may sit anywhere in the words, so the rest of the line is joined again and
            // then cut at commas alone.
            std::string joined;
            for (std::size_t i = 2; i < words.size(); ++i) {
                if (i > 2) joined += ' ';
                joined += words[i];
            }
            std::size_t start = 0;
            std::uint32_t position = 0;
            for (;;) {
                std::size_t comma = joined.find(',', start);
                const bool last = comma == std::string::npos;
                if (last) comma = joined.size();
                const std::string_view raw = std::string_view(joined).substr(start, comma - start);
                // Fields count from 1, unlike enum entries, and an explicit number doesn't shift
                // the later ones: `int x=7, int y` gives 7 and 2.
                ++position;
                const std::string_view piece = trim_ascii_spaces(raw);
                const std::size_t space = piece.find(' ');
                // An empty piece ends up here too, so a struct or message without fields and a
                // trailing comma are both errors.
                if (space == std::string_view::npos)
                    return std::unexpected(fmt::format("schema text: bad field `{}` in {}", raw, def.name));
                std::string_view type = piece.substr(0, space);
                // All trailing `[]` pairs are removed but only one flag is kept, so `int[][]`
                // compiles like `int[]`.
                const bool is_array = type.size() >= 2 && type.ends_with("[]");
                while (type.ends_with("[]")) type.remove_suffix(2);
                std::optional<KiwiType> resolved = builtin_named(type);
                if (!resolved) {
                    if (auto line = find_line(type)) resolved = KiwiType::definition(*line);
                }
                if (!resolved) return std::unexpected(fmt::format("schema text: unknown type {}", type));
                auto entry = schema_text_entry(trim_ascii_spaces(piece.substr(space + 1)), position);
                if (!entry) return std::unexpected(std::move(entry.error()));
                // The name is copied because entry points into joined, which lasts only for this
                // definition.
                def.fields.push_back({std::string(entry->first), resolved, is_array, entry->second});
                if (last) break;
                start = comma + 1;
            }
        } else {
            return std::unexpected(fmt::format("schema text: unknown kind {}", words[0]));
        }
        schema.definitions.push_back(std::move(def));
    }
    return schema;
}

}  // namespace zelto
