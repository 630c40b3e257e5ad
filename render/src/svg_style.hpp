#pragma once
// Styles of SVG elements: presentation attributes, the `style` attribute and `<style>` sheets (type,
// class, id, universal and attribute selectors, names with CSS escapes, the structural pseudo-classes
// with :nth-child(), descendant, child and sibling combinators), ordered by `!important`, origin, specificity and position, then inherited.
#include <pugixml.hpp>

#include <array>
#include <optional>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelto {

// The inherited properties come first, up to kSvgInheritedCount.
enum class SvgProp : std::uint8_t {
    fill, fill_opacity, fill_rule, stroke, stroke_width, stroke_opacity, stroke_dasharray, stroke_dashoffset,
    stroke_linecap, stroke_linejoin, stroke_miterlimit, paint_order, color, visibility, clip_rule, marker_start,
    marker_mid, marker_end, font_family, font_weight, font_style, font_variant, letter_spacing, text_anchor,
    writing_mode, color_interpolation, image_rendering, shape_rendering, font_size,
    display, opacity, mix_blend_mode, isolation, clip_path, mask, filter, stop_color, stop_opacity, mask_type,
    overflow, flood_color, flood_opacity, text_decoration, transform_origin, transform, clip, transform_box, vector_effect, count
};
inline constexpr std::size_t kSvgInheritedCount = static_cast<std::size_t>(SvgProp::font_size) + 1;
inline constexpr std::size_t kSvgPropCount = static_cast<std::size_t>(SvgProp::count);

// Values as written, trimmed; empty when not given. Views into the XML text or the style sheet.
using SvgValues = std::array<std::string_view, kSvgPropCount>;

struct SvgSelectorPart {
    std::string_view type;  // empty or "*": any
    std::string_view id;
    std::vector<std::string_view> classes;
    struct Attr {
        std::string_view name, value;
        char op = 0;  // 0: present, '=': equal, '~': one of the words
    };
    std::vector<Attr> attrs;
    bool never = false;  // an unsupported pseudo-class: matches nothing
    std::vector<SvgSelectorPart> negated;  // :not() of each: none of them may match
    bool first_child = false, last_child = false, root = false;  // the structural pseudo-classes
    // :nth-child(an+b) and :nth-last-child(an+b): the element's position among its parent's elements,
    // from the first or the last, is a·n + b for some n ≥ 0.
    struct Nth {
        std::int64_t a = 0, b = 0;
        bool from_end = false;
    };
    std::vector<Nth> nth;
    bool child = false;  // joined to the part before it by '>'
    char sibling = 0;    // or by '+' (the element just before it) or '~' (any element before it)
};

struct SvgRule {
    std::vector<SvgSelectorPart> parts;  // left to right
    std::uint32_t specificity = 0;       // ids << 16 | classes << 8 | types
    bool siblings = false;               // a part joined by a sibling combinator
    mutable std::size_t steps = 0;       // what matching it has taken so far (bounded)
    std::size_t order = 0;
    std::vector<std::pair<SvgProp, std::string_view>> normal, important;
};

struct SvgStyleSheet {
    std::string text;  // every CSS sheet, comments blanked; the rules point into it
    std::deque<std::string> unescaped;  // names written with escapes, read; rules point into them too
    std::vector<SvgRule> rules;
    // Positions of elements among their parent's elements and the count of a parent's elements, found
    // once each as :nth-child() asks for them.
    mutable std::unordered_map<const void*, std::uint32_t> positions, counts;
};

// The sheets of every `style` element whose type is absent or text/css, after `linked` (the text of the
// sheets the document links, which come first in its order). The sheets their `@import` rules name come
// before them, as `load` reads them (one level: an imported sheet's own imports are not followed);
// other at-rules are skipped.
using SvgSheetLoader = std::function<std::string(std::string_view href)>;
void svg_style_sheet_read(pugi::xml_node root, SvgStyleSheet& out, std::string_view linked = {},
                          const SvgSheetLoader& load = {});

// The values the element declares, by cascade order.
SvgValues svg_declared_values(const SvgStyleSheet& sheet, pugi::xml_node el);

// Computed values: the declared ones, `inherit` and unset inherited properties taken from the parent.
SvgValues svg_computed_values(const SvgValues& declared, const SvgValues& parent);

// A property by its CSS name; none for the rest.
std::optional<SvgProp> svg_prop_by_name(std::string_view name);

inline std::string_view svg_value(const SvgValues& v, SvgProp p) { return v[static_cast<std::size_t>(p)]; }

}  // namespace zelto
