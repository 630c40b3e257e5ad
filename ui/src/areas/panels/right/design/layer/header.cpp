// The layer header (what is selected, the kind menus, the quick actions) and the frame presets.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "panels/right/design/component/panel.hpp"
#include "panels/right/design/rows.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/node_create.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/engine/vector/selection_bool_op.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/image_layer.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "widgets/shortcut_label.hpp"
#include "a11y/role.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

std::string_view kind_label(const Node& n) {
    // This check comes first because a boolean group is named after its operation, such as
    // "Subtract", instead of after its kind.
    if (const auto* b = n.as<BooleanOpKind>()) return bool_op_label(b->op);
    if (n.is<PageKind>()) return "Page";
    if (n.is<FrameKind>()) return "Frame";
    if (n.is<GroupKind>()) return "Group";
    if (n.is<SectionKind>()) return "Section";
    // A rectangle holding a picture is the image users placed, as the layers list shows it.
    if (n.is<RectangleKind>()) return doc_is_image_layer(n) ? "Image" : "Rectangle";
    if (n.is<EllipseKind>()) return "Ellipse";
    if (n.is<PolygonKind>()) return "Polygon";
    if (n.is<StarKind>()) return "Star";
    if (n.is<LineKind>()) return "Line";
    if (n.is<VectorKind>()) return "Vector";
    if (n.is<TextData>()) return "Text";
    if (n.is<ComponentKind>()) return "Component";
    if (n.is<ComponentSetKind>()) return "Component set";
    if (n.is<InstanceKind>()) return "Instance";
    // This is the fallback for every kind not tested above, so a newly added node kind reads
    // "Slice" here until it gets its own line.
    return "Slice";
}

}  // namespace

// Both kind menus start with these two check rows; choosing the current kind only closes the menu.
void convert_kind_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, bool frame_current) {
    if (ui_menu_item_check(ctx, frame_current, ui_tr_text("Frame"), {})) {
        // The flag drives both the tick and this guard: with a frame current, the Frame row sends
        // nothing and just closes, while the Group row below sends the conversion for all ids.
        if (!frame_current) (void)shell_run_command(wf, "object.convertToFrame", Json{{"ids", node_ids_json(ids)}});
        ui_popup_close(ctx);
    }
    if (ui_menu_item_check(ctx, !frame_current, ui_tr_text("Group"), {})) {
        if (frame_current) (void)shell_run_command(wf, "object.convertToGroup", Json{{"ids", node_ids_json(ids)}});
        ui_popup_close(ctx);
    }
}

namespace {

// Formats a preset's size for the frame menu and the presets panel. Each side is rounded to at
// most two decimals: 360.004 becomes 360 and prints as "360", while 393.456 prints as "393.46".
std::string size_text(double w, double h) {
    auto one = [](double v) {
        const double r = std::round(v * 100) / 100;
        // Whole results are printed through an integer so that no decimal part can appear,
        // whatever the floating-point formatting does. The small tolerance compares r with its
        // nearest whole number.
        if (std::abs(r - std::round(r)) < 1e-9) return fmt::format("{}", static_cast<long long>(std::round(r)));
        return fmt::format("{}", r);
    };
    return one(w) + "×" + one(h);
}

// Takes up a 22 high row and only draws into it. It registers no interaction, so a heading can't
// be clicked like the preset rows under it.
void category_heading(UiContext& ctx, std::string_view text, UiColor colour) {
    const UiRect r = alloc(available_width(), 22);
    painter()->AddText(ui_font_or_current(ctx, "semibold"), 11, ImVec2(r.x0 + 8, r.y0 + 5), col(colour), text.data(),
                       text.data() + text.size());
}

void frame_type_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, UiColor heading) {
    convert_kind_menu(wf, ctx, ids, true);
    ImGui::Separator();
    std::string_view category;
    for (const FramePreset& p : frame_presets()) {
        // Headings depend on the presets being listed category by category: one is drawn whenever
        // the category differs from the preset before. A category split into two runs would get
        // its heading twice.
        if (p.category != category) {
            category = p.category;
            category_heading(ctx, ui_tr_text(category), heading);
        }
        if (ui_menu_item(ctx, p.name, size_text(p.width, p.height))) {
            // Only the width and height are sent, so choosing a preset resizes the selected frame
            // and doesn't ask for a rename or a move.
            ui_set_node_props(wf, ids, Json{{"width", p.width}, {"height", p.height}});
            ui_popup_close(ctx);
        }
    }
}

// A square button in a rectangle with the hover fill and an icon inset by 5.
UiResult header_button(UiContext& ctx, UiId id, UiRect r, Icon i, std::string_view tooltip, const Tokens& t) {
    // The result is returned unchanged, so callers can test the click or use the button as the
    // anchor of a popup. The hover fill is drawn before the icon because later drawing covers
    // earlier drawing.
    const UiResult b = interact(ctx, id, r, Sense{true, false, true});
    ui_hover_text_labelled(ctx, b, tooltip);
    if (b.hovered) fill(r, t.hover_bg, 5);
    icon(inset(r, 5), i, t.icon);
    return b;
}

// Indexed by the numeric value of BoolOp, so the order has to follow the enum and agree with the
// labels in bool_op_label.
constexpr Icon kOpIcons[4] = {Icon::Union, Icon::Subtract, Icon::Intersect, Icon::Exclude};

}  // namespace

// The result is an untranslated English label; callers translate it. The op must be one of the
// four values, since it indexes the table without a range check.
std::string_view bool_op_label(BoolOp op) {
    static constexpr std::string_view kLabels[4] = {"Union", "Subtract", "Intersect", "Exclude"};
    return kLabels[static_cast<std::size_t>(op)];
}

// Compares the English labels of the found nodes and translates only the final text. Ids with no
// node are skipped, and an empty or entirely unfound selection reads "Mixed". A plain rectangle
// beside one holding a picture also gives "Mixed", because their labels are "Rectangle" and
// "Image".
std::string layer_kind_label(const Document& doc, std::span<const NodeId> ids) {
    std::optional<std::string_view> label;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        const std::string_view l = kind_label(*n);
        if (!label) label = l;
        else if (*label != l) return std::string(ui_tr_text("Mixed"));
    }
    if (!label) return std::string(ui_tr_text("Mixed"));
    if (ids.size() == 1) return std::string(ui_tr_text(*label));
    // The plural is made in English and then looked up as a whole, so "Frame" needs a translation
    // entry for "Frames" too. The result is copied into a string while the local plural still
    // exists, since the returned view might point into it.
    const std::string plural = fmt::format("{}s", *label);
    return std::string(ui_tr_text(plural));
}

// Decides whether the name in the header opens a menu and which one. Any number of groups gives
// Group, but Frame needs exactly one id, so two selected frames give a plain Label. The emptiness
// test comes first, so an empty selection is a Label as well.
HeaderMode layer_header_mode(const Document& doc, std::span<const NodeId> ids) {
    if (!ids.empty() && every_found(doc, ids, [](const Node& n) { return n.is<GroupKind>(); })) return HeaderMode::Group;
    if (ids.size() == 1)
        if (const Node* n = doc_node(doc, ids[0]); n && n->is<FrameKind>()) return HeaderMode::Frame;
    return HeaderMode::Label;
}

// Estimates the text's width at 6.5 per byte instead of measuring it: "Frame" has 5 bytes, which
// gives 26 + 32.5 = 58.5. The header uses the same number for the chevron and for the leftmost
// place of the swap button, so the two stay in step.
float layer_header_chevron_x(std::string_view shown_label) {
    return 26 + 6.5f * static_cast<float>(shown_label.size());
}

void layer_header(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    const Tokens t = tokens(ctx);
    const UiRect R = alloc(available_width(), 40);
    const float cy = (R.y0 + R.y1) / 2;
    const std::string label = layer_kind_label(doc, ids);
    const HeaderMode mode = layer_header_mode(doc, ids);

    // "Swap orientation" sits 132 in and the quick actions end 8 from the right; a row narrower than
    // 240 (a scroll bar beside the tab) moves it and the kind area left so they don't overlap.
    const float swap_x0 =
        std::max(std::min(R.x0 + 132, R.x1 - 84 - 24), R.x0 + layer_header_chevron_x(label) + 9);
    // In Frame mode the clickable area stops 4 before the swap button so that the two never
    // compete for a click. The other modes have no swap button and use a fixed right edge.
    const UiRect kind{R.x0 + 8, cy - 12, mode == HeaderMode::Frame ? swap_x0 - 4 : R.x0 + 128, cy + 12};
    const UiResult k = interact(ctx, child_id("typedd"), kind, Sense{true, false, true});
    if (k.hovered) fill(kind, t.hover_bg, 5);
    // Screen readers read what is selected; where the name opens a menu it is a menu button.
    if (mode != HeaderMode::Label) ui_a11y_menu_button(ctx, k.id, kind, label, ui_popup_is_open(ctx, k));
    else ui_a11y_node(ctx, k.id, kind, A11yRole::Group, label);
    if (k.has_focus) ui_a11y_focus_label(ctx, label);
    // The text starts 8 inside the kind area, and half the font size is taken from the middle line
    // to centre it, with one more unit upwards.
    painter()->AddText(ui_font_or_current(ctx, "semibold"), 13, ImVec2(R.x0 + 16, cy - 13.0f / 2 - 1), col(t.text),
                       label.data(), label.data() + label.size());
    if (mode != HeaderMode::Label) {
        icon(square_at(R.x0 + layer_header_chevron_x(label), cy, 10), Icon::Chevron, t.text_secondary);
        // The kind area is the popup's anchor. ui_popup_end is called only inside this branch,
        // when the popup is open.
        if (ui_popup_below(ctx, k, mode == HeaderMode::Group ? 180 : 260)) {
            if (mode == HeaderMode::Group) {
                convert_kind_menu(wf, ctx, ids, false);
            } else {
                // The fixed 420 height makes the long preset list scroll inside the popup instead
                // of stretching it. ImGui requires EndChild after BeginChild whatever BeginChild
                // returned, so the result is not tested.
                ImGui::BeginChild("frame_type_popup", ImVec2(260, 420), false);
                frame_type_menu(wf, ctx, ids, t.text);
                ImGui::EndChild();
            }
            ui_popup_end(ctx);
        }
    }
    if (mode == HeaderMode::Frame) {
        // In a row 240 wide, both candidates put the button 132 in. At 220 wide, 220 - 84 - 24
        // gives 112, so it ends at 136, exactly where the first quick action starts. The limit
        // from the chevron wins if the label is too long for that.
        const UiRect swap{swap_x0, cy - 12, swap_x0 + 24, cy + 12};
        // Frame mode guarantees exactly one id, which is what makes taking the first element of
        // the span valid here.
        if (header_button(ctx, child_id("swap_orient"), swap, Icon::Rotate, ui_tr_text("Swap orientation"), t).clicked)
            (void)shell_run_command(wf, "frame.swapOrientation", Json{{"ids", node_ids_json(ids.first(1))}});
    }

    const bool words = ui_shortcut_style() == ShortcutStyle::word;
    // When this holds an operation, the third button shows that operation's icon and its menu
    // turns into a list with a tick.
    const std::optional<BoolOp> current = vec_selection_bool_op(doc, ids);
    struct Quick {
        std::string_view label, command;
        Icon icon;
    };
    // The command of the third entry is not run by the button itself. It only helps to form the
    // widget id, and the rows of the menu carry the commands that run.
    const Quick quick[3] = {{"Create component", "component.create", Icon::Component},
                            {"Use as mask", "object.mask", Icon::Mask},
                            {"Boolean groups", "bool.union", current ? kOpIcons[static_cast<std::size_t>(*current)]
                                                                     : Icon::Union}};
    for (std::size_t i = 0; i < 3; ++i) {
        // Places the buttons from the right edge: for i = 2, 1 and 0 the right sides are 8, 34 and
        // 60 in. Each is 24 wide, which leaves a gap of 2. Changing these sizes also means
        // changing the 84 used for the swap button.
        const float right = R.x1 - 8 - 26 * static_cast<float>(2 - i);
        const UiRect r{right - 24, cy - 12, right, cy + 12};
        const Quick& q = quick[i];
        // The third button opens a menu whose rows show their own shortcuts, so its tooltip is the
        // label alone.
        const std::string_view tip =
            i == 2 ? ui_tr_text(q.label) : ui_label_with_shortcut(ui_tr_text(q.label), engine_action_shortcut(q.command, words));
        const UiResult b = header_button(ctx, child_id("qa", 0, q.command), r, q.icon, tip, t);
        // The first two buttons run a command directly. The loop moves on here so that only the
        // third reaches the popup code.
        if (i < 2) {
            if (b.clicked) (void)shell_run_command(wf, q.command, Json::object());
            continue;
        }
        if (!ui_popup_below(ctx, b, 180)) continue;
        struct Row {
            std::string_view label, command;
            std::optional<BoolOp> op;
        };
        const Row rows[5] = {{"Union", "bool.union", BoolOp::union_},
                             {"Subtract", "bool.subtract", BoolOp::subtract},
                             {"Intersect", "bool.intersect", BoolOp::intersect},
                             {"Exclude", "bool.exclude", BoolOp::exclude},
                             {"Flatten", "vector.flatten", std::nullopt}};
        for (const Row& row : rows) {
            const std::string sc = menu_shortcut(row.command);
            // The tick variant is used only while an operation is current. Without that split,
            // Flatten's empty op would equal an empty current and Flatten would be ticked.
            const bool chosen = current ? ui_menu_item_check(ctx, row.op == current, ui_tr_text(row.label), sc)
                                        : ui_menu_item(ctx, ui_tr_text(row.label), sc);
            if (!chosen) continue;
            (void)shell_run_command(wf, row.command, Json::object());
            ui_popup_close(ctx);
        }
        ui_popup_end(ctx);
    }
    // Drawn after the header row has claimed its space, so the component rows follow below it.
    component_section(wf, ctx, doc, ids);
}

void frame_presets_panel(WindowFrame wf, UiContext& ctx) {
    const Tokens t = tokens(ctx);
    (void)ui_section_header(ctx, ui_tr_text("Frame"), {}, false);
    // A click is only remembered during the loop. The commands run once every row has been laid
    // out, so the panel is complete in the frame in which a preset is chosen.
    const FramePreset* picked = nullptr;
    std::string_view category;
    bool open = false;
    for (const FramePreset& p : frame_presets()) {
        if (p.category != category) {
            category = p.category;
            const UiId open_id = ui_id("preset_cat", category);
            // The open state is kept per category between frames. Until the user has toggled a
            // category, only "Phone" starts open.
            open = ui_mem_get_bool(ctx, open_id).value_or(category == "Phone");
            const UiRect r = alloc(available_width(), 32);
            const UiResult row = interact(ctx, child_id("preset_cat", 0, category), r, Sense{true, false, true});
            if (row.hovered) fill(UiRect{r.x0 + 8, r.y0 + 2, r.x1 - 8, r.y1 - 2}, t.hover_bg, 5);
            const float cy = (r.y0 + r.y1) / 2;
            icon(square_at(r.x0 + 15, cy, 10), open ? Icon::Chevron : Icon::ChevronRight, t.icon_secondary);
            const std::string_view name = ui_tr_text(category);
            painter()->AddText(ui_font_or_current(ctx, "semibold"), 11, ImVec2(r.x0 + 32, cy - 11.0f / 2 - 1),
                               col(t.text), name.data(), name.data() + name.size());
            // The local flag changes along with the stored one, so the rows of this category
            // appear or vanish in the same pass.
            if (row.clicked) {
                open = !open;
                ui_mem_set_bool(ctx, open_id, open);
            }
        }
        // Skipping before the allocation means that the presets of a closed category take up no
        // space.
        if (!open) continue;
        const UiRect r = alloc(available_width(), 28);
        // The name is the only varying part of the id, so presets need distinct names to be told
        // apart.
        const UiResult row = interact(ctx, child_id("preset", 0, p.name), r, Sense{true, false, true});
        if (row.hovered) fill(UiRect{r.x0 + 8, r.y0 + 1, r.x1 - 8, r.y1 - 1}, t.hover_bg, 5);
        text_mid(r, r.x0 + 32, p.name, 11, t.text);
        const std::string size = size_text(p.width, p.height);
        // The size is measured first so that its right end lands 16 from the edge, however long it
        // is.
        text_mid(r, r.x1 - 16 - text_width(size, 11), size, 11, t.text_secondary);
        if (row.clicked) picked = &p;
    }
    // The order below matters: the frame is created first, then the move tool replaces the current
    // one, and the zoom comes last because it works on the selection left by the earlier commands.
    if (!picked) return;
    (void)shell_run_command(wf, "frame.create", Json{{"preset", std::string(picked->name)}});
    (void)shell_run_command(wf, "tool.set", Json{{"tool", "move"}});
    (void)shell_run_command(wf, "view.zoomSelection", Json::object());
}

}  // namespace zelto::shell
