// The cascade of SVG styles. Selector matching walks the element's ancestors as one chain with a table
// of (part, ancestor) results, so no selector backtracks more than once per pair; a selector with sibling
// combinators searches earlier siblings and ancestors, each (part, element) pair decided once.
#include "svg_style.hpp"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <tuple>

#include "svg_parse_values.hpp"
#include "zelto/base/ascii.hpp"

namespace zelto {

namespace {

// The position in this table is the SvgProp value: svg_prop_by_name casts the index it finds
// straight to the enum. A new property therefore goes in at the same place here and in SvgProp,
// and the entries that are inherited must stay ahead of the others, since svg_computed_values
// tells them apart by index alone.
constexpr std::array<std::string_view, kSvgPropCount> kNames{
    "fill", "fill-opacity", "fill-rule", "stroke", "stroke-width", "stroke-opacity", "stroke-dasharray",
    "stroke-dashoffset", "stroke-linecap", "stroke-linejoin", "stroke-miterlimit", "paint-order", "color",
    "visibility", "clip-rule", "marker-start", "marker-mid", "marker-end", "font-family", "font-weight", "font-style", "font-variant", "letter-spacing",
    "text-anchor", "writing-mode", "color-interpolation", "image-rendering", "shape-rendering", "font-size", "display", "opacity", "mix-blend-mode", "isolation", "clip-path",
    "mask", "filter", "stop-color", "stop-opacity", "mask-type", "overflow", "flood-color", "flood-opacity", "text-decoration",
    "transform-origin", "transform", "clip", "transform-box", "vector-effect"};

// The `font` shorthand: style, variant and weight keywords in any order (each not given is normal), then
// the size (a line height after a slash is not used) and the families, which are the rest. Anything
// without a size and a family, a system font name among them, is not valid and sets nothing.
template <class F>
void each_font_part(std::string_view value, F&& f) {
    // Parts that are not written keep "normal" and are still passed on below, so `font: 12px
    // Arial` also resets a weight or style that a weaker declaration set.
    std::string_view style = "normal", variant = "normal", weight = "normal";
    std::size_t i = 0;
    // Keywords are taken until the first word that is none, which is where the size starts. In
    // `italic bold 12px/1.5 Arial, serif` the loop stops with i at "12px/1.5", leaving style
    // italic and weight bold.
    while (true) {
        while (i < value.size() && svg_space(value[i])) ++i;
        std::size_t end = i;
        while (end < value.size() && !svg_space(value[end])) ++end;
        const std::string_view word = value.substr(i, end - i);
        // The value ran out while still reading keywords, as in `font: bold`: there is no size, so
        // nothing is set. The test also has to come before `number`, because all_of is true for an
        // empty word.
        if (word.empty()) return;
        // A word of digits alone is a weight such as 700. A size with a unit has letters in it, so
        // it isn't mistaken for one.
        const bool number = std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (word == "italic" || word == "oblique") style = word;
        else if (word == "small-caps") variant = word;
        else if (word == "bold" || word == "bolder" || word == "lighter" || number) weight = word;
        else if (word != "normal" && !word.ends_with("condensed") && !word.ends_with("expanded")) break;
        i = end;
    }
    // The size ends at white space or at the slash: "12px/1.5" gives "12px", and the next loop
    // passes over "/1.5".
    std::size_t end = i;
    while (end < value.size() && !svg_space(value[end]) && value[end] != '/') ++end;
    const std::string_view size = value.substr(i, end - i);
    while (end < value.size() && !svg_space(value[end])) ++end;  // the line height
    while (end < value.size() && svg_space(value[end])) ++end;
    // The families are the whole remainder, commas and inner spaces included, so `value` should
    // come in trimmed at its end, as both callers of this path do.
    const std::string_view family = value.substr(end);
    // Nothing has been passed to f up to here, which makes the shorthand all or nothing: `font:
    // caption` reads "caption" as the size, finds no family and leaves the earlier values alone.
    if (size.empty() || family.empty()) return;
    f(SvgProp::font_style, style);
    f(SvgProp::font_variant, variant);
    f(SvgProp::font_weight, weight);
    f(SvgProp::font_size, size);
    f(SvgProp::font_family, family);
}

// A declared property and its value, or the shorthands: `marker` (a style property only) for all three
// markers, `font` for its parts.
template <class F>
void each_prop(std::string_view name, std::string_view value, F&& f) {
    if (name == "marker") {
        for (const SvgProp p : {SvgProp::marker_start, SvgProp::marker_mid, SvgProp::marker_end}) f(p, value);
        return;
    }
    if (name == "font") return each_font_part(value, f);
    // A name that isn't in kNames is dropped here without a word.
    if (auto p = svg_prop_by_name(name)) f(*p, value);
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && svg_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && svg_space(s.back())) s.remove_suffix(1);
    return s;
}

// Bytes from 0x80 up count as name characters, so a UTF-8 name is never cut inside a character. A
// leading digit isn't refused.
bool ident_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Setting bit 0x20 folds ASCII letters but also merges some punctuation pairs, such as '@' and
// '`'. The comparison is exact here because `b` is a word of lower-case letters in each call.
bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x | 0x20) == (y | 0x20);
           });
}

// Splits declarations at ';' outside quotes and parentheses (data URLs hold ';').
template <class Fn>
void each_declaration(std::string_view block, Fn fn) {
    // One pass over the block with three pieces of state: where the current declaration starts,
    // how deep the parentheses are and which quote is open. fn gets views into `block`, in source
    // order, so a later duplicate reaches it later.
    std::size_t start = 0;
    int depth = 0;
    char quote = 0;
    // Comments (left in a style attribute, whose text can't be blanked) split nothing and are trimmed
    // off the ends of names and values.
    const auto uncomment = [](std::string_view v) {
        for (;;) {
            v = trim(v);
            if (v.starts_with("/*")) {
                const auto end = v.find("*/", 2);
                // A comment that never closes takes the rest of the text with it, leaving an empty
                // view.
                v = end == std::string_view::npos ? std::string_view{} : v.substr(end + 2);
            } else if (v.ends_with("*/") && v.size() >= 4) {
                const auto begin = v.rfind("/*", v.size() - 4);
                // A closing mark without an opening one is left in place. Going round again would
                // not shorten v, and the loop would never end.
                if (begin == std::string_view::npos) return v;
                v = v.substr(0, begin);
            } else {
                return v;
            }
        }
    };
    // The index runs one past the end, where c is a made-up ';'. That delivers a last declaration
    // written without its semicolon, as in `fill:red`.
    for (std::size_t i = 0; i <= block.size(); ++i) {
        const char c = i < block.size() ? block[i] : ';';
        if (!quote && c == '/' && i + 1 < block.size() && block[i + 1] == '*') {
            const auto end = block.find("*/", i + 2);
            // i goes to the last character of the comment, and the loop's own step moves past it.
            // For an unclosed comment it goes to the block's last character, so the extra pass at
            // block.size() still happens.
            i = end == std::string_view::npos ? block.size() - 1 : end + 1;
            continue;
        }
        // Inside quotes nothing but the matching quote counts. If a quote is still open at the
        // end, the made-up ';' is swallowed too and the unfinished declaration is not delivered.
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') quote = c;
        else if (c == '(') ++depth;
        else if (c == ')' && depth > 0) --depth;
        else if (c == ';' && (depth == 0 || i == block.size())) {
            // At the end of the block an open parenthesis no longer holds the declaration back.
            // Depth can't go below zero either: after a stray ')' it would not return to 0 at the
            // next ';' and declarations would run together.
            const std::string_view decl = block.substr(start, i - start);
            start = i + 1;
            std::size_t colon = 0;
            while (colon < decl.size() && decl[colon] != ':') {
                if (decl.compare(colon, 2, "/*") == 0) {
                    const auto end = decl.find("*/", colon + 2);
                    colon = end == std::string_view::npos ? decl.size() : end + 2;
                    continue;
                }
                ++colon;
            }
            // Pieces without a colon are skipped, among them the empty one that the made-up ';'
            // yields after a block ending in a semicolon.
            if (colon >= decl.size()) continue;
            std::string_view value = uncomment(decl.substr(colon + 1));
            bool important = false;
            // The last '!' is the one tested, with white space allowed after it: "red ! important"
            // becomes "red" with the flag set. If something else follows the '!', the value stays
            // whole.
            if (const auto bang = value.rfind('!'); bang != std::string_view::npos &&
                                                     iequals(trim(value.substr(bang + 1)), "important")) {
                important = true;
                // Cutting off the flag can lay bare a comment or white space in front of the '!',
                // so the value is cleaned a second time.
                value = uncomment(value.substr(0, bang));
            }
            fn(uncomment(decl.substr(0, colon)), value, important);
        }
    }
}

// The a and b of an+b as :nth-child() takes it: `odd`, `even`, `3`, `-n+3`, `2n - 1`; none for
// anything else. Numbers past a million are cut there (no document has that many siblings).
std::optional<SvgSelectorPart::Nth> nth_argument(std::string_view v) {
    v = trim(v);
    if (iequals(v, "odd")) return SvgSelectorPart::Nth{2, 1};
    if (iequals(v, "even")) return SvgSelectorPart::Nth{2, 0};
    std::size_t i = 0;
    // Reads digits at i and tells whether there were any, which lets `n` (a is 1) be told from
    // `0n`. Capping at each digit keeps out * 10 far from overflow, however long the number is.
    const auto number = [&](std::int64_t& out) {
        const std::size_t from = i;
        out = 0;
        for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) out = std::min<std::int64_t>(out * 10 + (v[i] - '0'), 1'000'000);
        return i > from;
    };
    std::int64_t sign = 1;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) sign = v[i++] == '-' ? -1 : 1;
    std::int64_t value = 0;
    const bool digits = number(value);
    SvgSelectorPart::Nth out;
    // Without an 'n' the text must be a plain position: "3" gives a = 0, b = 3. An empty argument,
    // a lone sign or trailing text such as "3x" is refused.
    if (i >= v.size() || (v[i] | 0x20) != 'n') {
        if (!digits || i != v.size()) return std::nullopt;
        out.b = sign * value;
        return out;
    }
    ++i;
    // A missing factor is 1, so "-n+3" gives a = -1, and the part after the n gives b = 3.
    out.a = sign * (digits ? value : 1);
    while (i < v.size() && svg_space(v[i])) ++i;
    if (i == v.size()) return out;
    if (v[i] != '+' && v[i] != '-') return std::nullopt;
    // The second sign is required and white space may surround it: "2n - 1" gives a = 2, b = -1,
    // while "2n 1" was refused one line up.
    sign = v[i++] == '-' ? -1 : 1;
    while (i < v.size() && svg_space(v[i])) ++i;
    if (!number(value) || i != v.size()) return std::nullopt;
    out.b = sign * value;
    return out;
}

// True if position = a*n + b for some n >= 0. With -n+3, position 2 gives d = -1 and d / a = 1,
// which holds; position 4 gives d = 1 and d / a = -1, which doesn't. The case a == 0 is taken
// first because the remainder would divide by zero.
bool nth_holds(const SvgSelectorPart::Nth& nth, std::int64_t position) {
    if (nth.a == 0) return position == nth.b;
    const std::int64_t d = position - nth.b;
    return d % nth.a == 0 && d / nth.a >= 0;
}

// One selector of a selector list; none when it uses something not supported. Names written with
// escapes are kept read in `unescaped`.
std::optional<SvgRule> parse_selector(std::string_view s, std::deque<std::string>& unescaped) {
    // The selector is read left to right into compounds, and a combinator is stored on the
    // compound that follows it: `a > b c` gives a, b with child set, and c with neither flag,
    // which means a descendant. Matching starts from the last part and works back.
    SvgRule rule;
    std::uint32_t ids = 0, classes = 0, types = 0;
    std::size_t i = 0;
    // A combinator read but not yet given to a compound waits in these two. If one is still
    // waiting when another combinator or the end arrives, the selector is invalid.
    bool child_next = false;
    char sibling_next = 0;
    // Reads a name at i and moves past it; an empty view means there was none. A backslash before
    // a line break is no escape and ends the name.
    const auto ident = [&] {
        const std::size_t b = i;
        bool escaped = false;
        while (i < s.size()) {
            if (ident_char(s[i])) {
                ++i;
            } else if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] != '\n' && s[i + 1] != '\r' && s[i + 1] != '\f') {
                i = std::min(s.size(), svg_css_escape_end(s, i));
                escaped = true;
            } else {
                break;
            }
        }
        const std::string_view name = s.substr(b, i - b);
        if (!escaped) return name;
        // A name with escapes has no plain spelling in the source to point at, so its read form is
        // stored. A deque keeps its elements in place as it grows at the end, so views handed out
        // earlier stay valid; in a vector, growth would move the strings.
        return std::string_view(unescaped.emplace_back(svg_css_unescape(name)));
    };
    while (true) {
        bool had_space = false;
        while (i < s.size() && svg_space(s[i])) { ++i; had_space = true; }
        if (i >= s.size()) break;
        if (s[i] == '>' || s[i] == '+' || s[i] == '~') {
            // Refuses a combinator at the start (`> a`) and two in a row (`a > + b`).
            if (rule.parts.empty() || child_next || sibling_next) return std::nullopt;
            (s[i] == '>' ? child_next : rule.siblings) = true;
            if (s[i] != '>') sibling_next = s[i];
            ++i;
            continue;
        }
        if (!rule.parts.empty() && !had_space && !child_next && !sibling_next) return std::nullopt;
        SvgSelectorPart part;
        part.child = child_next;
        part.sibling = sibling_next;
        child_next = false;
        sibling_next = 0;
        if (s[i] == '*') {
            ++i;
        } else if (ident_char(s[i]) || s[i] == '\\') {
            part.type = ident();
            ++types;
        }
        // `*` leaves part.type empty, which matches every name, so the star has to be recognised
        // by the character just passed.
        bool any = !part.type.empty() || (i > 0 && s[i - 1] == '*');
        while (i < s.size() && !svg_space(s[i]) && s[i] != '>' && s[i] != '+' && s[i] != '~') {
            any = true;
            const char c = s[i++];
            if (c == '#') {
                part.id = ident();
                if (part.id.empty()) return std::nullopt;
                ++ids;
            } else if (c == '.') {
                const auto cls = ident();
                if (cls.empty()) return std::nullopt;
                part.classes.push_back(cls);
                ++classes;
            } else if (c == '[') {
                // Brackets are read in one piece up to the next ']', and i is moved past it before
                // the contents are looked at.
                const auto close = s.find(']', i);
                if (close == std::string_view::npos) return std::nullopt;
                std::string_view inner = trim(s.substr(i, close - i));
                i = close + 1;
                SvgSelectorPart::Attr attr;
                const auto eq = inner.find('=');
                if (eq == std::string_view::npos) {
                    attr.name = inner;
                } else {
                    attr.op = '=';
                    std::string_view name = inner.substr(0, eq);
                    // The split is at '=', so the operator's first character is still on the end
                    // of the name: `[class~=a]` gives "class~" here, which becomes op '~' and name
                    // "class".
                    if (!name.empty() && name.back() == '~') {
                        attr.op = '~';
                        name.remove_suffix(1);
                    } else if (!name.empty() && !ident_char(name.back()) && !svg_space(name.back())) {
                        return std::nullopt;  // ^=, $=, *=, |=
                    }
                    attr.name = trim(name);
                    std::string_view v = trim(inner.substr(eq + 1));
                    // Quotes come off only as a matching pair; a bare value is kept as it is.
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                        v = v.substr(1, v.size() - 2);
                    attr.value = v;
                }
                if (attr.name.empty()) return std::nullopt;
                part.attrs.push_back(attr);
                ++classes;
            } else if (c == ':') {
                // A second colon marks a pseudo-element. The selector still parses, but its part
                // is flagged as matching no element, unlike a syntax error, which discards the
                // selector.
                const bool element = i < s.size() && s[i] == ':';
                if (element) ++i;
                const std::string_view name = ident();
                std::string_view argument;
                if (i < s.size() && s[i] == '(') {
                    const auto close = s.find(')', i);
                    if (close == std::string_view::npos) return std::nullopt;
                    argument = s.substr(i + 1, close - i - 1);
                    i = close + 1;
                }
                if (!element && name == "not") {
                    // One compound selector, without pseudo-classes of its own: nested negations stay bounded.
                    bool pseudo = false;  // a colon not escaped
                    // Stepping over whole escapes lets `:not(.a\:b)` through, since its colon is
                    // part of a class name.
                    for (std::size_t k = 0; k < argument.size() && !pseudo; k = argument[k] == '\\' ? svg_css_escape_end(argument, k) : k + 1)
                        pseudo = argument[k] == ':';
                    // An argument with an unescaped colon never gets here, so the inner call can't
                    // meet another `:not` and the recursion is one level deep.
                    auto inner = pseudo ? std::nullopt : parse_selector(argument, unescaped);
                    // More than one compound, as in `:not(a b)`, is refused along with arguments
                    // that don't parse.
                    if (!inner || inner->parts.size() != 1) return std::nullopt;
                    part.negated.push_back(std::move(inner->parts.front()));
                } else if (element) part.never = true;
                else if (name == "first-child") part.first_child = true;
                else if (name == "last-child") part.last_child = true;
                else if (name == "only-child") part.first_child = part.last_child = true;
                else if (name == "root") part.root = true;
                else if (name == "nth-child" || name == "nth-last-child") {
                    auto nth = nth_argument(argument);
                    if (!nth) return std::nullopt;
                    // Both forms share one parse; the flag makes part_matches count from the last
                    // sibling instead.
                    nth->from_end = name == "nth-last-child";
                    part.nth.push_back(*nth);
                }
                else part.never = true;
                ++classes;
            } else {
                return std::nullopt;
            }
        }
        if (!any) return std::nullopt;
        rule.parts.push_back(std::move(part));
    }
    // Catches an empty selector and one that ends in a combinator, such as `a >`.
    if (rule.parts.empty() || child_next || sibling_next) return std::nullopt;
    // Sibling combinators are matched by a search as deep as the selector is long.
    if (rule.siblings && rule.parts.size() > 32) return std::nullopt;
    // One byte per count, ids highest, so that plain integer comparison ranks rules: `#a .b.c` is
    // 0x010200. The cap of 255 stops a carry into the next byte; 300 classes give 0x00FF00, still
    // below a single id at 0x010000.
    rule.specificity = std::min(ids, 255u) << 16 | std::min(classes, 255u) << 8 | std::min(types, 255u);
    return rule;
}

// Compares whole words between white space: "ab c" has the word "c" but not "a".
bool has_word(std::string_view list, std::string_view word) {
    std::size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && svg_space(list[i])) ++i;
        const std::size_t b = i;
        while (i < list.size() && !svg_space(list[i])) ++i;
        if (list.substr(b, i - b) == word) return true;
    }
    return false;
}

// Drops a namespace prefix, so the selector `rect` also matches an element written `svg:rect`.
std::string_view local(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Steps over text and comments; the result is a null node when no element comes before n.
pugi::xml_node element_before(pugi::xml_node n) {
    for (n = n.previous_sibling(); n && n.type() != pugi::node_element; n = n.previous_sibling()) {}
    return n;
}

// The element's position among its parent's elements, from 1. The walk back stops at the first
// sibling already placed, and places every one it passes: each element is passed once.
std::uint32_t position_of(const SvgStyleSheet& sheet, pugi::xml_node n) {
    // If B is already placed at 2, asking for D in A B C D passes D and C, stops at B, then places
    // C at 3 and D at 4. With nothing placed yet, the count starts from 0 at the first element.
    // The places are stored through the const sheet and hold only while the tree's elements stay
    // as they are.
    std::vector<pugi::xml_node> passed;
    std::uint32_t at = 0;
    for (pugi::xml_node s = n; s; s = element_before(s)) {
        if (const auto it = sheet.positions.find(s.internal_object()); it != sheet.positions.end()) {
            at = it->second;
            break;
        }
        passed.push_back(s);
    }
    for (auto it = passed.rbegin(); it != passed.rend(); ++it) sheet.positions.emplace(it->internal_object(), ++at);
    return at;
}

// The number of elements under n's parent, n included. It is stored by parent, so the children are
// counted once for all siblings.
std::uint32_t elements_beside(const SvgStyleSheet& sheet, pugi::xml_node n) {
    const pugi::xml_node parent = n.parent();
    if (const auto it = sheet.counts.find(parent.internal_object()); it != sheet.counts.end()) return it->second;
    std::uint32_t count = 0;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) count += c.type() == pugi::node_element;
    sheet.counts.emplace(parent.internal_object(), count);
    return count;
}

// Tests a single compound and ignores its combinator, which the callers follow. A part without
// conditions, as `*` leaves it, matches every element.
bool part_matches(const SvgStyleSheet& sheet, const SvgSelectorPart& p, pugi::xml_node n) {
    if (p.never) return false;
    // True if no element lies in the direction of `step`. Text and comments between tags don't
    // count, so indentation doesn't stop an element from being the first child.
    const auto alone_towards = [&](auto step) {
        for (pugi::xml_node s = step(n); s; s = step(s))
            if (s.type() == pugi::node_element) return false;
        return true;
    };
    if (p.first_child && !alone_towards([](pugi::xml_node s) { return s.previous_sibling(); })) return false;
    if (p.last_child && !alone_towards([](pugi::xml_node s) { return s.next_sibling(); })) return false;
    // The root is the element directly under the document node, so a nested svg doesn't qualify.
    if (p.root && n.parent().type() != pugi::node_document) return false;
    // One match among the negated compounds is enough to fail. They hold no pseudo-classes, so
    // this call goes no deeper.
    for (const SvgSelectorPart& q : p.negated)
        if (part_matches(sheet, q, n)) return false;
    if (!p.type.empty() && local(n.name()) != p.type) return false;
    if (!p.id.empty() && std::string_view(n.attribute("id").value()) != p.id) return false;
    for (auto cls : p.classes)
        if (!has_word(n.attribute("class").value(), cls)) return false;
    for (const auto& a : p.attrs) {
        // The copy is needed because a.name is a view without a terminating zero, and attribute()
        // takes a C string.
        const pugi::xml_attribute at = n.attribute(std::string(a.name).c_str());
        if (!at) return false;
        if (a.op == '=' && std::string_view(at.value()) != a.value) return false;
        if (a.op == '~' && !has_word(at.value(), a.value)) return false;
    }
    // Last, as it is the dearest: a place is counted once, then looked up.
    for (const SvgSelectorPart::Nth& nth : p.nth) {
        const std::int64_t at = position_of(sheet, n);
        // Counted from the end, the last of 5 elements is 5 - 5 + 1 = 1 and the second is 4. The
        // 64-bit type keeps the subtraction signed.
        if (!nth_holds(nth, nth.from_end ? std::int64_t{elements_beside(sheet, n)} - at + 1 : at)) return false;
    }
    return true;
}

// A rule with sibling combinators may take this many steps over a document, and a sheet may hold this
// many such rules: past them they match nothing.
constexpr std::size_t kSiblingRuleSteps = 1u << 18;
constexpr std::size_t kSiblingRules = 32;

// Whether parts [0, k] match with part k at `n`, every combinator followed; each (part, element) pair is
// decided once per element matched.
bool parts_match_at(const SvgStyleSheet& sheet, const SvgRule& r, std::size_t k, pugi::xml_node n,
                    std::map<std::pair<std::size_t, const void*>, bool>& memo) {
    // The step count lives in the rule and is not reset between elements, so the limit covers the
    // whole document. Once 2^18 steps are used up, each further call for this rule returns false
    // straight away. Steps are counted before the lookup, so answers found in the memo cost one
    // too.
    if (++r.steps > kSiblingRuleSteps || !part_matches(sheet, r.parts[k], n)) return false;
    // The first part has nothing to its left, so its own match is the whole answer.
    if (k == 0) return true;
    const auto key = std::pair{k, static_cast<const void*>(n.internal_object())};
    if (const auto it = memo.find(key); it != memo.end()) return it->second;
    const SvgSelectorPart& p = r.parts[k];
    bool ok = false;
    // `+` tries the nearest element before n and then stops; `~` goes on through the earlier ones
    // until one fits. Since k falls by one per call, the recursion is no deeper than the 32 parts
    // parse_selector allows.
    if (p.sibling) {
        for (pugi::xml_node s = element_before(n); s && !ok; s = p.sibling == '+' ? pugi::xml_node{} : element_before(s))
            ok = parts_match_at(sheet, r, k - 1, s, memo);
    } else {
        // The same walk over ancestors: the parent alone for `>`, otherwise upwards to the root
        // element. The document node above it is not an element and ends the loop.
        for (pugi::xml_node a = n.parent(); a && a.type() == pugi::node_element && !ok; a = p.child ? pugi::xml_node{} : a.parent())
            ok = parts_match_at(sheet, r, k - 1, a, memo);
    }
    memo.emplace(key, ok);
    return ok;
}

bool rule_matches(const SvgStyleSheet& sheet, const SvgRule& r, pugi::xml_node el, std::vector<pugi::xml_node>& chain,
                  std::vector<signed char>& memo) {
    // Sibling combinators leave the ancestor chain, so the table below can't hold them; such rules
    // take the memoised search, with a fresh memo for this element.
    if (r.siblings) {
        std::map<std::pair<std::size_t, const void*>, bool> seen;
        return parts_match_at(sheet, r, r.parts.size() - 1, el, seen);
    }
    // The last part must match the element itself. Testing it first spares an element that fails
    // from having its ancestors gathered.
    if (!part_matches(sheet, r.parts.back(), el)) return false;
    if (r.parts.size() == 1) return true;
    // chain[0] is the parent and the last entry is the root element. Both buffers belong to the
    // caller, which passes them in again for the next rule, so their old contents must be cleared
    // here.
    chain.clear();
    for (pugi::xml_node a = el.parent(); a && a.type() == pugi::node_element; a = a.parent()) chain.push_back(a);
    const std::size_t k = r.parts.size() - 1;  // parts left to match, against ancestors
    memo.assign(k * (chain.size() + 1), -1);
    // ok(p, j): parts [0, p) match with part p-1 at an ancestor chain[j'] for j' >= j, obeying combinators.
    // Evaluated bottom-up over j so that no recursion is needed.
    // can(p, j): part p-1 sits exactly at chain[j] and the parts before it fit above.
    const auto at = [&](std::size_t p, std::size_t j) -> signed char& { return memo[(p - 1) * (chain.size() + 1) + j]; };
    // For `svg > g rect` with the rect in two nested g, the chain is inner g, outer g, svg. Row 1
    // (svg) is 0 0 1. Row 2 (g, child) is 0 1 0, as the outer g alone sits right below svg. The
    // rect accepts any ancestor, so the 1 at index 1 is a match; with `g > rect` only index 0
    // would count. Each row reads the one before it, so p must ascend.
    for (std::size_t p = 1; p <= k; ++p) {
        for (std::size_t jj = chain.size(); jj-- > 0;) {
            bool ok = part_matches(sheet, r.parts[p - 1], chain[jj]);
            if (ok && p > 1) {
                // The part before p-1 must sit above chain[jj]: at jj+1 for a child combinator, anywhere above otherwise.
                const bool child = r.parts[p - 1].child;
                ok = false;
                for (std::size_t up = jj + 1; up < chain.size(); ++up) {
                    if (at(p - 1, up) == 1) { ok = true; break; }
                    if (child) break;
                }
            }
            at(p, jj) = ok ? 1 : 0;
        }
    }
    // The last ancestor part sits at chain[0] for a child combinator, anywhere for a descendant one.
    const bool child = r.parts.back().child;
    for (std::size_t j = 0; j < chain.size(); ++j) {
        if (at(k, j) == 1) return true;
        if (child) break;
    }
    return false;
}

}  // namespace

// An exact comparison, used for style declarations and for presentation attributes alike. `marker`
// and `font` are not in the table, so shorthands have to be split up before they get here.
std::optional<SvgProp> svg_prop_by_name(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<SvgProp>(i);
    return std::nullopt;
}

namespace {

// Comments blanked in place, so that views into the text stay where they are.
void blank_comments(std::string& text) {
    for (std::size_t i = 0; (i = text.find("/*", i)) != std::string::npos;) {
        const auto end = text.find("*/", i + 2);
        const std::size_t stop = end == std::string::npos ? text.size() : end + 2;
        std::fill(text.begin() + static_cast<std::ptrdiff_t>(i), text.begin() + static_cast<std::ptrdiff_t>(stop), ' ');
        i = stop;
    }
}

// The reference of an `@import` rule's text after the keyword: url(…), url("…") or a quoted string.
std::string_view import_href(std::string_view rule) {
    rule = trim(rule);
    // The bracketed text is unwrapped first and may itself be quoted, so it goes on into the two
    // cases below: `url("a.css")` and `"a.css"` both give a.css.
    if (rule.size() > 4 && ascii_iequal(rule.substr(0, 4), "url(")) {
        const auto close = rule.find(')');
        if (close == std::string_view::npos) return {};
        rule = trim(rule.substr(4, close - 4));
    }
    if (rule.size() >= 2 && (rule.front() == '"' || rule.front() == '\'')) {
        const auto end = rule.find(rule.front(), 1);
        return end == std::string_view::npos ? std::string_view{} : rule.substr(1, end - 1);
    }
    // A bare reference ends at white space or ';'. If neither occurs, stop is npos and substr
    // takes the rest.
    const auto stop = rule.find_first_of(" \t\n\r\f;");
    return rule.substr(0, stop);
}

// The text of the sheets the top-level `@import` rules of `s` name, in order.
std::string imported_sheets(std::string_view s, const SvgSheetLoader& load) {
    std::string out;
    // Braces are counted so that an `@import` inside a block is not taken for a top-level one.
    std::size_t depth = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '{') ++depth;
        else if (s[i] == '}' && depth > 0) --depth;
        else if (depth == 0 && s[i] == '@' && i + 7 <= s.size() && ascii_iequal(s.substr(i + 1, 6), "import")) {
            // A last rule without ';' runs to the end of the text: find gives npos, which min
            // turns into the size.
            const auto end = std::min(s.find(';', i), s.size());
            if (const std::string_view href = import_href(s.substr(i + 7, end - i - 7)); !href.empty()) {
                out += load(href);
                // The line break keeps the end of one sheet from joining the first word of the
                // next.
                out += '\n';
            }
            i = end;
        }
    }
    return out;
}

}  // namespace

// Works in a fixed order: gather the text, blank comments, put imported sheets in front, then cut
// the text into rules. The rules keep views into out.text and out.unescaped, so `out` should come
// in empty and its text must not change or move afterwards.
void svg_style_sheet_read(pugi::xml_node root, SvgStyleSheet& out, std::string_view linked, const SvgSheetLoader& load) {
    std::vector<pugi::xml_node> todo{root};
    std::string& text = out.text;
    // Linked sheets go ahead of the document's own style elements, so at equal specificity the
    // document's rules come later and win.
    if (!linked.empty()) {
        text += linked;
        text += '\n';
    }
    while (!todo.empty()) {
        const pugi::xml_node n = todo.back();
        todo.pop_back();
        // The element's text is taken without looking at its children as elements. Nodes that
        // svg_parse_xml renamed have the local name "foreign", so they don't count as style
        // elements.
        if (local(n.name()) == "style") {
            const std::string_view type = trim(n.attribute("type").value());
            if (type.empty() || type == "text/css") {
                for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
                    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
                text += '\n';
            }
            continue;
        }
        // Pushed last to first, so that the stack hands out style elements in document order, on
        // which the tie-break by order rests.
        for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
            if (c.type() == pugi::node_element) todo.push_back(c);
    }
    // Has to precede the import scan, or an `@import` that is commented out would be loaded.
    blank_comments(text);
    if (load)
        if (std::string imported = imported_sheets(text, load); !imported.empty()) {
            // Imported text goes to the very front and so loses ties to the rules that were there.
            // The insertion shifts and may reallocate the text, which is why no view is taken
            // until after it. The import scan is not repeated, so an `@import` within the inserted
            // text is just skipped as an at-rule below.
            text.insert(0, imported);
            blank_comments(text);
        }
    const std::string_view s = text;
    std::size_t i = 0;
    // `order` runs on across linked, imported and embedded rules alike, as they are one text by
    // now.
    std::size_t order = 0, sibling_rules = 0;
    while (i < s.size()) {
        while (i < s.size() && (svg_space(s[i]) || s[i] == ';')) ++i;
        if (i >= s.size()) break;
        if (s[i] == '@') {
            // At-rules are skipped whole: a statement up to ';' or a block with its nested blocks.
            std::size_t j = i;
            while (j < s.size() && s[j] != ';' && s[j] != '{') ++j;
            if (j < s.size() && s[j] == '{') {
                int depth = 0;
                for (; j < s.size(); ++j) {
                    if (s[j] == '{') ++depth;
                    if (s[j] == '}' && --depth == 0) break;
                }
            }
            // For an at-rule that never ends, j is s.size() and i lands one past it; the loop
            // conditions compare with `<` and simply stop.
            i = j + 1;
            continue;
        }
        const auto open = s.find('{', i);
        if (open == std::string_view::npos) break;
        const auto close = s.find('}', open);
        const std::string_view selectors = s.substr(i, open - i);
        // A block without its closing brace extends to the end of the text, and its declarations
        // are still read.
        const std::string_view block = s.substr(open + 1, (close == std::string_view::npos ? s.size() : close) - open - 1);
        i = close == std::string_view::npos ? s.size() : close + 1;
        // The block is read once and copied into the rule of each selector in the list. Important
        // declarations are kept apart because they are ranked differently later.
        std::vector<std::pair<SvgProp, std::string_view>> normal, important;
        each_declaration(block, [&](std::string_view name, std::string_view value, bool imp) {
            each_prop(name, value, [&](SvgProp p, std::string_view v) { (imp ? important : normal).emplace_back(p, v); });
        });
        std::size_t from = 0;
        // Like the declarations, the selector after the last comma is handled on an extra pass at
        // the end.
        for (std::size_t k = 0; k <= selectors.size(); ++k) {
            if (k < selectors.size() && selectors[k] != ',') continue;
            // A selector that doesn't parse is left out by itself: `a, b^, c` still yields rules
            // for a and c. The counter goes up for sibling rules alone, as the `||` skips it for
            // the rest, and from the 33rd on they are not kept.
            if (auto rule = parse_selector(selectors.substr(from, k - from), out.unescaped); rule && (!rule->siblings || sibling_rules++ < kSiblingRules)) {
                rule->order = order++;
                rule->normal = normal;
                rule->important = important;
                out.rules.push_back(std::move(*rule));
            }
            from = k + 1;
        }
    }
}

namespace {

// A keyword property's value outside its keywords is invalid: the declaration is dropped, so what
// an element inherits or a weaker declaration says holds. A keyword is read in any case, as written here.
std::optional<std::string_view> keyword_value(SvgProp p, std::string_view v) {
    // What comes back is the listed spelling rather than the author's, so `HIDDEN` turns into
    // "hidden" and later comparisons can be exact. It also points at a literal, which outlives the
    // document.
    std::optional<std::string_view> out;
    const auto one_of = [&](std::initializer_list<std::string_view> words) {
        for (const std::string_view w : words)
            if (ascii_iequal(v, w)) out = w;
        return out;
    };
    switch (p) {
        case SvgProp::visibility: return one_of({"visible", "hidden", "collapse", "inherit", "initial", "unset"});
        case SvgProp::fill_rule:
        case SvgProp::clip_rule: return one_of({"nonzero", "evenodd", "inherit", "initial", "unset"});
        case SvgProp::stroke_linecap: return one_of({"butt", "round", "square", "inherit", "initial", "unset"});
        case SvgProp::stroke_linejoin: return one_of({"miter", "miter-clip", "round", "bevel", "arcs", "inherit", "initial", "unset"});
        case SvgProp::text_anchor: return one_of({"start", "middle", "end", "inherit", "initial", "unset"});
        case SvgProp::isolation: return one_of({"auto", "isolate", "inherit", "initial", "unset"});
        case SvgProp::mask_type: return one_of({"luminance", "alpha", "inherit", "initial", "unset"});
        case SvgProp::color_interpolation: return one_of({"auto", "sRGB", "linearRGB", "inherit", "initial", "unset"});
        case SvgProp::shape_rendering:
            return one_of({"auto", "optimizeSpeed", "crispEdges", "geometricPrecision", "inherit", "initial", "unset"});
        case SvgProp::fill:
        case SvgProp::stroke:
            // A paint that doesn't read is dropped too: the inherited one holds.
            if (const auto word = one_of({"inherit", "initial", "unset", "context-fill", "context-stroke"})) return word;
            // A paint that reads is passed on as written and not in its parsed form, so whoever
            // uses the value parses it again.
            if (svg_paint_value(v)) return v;
            return std::nullopt;
        // Properties without a case here are not checked; a bad value for one of them still
        // displaces a weaker declaration.
        default: return v;
    }
}

}  // namespace

// Offers each declaration for the element with its rank and keeps the strongest per property; an
// empty entry means nothing was declared. The results are views into the XML document, the sheet
// or literals, so both must outlive them.
SvgValues svg_declared_values(const SvgStyleSheet& sheet, pugi::xml_node el) {
    SvgValues out{};
    // (important, origin, specificity, order): origin 0 attribute, 1 sheet, 2 style attribute.
    using Rank = std::tuple<int, int, std::uint32_t, std::size_t>;
    // Tuples compare from left to right. A sheet's important fill, starting {1, 1}, beats a plain
    // one in the style attribute, {0, 2}, whatever its specificity, and loses to an important one
    // there, {1, 2}.
    std::array<std::optional<Rank>, kSvgPropCount> rank{};
    const auto offer = [&](SvgProp p, std::string_view v, Rank r) {
        auto& slot = rank[static_cast<std::size_t>(p)];
        // An equal rank replaces, so of `fill:red; fill:blue` in one rule blue holds, as both
        // carry the rule's order.
        if (slot && *slot > r) return;
        const auto value = keyword_value(p, v);
        // The value is checked before the slot is claimed: in `fill:red; fill:?` the second
        // declaration is dropped and red stays.
        if (!value) return;
        slot = r;
        out[static_cast<std::size_t>(p)] = *value;
    };
    // Presentation attributes share the lowest rank, so between `font` and `font-size` the one
    // written later wins. There is no `!important` here, and a `marker` attribute sets nothing
    // because the name table doesn't have it.
    for (pugi::xml_attribute a = el.first_attribute(); a; a = a.next_attribute()) {
        if (std::string_view(a.name()) == "font") each_font_part(trim(a.value()), [&](SvgProp p, std::string_view v) { offer(p, v, {0, 0, 0, 0}); });
        else if (auto p = svg_prop_by_name(a.name())) offer(*p, trim(a.value()), {0, 0, 0, 0});
    }
    if (!sheet.rules.empty()) {
        // Declared outside the loop so that the ancestor chain and the match table reuse their
        // memory from rule to rule.
        std::vector<pugi::xml_node> chain;
        std::vector<signed char> memo;
        for (const SvgRule& r : sheet.rules) {
            if (!rule_matches(sheet, r, el, chain, memo)) continue;
            for (const auto& [p, v] : r.normal) offer(p, v, {0, 1, r.specificity, r.order});
            for (const auto& [p, v] : r.important) offer(p, v, {1, 1, r.specificity, r.order});
        }
    }
    if (const pugi::xml_attribute style = el.attribute("style")) {
        // Numbers the declarations, so that a later one outranks an earlier one. The parts of one
        // shorthand share a number.
        std::size_t n = 0;
        each_declaration(style.value(), [&](std::string_view name, std::string_view value, bool imp) {
            each_prop(name, value, [&](SvgProp p, std::string_view v) { offer(p, v, {imp ? 1 : 0, 2, 0, n}); });
            ++n;
        });
    }
    return out;
}

// `parent` has to be the parent's computed values, so elements are resolved from the root
// downwards. An empty entry in the result stands for the property's initial value.
SvgValues svg_computed_values(const SvgValues& declared, const SvgValues& parent) {
    SvgValues out = declared;
    for (std::size_t i = 0; i < kSvgPropCount; ++i) {
        // Relies on SvgProp listing the inherited properties first.
        const bool inherited = i < kSvgInheritedCount;
        // The keywords are resolved here and don't reach the result: "inherit" takes the parent's
        // value for either sort of property, "initial" becomes empty, and "unset" acts as
        // "inherit" on an inherited property and as "initial" on another.
        if (out[i] == "inherit" || (inherited && out[i].empty())) out[i] = parent[i];
        else if (out[i] == "initial" || out[i] == "unset") out[i] = (out[i] == "unset" && inherited) ? parent[i] : std::string_view{};
    }
    return out;
}

}  // namespace zelto
