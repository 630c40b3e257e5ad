// Custom property names for CSS: identifiers from layer and variable names, or a variable's own
// web name when it already is one.
#include "shared/css_names.hpp"

#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "zelto/base/utf8.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {
namespace {

// Goes by Unicode properties, so letters and digits of other scripts stay in the name.
bool letter_or_digit(char32_t c) {
    const auto cp = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
    const auto t = u_charType(cp);
    return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

}  // namespace

std::string dev_css_ident(std::string_view text) {
    std::string lower;
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result the same whatever language the system is set to.
    u.toLower(icu::Locale::getRoot()).toUTF8String(lower);
    std::string out = "--";
    bool pending_dash = false;
    std::size_t looked = 0;
    for (std::size_t i = 0; i < lower.size() && looked < 80; ++looked) {
        char32_t c = 0;
        i += utf8_decode_at(lower, i, c);
        if (c == '_' || letter_or_digit(c)) {
            // A dash is written just before the next kept character, so none ends up at the start
            // or the end: " Brand / Blue! " gives "--brand-blue".
            if (pending_dash && out.size() > 2) out += '-';
            pending_dash = false;
            utf8_append(out, c);
        } else {
            pending_dash = true;
        }
    }
    if (out.size() == 2) return "--variable";
    return out;
}

std::string dev_css_var_name(const Variable& v) {
    auto web = v.codeSyntax.find("WEB");
    if (web == v.codeSyntax.end()) return dev_css_ident(v.name);
    std::string_view t = unicode_trim(web->second);
    // Takes the name out of a whole reference: "var(--brand, #fff)" gives "--brand".
    if (t.starts_with("var(")) {
        t.remove_prefix(4);
        const std::size_t end = t.find_first_of(",)");
        if (end != std::string_view::npos) t = t.substr(0, end);
        t = unicode_trim(t);
    }
    // Three characters at least, since "--" alone names nothing.
    bool plain = utf8_count(t) >= 3 && t.starts_with("--");
    for (std::size_t i = 0; plain && i < t.size();) {
        char32_t c = 0;
        i += utf8_decode_at(t, i, c);
        plain = c == '-' || c == '_' || letter_or_digit(c);
    }
    // A name that is already valid keeps its capitals; the fallback lower-cases and turns "--Brand
    // blue" into "--brand-blue".
    if (plain) return utf8_prefix(t, 80);
    return dev_css_ident(t);
}

}  // namespace zelto
