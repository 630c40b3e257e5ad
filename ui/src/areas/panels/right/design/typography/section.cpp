// The Typography section: header, main rows, paragraph spacing and sizing, alignment and the type
// settings, and text on a path. Every edit targets the selected text layers only.
#include <imgui.h>

#include <cmath>

#include "panels/right/design/rows.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

// The position in each of these arrays ties three things together: the icon drawn at that place,
// the enum value that `index_of` casts to a number, and the property text sent on a click.
// Reordering one without the others lights or sends the wrong setting.
constexpr std::array<std::string_view, 4> kAutoResize = {"widthAndHeight", "height", "none", "truncate"};
constexpr std::array<std::string_view, 4> kAlignH = {"left", "center", "right", "justified"};
constexpr std::array<std::string_view, 3> kAlignV = {"top", "middle", "bottom"};

using IconItems = std::vector<std::pair<Icon, std::string_view>>;

IconItems translated(std::initializer_list<std::pair<Icon, std::string_view>> items) {
    IconItems out;
    for (const auto& [icon, text] : items) out.emplace_back(icon, ui_tr_text(text));
    return out;
}

// A selection without a common value stays empty here, so the segmented control is given no
// current index. The cast relies on the enum's values counting up from 0 in the order of the
// icons.
template <class E>
std::optional<std::size_t> index_of(std::optional<E> e) {
    if (!e) return std::nullopt;
    return static_cast<std::size_t>(*e);
}

void band_a(WindowFrame wf, UiContext& ctx, std::span<const NodeId> text_ids, const TypographyCommon& c) {
    rows::ContentRow row;
    // 32 points are set aside at the row's end and 8 between the halves, so a row 240 wide gives
    // 100 for each control.
    const float half = (row.width() - 32 - 8) / 2;
    const std::string shown = c.paragraph_spacing ? ui_num_field_format(*c.paragraph_spacing)
                                                  : std::string(ui_tr_text("Mixed"));
    // The common spacing goes along with the typed text so that the entry can be read against it.
    // An entry that gives no value sends nothing and leaves the layers as they were.
    if (auto typed = ty_compact_field(ctx, ui_id("ty_ps"), 2, shown, half, ui_tr_text("Paragraph spacing")))
        if (auto v = typography_paragraph_spacing_entry(*typed, c.paragraph_spacing))
            ui_set_node_props(wf, text_ids, Json{{"paragraphSpacing", ui_json_number(*v)}});
    row.next();
    const IconItems items = translated({{Icon::Hug, "Auto width"},
                                        {Icon::LayoutV, "Auto height"},
                                        {Icon::Fixed, "Fixed size"},
                                        {Icon::Dots, "Truncate text"}});
    // The section draws three segmented icon controls, so each one gets its own id scope.
    ImGui::PushID("ty_resize");
    // Rounding down keeps the four segments on whole points and within their half: 103 points give
    // 25 each, 100 in total.
    const auto picked = ui_segmented_icons(ctx, items, index_of(c.auto_resize), std::floor(half / 4));
    ImGui::PopID();
    if (picked && *picked < kAutoResize.size())
        ui_set_node_props(wf, text_ids, Json{{"textAutoResize", kAutoResize[*picked]}});
}

void band_b(WindowFrame wf, UiContext& ctx, std::span<const NodeId> text_ids, const TypographyCommon& c,
            const std::function<void()>& settings_button) {
    rows::ContentRow row;
    const IconItems h = translated({{Icon::TextAlignLeft, "Align left"},
                                    {Icon::TextAlignCenter, "Align center"},
                                    {Icon::TextAlignRight, "Align right"},
                                    {Icon::TextAlignJustify, "Justify"}});
    ImGui::PushID("ty_align_h");
    // Both axes sit in one optional pair. Without it neither this control nor the vertical one has
    // a current icon, yet a click on either still sets just its own property.
    const auto ph = ui_segmented_icons(ctx, h, c.align ? index_of(std::optional(c.align->first)) : std::nullopt, 24);
    ImGui::PopID();
    if (ph && *ph < kAlignH.size()) ui_set_node_props(wf, text_ids, Json{{"textAlign", kAlignH[*ph]}});
    row.next();
    const IconItems v = translated(
        {{Icon::TextTop, "Align top"}, {Icon::TextMiddle, "Align middle"}, {Icon::TextBottom, "Align bottom"}});
    ImGui::PushID("ty_align_v");
    const auto pv = ui_segmented_icons(ctx, v, c.align ? index_of(std::optional(c.align->second)) : std::nullopt, 24);
    ImGui::PopID();
    if (pv && *pv < kAlignV.size()) ui_set_node_props(wf, text_ids, Json{{"textAlignVertical", kAlignV[*pv]}});
    row.next();
    // The caller passes the button in as a callback, which lets it stand in this row without the
    // row having to know the document, styles and setter that its popover needs.
    settings_button();
}

void band_c(WindowFrame wf, UiContext& ctx, std::span<const NodeId> text_ids, const TypographyCommon& c) {
    rows::ContentRow row;
    // The field works in percent while the command takes a fraction of the path, so 25 is sent as
    // 0.25. `shown` below does the opposite conversion, and the two must stay in step.
    auto args = [&](double v) {
        return Json{{"ids", node_ids_json(text_ids)}, {"start", ui_json_number(v / 100)}};
    };
    const std::optional<double> shown = c.path_start ? std::optional(*c.path_start * 100) : std::nullopt;
    const NumFieldOut out = ui_numeric_field(ctx, ui_id("ty_path_start"),
                                             FieldLabelIcon{Icon::Pen, std::string(ui_tr_text("Start on path"))},
                                             shown, "%", 96, 1.0, FieldNotBindable{}, ui_tr_text("Mixed"));
    const NumericFieldEdit edit = numeric_field_edit(out.edit);
    // An added amount is sent as the start itself, so an operand of 10 sends 0.1; the other
    // operators send nothing.
    if (const auto* r = std::get_if<RelativeEdit>(&edit)) {
        if (r->op == RelativeOp::Add) (void)shell_run_command(wf, "text.pathOptions", args(r->operand));
    } else if (const auto* e = std::get_if<FieldEdit>(&edit)) {
        // A committed value runs as one command. Drag steps share one gesture instead, which
        // `finished` closes on the last step.
        if (e->kind == FieldEditKind::Commit) (void)shell_run_command(wf, "text.pathOptions", args(e->value));
        else if (e->kind == FieldEditKind::DragStep)
            ui_run_in_gesture(wf, "Start on path", "text.pathOptions", args(e->value), e->finished);
    }
    row.next();
    // The button is lit only when `all_flipped` is set, and a click sends the opposite, so a
    // partly flipped selection first becomes flipped as a whole.
    if (ui_icon_button(ctx, Icon::FlipV, 24, c.all_flipped, ui_tr_text("Flip text to the other side")).clicked)
        (void)shell_run_command(wf, "text.pathOptions",
                                Json{{"ids", node_ids_json(text_ids)}, {"flip", !c.all_flipped}});
    row.next();
    if (ui_icon_button(ctx, Icon::Detach, 24, false, ui_tr_text("Remove text from path")).clicked)
        (void)shell_run_command(wf, "text.removeFromPath", Json{{"ids", node_ids_json(text_ids)}});
}

}  // namespace

// Two id lists are in play: `ids` is the whole selection and `text_ids` its text layers. The rows
// edit `text_ids`; just the check and the command for putting text on a path get `ids`, because
// the path is not itself a text layer.
void typography_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    UiState& ui = wf.app;
    const std::vector<NodeId> text_ids = typography_text_ids(doc, ids);
    if (text_ids.empty()) return;
    // With a text edit range, the styles read and the setter built below both work on that range.
    // `common` is read from the whole layers and takes no range.
    const std::optional<TextEditRange> range = text_edit_range(ui_engine(ui), wf.tab_id());
    const std::vector<TextStyle> styles = selection_text_styles(doc, text_ids, range);
    const TypographySetProp set = typography_set_prop(wf, text_ids, range);
    const TypographyCommon common = typography_common(doc, text_ids);

    const std::pair<Icon, std::string_view> buttons[] = {{Icon::Variable, ui_tr_text("Apply variable to text")},
                                                         {Icon::Styles, ui_tr_text("Text styles")}};
    const auto pressed = ui_section_header(ctx, ui_tr_text("Typography"), buttons, false);
    // `pressed` is an index into `buttons`, so 0 and 1 here must follow the order of that array.
    if (pressed == 0u) {
        // The header reports which button was pressed but not where it lies, so the picker opens
        // at the mouse.
        const ImVec2 m = ImGui::GetMousePos();
        var_picker_open(ctx, text_ids, "characters", VariableType::string, {m.x, m.y});
    }
    if (pressed == 1u) (void)ui_style_picker_open(wf, ctx, text_ids, kSlotText);
    var_bound_row(wf, ctx, text_ids, "characters", VariableType::string,
                  FieldLabelIcon{Icon::Text, std::string(ui_tr_text("Text"))}, 240);
    ui_style_row(wf, ctx, doc, text_ids, kSlotText);
    // With every distinct style from one text style, the style row stands for the main rows.
    if (!style_common_text_id(styles)) typography_rows(wf, ctx, text_ids, styles, range, set);
    band_a(wf, ctx, text_ids, common);
    // The lambda captures by reference, which holds because `band_b` calls it before returning.
    // The settings button thus stays reachable when a text style hides the main rows.
    band_b(wf, ctx, text_ids, common, [&] { text_settings_button(wf, ctx, doc, text_ids, styles, set); });
    // The two path rows exclude each other: the options need all the text on a path, and otherwise
    // the offer to put it there shows only if the selection allows it.
    if (common.all_on_path) {
        band_c(wf, ctx, text_ids, common);
    } else if (typography_can_put_on_path(doc, ids, text_ids)) {
        rows::ContentRow row;
        if (ui_text_button(ctx, ui_tr_text("Put text on path"), false, true).clicked)
            (void)shell_run_command(wf, "text.onPath", Json{{"ids", node_ids_json(ids)}});
    }
}

}  // namespace zelto::shell
