// Build-time generator of the translation tables. The English text table holds every string literal
// passed as the text argument of the lookup functions in the interface's code, plus the keys of the
// English data file (texts kept elsewhere, plural forms); a context after '|' is stripped from the shown
// text. Each language's data file becomes its three tables. Every table is sorted byte by byte.
//
//   zelto_tr_extract <output.cpp> <source files and <code>.lang data files...>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tr_lang_file.hpp"

namespace {

// Calls whose first argument is the English text; ui_tr takes the language first.
constexpr std::string_view kFirstArg[] = {"ui_tr_text(", "ui_tr_fmt(", "ui_tr_plural(", "ui_tr_key("};
constexpr std::string_view kSecondArg[] = {"ui_tr("};

bool ident_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

std::size_t skip_space(std::string_view s, std::size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t' || s[i] == '\r')) ++i;
    return i;
}

// One C++ string literal (or adjacent literals) at i; none when the argument is not a plain literal.
std::optional<std::string> read_literal(std::string_view s, std::size_t& i) {
    std::string out;
    bool any = false;
    for (;;) {
        i = skip_space(s, i);
        if (i + 2 < s.size() && s[i] == 'u' && s[i + 1] == '8' && s[i + 2] == '"') i += 2;
        if (i >= s.size() || s[i] != '"') break;
        ++i;
        while (i < s.size() && s[i] != '"') {
            char c = s[i++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= s.size()) return std::nullopt;
            char e = s[i++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '"': out += '"'; break;
            case '\'': out += '\''; break;
            case '\\': out += '\\'; break;
            case 'x': {
                int v = 0, n = 0;
                while (i < s.size() && n < 2 && std::isxdigit(static_cast<unsigned char>(s[i]))) {
                    char h = s[i++];
                    v = v * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                    ++n;
                }
                out += static_cast<char>(v);
                break;
            }
            default: return std::nullopt;  // not used in interface texts
            }
        }
        if (i >= s.size()) return std::nullopt;
        ++i;
        any = true;
    }
    if (!any) return std::nullopt;
    return out;
}

void scan(std::string_view s, std::set<std::string>& keys) {
    auto look = [&](std::string_view call, bool second) {
        for (std::size_t p = s.find(call); p != std::string_view::npos; p = s.find(call, p + 1)) {
            if (p > 0 && ident_char(s[p - 1])) continue;
            std::size_t i = p + call.size();
            if (second) {  // skip the language argument
                int depth = 0;
                while (i < s.size() && !(depth == 0 && s[i] == ',')) {
                    if (s[i] == '(') ++depth;
                    if (s[i] == ')' && depth-- == 0) break;
                    ++i;
                }
                if (i >= s.size() || s[i] != ',') continue;
                ++i;
            }
            if (auto lit = read_literal(s, i)) keys.insert(std::move(*lit));
        }
    };
    for (auto c : kFirstArg) look(c, false);
    for (auto c : kSecondArg) look(c, true);
}

std::string c_bytes(std::string_view t) {
    std::string out = "\"";
    for (unsigned char c : t) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}


std::string c_value(std::string_view text, bool plural, const std::optional<std::string>& one) {
    return "TrValue{" + c_bytes(text) + (plural ? ", true, " : ", false, ") +
           (one ? c_bytes(*one) : std::string("std::nullopt")) + "}";
}

std::string shown_text(std::string_view key) {
    if (auto bar = key.find('|'); bar != std::string_view::npos) return std::string(key.substr(0, bar));
    return std::string(key);
}

std::string c_name(std::string_view code) {
    std::string out;
    for (char c : code) out += ident_char(c) ? c : '_';
    return out;
}

using Table = std::map<std::string, std::string>;  // key -> value source; std::string orders bytes unsigned

// One table as a constexpr array and the expression of its span.
std::string emit_table(std::ostringstream& o, const std::string& name, const Table& t) {
    if (t.empty()) return "std::span<const TrEntry>{}";
    o << "constexpr TrEntry " << name << "[] = {\n";
    for (const auto& [k, v] : t) o << "    {" << c_bytes(k) << ", " << v << "},\n";
    o << "};\n";
    return "std::span<const TrEntry>{" + name + ", std::size(" + name + ")}";
}

bool read_file(const char* path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zelto_tr_extract: can't read %s\n", path);
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

Table lang_table(const std::vector<zelto::tr_tool::LangEntry>& entries) {
    Table t;
    for (const auto& e : entries)
        t[e.key] = e.value_given ? c_value(e.text, e.plural, e.one) : c_value(shown_text(e.key), false, std::nullopt);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: zelto_tr_extract <output.cpp> <sources and .lang files...>\n", stderr);
        return 2;
    }
    std::set<std::string> keys;
    std::vector<zelto::tr_tool::LangFile> langs;
    for (int a = 2; a < argc; ++a) {
        std::string text;
        if (!read_file(argv[a], text)) return 1;
        std::string_view path = argv[a];
        if (path.size() > 5 && path.substr(path.size() - 5) == ".lang") {
            std::string error;
            auto file = zelto::tr_tool::tr_parse_lang_file(argv[a], text, error);
            if (!file) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            langs.push_back(std::move(*file));
        } else {
            scan(text, keys);
        }
    }
    Table english;
    for (const std::string& k : keys) english[k] = c_value(shown_text(k), false, std::nullopt);
    for (const auto& l : langs)
        if (l.code == "en") {
            if (!l.commands.empty() || !l.short_labels.empty()) {
                std::fputs("zelto_tr_extract: English has no command labels: the caller's label is the English one\n", stderr);
                return 1;
            }
            for (auto& [k, v] : lang_table(l.texts)) english[k] = v;
        }

    std::ostringstream o;
    o << "// Made by zelto_tr_extract; do not edit.\n#include \"i18n/translate_table.hpp\"\n\nnamespace zelto {\n"
         "namespace {\n";
    std::vector<std::string> rows;
    std::string en_span = emit_table(o, "kEnglish", english);
    rows.push_back("    {\"en\", " + en_span + ", std::span<const TrEntry>{}, std::span<const TrEntry>{}},\n");
    for (const auto& l : langs) {
        if (l.code == "en") continue;
        std::string n = c_name(l.code);
        std::string texts = emit_table(o, "k_" + n + "_texts", lang_table(l.texts));
        std::string commands = emit_table(o, "k_" + n + "_commands", lang_table(l.commands));
        std::string shorts = emit_table(o, "k_" + n + "_short", lang_table(l.short_labels));
        rows.push_back("    {" + c_bytes(l.code) + ", " + texts + ", " + commands + ", " + shorts + "},\n");
    }
    o << "constexpr TrTables kTables[] = {\n";
    for (const auto& r : rows) o << r;
    o << "};\n}  // namespace\n\n"
         "std::span<const TrEntry> tr_english_texts() { return kTables[0].texts; }\n"
         "std::span<const TrTables> tr_generated_tables() { return kTables; }\n\n}  // namespace zelto\n";
    std::string text = o.str();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    return out ? 0 : 1;
}
