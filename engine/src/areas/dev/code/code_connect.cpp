// Connected code: the link behind a layer, usage templates (parsed, checked and filled), import
// lines and the snippet shown in place of generated code.
#include "zelto/engine/code/code_connect.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <fmt/format.h>

#include "zelto/base/utf8.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {

namespace {

bool ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
// Tab and line breaks count as control characters here, so a caller that accepts them has to say
// so itself.
bool control_char(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// ASCII is settled without asking ICU. Above it, alphabetic characters and the three number
// categories pass, so é and ² are accepted and an emoji is not. The bounds 0xAA and 0xB2 are the
// first such characters beyond ASCII and only save lookups.
bool unicode_letter_or_digit(char32_t c) {
    if (c < 0x80) return ascii_letter(c) || ascii_digit(c);
    const auto cp = static_cast<UChar32>(c);
    if (c >= 0xAA && u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
    const auto t = u_charType(cp);
    return c >= 0xB2 && (t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER);
}

template <class Pred>
bool every_char(std::string_view s, Pred pred) {
    // The decoder's return value moves i on, so the test sees whole code points. An empty string
    // passes; callers that need at least one character check the length themselves.
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = 0;
        i += utf8_decode_at(s, i, c);
        if (!pred(c)) return false;
    }
    return true;
}

// `"text"` at the front of s (after blanks); s moves past it.
std::optional<std::string> take_quoted(std::string_view& s) {
    s = unicode_trim(s);
    if (s.empty() || s.front() != '"') return std::nullopt;
    // There is no escape for a quote: the text ends at the next one. From "a" : "b" this takes a
    // and leaves the colon and the second text in s.
    const std::size_t end = s.find('"', 1);
    if (end == std::string_view::npos) return std::nullopt;
    std::string out(s.substr(1, end - 1));
    s.remove_prefix(end + 1);
    return out;
}

// Decides which side of a template condition is written, for a property value of unknown JSON
// type. Arrays and objects count as true, even when empty.
bool truthy(const Json& v) {
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) {
        const double d = v.get<double>();
        // NaN counts as true; only zero is false.
        return d != 0 || std::isnan(d);
    }
    if (v.is_string()) {
        std::string t = v.get<std::string>();
        for (char& c : t)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // Case is folded for ASCII but blanks are kept, so "Off" is false while " off" with a
        // leading blank is true.
        return !(t.empty() || t == "0" || t == "no" || t == "off" || t == "none" || t == "false");
    }
    return true;
}

// Menu.Item gives Menu, the part an import can bring in. Without a dot, find returns npos and
// substr keeps the whole name.
std::string name_head(std::string_view name) { return std::string(name.substr(0, name.find('.'))); }

}  // namespace

// Looks only at the one node that dev_code_link_holder names and takes its first link in the
// wanted language. The result is the address of that list entry, not a copy, so don't keep it past
// a change to the list.
const CodeLink* dev_code_link_of(const Document& doc, NodeId id, CodeLanguage lang) {
    const auto holder = dev_code_link_holder(doc, id);
    if (!holder) return nullptr;
    const Node* h = doc_node(doc, *holder);
    if (h == nullptr) return nullptr;
    const std::string_view want = dev_code_language_id(lang);
    for (const CodeLink& l : h->code_links())
        if (l.language == want) return &l;
    return nullptr;
}

// Indents each line that has content and leaves empty lines bare. Text that isn't empty always
// comes back ending in a line break: with a two-blank indent, "a\r\n\nb" becomes "  a\n\n  b\n".
// Empty text stays empty.
std::string dev_code_indent_lines(std::string_view indent, std::string_view text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // A carriage return goes only when it belongs to a line break; one at the very end of the
        // text stays.
        if (!last && line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty()) {
            out += indent;
            out += line;
        }
        out += '\n';
        start = end + 1;
    }
    return out;
}

// React and Leptos import the head of the name, so Menu.Item under ui::menu gives use
// ui::menu::Menu; in Leptos. The other languages import the module path alone. No path gives an
// empty string, which callers take as no import line.
std::string dev_code_connect_import_line(const CodeLink& link, CodeLanguage lang) {
    if (link.import_path.empty()) return {};
    switch (lang) {
        case CodeLanguage::react:
            return fmt::format("import {{ {} }} from {};", name_head(link.name), dev_code_js_string(link.import_path));
        case CodeLanguage::leptos: return fmt::format("use {}::{};", link.import_path, name_head(link.name));
        default: return "import " + link.import_path;
    }
}

// Allows 1 to 100 code points. Quotes, braces and question marks are refused, which lets the
// parser tell a property name from other text in braces.
bool dev_code_template_name_ok(std::string_view text) {
    const std::size_t n = utf8_count(text);
    if (n < 1 || n > 100) return false;
    return every_char(text, [](char32_t c) {
        return unicode_letter_or_digit(c) || c == ' ' || c == '_' || c == '-' || c == '.' || c == '/';
    });
}

// Splits a template into plain text, {name} and {name ? "a" : "b"} segments. The single error is a
// condition that was begun but is malformed; other braces that fit neither form stay as text,
// since code is full of them.
std::expected<std::vector<TemplateSegment>, std::string> dev_code_template_parse(std::string_view text) {
    std::vector<TemplateSegment> out;
    std::string pending;
    // Joins text gathered over several passes into one segment. The clear puts the moved-from
    // string back into a known state.
    auto flush = [&] {
        if (!pending.empty()) out.emplace_back(TemplateText{std::move(pending)});
        pending.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('{', i);
        if (open == std::string_view::npos) {
            pending.append(text.substr(i));
            break;
        }
        pending.append(text.substr(i, open - i));
        const std::size_t close = text.find_first_of("{}", open + 1);
        // An opening brace with no partner, or with another opening brace before it, is plain
        // text, and the scan goes on right behind it. So {{size}} gives the text {, the property
        // size and the text }.
        if (close == std::string_view::npos || text[close] == '{') {
            pending += '{';
            i = open + 1;
            continue;
        }
        const std::string_view raw = text.substr(open + 1, close - open - 1);
        const std::string_view inner = unicode_trim(raw);
        const std::size_t q = inner.find('?');
        // A question mark with a double quote somewhere after it marks a condition, and from here
        // on a mistake is an error. {a ? b} has no quote and stays plain text.
        if (q != std::string_view::npos && inner.find('"', q + 1) != std::string_view::npos) {
            const std::string name(unicode_trim(inner.substr(0, q)));
            std::string_view rest = inner.substr(q + 1);
            // The closing brace was found without regard to quotes, so a quoted text can't hold a
            // brace: in {on ? "a}" : "b"} the inner part ends after a, the quote has no partner,
            // and the error is returned.
            auto yes = take_quoted(rest);
            std::optional<std::string> no;
            if (yes) {
                rest = unicode_trim(rest);
                if (!rest.empty() && rest.front() == ':') {
                    rest.remove_prefix(1);
                    no = take_quoted(rest);
                }
            }
            if (!yes || !no || !unicode_trim(rest).empty() || !dev_code_template_name_ok(name))
                return std::unexpected(fmt::format("write {{{} ? \"a\" : \"b\"}}", name));
            flush();
            // The untrimmed inner text is kept too, so a name that matches no property can be
            // printed back just as it was written.
            out.emplace_back(TemplateCond{name, std::move(*yes), std::move(*no), std::string(raw)});
            i = close + 1;
            continue;
        }
        if (q == std::string_view::npos && dev_code_template_name_ok(inner)) {
            flush();
            out.emplace_back(TemplateProp{std::string(inner), std::string(raw)});
            i = close + 1;
            continue;
        }
        // Only the brace is taken as text. Going on right behind it, not behind the closing one,
        // gives any later placeholder its chance.
        pending += '{';
        i = open + 1;
    }
    flush();
    return out;
}

// Fills a template with the values of one instance. Unknown names are put back in their braces
// instead of failing, so a link keeps rendering after a property was renamed or removed.
std::string dev_code_template_render(const Document& doc, const ComponentCodeModel& model,
                                     const CodePropValues& values, const CodeLink& link, CodeLanguage lang,
                                     std::string_view indent) {
    std::vector<TemplateSegment> segments;
    // A template above the limit, measured in bytes, or one that doesn't parse is written out
    // unfilled as a single text.
    if (link.template_.size() <= kCodeTemplateParseLimit) {
        if (auto parsed = dev_code_template_parse(link.template_)) segments = std::move(*parsed);
    }
    if (segments.empty()) segments.emplace_back(TemplateText{link.template_});
    // Properties and values are paired by index, so both lists must have the same order; the
    // shorter one sets the bound.
    const std::size_t n = std::min(model.props.size(), values.size());
    auto find = [&](const std::string& name) -> std::optional<std::size_t> {
        for (std::size_t k = 0; k < n; ++k)
            if (model.props[k].name == name || model.props[k].param == name) return k;
        return std::nullopt;
    };
    const bool jsx = lang == CodeLanguage::react || lang == CodeLanguage::leptos;
    std::string out;
    for (const TemplateSegment& seg : segments) {
        if (const auto* t = std::get_if<TemplateText>(&seg)) {
            out += t->text;
        } else if (const auto* p = std::get_if<TemplateProp>(&seg)) {
            const auto k = find(p->name);
            if (!k) {
                out += "{" + p->raw + "}";
                continue;
            }
            const PropCodeModel& prop = model.props[*k];
            const Json& value = values[*k].second;
            std::string v;
            const CodeLink* swapped = nullptr;
            // A swapped-in component that has a link for this language is written under its linked
            // name: Icon becomes <Icon /> in React and Icon() in SwiftUI. Without such a link the
            // ordinary literal is used.
            if (prop.kind.tag == PropCodeKindTag::instanceSwap) {
                if (auto id = dev_code_swap_id(value)) swapped = dev_code_link_of(doc, *id, lang);
            }
            if (swapped != nullptr) {
                switch (lang) {
                    case CodeLanguage::react: v = "<" + swapped->name + " />"; break;
                    case CodeLanguage::leptos: v = "|| view! { <" + swapped->name + " /> }"; break;
                    case CodeLanguage::swiftui: v = swapped->name + "()"; break;
                    default: v = "{ " + swapped->name + "() }";
                }
            } else {
                v = dev_code_prop_literal(doc, model, prop, value, lang);
            }
            // In JSX a quoted string right after an equals sign can stand alone, as in label="Hi",
            // while a number needs braces, as in size={3}. A backslash also forces braces, because
            // JSX attribute strings don't process escapes. The test reads the end of out, so it
            // has to run before v is added.
            const bool plain_attr = out.ends_with('=') && v.starts_with('"') && v.find('\\') == std::string::npos;
            if (jsx && !plain_attr) v = "{" + v + "}";
            out += v;
        } else {
            const auto& c = std::get<TemplateCond>(seg);
            const auto k = find(c.name);
            if (!k)
                out += "{" + c.raw + "}";
            else
                out += truthy(values[*k].second) ? c.when_true : c.when_false;
        }
    }
    // Indenting comes last so that values spanning several lines are indented as well.
    return dev_code_indent_lines(indent, out);
}

// Gives nothing when the layer leads to no component or the component has no model. Otherwise it
// renders without indent, puts the import line on top and parts the two with a blank line.
std::optional<std::string> dev_code_connect_snippet(const Document& doc, NodeId id, CodeLanguage lang,
                                                    const CodeLink& link) {
    const auto comp = dev_codegen_component_of(doc, id);
    if (!comp) return std::nullopt;
    const auto model = dev_codegen_component_model(doc, *comp);
    if (!model) return std::nullopt;
    auto values = dev_code_instance_prop_values(doc, id, *model);
    // A layer without instance values, such as the component itself, shows the defaults.
    const CodePropValues v = values ? std::move(*values) : dev_code_prop_defaults(*model);
    const std::string code = dev_code_template_render(doc, *model, v, link, lang, "");
    const std::string import = dev_code_connect_import_line(link, lang);
    return import.empty() ? code : import + "\n\n" + code;
}

// Tripled braces print one pair around the name: size gives size={size}, which the template parser
// later reads as a placeholder. The leading blank parts it from whatever stands before.
std::string dev_code_connect_react_attrs(const std::vector<std::string>& params) {
    std::string out;
    for (const std::string& p : params) out += fmt::format(" {0}={{{0}}}", p);
    return out;
}

// Only the attribute name is turned into a Rust identifier. The placeholder keeps the parameter's
// own spelling, since rendering looks it up by that.
std::string dev_code_connect_leptos_attrs(const std::vector<std::string>& params) {
    std::string out;
    for (const std::string& p : params) out += fmt::format(" {}={{{}}}", dev_code_snake_ident(p), p);
    return out;
}

// Builds a starting template in which each parameter is a placeholder for itself. For Button with
// size, React gets <Button size={size} />, SwiftUI Button(size: {size}) and Compose Button(size =
// {size}).
std::string dev_code_connect_default_template(const ComponentCodeModel& model, CodeLanguage lang,
                                              std::string_view name) {
    std::vector<std::string> params;
    // A connected component is someone's own code: it takes the component's declared properties, not
    // the texts that stand in for missing ones.
    for (const PropCodeModel& p : model.props)
        if (p.kind.tag != PropCodeKindTag::slot && p.text_layer.empty()) params.push_back(p.param);
    if (lang == CodeLanguage::react) return fmt::format("<{}{} />", name, dev_code_connect_react_attrs(params));
    if (lang == CodeLanguage::leptos) return fmt::format("<{}{} />", name, dev_code_connect_leptos_attrs(params));
    std::string items;
    for (const std::string& p : params) {
        if (!items.empty()) items += ", ";
        items += lang == CodeLanguage::swiftui ? fmt::format("{0}: {{{0}}}", p) : fmt::format("{0} = {{{0}}}", p);
    }
    return fmt::format("{}({})", name, items);
}

// Checks name, import path and template in that order and returns the first failure as the error.
// Template names that match no property are no failure: they come back as the value, and an empty
// list means all were known.
std::expected<std::vector<std::string>, std::string> dev_code_connect_validate(const ComponentCodeModel& model,
                                                                               const CodeLink& link,
                                                                               CodeLanguage lang) {
    {
        const std::size_t n = utf8_count(link.name);
        bool ok = n >= 1 && n <= kCodeLinkNameLimit;
        if (ok) {
            // Reading byte 0 is fine because the count above was at least 1. The lead byte of a
            // non-ASCII character matches none of the accepted ones, so the remainder is cut at
            // byte 1 only after a one-byte character.
            const char32_t first = static_cast<unsigned char>(link.name[0]);
            ok = ascii_letter(first) || first == '_' || first == '$';
            ok = ok && every_char(std::string_view(link.name).substr(1), [](char32_t c) {
                     return ascii_letter(c) || ascii_digit(c) || c == '_' || c == '$' || c == '.';
                 });
        }
        if (!ok)
            return std::unexpected(fmt::format(
                "name: the code component's name (letters, digits, _ $ and ., up to {})", kCodeLinkNameLimit));
    }
    {
        const std::string_view path = link.import_path;
        // An empty path passes in every language; it means the snippet has no import line.
        bool ok = utf8_count(path) <= kCodeLinkImportLimit;
        std::string message;
        if (lang == CodeLanguage::react) {
            // The React path ends up inside a quoted string, so quotes, backslashes and control
            // characters are refused. The other languages write it bare and allow only the
            // characters of a module path.
            ok = ok && every_char(path, [](char32_t c) { return !control_char(c) && c != '"' && c != '\\'; });
            message = fmt::format("importPath: a module path without quotes, up to {} characters", kCodeLinkImportLimit);
        } else if (lang == CodeLanguage::leptos) {
            ok = ok && every_char(path, [](char32_t c) { return ascii_letter(c) || ascii_digit(c) || c == ':' || c == '_'; });
            message = fmt::format("importPath: a Rust module path (letters, digits, _ and ::), up to {} characters",
                                  kCodeLinkImportLimit);
        } else {
            ok = ok && every_char(path, [](char32_t c) { return ascii_letter(c) || ascii_digit(c) || c == '.' || c == '_'; });
            message = fmt::format(
                "importPath: a module or package name (letters, digits, _ and .), up to {} characters",
                kCodeLinkImportLimit);
        }
        if (!ok) return std::unexpected(message);
    }
    const std::string_view tmpl = link.template_;
    // A template of blanks alone is refused. Tab and the two line break characters are the only
    // control characters allowed.
    if (unicode_trim(tmpl).empty() || utf8_count(tmpl) > kCodeLinkTemplateLimit ||
        !every_char(tmpl, [](char32_t c) { return !control_char(c) || c == '\t' || c == '\n' || c == '\r'; }))
        return std::unexpected(fmt::format("template: the snippet, up to {} characters", kCodeLinkTemplateLimit));
    auto segments = dev_code_template_parse(tmpl);
    if (!segments) return std::unexpected("template: " + segments.error());
    std::vector<std::string> unknown;
    // Uses the same match on name or parameter as rendering does. Each unknown name is listed
    // once, in order of first appearance.
    auto check = [&](const std::string& name) {
        const bool known = std::any_of(model.props.begin(), model.props.end(),
                                       [&](const PropCodeModel& p) { return p.name == name || p.param == name; });
        if (!known && std::find(unknown.begin(), unknown.end(), name) == unknown.end()) unknown.push_back(name);
    };
    for (const TemplateSegment& s : *segments) {
        if (const auto* p = std::get_if<TemplateProp>(&s)) check(p->name);
        if (const auto* c = std::get_if<TemplateCond>(&s)) check(c->name);
    }
    return unknown;
}

}  // namespace zelto
