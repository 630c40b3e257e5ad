#pragma once
// What the colour popup edits. A control stores one in the window's `color_popup` to open the popup;
// the host, the canvas's paint handles and the keyboard read it.
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zelto/document/node_id.hpp"

namespace zelto {

namespace color_target {

// The background colour of the active document's current page.
struct PageBackground {
    friend bool operator==(const PageBackground&, const PageBackground&) = default;
};
// Paint `index` of the fills (else the strokes) of the layers.
struct NodePaint {
    std::vector<NodeId> ids;
    std::size_t index = 0;
    bool fill = true;
    friend bool operator==(const NodePaint&, const NodePaint&) = default;
};
// The colour of effect `index` of the layers; `secondary` picks a noise effect's second colour.
struct EffectColor {
    std::vector<NodeId> ids;
    std::size_t index = 0;
    bool secondary = false;
    friend bool operator==(const EffectColor&, const EffectColor&) = default;
};
// The text fill of characters start..end of a text layer.
struct TextRange {
    NodeId id = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};
// A colour variable's value in one mode; both by id or name.
struct VariableInMode {
    std::string variable;
    std::string mode;
    friend bool operator==(const VariableInMode&, const VariableInMode&) = default;
};
// Paint `index` of a paint style, by id or name.
struct StylePaint {
    std::string style;
    std::size_t index = 0;
    friend bool operator==(const StylePaint&, const StylePaint&) = default;
};
// A colour control of a plugin's panel; `pending` holds a colour not yet handed to the plugin.
struct PluginControl {
    std::string plugin;
    std::string control;
    std::optional<std::string> pending;
    friend bool operator==(const PluginControl&, const PluginControl&) = default;
};

}  // namespace color_target

using ColorTarget = std::variant<color_target::PageBackground, color_target::NodePaint, color_target::EffectColor,
                                 color_target::TextRange, color_target::VariableInMode, color_target::StylePaint,
                                 color_target::PluginControl>;

}  // namespace zelto
