#pragma once
// The controls of a plugin's parameter form and panels: the two-column grid, the widget of each control
// type and the one result a frame hands back.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "zelto/base/json_box.hpp"
#include "zelto/document/plugin_manifest.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

namespace plugin_control {
// A field edited (its new value) or a button pressed (null).
struct Changed {
    std::string name;
    JsonBox value;
    friend bool operator==(const Changed&, const Changed&) = default;
};
// A colour control's swatch was clicked.
struct ColorClicked {
    std::string name;
    friend bool operator==(const ColorClicked&, const ColorClicked&) = default;
};
}  // namespace plugin_control

using PluginControlResult = std::variant<std::monostate, plugin_control::Changed, plugin_control::ColorClicked>;

// The grid "plugin_controls" + salt: label and widget per control, runs of buttons on one row (the
// panel's first button primary), notes as text. The result of the control drawn last that reported.
PluginControlResult ui_plugin_controls_grid(UiContext& ctx, std::string_view salt, std::span<const Param> controls,
                                            const Json& values, const Tokens& tokens);
// The widget of a text, number, boolean, select, color or list control showing `value`.
PluginControlResult ui_plugin_control_widget(UiContext& ctx, UiId id, const Param& control, const Json& value);

// The control's value, the stored one or else its default.
Json plugin_control_current(const Param& control, const Json& values);
// The shown text of a control: its label, or its name when that is empty.
std::string_view plugin_control_text(const Param& control);

}  // namespace zelto::shell
