/*
 * Declares reusable looks and the optional string references by which a layer names them. A style
 * holds exactly one of four payloads in a variant, so its kind can't disagree with its data; paint
 * is a single kind, while fill and stroke are separate references.
 */
#pragma once
// Local styles and the style references of a layer.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelto/document/effect.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/text_style.hpp"

namespace zelto {

struct StylePaint {
    static constexpr std::string_view kName = "paint";
    std::vector<Paint> paints;
    friend bool operator==(const StylePaint&, const StylePaint&) = default;
};
struct StyleText {
    static constexpr std::string_view kName = "text";
    TextStyle style;
    friend bool operator==(const StyleText&, const StyleText&) = default;
};
struct StyleEffect {
    static constexpr std::string_view kName = "effect";
    std::vector<Effect> effects;
    friend bool operator==(const StyleEffect&, const StyleEffect&) = default;
};
struct StyleGrid {
    static constexpr std::string_view kName = "grid";
    std::vector<LayoutGrid> grids;
    friend bool operator==(const StyleGrid&, const StyleGrid&) = default;
};

using StyleKind = std::variant<StylePaint, StyleText, StyleEffect, StyleGrid>;

struct Style {
    std::string id;
    std::string name;
    std::string description;
    // A default-made style holds an empty StylePaint, the variant's first alternative, so
    // reordering StyleKind changes that default.
    StyleKind kind;
    std::map<std::string, std::string> bound;  // field key -> variable id

    // The id counts too: two styles with equal paints but different ids are unequal.
    friend bool operator==(const Style&, const Style&) = default;
};

struct StyleRefs {
    std::optional<std::string> fill;
    std::optional<std::string> stroke;
    std::optional<std::string> effect;
    std::optional<std::string> grid;
    std::optional<std::string> text;

    // An unset reference differs from one set to an empty string.
    friend bool operator==(const StyleRefs&, const StyleRefs&) = default;
};

const Style* doc_style_find(const std::vector<Style>& styles, std::string_view key);
// Growing the vector can move its styles, so don't keep a pointer to one across an insertion.
Style* doc_style_find_mut(std::vector<Style>& styles, std::string_view key);
bool doc_style_refs_eq(const StyleRefs& a, const StyleRefs& b);

}  // namespace zelto
