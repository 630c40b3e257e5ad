#pragma once
// Readers of control request members (and of command results): each gives a value or nothing and
// never a message; the method that calls it decides what nothing means.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto {

struct DocTab;

// What the colour picker edits: layers, a paint index and fills (else strokes).
struct ColorPickerTarget {
    std::vector<NodeId> ids;
    std::uint64_t index = 0;
    bool fills = true;
    friend bool operator==(const ColorPickerTarget&, const ColorPickerTarget&) = default;
};

enum class StylePickerKind : std::uint8_t { fill = 0, stroke = 1, effect = 2, grid = 3, text = 4 };

struct AnnotationFilterAll {
    friend bool operator==(const AnnotationFilterAll&, const AnnotationFilterAll&) = default;
};
struct AnnotationFilterNone {
    friend bool operator==(const AnnotationFilterNone&, const AnnotationFilterNone&) = default;
};
struct AnnotationFilterCategory {
    std::string id;
    friend bool operator==(const AnnotationFilterCategory&, const AnnotationFilterCategory&) = default;
};
using AnnotationFilter = std::variant<AnnotationFilterAll, AnnotationFilterNone, AnnotationFilterCategory>;

// A member that is a non-negative integer however the number was stored.
std::optional<std::uint64_t> control_param_unsigned(const Json& value);
// The member `name` of an object as a non-negative integer.
std::optional<std::uint64_t> control_param_unsigned(const Json& params, std::string_view name);
// The "colorPicker" object: "fills" (boolean, default true), "index" (unsigned, at most 1000, default
// 0) and the tab's selection (none without a document).
ColorPickerTarget control_color_picker_target(const Json& member, const DocTab* tab);
// A copy of the member's text; nothing when `value` is no object or the member is no text.
std::optional<std::string> control_param_text(const Json& value, std::string_view name);
// Node ids among the elements: non-negative integers and id texts, in order, duplicates kept.
std::vector<NodeId> control_param_ids(std::span<const Json> elements);
// A copy of the "id" member of an object, of any type; nothing otherwise.
std::optional<Json> control_take_id(Json value);
// "fill", "stroke", "effect", "grid", "text", compared exactly.
std::optional<StylePickerKind> style_picker_kind_from_name(std::string_view name);
// "all" and "none" (ASCII case ignored, trimmed), else a category by id or name.
std::optional<AnnotationFilter> annotation_filter_parse(std::span<const AnnotationCategory> categories,
                                                        std::string_view text);
// "All categories", "No category" (translated), or the category's name as it is.
std::string annotation_filter_label(const AnnotationFilter& filter, std::span<const AnnotationCategory> categories);

}  // namespace zelto
