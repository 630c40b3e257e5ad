#pragma once
// A widget's render tree as a plugin hands it over: its JSON form, and the check that bounds it and
// normalises names and colours before the engine makes layers from it.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_box.hpp"

namespace zelto {

enum class WidgetKind : std::uint8_t { frame, text, rectangle, ellipse, image };
enum class WidgetLayout : std::uint8_t { horizontal, vertical };
enum class WidgetAlign : std::uint8_t { min, center, max };

struct WidgetNode {
    WidgetKind type = WidgetKind::frame;
    std::string name;
    std::string target;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<std::string> fill;
    std::optional<std::string> stroke;
    std::optional<double> stroke_weight;
    std::optional<double> radius;
    std::optional<double> opacity;
    std::optional<WidgetLayout> layout;
    std::optional<double> gap;
    std::optional<double> padding;
    std::optional<WidgetAlign> align;
    std::optional<WidgetAlign> justify;
    std::string text;
    std::optional<double> size;
    std::optional<std::string> color;
    bool bold = false;
    std::string data;
    std::vector<WidgetNode> children;
};

struct WidgetRender {
    std::optional<JsonBox> state;  // an object when present
    WidgetNode root;
};

inline constexpr std::size_t kWidgetMaxBytes = 4'194'304;

[[nodiscard]] std::expected<WidgetRender, std::string> plugin_widget_validate(std::string_view text);

}  // namespace zelto
