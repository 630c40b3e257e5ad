/*
 * Finds the internal subset of a DOCTYPE, collects the entity values declared there, then copies
 * the rest of the document with references to them replaced. One EntityTable lives for a single
 * call and holds the declared values, the finished expansions and the running byte count.
 * Declarations are read completely before any expansion starts, because expansion looks names up
 * in the table and keeps views into its strings. Replacing text and expanding a value call each
 * other, so a value may itself contain references. An error at any depth ends the whole call.
 */
#include "svg_parse_entities.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <vector>

namespace zelto {

namespace {

bool entity_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes from 0x80 up count as name characters, so UTF-8 names pass whole without being decoded.
bool entity_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

// Where the markup starting at `at` ends (past its closing `>`), quoted values skipped; npos if never.
std::size_t declaration_end(std::string_view s, std::size_t at) {
    // Holds the quote character that opened the current value, or 0 outside one. A `>` inside a
    // value, or the other kind of quote, therefore does not end the declaration.
    char quote = 0;
    for (std::size_t i = at; i < s.size(); ++i) {
        if (quote) {
            if (s[i] == quote) quote = 0;
        } else if (s[i] == '"' || s[i] == '\'') {
            quote = s[i];
        } else if (s[i] == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

struct EntityTable {
    std::map<std::string, std::string, std::less<>> declared;  // internal entities' values as written
    std::map<std::string, std::string, std::less<>> expanded;
    std::vector<std::string_view> open;                         // being expanded
    std::size_t made = 0;                                       // bytes made so far

    // Counts work done, not only final output: a value is charged once when it is expanded and
    // again at each use. With a = "xy" and b = "&a;&a;", a single &b; in the body charges 2 for a,
    // 2 + 2 for its uses, 4 for b and 4 for b's use, 14 in all. Exactly kSvgMaxEntityBytes still
    // passes.
    std::optional<std::string> charge(std::size_t bytes) {
        made += bytes;
        if (made > kSvgMaxEntityBytes)
            return fmt::format("entities expand past {} MiB", kSvgMaxEntityBytes >> 20);
        return std::nullopt;
    }

    // Appends `text` with its references to internal entities replaced; none or an error.
    std::optional<std::string> replace(std::string_view text, std::string& out) {
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == '&') {
                std::size_t j = i + 1;
                while (j < text.size() && entity_name_char(text[j])) ++j;
                // A reference needs at least one name character and a closing semicolon. `&#38;`
                // fails here because `#` is no name character, and an undeclared name fails the
                // lookup below; both are copied as written for the XML reader.
                if (j < text.size() && text[j] == ';' && j > i + 1) {
                    const std::string_view name = text.substr(i + 1, j - i - 1);
                    if (declared.contains(name)) {
                        auto value = value_of(name);
                        if (!value) return std::move(value.error());
                        // Charged before appending, so the output does not grow past the bound by
                        // this value.
                        if (auto e = charge((*value)->size())) return e;
                        out += **value;
                        i = j + 1;
                        continue;
                    }
                }
            }
            out += text[i++];
        }
        return std::nullopt;
    }

    // Each entity is expanded once, so references that fan out cost their result's size, not their count.
    std::expected<const std::string*, std::string> value_of(std::string_view name) {
        // The pointer handed back stays good while further entities are added, since map nodes do
        // not move on insertion.
        if (const auto it = expanded.find(name); it != expanded.end()) return &it->second;
        // A name still on the open stack is being expanded further up the call chain, so meeting
        // it again means a cycle, direct or through other entities.
        if (std::ranges::find(open, name) != open.end()) return std::unexpected(fmt::format("entity {} refers to itself", name));
        if (open.size() > kSvgMaxEntityNesting)
            return std::unexpected(fmt::format("entities nested more than {} deep", kSvgMaxEntityNesting));
        // The views on this stack point into the document or into declared values, neither of
        // which changes during expansion. On an error the name is left on the stack; that is
        // harmless because the table is dropped with the failed call.
        open.push_back(name);
        std::string value;
        if (auto e = replace(declared.find(name)->second, value)) return std::unexpected(std::move(*e));
        open.pop_back();
        if (auto e = charge(value.size())) return std::unexpected(std::move(*e));
        return &expanded.emplace(std::string(name), std::move(value)).first->second;
    }
};

// The internal subset's general entities: the first declaration of a name counts, as XML says.
void read_declarations(std::string_view subset, EntityTable& table) {
    for (std::size_t i = 0; i < subset.size();) {
        // Comments are stepped over whole, so a declaration written inside one is not picked up.
        if (subset.compare(i, 4, "<!--") == 0) {
            const auto end = subset.find("-->", i + 4);
            if (end == std::string_view::npos) return;
            i = end + 3;
            continue;
        }
        if (subset.compare(i, 8, "<!ENTITY") != 0) {
            ++i;
            continue;
        }
        const std::size_t end = declaration_end(subset, i);
        if (end == std::string_view::npos) return;
        // Drops the 8 bytes of `<!ENTITY` and the final `>`. For `<!ENTITY a "x">`, 15 bytes long,
        // 6 remain: a space, the name, a space and the quoted value.
        std::string_view d = subset.substr(i + 8, end - i - 9);
        i = end;
        const auto skip_space = [&] {
            while (!d.empty() && entity_space(d.front())) d.remove_prefix(1);
        };
        skip_space();
        if (d.empty() || d.front() == '%') continue;  // parameter entities
        std::size_t n = 0;
        while (n < d.size() && entity_name_char(d[n])) ++n;
        const std::string_view name = d.substr(0, n);
        d.remove_prefix(n);
        skip_space();
        // SYSTEM and PUBLIC entities are external: never read.
        if (name.empty() || d.empty() || (d.front() != '"' && d.front() != '\'')) continue;
        const auto close = d.find(d.front(), 1);
        if (close == std::string_view::npos) continue;
        // try_emplace leaves an existing entry alone, which is what makes the first declaration
        // win. The quotes are cut off, and references inside the value stay unexpanded until it is
        // first used.
        table.declared.try_emplace(std::string(name), std::string(d.substr(1, close - 1)));
    }
}

}  // namespace

// Returning no text means the caller's own text can be used as it is; that covers a missing
// DOCTYPE, no internal subset, one that never closes, and one without usable declarations.
std::expected<std::optional<std::string>, std::string> svg_expand_entities(std::string_view text) {
    const std::size_t doctype = text.find("<!DOCTYPE");
    if (doctype == std::string_view::npos) return std::nullopt;
    // The internal subset: from the first `[` before the declaration's end to its `]`.
    std::size_t i = doctype + 9;
    char quote = 0;
    for (; i < text.size(); ++i) {
        if (quote) {
            if (text[i] == quote) quote = 0;
        } else if (text[i] == '"' || text[i] == '\'') {
            quote = text[i];
        } else if (text[i] == '[' || text[i] == '>') {
            break;
        }
    }
    if (i >= text.size() || text[i] != '[') return std::nullopt;
    const std::size_t open = i + 1;
    // The subset ends at a `]` outside quoted values and comments.
    std::size_t close = open;
    quote = 0;
    for (; close < text.size(); ++close) {
        if (quote) {
            if (text[close] == quote) quote = 0;
        } else if (text.compare(close, 4, "<!--") == 0) {
            const auto end = text.find("-->", close + 4);
            if (end == std::string_view::npos) return std::nullopt;
            // Lands on the comment's `>`, and the loop's increment then moves past it.
            close = end + 2;
        } else if (text[close] == '"' || text[close] == '\'') {
            quote = text[close];
        } else if (text[close] == ']') {
            break;
        }
    }
    if (close >= text.size()) return std::nullopt;
    EntityTable table;
    read_declarations(text.substr(open, close - open), table);
    if (table.declared.empty()) return std::nullopt;
    const std::size_t body = text.find('>', close);
    if (body == std::string_view::npos) return std::nullopt;
    // The DOCTYPE is copied unchanged up to and including its `>`, so its declarations remain in
    // the output.
    std::string out(text.substr(0, body + 1));
    out.reserve(text.size());
    // Comments, CDATA sections and processing instructions are copied as they are.
    for (std::size_t k = body + 1; k < text.size();) {
        std::string_view closing;
        if (text.compare(k, 4, "<!--") == 0) closing = "-->";
        else if (text.compare(k, 9, "<![CDATA[") == 0) closing = "]]>";
        else if (text.compare(k, 2, "<?") == 0) closing = "?>";
        if (!closing.empty()) {
            const auto end = text.find(closing, k);
            // A section that never closes is copied through to the end of the text, leaving the
            // XML reader to judge it.
            const std::size_t stop = end == std::string_view::npos ? text.size() : end + closing.size();
            out.append(text.substr(k, stop - k));
            k = stop;
            continue;
        }
        // Only the bracket is copied here; the tag's name and attributes then go through the
        // replacement below with the text after them, so references in attribute values are
        // expanded too.
        if (text[k] == '<') {
            out += '<';
            ++k;
            continue;
        }
        std::size_t next = text.find('<', k);
        if (next == std::string_view::npos) next = text.size();
        if (auto e = table.replace(text.substr(k, next - k), out)) return std::unexpected(std::move(*e));
        k = next;
    }
    return std::optional<std::string>(std::move(out));
}

}  // namespace zelto
