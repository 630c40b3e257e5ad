// Identifiers of generated code made from the designer's names: type, parameter, snake_case and
// enum case names, and CSS class names, with the words each target language reserves.
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "zelto/base/utf8.hpp"
#include "zelto/engine/code/code_text.hpp"
#include "zelto/engine/text_layer_name.hpp"

namespace zelto {

namespace {

using namespace std::string_view_literals;

// Every word a target language keeps for itself where our names land: type names (Swift's Any and Self, and Type,
// Protocol and Body, which a type nested in a view may not be called), parameter names under TypeScript's strict
// mode (eval and arguments may not be bound) and in Swift and Kotlin, and snake_case names in Rust. A missing word
// gives code that does not compile.
constexpr std::array kReservedTypes = {
    "Alignment"sv, "Any"sv, "AnyView"sv, "Arrangement"sv, "Body"sv, "Bool"sv, "Boolean"sv, "Box"sv,
    "CaseIterable"sv, "CircleShape"sv, "Color"sv, "Column"sv, "Composable"sv, "Edge"sv, "EdgeInsets"sv,
    "Ellipse"sv, "EmptyView"sv, "Font"sv, "FontWeight"sv, "Group"sv, "HStack"sv, "Image"sv,
    "Modifier"sv, "Protocol"sv, "RectangleShape"sv, "RoundedCornerShape"sv, "RoundedRectangle"sv, "Row"sv, "Self"sv,
    "Shape"sv, "String"sv, "Text"sv, "Type"sv, "Unit"sv, "View"sv, "VStack"sv, "ZStack"sv,
};

// Some entries are not keywords: React keeps `key` for itself and does not pass it on as a prop,
// and `body` is the property a SwiftUI View has to define.
constexpr std::array kReservedParams = {
    "arguments"sv, "as"sv, "associatedtype"sv, "await"sv, "body"sv, "break"sv, "case"sv, "catch"sv,
    "class"sv, "const"sv, "continue"sv, "debugger"sv, "default"sv, "defer"sv, "deinit"sv, "delete"sv,
    "do"sv, "else"sv, "enum"sv, "eval"sv, "export"sv, "extends"sv, "extension"sv, "fallthrough"sv,
    "false"sv, "fileprivate"sv, "finally"sv, "for"sv, "fun"sv, "func"sv, "function"sv, "guard"sv,
    "if"sv, "implements"sv, "import"sv, "in"sv, "init"sv, "inout"sv, "instanceof"sv, "interface"sv,
    "internal"sv, "is"sv, "key"sv, "let"sv, "modifier"sv, "new"sv, "nil"sv, "null"sv,
    "object"sv, "operator"sv, "package"sv, "precedencegroup"sv, "private"sv, "protected"sv, "protocol"sv, "public"sv,
    "ref"sv, "repeat"sv, "rethrows"sv, "return"sv, "self"sv, "static"sv, "struct"sv, "subscript"sv,
    "super"sv, "switch"sv, "this"sv, "throw"sv, "throws"sv, "true"sv, "try"sv, "typealias"sv,
    "typeof"sv, "val"sv, "var"sv, "void"sv, "when"sv, "where"sv, "while"sv, "with"sv,
    "yield"sv,
};

// `children` is no Rust keyword, but Leptos hands nested content to a component under that name.
constexpr std::array kReservedSnake = {
    "abstract"sv, "as"sv,     "async"sv,  "await"sv,    "become"sv, "box"sv,     "break"sv,  "children"sv, "const"sv,
    "continue"sv, "crate"sv,  "do"sv,     "dyn"sv,      "else"sv,   "enum"sv,    "extern"sv, "false"sv,    "final"sv,
    "fn"sv,       "for"sv,    "gen"sv,    "if"sv,       "impl"sv,   "in"sv,      "let"sv,    "loop"sv,     "macro"sv,
    "match"sv,    "mod"sv,    "move"sv,   "mut"sv,      "override"sv, "priv"sv,  "pub"sv,    "ref"sv,      "return"sv,
    "self"sv,     "static"sv, "struct"sv, "super"sv,    "trait"sv,  "true"sv,    "try"sv,    "type"sv,     "typeof"sv,
    "unsafe"sv,   "unsized"sv, "use"sv,   "virtual"sv,  "where"sv,  "while"sv,   "yield"sv,
};
// The array sizes are deduced from the lists, so adding or dropping a word stops the build until
// the count here is changed too.
static_assert(kReservedTypes.size() == 37 && kReservedParams.size() == 81 && kReservedSnake.size() == 52);

// The match is exact and case-sensitive, so callers must test the final spelling: "Text" is a
// reserved type name, "text" is not.
template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Plain range tests ignore the locale and accept the bytes of non-ASCII characters, which may be
// negative as `char` and are then undefined input for std::isalnum.
bool ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Runs of ASCII letters and digits; the first 12.
std::vector<std::string_view> words_of(std::string_view text) {
    // The views point into `text`, which must outlive them. Non-ASCII letters separate words, so
    // "Größe" gives "Gr" and "e".
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size() && out.size() < 12) {
        while (i < text.size() && !ascii_alnum(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && ascii_alnum(text[i])) ++i;
        // After trailing separators `i` equals `start` at the end of the text, and no empty word
        // is added.
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

bool has_ascii_alnum(std::string_view text) { return std::any_of(text.begin(), text.end(), ascii_alnum); }

std::string unicode_lower(std::string_view text) {
    std::string lower;
    // The root locale keeps the result the same on every machine; under Turkish rules "I" would
    // become a dotless letter outside ASCII and be lost from the class name.
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    u.toLower(icu::Locale::getRoot()).toUTF8String(lower);
    return lower;
}

}  // namespace

bool dev_code_reserved_type_name(std::string_view name) { return listed(kReservedTypes, name); }

// Only an ASCII first letter changes and the rest is kept: "primary" gives "Primary", while "XL"
// and "2x" stay as they are.
std::string dev_code_capitalize(std::string_view word) {
    std::string out(word);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

// Joins the capitalized words, so "icon button" gives "IconButton". The result is never empty and
// never starts with a digit: "24 icons" becomes "Component24Icons". The cut to 60 comes before
// that prefix, so a name can be up to 69 characters long.
std::string dev_code_pascal_ident(std::string_view text) {
    std::string out;
    for (std::string_view w : words_of(text)) out += dev_code_capitalize(w);
    if (out.size() > 60) out.resize(60);
    if (out.empty()) return "Component";
    if (ascii_digit(out[0])) return "Component" + out;
    return out;
}

// A layer called "Text" gives "TextComponent". Names are not made unique here; the model registers
// the result in its own set of type names.
std::string dev_code_type_name(std::string_view name) {
    std::string t = dev_code_pascal_ident(name);
    if (listed(kReservedTypes, t)) t += "Component";
    return t;
}

// "Show Icon" gives "showIcon". The first word is lowered as a whole, so "URL Link" gives
// "urlLink", but a single word "showIcon" gives "showicon". Callers pass the same `taken` for all
// names that must differ from one another.
std::string dev_code_param_name(std::string_view name, CodeNameSet& taken) {
    std::string base;
    bool first = true;
    for (std::string_view w : words_of(name)) {
        if (first) {
            for (char c : w) base += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        } else {
            base += dev_code_capitalize(w);
        }
        first = false;
    }
    if (base.size() > 40) base.resize(40);
    if (base.empty()) base = "prop";
    else if (ascii_digit(base[0])) base = "p" + base;
    // This check needs the lowered, cut and prefixed name: "Default" only matches once it is
    // "default", and then becomes "defaultValue".
    if (listed(kReservedParams, base)) base += "Value";
    return taken.unique(base);
}

// Expects an identifier, as characters other than capitals are copied unchanged. Each capital
// starts a new part, so "showIcon" gives "show_icon" and "hasURL" gives "has_u_r_l". A reserved
// result gets an underscore, as "type" gives "type_".
std::string dev_code_snake_ident(std::string_view ident) {
    std::string out;
    out.reserve(ident.size() + 4);
    for (std::size_t i = 0; i < ident.size(); ++i) {
        const char c = ident[i];
        if (c >= 'A' && c <= 'Z') {
            if (i > 0) out += '_';
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    if (listed(kReservedSnake, out)) out += '_';
    return out;
}

std::string dev_code_leptos_type_name(const std::string& type_name) {
    return type_name == "Self" ? std::string("SelfComponent") : type_name;
}

// Returns one name per option at the same index, so callers can pair the two lists. `taken` lives
// for this call only, which keeps names distinct within one enum and not across enums.
std::vector<std::string> dev_code_case_names(const std::vector<std::string>& options, CaseMode mode) {
    std::vector<std::string> out;
    out.reserve(options.size());
    CodeNameSet taken;
    for (const std::string& option : options) {
        if (mode == CaseMode::pascal) {
            std::string base = dev_code_pascal_ident(option);
            // An option such as "—" has no usable character and comes back as the fallback
            // "Component"; it is called "Value" instead. An option really named "Component" keeps
            // its name.
            if (base == "Component" && !option.empty() && !has_ascii_alnum(option)) base = "Value";
            if (base == "Self") base = "SelfValue";  // a Rust enum may not have a variant called Self
            out.push_back(taken.unique(base));
            continue;
        }
        std::string name = dev_code_param_name(option, taken);
        // Undoes the suffix dev_code_param_name gave a reserved word, since Swift and Kotlin
        // accept such words in backticks: "default" comes back as "defaultValue" and ends as
        // `default` in backticks. "My Value" stays "myValue", because "my" is not reserved.
        if (name.size() > 5 && name.ends_with("Value") &&
            listed(kReservedParams, std::string_view(name).substr(0, name.size() - 5)))
            out.push_back("`" + name.substr(0, name.size() - 5) + "`");
        else
            out.push_back(std::move(name));
    }
    return out;
}

std::vector<std::string> dev_code_enum_cases(const std::vector<std::string>& options) {
    return dev_code_case_names(options, CaseMode::pascal);
}

std::string dev_code_text_role(const std::string& name, std::string_view characters) {
    return text_layer_named_by_content(name, characters) ? std::string("Text") : name;
}

// Lowers the name and turns each run of other characters into one hyphen: "Card / Title" gives
// "card-title". `used` is shared by the classes that must differ, with a hyphen as the separator
// for repeats.
std::string dev_css_class_name(std::string_view layer_name, CodeNameSet& used) {
    const std::string lower = unicode_lower(layer_name);
    std::string base;
    for (char c : lower) {
        if (ascii_alnum(c)) {
            base += c;
        } else if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
            continue;  // the rest of a character that already stood for one separator
        } else if (!base.empty() && base.back() != '-') {
            base += '-';
        }
    }
    while (!base.empty() && base.back() == '-') base.pop_back();
    if (base.size() > 40) base.resize(40);
    // A CSS class selector cannot begin with an unescaped digit, so "24px icon" becomes
    // "layer-24px-icon". The prefix comes after the cut to 40 and can take the name past it.
    if (base.empty() || ascii_digit(base[0])) base = "layer-" + base;
    return used.unique(base, "-");
}

}  // namespace zelto
