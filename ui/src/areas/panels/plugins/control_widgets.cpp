// The widget of each plugin control type; buttons and notes belong to the grid.
#include <imgui.h>

#include <cmath>
#include <utility>

#include "zelto/base/json.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/engine/plugin_panel_reads.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "panels/plugins/controls.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {
namespace {

// Draws one plugin control from a JSON value and returns what the user did as a
// PluginControlResult; nothing is stored here, so an edit shows only once the caller passes the
// new value back in. ui_plugin_control_widget picks the widget by type. Number and colour edits
// pass through `accepted`, while the other types report their value directly. A stored value of
// the wrong JSON type is drawn as empty, off or unselected instead of raising an error.
constexpr float kFieldWidth = 220, kColorTextWidth = 188, kSwatchSize = 24;

// The view points into `value`, so it is good only while that Json lives and stays unchanged.
// Anything but a string gives an empty view.
std::string_view text_of(const Json& value) {
    return value.is_string() ? std::string_view(value.get_ref<const std::string&>()) : std::string_view();
}

// A value the engine's check accepts, converted; none for one it refuses (the widget keeps the old).
PluginControlResult accepted(const Param& control, const Json& given) {
    // The coerced value is what gets reported, so it can differ from what the user entered.
    auto v = plugin_control_coerce(control, given);
    if (!v) return {};
    return plugin_control::Changed{control.name, std::move(*v)};
}

PluginControlResult number_widget(UiContext& ctx, UiId id, const Param& control, const Json& value) {
    const std::optional<double> shown = value.is_number() ? std::optional(value.get<double>()) : std::nullopt;
    const NumFieldOut out = ui_numeric_field(ctx, id, FieldLabelHidden{std::string(plugin_control_text(control))}, shown,
                                             {}, kFieldWidth, 1, FieldNotBindable{}, ui_tr_text("Mixed"));
    std::optional<double> next;
    if (const auto* set = std::get_if<NumSet>(&out.edit)) next = set->value;
    // A relative edit needs a number to start from and is ignored without one. From a shown 10,
    // adding 5 gives 15, multiplying by 2 gives 20 and dividing by 4 gives 2.5; dividing by 0
    // keeps 10.
    if (const auto* rel = std::get_if<NumRelative>(&out.edit); rel && shown)
        next = rel->op == NumOp::add        ? *shown + rel->value
               : rel->op == NumOp::multiply ? *shown * rel->value
               : rel->value != 0            ? *shown / rel->value
                                            : *shown;
    // Arithmetic on large values can overflow to infinity, and JSON has no form for infinity or
    // NaN, so such an edit is dropped before it becomes a Json.
    if (!next || !std::isfinite(*next)) return {};
    return accepted(control, Json(*next));
}

PluginControlResult select_widget(UiContext& ctx, const Param& control, const Json& value) {
    PluginControlResult out;
    const UiResult dd = ui_dropdown(ctx, text_of(value), kFieldWidth, std::monostate{}, plugin_control_text(control));
    if (ui_popup_below(ctx, dd, kFieldWidth)) {
        for (std::size_t i = 0; i < control.options.size(); ++i) {
            // The index serves as the id, so two options with the same text remain separate items.
            ImGui::PushID(static_cast<int>(i));
            if (ui_menu_item(ctx, control.options[i], {})) {
                out = plugin_control::Changed{control.name, Json(control.options[i])};
                ui_popup_close(ctx);
            }
            ImGui::PopID();
        }
        // Belongs to the open popup only, so it stays inside the branch where ui_popup_below
        // returned true.
        ui_popup_end(ctx);
    }
    return out;
}

PluginControlResult color_widget(UiContext& ctx, UiId id, const Param& control, const Json& value) {
    const std::string_view text = text_of(value);
    // Text that doesn't parse gives an opaque black swatch, while the field beside it goes on
    // showing the text itself.
    const Color c = doc_parse_color_hex(text).value_or(Color{0, 0, 0, 1});
    const bool swatch = ui_color_well(ctx, doc_solid_paint(c), kSwatchSize).clicked;
    ImGui::SameLine();
    PluginControlResult out;
    if (auto typed = ui_inline_edit_row(ctx, ui_id_child(id, "text"), text, kColorTextWidth, plugin_control_text(control)))
        out = accepted(control, Json(std::move(*typed)));
    // Only one result can go back per frame, and a swatch click takes precedence over text
    // committed in the same frame.
    if (swatch) return plugin_control::ColorClicked{control.name};
    return out;
}

PluginControlResult list_widget(UiContext& ctx, const Param& control, const Json& value) {
    PluginControlResult out;
    ImGui::BeginGroup();
    for (std::size_t i = 0; i < control.options.size(); ++i) {
        const std::string& option = control.options[i];
        const bool selected = value.is_string() && value.get_ref<const std::string&>() == option;
        ImGui::PushID(static_cast<int>(i));
        // Clicking the option already selected reports nothing, so the caller sees only real
        // changes. If the value matches none of the options, no radio is selected and the first
        // click on one counts.
        if (ui_radio(ctx, selected, option) && !selected) out = plugin_control::Changed{control.name, Json(option)};
        ImGui::PopID();
    }
    ImGui::EndGroup();
    return out;
}

}  // namespace

// The returned view refers to a string inside `control`, so the Param must outlive it.
std::string_view plugin_control_text(const Param& control) {
    return control.label.empty() ? std::string_view(control.name) : std::string_view(control.label);
}

Json plugin_control_current(const Param& control, const Json& values) {
    // A stored value is returned as it is, even null or of the wrong type, which is why the
    // widgets test the type before reading. The default applies only when the key is missing or
    // `values` isn't an object.
    if (values.is_object())
        if (const auto it = values.find(control.name); it != values.end()) return *it;
    return plugin_control_default(control);
}

PluginControlResult ui_plugin_control_widget(UiContext& ctx, UiId id, const Param& control, const Json& value) {
    switch (control.type) {
        case ParamKind::text:
            if (auto typed = ui_inline_edit_row(ctx, id, text_of(value), kFieldWidth, plugin_control_text(control)))
                return plugin_control::Changed{control.name, Json(std::move(*typed))};
            return {};
        case ParamKind::number: return number_widget(ctx, id, control, value);
        case ParamKind::boolean: {
            const bool on = value.is_boolean() && value.get<bool>();
            // Reports the opposite of what was shown. A value that isn't a boolean is shown as
            // off, so the first click gives true.
            if (ui_checkbox(ctx, on, plugin_control_text(control))) return plugin_control::Changed{control.name, Json(!on)};
            return {};
        }
        case ParamKind::select: return select_widget(ctx, control, value);
        case ParamKind::color: return color_widget(ctx, id, control, value);
        case ParamKind::list: return list_widget(ctx, control, value);
        // These types are drawn by the grid itself and have no value to edit, so they report
        // nothing here.
        case ParamKind::button:
        case ParamKind::note: return {};
    }
    return {};
}

}  // namespace zelto::shell
