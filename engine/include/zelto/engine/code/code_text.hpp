#pragma once
// The small texts every code writer shares: numbers, string literals of each language, colours of
// paint lists, pixel lengths as rem, and identifiers made from layer, property and option names.
// All are pure functions of their inputs and never fail.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "zelto/document/color.hpp"
#include "zelto/document/paint.hpp"

namespace zelto {

// Characters of a text literal that generated code keeps.
inline constexpr std::size_t kCodeTextLimit = 10000;

// Names already handed out, with the next number to try per base name, so numbering a long run of
// equal names stays linear.
struct CodeNameSet {
    std::unordered_set<std::string> taken;
    std::unordered_map<std::string, unsigned> next;

    bool contains(const std::string& name) const { return taken.contains(name); }
    void add(std::string name) { taken.insert(std::move(name)); }
    // The first of base, base{sep}2, base{sep}3, … not taken yet; it is added.
    std::string unique(const std::string& base, std::string_view sep = "");
};

// Swift string literal (escape_dollar off) or Kotlin (on): the first 10,000 characters.
std::string dev_code_string_literal(std::string_view text, bool escape_dollar);
// The first visible solid or gradient paint; none when there is none.
const Paint* dev_paint_first_usable(const std::vector<Paint>& paints);
// The first usable paint's colour: a solid one's (its alpha times the paint's opacity) or a gradient's first stop.
std::optional<Color> dev_paint_first_color(const std::vector<Paint>& paints);
// Pixel lengths of CSS text in rem: "{n}px" standing alone becomes "{n ÷ root}rem".
std::string dev_css_px_to_rem(std::string_view css, double root_font_size);
// A JSON string literal of the first 10,000 characters.
std::string dev_code_js_string(std::string_view text);
// A Rust string literal of the whole text (callers cut it first).
std::string dev_code_leptos_string(std::string_view text);
// The first `max_chars` Unicode scalar values.
std::string dev_code_text_prefix(std::string_view text, std::size_t max_chars = kCodeTextLimit);
// A comment's text kept inside its comment: control and line-separator characters become spaces
// and "*/" becomes "* /".
std::string dev_code_comment_text(std::string_view text);

// ---- Identifiers
std::string dev_code_capitalize(std::string_view word);
std::string dev_code_pascal_ident(std::string_view text);
std::string dev_code_type_name(std::string_view name);
// Also adds the name to `taken`.
std::string dev_code_param_name(std::string_view name, CodeNameSet& taken);
std::string dev_code_snake_ident(std::string_view ident);
std::string dev_code_leptos_type_name(const std::string& type_name);
enum class CaseMode : unsigned char { pascal, swift };
std::vector<std::string> dev_code_case_names(const std::vector<std::string>& options, CaseMode mode);
std::vector<std::string> dev_code_enum_cases(const std::vector<std::string>& options);
bool dev_code_reserved_type_name(std::string_view name);
// What code calls a text layer: its name, or "Text" where the name is only its sample text ("$2,450.00").
std::string dev_code_text_role(const std::string& name, std::string_view characters);
// The next unique CSS class of a layer name; it is added to `used`.
std::string dev_css_class_name(std::string_view layer_name, CodeNameSet& used);

}  // namespace zelto
