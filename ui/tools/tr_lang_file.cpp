/*
 * Reads a language file line by line into the three tables of a LangFile, stopping at the first
 * fault. The parser cuts out a line, skips blanks and comments, lets a table header choose where
 * later entries go, and uses a fresh Cursor to take each entry apart. Header and duplicate state
 * lasts for the whole file, cursor state for one line.
 */
#include "tr_lang_file.hpp"

#include <set>
#include <string_view>

namespace zelto::tr_tool {
namespace {

// Position within one line; it only moves forward. A `word` that doesn't match skips spaces only,
// so another form can be tried, but a failed `quoted` may stop midway and the caller has to give
// up on the line.
struct Cursor {
    std::string_view s;
    std::size_t i = 0;
    void skip_space() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    }
    bool at_end() {
        skip_space();
        return i >= s.size();
    }
    bool word(std::string_view w) {
        skip_space();
        if (s.substr(i, w.size()) != w) return false;
        // The word must end at a space, a tab, a quote or the line's end: `plural"x"` matches,
        // `plurals "x"` doesn't.
        std::size_t after = i + w.size();
        if (after < s.size() && s[after] != ' ' && s[after] != '\t' && s[after] != '"') return false;
        i = after;
        return true;
    }
    // A quoted string; none with `why` set when there is none or it is broken.
    std::optional<std::string> quoted(std::string& why) {
        skip_space();
        if (i >= s.size() || s[i] != '"') {
            why = "a quoted text was expected";
            return std::nullopt;
        }
        ++i;
        std::string out;
        while (i < s.size() && s[i] != '"') {
            char c = s[i++];
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the loop and is reported as an unclosed
            // text.
            if (i >= s.size()) break;
            switch (char e = s[i++]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            default: why = std::string("unknown escape \\") + e; return std::nullopt;
            }
        }
        if (i >= s.size()) {
            why = "the text is not closed by a quote";
            return std::nullopt;
        }
        ++i;
        return out;
    }
};

// The directory goes first, so a dot in its name can't cut the path short: "a.b/de.lang" gives
// "de".
std::string file_code(const std::string& path) {
    std::string_view p = path;
    if (auto slash = p.find_last_of('/'); slash != std::string_view::npos) p.remove_prefix(slash + 1);
    if (auto dot = p.find_last_of('.'); dot != std::string_view::npos) p = p.substr(0, dot);
    return std::string(p);
}

}  // namespace

std::optional<LangFile> tr_parse_lang_file(const std::string& path, const std::string& content, std::string& error) {
    LangFile file;
    file.code = file_code(path);
    std::vector<LangEntry>* table = nullptr;
    // One set for each table, so the same key may stand in two tables but not twice in one.
    std::set<std::string> seen[3];
    int line_no = 0;
    std::size_t start = 0;
    auto fail = [&](std::string_view what) {
        error = path + ":" + std::to_string(line_no) + ": " + std::string(what);
        return std::nullopt;
    };
    // With `<=` the piece after the last newline is read too, even when empty; `start` then
    // becomes size + 1 and ends the loop.
    while (start <= content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string_view line(content.data() + start, end - start);
        start = end + 1;
        ++line_no;
        Cursor c{line};
        // `at_end` also moves `c.i` to the first character that isn't a space, which the tests
        // below rely on.
        if (c.at_end() || line[c.i] == '#') continue;
        if (line[c.i] == '[') {
            std::string_view name = line.substr(c.i);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\r' || name.back() == '\t')) name.remove_suffix(1);
            if (name == "[texts]") table = &file.texts;
            else if (name == "[commands]") table = &file.commands;
            else if (name == "[short]") table = &file.short_labels;
            else return fail("unknown table " + std::string(name) + " (texts, commands or short)");
            continue;
        }
        if (!table) return fail("an entry before the first [texts], [commands] or [short]");
        LangEntry e;
        e.line = line_no;
        std::string why;
        auto key = c.quoted(why);
        if (!key) return fail(why);
        e.key = std::move(*key);
        if (e.key.empty()) return fail("an empty key");
        // A bare key keeps an empty `text`; the flag tells it apart from an entry written as `=
        // ""`.
        if (c.at_end()) {
            e.value_given = false;
        } else {
            c.skip_space();
            if (c.i >= line.size() || line[c.i] != '=') return fail("'=' was expected after the key");
            ++c.i;
            e.plural = c.word("plural");
            auto text = c.quoted(why);
            if (!text) return fail(why);
            e.text = std::move(*text);
            // "one" is looked for only after a plural, so `"a" = "b" one "c"` fails at the
            // trailing text check.
            if (e.plural && c.word("one")) {
                auto one = c.quoted(why);
                if (!one) return fail(why);
                e.one = std::move(*one);
            }
            if (!c.at_end()) return fail("unexpected text after the entry");
        }
        auto& keys = seen[table == &file.texts ? 0 : table == &file.commands ? 1 : 2];
        // The set takes its own copy of the key, so the entry can be moved into the table
        // afterwards.
        if (!keys.insert(e.key).second) return fail("the key \"" + e.key + "\" is given twice");
        table->push_back(std::move(e));
    }
    return file;
}

}  // namespace zelto::tr_tool
