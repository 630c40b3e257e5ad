// The panel's rows: flows, their descriptions, the page's prototype settings and scroll behaviour.
#include <imgui.h>

#include <array>
#include <cmath>

#include "panels/right/prototype/internal.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/ui/host/store.hpp"
#include "panels/right/prototype/values.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"

namespace zelto::shell::proto_panel {

namespace {

// Draws the prototype panel's rows from the current document and turns each user change into a
// shell command; nothing here writes to the document directly. Flow rows address their flow by its
// start node, in widget ids as well as in commands. The settings and scroll sections build on
// shared helpers: a caption, then a drop-down that hands the chosen label to a callback, which
// sends the command. Labels stay untranslated until they are drawn, so comparisons and commands do
// not depend on the interface language. Rows are laid out in call order, and each Indent is paired
// with an Unindent.
std::string_view trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A drop-down across the row's width less its insets, running `pick` with the chosen label.
template <class Pick>
void dropdown_row(UiContext& ctx, std::string_view current, std::span<const std::string_view> labels, Pick&& pick,
                  std::string_view name) {
    ImGui::Indent(16);
    // The control takes the available width less 16 but never under 40: 300 gives 284, while 50
    // gives 40.
    const UiResult dd = ui_dropdown(ctx, ui_tr_text(current), std::max(40.0f, widget::available_width() - 16), {}, name);
    if (ui_popup_below(ctx, dd, 120)) {
        // Labels are compared and passed on as untranslated keys; only the drawn text goes through
        // ui_tr_text. If `current` is not in the list, no item is checked.
        for (std::string_view l : labels)
            if (ui_menu_item_check(ctx, l == current, ui_tr_text(l), {})) {
                pick(l);
                ui_popup_close(ctx);
            }
        // Runs only when ui_popup_below returned true, and also on the frame in which an item was
        // picked.
        ui_popup_end(ctx);
    }
    ImGui::Dummy(ImVec2(1, 8));
    ImGui::Unindent(16);
}

const PrototypeSettings& page_settings(const Document& doc, NodeId page) {
    // Static because the function returns a reference, which has to outlive the call when the page
    // is missing or is not a PageKind.
    static const PrototypeSettings kDefaults;
    const Node* p = doc_node(doc, page);
    const PageKind* k = p ? doc_kind_get<PageKind>(p->kind) : nullptr;
    return k ? k->prototype : kDefaults;
}

bool frame_like(const Document& doc, std::optional<NodeId> id) {
    // An empty id, such as the parent of a layer that has none, gives false just as an unknown
    // node does.
    const Node* n = id ? doc_node(doc, *id) : nullptr;
    return n && doc_kind_is_frame_like(n->kind);
}

// A caption and a drop-down of a layer property's values, each chosen value one `node.set`.
void layer_choice_row(WindowFrame wf, UiContext& ctx, std::string_view label, std::span<const std::string_view> labels,
                      std::span<const std::string_view> values, std::size_t current, std::string_view prop,
                      const Json& ids) {
    caption(ctx, ui_tr_text(label));
    // An index past the end shows the last label instead of reading out of range: 7 with three
    // labels becomes 2. The list must not be empty, or the size less one would wrap around.
    dropdown_row(ctx, labels[std::min(current, labels.size() - 1)], labels,
                 [&](std::string_view l) {
                     // The label comes from this same span, so the search always finds it, and its
                     // index selects the command value. `labels` and `values` must therefore have
                     // the same length and order, with no label twice.
                     const auto i = static_cast<std::size_t>(std::find(labels.begin(), labels.end(), l) - labels.begin());
                     (void)shell_run_command(wf, "node.set", Json{{"ids", ids}, {"props", Json{{prop, values[i]}}}});
                 },
                 ui_tr_text(label));
}

// Width and height of a custom device; a drag writes only its last value, and the swap is one command.
void custom_size_row(WindowFrame wf, UiContext& ctx, double width, double height) {
    ImGui::Indent(16);
    // With 264 available each field is 100 wide; the two fields, two gaps of 8 and the 24 button
    // then use 240. Below 136 the floor of 36 takes over.
    const float w = std::max((widget::available_width() - 16 - 32 - 16) / 2, 36.0f);
    // Both numbers are copied up front so that one loop can draw the two fields, index 0 being the
    // width and 1 the height.
    const double shown[2] = {width, height};
    for (int i = 0; i < 2; ++i) {
        if (i) ImGui::SameLine(0, 8);
        const NumFieldOut out = ui_numeric_field(ctx, ui_id("proto_custom", i ? "height" : "width"),
                                                 FieldLabelText{i ? "H" : "W"}, shown[i], {}, w, 1, FieldNotBindable{},
                                                 ui_tr_text("Mixed"));
        // A typed commit passes at once, while a drag passes only when scrub_done is set;
        // otherwise each step of the drag would run its own command.
        if (const auto* set = std::get_if<NumSet>(&out.edit))
            if (set->source == NumSource::commit || set->scrub_done)
                if (auto n = proto_custom_size_value(set->value, shown[i]))
                    (void)shell_run_command(wf, "proto.settings", Json{{i ? "height" : "width", *n}});
    }
    ImGui::SameLine(0, 8);
    const UiResponse swap = ui_icon_button(ctx, Icon::Rotate, 24, false, ui_tr_text("Swap width and height"));
    // Equal sides would give the same size again, so no command is sent. Otherwise both keys go
    // together: 390 by 844 becomes 844 by 390 with no 844 by 844 in between.
    if (swap.clicked && width != height)
        (void)shell_run_command(wf, "proto.settings", Json{{"width", height}, {"height", width}});
    ImGui::Dummy(ImVec2(1, 4));
    ImGui::Unindent(16);
}

// The page's background as six hex digits; any colour that parses is sent, even the current one.
void background_row(WindowFrame wf, UiContext& ctx, const Color& background) {
    caption(ctx, ui_tr_text("Background"));
    ImGui::Indent(16);
    // The alpha is moved from the colour to the paint's opacity, so the well still shows a
    // translucent background although the text beside it has only six digits.
    Paint well = doc_solid_paint(Color{background.r, background.g, background.b, 1});
    well.opacity = background.a;
    (void)ui_color_well(ctx, well, 16);
    ImGui::SameLine(0, 8);
    if (auto typed = ui_inline_edit_row_hint(ctx, ui_id("proto_bg"), doc_color_hex6(background), 96, {}))
        if (auto hex = proto_background_typed(*typed))
            (void)shell_run_command(wf, "proto.settings", Json{{"background", *hex}});
    ImGui::Dummy(ImVec2(1, 4));
    ImGui::Unindent(16);
}

}  // namespace

void caption(UiContext& ctx, std::string_view label) { ui_prop_row(ctx, label, std::nullopt); }

UiRect control_row(float height) { return widget::alloc(widget::available_width(), height); }

// Everything is placed from the row's edges. In a row from 0 to 300, play takes 12 to 36, the name
// 42 to 236, preview 244 to 268 and remove 268 to 292. Ids are built from flow.start, so two flows
// with the same name keep separate widgets, and a rename does not change the id of the field being
// edited.
void flow_row(WindowFrame wf, UiContext& ctx, const Flow& flow) {
    const UiRect r = control_row();
    const float c = (r.y0 + r.y1) / 2;
    if (ui_icon_button_at(ctx, ui_id("flow_play", flow.start), {r.x0 + 12, c - 12, r.x0 + 36, c + 12}, Icon::Play,
                          ui_tr_text("Present this flow")))
        (void)shell_run_command(wf, "proto.present", Json{{"start", flow.start}});
    if (auto name = ui_text_field(ctx, ui_id("flow_name", flow.start), flow.name, {r.x0 + 42, c - 9, r.x1 - 64, c + 9},
                                  {11}, ui_tr_text("Flow name")))
        (void)shell_run_command(wf, "proto.flow.rename", Json{{"start", flow.start}, {"name", *name}});
    if (ui_icon_button_at(ctx, ui_id("flow_preview", flow.start), {r.x1 - 56, c - 12, r.x1 - 32, c + 12}, Icon::Preview,
                          ui_tr_text("Preview this flow")))
        (void)shell_run_command(wf, "proto.preview", Json{{"start", flow.start}});
    if (ui_icon_button_at(ctx, ui_id("flow_rm", flow.start), {r.x1 - 32, c - 12, r.x1 - 8, c + 12}, Icon::Minus,
                          ui_tr_text("Remove starting point")))
        (void)shell_run_command(wf, "proto.flow.remove", Json{{"start", flow.start}});
}

void flow_description_line(UiContext& ctx, std::string_view description) {
    // The trimmed text is a view into `description`, not a copy. A description of only whitespace
    // returns before control_row, so it takes up no height.
    const std::string_view text = trimmed(description);
    if (text.empty()) return;
    const UiRect r = control_row(18);
    // The 58 is the 42 inset on the left, which lines the text up with the flow's name, plus 16 on
    // the right. A very narrow row is clamped to 0 rather than going negative.
    const std::string shown = ui_elide(ctx, text, std::max(0.0f, r.width() - 58), 11);
    widget::family_text(ctx, "proportional", {r.x0 + 42, r.y0 + 1}, shown, 10.5f, widget::tokens(ctx).text_secondary);
    // The tooltip appears only when the text was shortened. The length is passed explicitly
    // because a string_view need not end in a null character.
    if (shown != text && ImGui::IsMouseHoveringRect(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1)))
        ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
}

void flow_description_field(WindowFrame wf, UiContext& ctx, const Flow& flow) {
    const UiRect r = control_row();
    const float c = (r.y0 + r.y1) / 2;
    // The raw text is compared, without trimming, and an unchanged text sends nothing. Clearing
    // the field sends an empty description. The command carries no name key, only the start and
    // the description.
    if (auto text = ui_inline_edit(ctx, ui_id("flow_desc", flow.start), flow.description,
                                   {r.x0 + 16, c - 12, r.x1 - 16, c + 12}, ui_tr_text("Add a description"),
                                   ui_tr_text("Description"));
        text && *text != flow.description)
        (void)shell_run_command(wf, "proto.flow.rename", Json{{"start", flow.start}, {"description", *text}});
}

void settings_section(WindowFrame wf, UiContext& ctx, const View& v) {
    // There is one header button, so a result of any kind means the preview was pressed and its
    // index need not be read.
    const std::array<std::pair<Icon, std::string_view>, 1> open{{{Icon::Preview, ui_tr_text("Open prototype preview")}}};
    if (ui_section_header(ctx, ui_tr_text("Prototype settings"), open, false))
        (void)shell_run_command(wf, "proto.preview", Json::object());
    const PrototypeSettings& s = page_settings(v.doc, v.page);
    // These strings are both the labels and the values sent as `device`, so changing one also
    // changes what is stored. "Custom size" must stay equal to the text tested further down.
    static constexpr std::array<std::string_view, 8> kDevices{
        ui_tr_key("None"), "iPhone 16",   "iPhone 16 Pro Max", "Android Compact",
        "iPad mini",       "MacBook Air", ui_tr_key("Desktop"), ui_tr_key("Custom size")};
    caption(ctx, ui_tr_text("Device"));
    dropdown_row(ctx, s.device, kDevices,
                 [&](std::string_view d) { (void)shell_run_command(wf, "proto.settings", Json{{"device", d}}); },
                 ui_tr_text("Device"));
    const std::optional<DevicePreset> device = doc_device_preset(s);
    // The button names and sends the opposite of the current rotation, and anything other than
    // landscape is treated as portrait. Without a preset, or with one that does not rotate, there
    // is no button.
    if (device && device->rotates) {
        const bool landscape = s.rotation == DeviceRotation::landscape;
        ImGui::Indent(16);
        if (ui_text_button(ctx, landscape ? ui_tr_text("Rotate to portrait") : ui_tr_text("Rotate to landscape"), false,
                           true)
                .clicked)
            (void)shell_run_command(wf, "proto.settings",
                                    Json{{"rotation", landscape ? "portrait" : "landscape"}});
        ImGui::Dummy(ImVec2(1, 4));
        ImGui::Unindent(16);
    }
    if (device && !device->colors.empty()) {
        std::vector<std::string_view> names;
        // Starts at the preset's first colour, so a stored colour that this device does not offer
        // is shown as the first one. That affects the display only; nothing is written until the
        // user picks. The names are views into `device`, which outlives the drop-down call.
        std::string_view current = device->colors.front().name;
        for (const DeviceColor& c : device->colors) {
            names.push_back(c.name);
            if (c.name == s.color) current = c.name;
        }
        caption(ctx, ui_tr_text("Color"));
        dropdown_row(ctx, current, names,
                     [&](std::string_view c) { (void)shell_run_command(wf, "proto.settings", Json{{"color", c}}); },
                     ui_tr_text("Color"));
    }
    // The size shown comes from the resolved preset, not from the settings directly.
    if (device && s.device == "Custom size") custom_size_row(wf, ctx, device->width, device->height);
    ImGui::Indent(16);
    if (ui_checkbox(ctx, s.responsive, ui_tr_text("Responsive")))
        (void)shell_run_command(wf, "proto.settings", Json{{"responsive", !s.responsive}});
    ImGui::Dummy(ImVec2(1, 4));
    ImGui::Unindent(16);
    background_row(wf, ctx, s.background);
}

void scroll_section(WindowFrame wf, UiContext& ctx, const View& v, NodeId layer) {
    const Node* n = doc_node(v.doc, layer);
    // Position depends on the parent being frame-like and overflow on the layer itself, so a frame
    // inside a frame gets both rows. `layer` must name a node in v.doc, since it is read here
    // without a test.
    const bool position = frame_like(v.doc, n->parent);
    const bool overflow = doc_kind_is_frame_like(n->kind);
    // Leaving before the header is drawn avoids a section title with no rows under it.
    if (!position && !overflow) return;
    (void)ui_section_header(ctx, ui_tr_text("Scroll behavior"), {}, false);
    // The first layer's value is shown; a pick applies to every selected layer.
    const Json ids = node_ids_json(v.selection);
    if (position) {
        static constexpr std::array<std::string_view, 3> kLabels{ui_tr_key("Scroll with parent"), ui_tr_key("Fixed"),
                                                                 ui_tr_key("Sticky")};
        // The stored enum value is used as the index, so labels and values must both follow the
        // enum's order; the same holds for the overflow lists below.
        static constexpr std::array<std::string_view, 3> kValues{"scrolls", "fixed", "sticky"};
        layer_choice_row(wf, ctx, ui_tr_key("Position"), kLabels, kValues,
                         static_cast<std::size_t>(n->scroll_position), "scrollPosition", ids);
    }
    if (overflow) {
        static constexpr std::array<std::string_view, 4> kLabels{ui_tr_key("No scrolling"), ui_tr_key("Horizontal"),
                                                                 ui_tr_key("Vertical"), ui_tr_key("Both directions")};
        static constexpr std::array<std::string_view, 4> kValues{"none", "horizontal", "vertical", "both"};
        layer_choice_row(wf, ctx, ui_tr_key("Overflow"), kLabels, kValues, static_cast<std::size_t>(n->overflow),
                         "overflow", ids);
    }
}

}  // namespace zelto::shell::proto_panel
