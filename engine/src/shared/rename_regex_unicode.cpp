/*
 * Rewrites the shorthand classes of a regular expression into Unicode property classes, since
 * RE2's own `\w`, `\d` and `\s` cover ASCII only. One pass copies the pattern and replaces escapes
 * outside brackets directly, while a bracketed class is collected first and written out once its
 * end is known. Constructs that can't be carried over return an error, and malformed ones are left
 * for RE2 to report.
 */
#include "zelto/engine/routines/rename_pattern.hpp"

#include <vector>

namespace zelto {
namespace {

// Class bodies (without brackets) of the Unicode forms.
constexpr std::string_view kWordBody = "\\p{L}\\p{M}\\p{Nd}\\p{Pc}";
// Contains the range from tab to carriage return, so it only works inside brackets.
constexpr std::string_view kSpaceBody = "\\t-\\r\\x{85}\\p{Z}";

std::string bracket(std::string_view body, bool negated) {
    return std::string(negated ? "[^" : "[") + std::string(body) + "]";
}

// Copies a \Q...\E run (from the Q) verbatim; returns the index after it.
std::size_t copy_quoted(std::string_view p, std::size_t i, std::string& out) {
    // Without a closing `\E` the quoted run extends to the end of the pattern.
    std::size_t end = p.find("\\E", i);
    std::size_t stop = end == std::string_view::npos ? p.size() : end + 2;
    out.append(p.substr(i, stop - i));
    return stop;
}

}  // namespace

std::expected<std::string, std::string> rename_regex_unicode(std::string_view p) {
    std::string out;
    out.reserve(p.size() + 16);
    std::size_t i = 0;
    while (i < p.size()) {
        const char c = p[i];
        if (c == '\\') {
            if (i + 1 >= p.size()) {  // a trailing backslash: RE2 reports it
                out.push_back(c);
                ++i;
                continue;
            }
            const char k = p[i + 1];
            switch (k) {
            case 'w': out += bracket(kWordBody, false); break;
            case 'W': out += bracket(kWordBody, true); break;
            case 'd': out += "\\p{Nd}"; break;
            case 'D': out += "\\P{Nd}"; break;
            case 's': out += bracket(kSpaceBody, false); break;
            case 'S': out += bracket(kSpaceBody, true); break;
            case 'b':
            // RE2 decides word boundaries by ASCII word characters, which would disagree with the
            // widened `\w`.
            case 'B': return std::unexpected(std::string("word boundaries (\\b, \\B) are not supported"));
            case 'C': return std::unexpected(std::string("\\C (one byte) is not supported"));
            case 'Q':
                out.push_back('\\');
                // Quoted text is skipped as a block, so a `\w` or `[` inside it stays literal.
                i = copy_quoted(p, i + 1, out);
                continue;
            default:
                // Escape and character are copied as a pair, so `\[` doesn't open a class and the
                // second backslash of `\\` doesn't start another escape.
                out.push_back('\\');
                out.push_back(k);
                break;
            }
            i += 2;
            continue;
        }
        if (c != '[') {
            out.push_back(c);
            ++i;
            continue;
        }
        // A bracketed class: its body is rebuilt, with negated shorthands split off as alternatives.
        std::size_t j = i + 1;
        bool negated = false;
        if (j < p.size() && p[j] == '^') {
            negated = true;
            ++j;
        }
        std::string body;
        std::vector<std::string> extra;  // [^...] alternatives for \W and \S
        if (j < p.size() && p[j] == ']') {  // a leading ] is a literal
            body.push_back(']');
            ++j;
        }
        bool closed = false;
        while (j < p.size()) {
            const char d = p[j];
            if (d == ']') {
                closed = true;
                ++j;
                break;
            }
            // A named class such as `[:alpha:]` is copied whole; otherwise its own `]` would end
            // the outer class early.
            if (d == '[' && j + 1 < p.size() && p[j + 1] == ':') {
                std::size_t end = p.find(":]", j + 2);
                std::size_t stop = end == std::string_view::npos ? p.size() : end + 2;
                body.append(p.substr(j, stop - j));
                j = stop;
                continue;
            }
            if (d == '\\' && j + 1 < p.size()) {
                const char k = p[j + 1];
                // Bodies go in without brackets because they join the class around them: `[\d_]`
                // becomes `[\p{Nd}_]`.
                if (k == 'w') body += kWordBody;
                else if (k == 'd') body += "\\p{Nd}";
                else if (k == 'D') body += "\\P{Nd}";
                else if (k == 's') body += kSpaceBody;
                else if (k == 'W' || k == 'S') {
                    // Excluding a negated set as well as other characters needs an intersection,
                    // which the alternatives built below can't express.
                    if (negated)
                        return std::unexpected(std::string("\\W and \\S can't be used inside a negated class"));
                    extra.push_back(bracket(k == 'W' ? kWordBody : kSpaceBody, true));
                } else if (k == 'C') {
                    return std::unexpected(std::string("\\C (one byte) is not supported"));
                } else {
                    body.push_back('\\');
                    body.push_back(k);
                }
                j += 2;
                continue;
            }
            body.push_back(d);
            ++j;
        }
        if (!closed) {  // unterminated: hand it on unchanged for RE2's own message
            out.append(p.substr(i));
            break;
        }
        if (extra.empty()) {
            out += std::string(negated ? "[^" : "[") + body + "]";
        } else {
            // Here the class is never negated, as that case was refused above. `[a\S]` becomes
            // `(?:[a]|[^...])` with the space body in the second part. The group keeps a following
            // quantifier applied to all alternatives, and being non-capturing it doesn't shift the
            // group numbers.
            out += "(?:";
            bool first = true;
            // For `[\W]` alone the body is empty, and writing it would produce an invalid `[]`.
            if (!body.empty()) {
                out += "[" + body + "]";
                first = false;
            }
            for (const std::string& alt : extra) {
                if (!first) out.push_back('|');
                out += alt;
                first = false;
            }
            out.push_back(')');
        }
        i = j;
    }
    return out;
}

}  // namespace zelto
