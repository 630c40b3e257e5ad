/*
 * Turns enumerators and variant alternatives into text and back. For an enumeration, a macro
 * specialises EnumNames with a list of names, which is indexed by value in one direction and
 * scanned for a match in the other. For a variant, the names come from the kName constants of its
 * alternatives, so no list is needed here. The enumeration lists are positional, so a list and its
 * enumeration have to change together.
 */
#pragma once
// Lower-camel names of the model's enumerations (as they travel in JSON) and of tagged-union variants.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

#include "zelto/document/color.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/document/expr.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/document/stroke.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/document/vector_network.hpp"

namespace zelto {

// names[i] is the name of the enumerator with value i.
template <class E>
struct EnumNames;

// The primary template is only declared, so looking up an enumeration without a list fails to
// compile. The count comes from the list, not from the enumeration: a name left out at the end
// makes the last enumerator read as empty, and one left out in the middle shifts the names after
// it. The closing semicolon is supplied at the place of use.
#define ZELTO_DOC_ENUM_NAMES(E, ...)                                         \
    template <>                                                              \
    struct EnumNames<E> {                                                    \
        static constexpr std::string_view all[] = {__VA_ARGS__};             \
        static constexpr std::size_t count = std::size(all);                 \
    }

ZELTO_DOC_ENUM_NAMES(ColorProfile, "srgb", "displayP3");
// Value 0 is "passThrough", so a zero-initialised BlendMode does not read as "normal".
ZELTO_DOC_ENUM_NAMES(BlendMode, "passThrough", "normal", "darken", "multiply", "plusDarker", "colorBurn", "lighten",
                     "screen", "plusLighter", "colorDodge", "overlay", "softLight", "hardLight", "difference",
                     "exclusion", "hue", "saturation", "color", "luminosity");
ZELTO_DOC_ENUM_NAMES(GradientKind, "linear", "radial", "angular", "diamond");
ZELTO_DOC_ENUM_NAMES(ScaleMode, "fill", "fit", "crop", "tile");
ZELTO_DOC_ENUM_NAMES(PatternTile, "grid", "horizontalHex", "verticalHex");
ZELTO_DOC_ENUM_NAMES(PatternAlign, "start", "center", "end");
ZELTO_DOC_ENUM_NAMES(BlurType, "uniform", "progressive");
ZELTO_DOC_ENUM_NAMES(NoiseMode, "mono", "duo", "multi");
// ExportFormat::pdf has value 3 and so reads entry 3, "pdf"; looking up "pdf" stops at index 3 and
// casts it back.
ZELTO_DOC_ENUM_NAMES(ExportFormat, "png", "jpg", "svg", "pdf", "webp");
ZELTO_DOC_ENUM_NAMES(TextDecoration, "none", "underline", "strikethrough");
ZELTO_DOC_ENUM_NAMES(DecorationStyle, "solid", "dotted", "wavy");
ZELTO_DOC_ENUM_NAMES(TextCase, "original", "upper", "lower", "title", "smallCaps");
// Names need to be unique only within one list: "none" is value 2 here but value 0 in
// TextDecoration, and the enumeration given as template argument decides which list is searched.
ZELTO_DOC_ENUM_NAMES(AutoResize, "widthAndHeight", "height", "none", "truncate");
ZELTO_DOC_ENUM_NAMES(TextAlignH, "left", "center", "right", "justified");
ZELTO_DOC_ENUM_NAMES(TextAlignV, "top", "middle", "bottom");
ZELTO_DOC_ENUM_NAMES(ListKind, "none", "bulleted", "numbered");
ZELTO_DOC_ENUM_NAMES(LeadingTrim, "none", "capHeight");
ZELTO_DOC_ENUM_NAMES(StrokeAlign, "inside", "center", "outside");
ZELTO_DOC_ENUM_NAMES(StrokeCap, "none", "round", "square", "lineArrow", "triangleArrow", "reversedTriangle",
                     "circleFilled", "diamondFilled");
ZELTO_DOC_ENUM_NAMES(StrokeJoin, "miter", "bevel", "round");
ZELTO_DOC_ENUM_NAMES(LayoutMode, "horizontal", "vertical", "grid");
ZELTO_DOC_ENUM_NAMES(MainAlign, "min", "center", "max", "spaceBetween", "spaceAround", "spaceEvenly");
ZELTO_DOC_ENUM_NAMES(CrossAlign, "min", "center", "max", "baseline");
ZELTO_DOC_ENUM_NAMES(ContentAlign, "auto", "spaceBetween");
ZELTO_DOC_ENUM_NAMES(Sizing, "fixed", "hug", "fill");
ZELTO_DOC_ENUM_NAMES(CellAlign, "min", "center", "max");
ZELTO_DOC_ENUM_NAMES(HConstraint, "left", "right", "leftRight", "center", "scale");
ZELTO_DOC_ENUM_NAMES(VConstraint, "top", "bottom", "topBottom", "center", "scale");
ZELTO_DOC_ENUM_NAMES(GridKind, "grid", "columns", "rows");
ZELTO_DOC_ENUM_NAMES(GridAlign, "stretch", "min", "center", "max");
ZELTO_DOC_ENUM_NAMES(VariableType, "color", "number", "string", "boolean");
ZELTO_DOC_ENUM_NAMES(ExprOp, "add", "subtract", "multiply", "divide", "equals", "notEqual", "less", "lessOrEqual",
                     "greater", "greaterOrEqual", "and", "or", "not", "negate");
ZELTO_DOC_ENUM_NAMES(Direction, "left", "right", "top", "bottom");
ZELTO_DOC_ENUM_NAMES(OverlayPosition, "center", "topLeft", "topCenter", "topRight", "bottomLeft", "bottomCenter",
                     "bottomRight", "manual");
ZELTO_DOC_ENUM_NAMES(DeviceRotation, "portrait", "landscape");
ZELTO_DOC_ENUM_NAMES(HandleMirroring, "none", "angle", "angleAndLength");
ZELTO_DOC_ENUM_NAMES(WindingRule, "nonZero", "evenOdd");
ZELTO_DOC_ENUM_NAMES(MaskType, "alpha", "vector", "luminance");
ZELTO_DOC_ENUM_NAMES(DevStatus, "none", "readyForDev", "completed");
ZELTO_DOC_ENUM_NAMES(Overflow, "none", "horizontal", "vertical", "both");
ZELTO_DOC_ENUM_NAMES(ScrollPosition, "scrolls", "fixed", "sticky");
ZELTO_DOC_ENUM_NAMES(BoolOp, "union", "subtract", "intersect", "exclude");
ZELTO_DOC_ENUM_NAMES(CodeLanguage, "css", "html", "react", "leptos", "swiftui", "compose");
#undef ZELTO_DOC_ENUM_NAMES

// The enumerator's name; empty for a value outside the enumeration.
template <class E>
constexpr std::string_view doc_enum_name(E e) {
    // The unsigned index lets one comparison reject values on both sides, since a negative one
    // would wrap to a huge number. For ExportFormat the count is 5, so a stray value 5 gives an
    // empty name instead of reading past the list.
    auto i = static_cast<std::size_t>(e);
    return i < EnumNames<E>::count ? EnumNames<E>::all[i] : std::string_view{};
}

// Exact, case-sensitive lookup of a name.
template <class E>
constexpr std::optional<E> doc_enum_from_name(std::string_view name) {
    // The cast from index to enumerator relies on values that run from 0 without gaps. If a list
    // held the same name twice, the lower value would win.
    for (std::size_t i = 0; i < EnumNames<E>::count; ++i)
        if (EnumNames<E>::all[i] == name) return static_cast<E>(i);
    // An unknown name ends here, and so does "PNG", because only "png" is listed.
    return std::nullopt;
}

// The lower-camel name of a tagged union's current variant (alternatives carry kName).
template <class... Ts>
constexpr std::string_view doc_variant_name(const std::variant<Ts...>& v) {
    // The argument type is a const reference, through which a static member cannot be named, so
    // the reference and const are stripped first. An alternative without kName stops the whole
    // call from compiling.
    auto name = [](const auto& x) -> std::string_view { return std::remove_cvref_t<decltype(x)>::kName; };
    // Naming the visitor type explicitly makes that parameter an rvalue reference, which is why
    // the lambda has to be moved in. A valueless variant makes std::visit throw
    // std::bad_variant_access.
    return std::visit<decltype(name), const std::variant<Ts...>&>(std::move(name), v);
}

// The alternative of a variant whose kName equals the name, default-constructed.
template <class V>
std::optional<V> doc_variant_from_name(std::string_view name) {
    std::optional<V> out;
    // The fold tries the alternatives in order, and the test of out skips construction once one
    // has matched. For EffectKind, "layerBlur" fails at indexes 0 and 1, builds a LayerBlur with
    // its default radius of 4 at index 2, and leaves 3 to 6 untouched. Constructing by index needs
    // only a default constructor from the matching alternative's type.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((!out && std::variant_alternative_t<I, V>::kName == name
              ? (void)(out = V(std::in_place_index<I>))
              : (void)0),
         ...);
    }(std::make_index_sequence<std::variant_size_v<V>>{});
    // Still empty when no kName matched. On a match only the kind is settled, and the caller fills
    // in the fields.
    return out;
}

}  // namespace zelto
