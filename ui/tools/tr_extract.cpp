// Build-time extractor of the English text table: every string literal passed as the text argument of
// the lookup functions in the interface's code becomes a key; the table is sorted byte by byte and a
// context after '|' is stripped from the shown text.
//
//   zelto_tr_extract <output.cpp> <source files...>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: zelto_tr_extract <output.cpp> <sources...>\n", stderr);
        return 2;
    }
    std::set<std::string> keys;  // std::string compares bytes as unsigned char: byte order
    for (int a = 2; a < argc; ++a) {
        std::ifstream in(argv[a], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "zelto_tr_extract: can't read %s\n", argv[a]);
            return 1;
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        scan(text, keys);
    }
    std::ostringstream o;
    o << "// Made by zelto_tr_extract; do not edit.\n#include \"translate_table.hpp\"\n\nnamespace zelto {\n"
         "namespace {\nconstexpr TrEntry kEnglish[] = {\n";
    for (const std::string& k : keys) {
        std::string_view shown = k;
        if (auto bar = shown.find('|'); bar != std::string_view::npos) shown = shown.substr(0, bar);
        o << "    {" << c_bytes(k) << ", TrValue{" << c_bytes(shown) << ", false, std::nullopt}},\n";
    }
    if (keys.empty()) o << "    {\"\", TrValue{\"\", false, std::nullopt}},\n";
    o << "};\n}  // namespace\n\nstd::span<const TrEntry> tr_english_texts() { return {kEnglish, "
      << (keys.empty() ? "0" : "std::size(kEnglish)") << "}; }\n\n}  // namespace zelto\n";
    std::string text = o.str();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    return out ? 0 : 1;
}
