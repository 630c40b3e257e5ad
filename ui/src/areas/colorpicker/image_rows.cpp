// The image paint's rows in the picker: scale mode and rotation, the embedded profile, the adjustment
// presets with their naming row, and the seven adjustment sliders.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "colorpicker/sections.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "colorpicker/body.hpp"
#include "widgets/common.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/image_presets.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/colorpicker/host.hpp"
#include "colorpicker/presets.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "widgets/color_bar.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

// The profile answers of the images shown, so the line parses an image once, not every frame.
struct CpProfileAnswers {
    // Three answers are told apart: no value means the reader gave none, an empty string means a
    // profile without a name, and other text is the profile's name.
    std::map<std::string, std::optional<std::string>, std::less<>> by_key;
};
// Reaching this many answers empties the whole map before the next one goes in; images still shown
// are then simply read again.
constexpr std::size_t kProfileAnswersKept = 64;

constexpr std::array<std::pair<ScaleMode, std::string_view>, 4> kScaleModes{
    {{ScaleMode::fill, "Fill|image scale mode"}, {ScaleMode::fit, "Fit"}, {ScaleMode::crop, "Crop"}, {ScaleMode::tile, "Tile"}}};

// A mode missing from the table gets the first entry's label, "Fill".
std::string_view scale_mode_label(ScaleMode m) {
    for (const auto& [mode, label] : kScaleModes)
        if (mode == m) return label;
    return kScaleModes.front().second;
}

// Hands the record to the paint and applies it as a finished change.
void apply_record(WindowFrame wf, const ColorTarget& target, Paint& paint, const ImagePaint& image, bool live) {
    // The record replaces whatever the paint held, so callers must pass the complete image paint
    // and not only the changed field. `live` is true only while a slider is being dragged; the
    // other callers pass false.
    paint.kind = image;
    ui_color_apply(wf, target, paint, live);
}

void image_mode_row(WindowFrame wf, UiContext& ctx, ImagePaint& image, Paint& paint, const ColorTarget& target) {
    cp_indent_row();
    const UiResult dd = ui_dropdown(ctx, ui_tr_text(scale_mode_label(image.scale_mode)), 100, {}, ui_tr_text("Scale mode"));
    if (ui_popup_below(ctx, dd, 100)) {
        for (const auto& [mode, label] : kScaleModes)
            if (ui_menu_item_check(ctx, mode == image.scale_mode, ui_tr_text(label), {})) {
                image.scale_mode = mode;
                apply_record(wf, target, paint, image, false);
                ui_popup_close(ctx);
            }
        ui_popup_end(ctx);
    }
    ImGui::SameLine();
    if (ui_flat_icon_button(ctx, Icon::Rotate, ui_tr_text("Rotate 90°"))) {
        // Steps the rotation by one quarter turn and keeps it in 0..3. Taking the remainder first
        // avoids overflow, and adding 5 (one step plus a full turn) keeps negative values in
        // range: 3 gives 8 % 4 = 0, and -1 gives 4 % 4 = 0.
        image.rotation = (image.rotation % 4 + 5) % 4;
        apply_record(wf, target, paint, image, false);
    }
}

void image_profile_label(UiContext& ctx, std::string_view name, UiColor colour) {
    cp_indent_row();
    (void)ui_label_small(ctx, ui_tr_fmt("Color profile: {name}", {{"name", std::string(name)}}), colour);
}

// The profile line's name for the image under `key`, asked of the engine's reader once per key.
std::string profile_name(const Engine& e, const DocTab* tab, UiContext& ctx, const std::string& key) {
    const std::string unknown(ui_tr_text("Unknown — treated as sRGB"));
    if (!tab || !tab->document) return unknown;
    const UiId id = ui_id("cp_profile");
    // This is a copy of the slot's map, so a new answer lasts beyond this frame only through the
    // ui_slot_set below.
    CpProfileAnswers answers = ui_slot_get<CpProfileAnswers>(ctx, id).value_or(CpProfileAnswers{});
    auto it = answers.by_key.find(key);
    if (it == answers.by_key.end()) {
        const auto& store = *tab->document->image_index;
        const auto entry = store.find(key);
        if (entry == store.end() || !entry->second.data) return unknown;  // not answered before: nothing cached
        // Without a reader the answer stays without a value and is cached all the same, so the
        // line reads as unknown for that key until the map is emptied.
        std::optional<std::string> answer;
        if (ImageProfileReader read = engine_context(e).image_profile_reader()) answer = read(*entry->second.data);
        // Clearing has to come before the insertion, because `it` points into this map and is used
        // until the function returns.
        if (answers.by_key.size() >= kProfileAnswersKept) answers.by_key.clear();
        it = answers.by_key.emplace(key, std::move(answer)).first;
        ui_slot_set(ctx, id, answers);
    }
    if (!it->second) return unknown;
    if (it->second->empty()) return std::string(ui_tr_text("Embedded profile"));
    return *it->second;
}

// What the preset row and its menu hand back this frame.
struct PresetAction {
    // One action at most leaves the row per frame, a later assignment replacing an earlier one.
    // The name is a built-in preset's id or a saved preset's own name.
    enum class Kind : std::uint8_t { None, Apply, Delete } kind = Kind::None;
    std::string name;
};

// Only records what was chosen; preset_step carries it out after the popup has ended. Filling
// `name_entry` opens the naming row in the same frame, since preset_step checks it right after
// this call.
void image_preset_row(UiContext& ctx, const PresetLabel& label, PresetAction& action,
                      std::span<const ImagePreset> saved, std::optional<std::string>& name_entry,
                      const ImageFilters& filters) {
    cp_indent_row();
    const std::string shown = label.translate ? std::string(ui_tr_text(label.text)) : label.text;
    const UiResult dd = ui_dropdown(ctx, shown, 152, {}, ui_tr_text("Adjustment presets"));
    ui_hover_text(dd, ui_tr_text("Adjustment presets"));
    if (ui_popup_below(ctx, dd, 180)) {
        for (const ImagePresetRow& row : doc_image_builtin_presets()) {
            // "reset" is left out of the menu because it has its own button beside the dropdown.
            if (row.id == "reset") continue;
            if (ui_menu_item(ctx, ui_tr_text(row.label), {})) {
                action = {PresetAction::Kind::Apply, std::string(row.id)};
                ui_popup_close(ctx);
            }
        }
        ImGui::Separator();
        for (const ImagePreset& p : saved)
            if (auto a = ui_preset_row(ctx, p.name)) {
                action = {a->kind == PresetRowAction::Kind::Delete ? PresetAction::Kind::Delete : PresetAction::Kind::Apply,
                          a->name};
                ui_popup_close(ctx);
            }
        if (!saved.empty()) ImGui::Separator();
        if (ui_menu_item(ctx, ui_tr_text("Save as preset…"), {})) {
            name_entry = cp_new_preset_name(saved.size());
            ui_popup_close(ctx);
        }
        ui_popup_end(ctx);
    }
    ImGui::SameLine();
    const UiResult reset = ui_text_button(ctx, ui_tr_text("Reset"), false, !doc_image_filters_is_neutral(filters));
    ui_hover_text(reset, ui_tr_text("Reset adjustments"));
    // Reset travels the same path as a preset chosen from the menu, under the built-in id "reset".
    if (reset.clicked) action = {PresetAction::Kind::Apply, "reset"};
}

// The name field and "Save"; whether saving was asked.
bool image_preset_name_row(UiContext& ctx, std::string& name) {
    cp_indent_row();
    const UiId field = ui_id("cp_preset_field");
    // Takes the focus when it shows: when nothing has it, or only the accessibility focus.
    const UiId focused = ui_focused_widget(ctx);
    if (focused != field && (focused == 0 || focused == ui_a11y_focus_get(ctx))) ui_focus_request(ctx, field);
    const UiResult r = ui_text_box(ctx, field, name, 136, {});
    // Enter saves only in the frame where the field gives up its focus, so leaving the field by a
    // click elsewhere does not save.
    bool save = r.lost_focus && ui_enter_pressed(ctx);
    ImGui::SameLine();
    // The button is held back for a blank name, but Enter is not, so the caller checks the trimmed
    // name again.
    if (ui_text_button(ctx, ui_tr_text("Save"), true, !ascii_trim(name).empty()).clicked) save = true;
    return save;
}

Json filters_json(const ImageFilters& f) {
    return Json{{"exposure", f.exposure},       {"contrast", f.contrast}, {"saturation", f.saturation},
                {"temperature", f.temperature}, {"tint", f.tint},         {"highlights", f.highlights},
                {"shadows", f.shadows}};
}

// The presets' step: naming, saving, applying and deleting.
void preset_step(WindowFrame wf, UiContext& ctx, const ColorTarget& target, Paint& paint, ImagePaint& image) {
    const DocTab* tab = wf.tab();
    // A copy of the list, because the save command below may change the document's presets while
    // this list is still needed to look up the chosen one.
    const std::vector<ImagePreset> saved =
        tab && tab->document ? *tab->document->image_presets : std::vector<ImagePreset>{};
    const UiId name_id = ui_id("cp_preset_name");
    // A value here means the naming row is open. It is written back further down on each frame,
    // which carries the typed text over to the next, and removed once there is none.
    std::optional<std::string> name_entry = ui_mem_get_string(ctx, name_id);
    PresetAction action;
    image_preset_row(ctx, cp_image_preset_label(image.filters, saved), action, saved, name_entry, image.filters);
    if (name_entry && image_preset_name_row(ctx, *name_entry)) {
        const std::string name(ascii_trim(*name_entry));
        // A blank name leaves the entry in place, so the row stays open for another try.
        if (!name.empty()) {
            (void)shell_run_command(wf, "image.savePreset", Json{{"name", name}, {"filters", filters_json(image.filters)}});
            name_entry.reset();
        }
    }
    if (name_entry)
        ui_mem_set_string(ctx, name_id, *name_entry);
    else
        ui_slot_remove<std::string>(ctx, name_id);

    if (action.kind == PresetAction::Kind::Apply) {
        // Layer paints go through a command that receives the preset's name along with the layer
        // ids, the paint list and the index. Other targets get the filters looked up here and
        // written into the paint; a name that matches no preset changes nothing.
        if (const auto* layers = std::get_if<color_target::NodePaint>(&target)) {
            (void)shell_run_command(wf, "image.adjust",
                                    Json{{"ids", node_ids_json(layers->ids)},
                                         {"target", layers->fill ? "fill" : "stroke"},
                                         {"index", layers->index},
                                         {"preset", action.name}});
        } else if (const auto f = cp_image_preset_filters(action.name, saved)) {
            image.filters = *f;
            apply_record(wf, target, paint, image, false);
        }
    } else if (action.kind == PresetAction::Kind::Delete) {
        (void)shell_run_command(wf, "image.deletePreset", Json{{"name", action.name}});
    }
}

// The adjustment's slider: a bar from -1 to 1 with its knob, dragged or clicked, the value kept in range.
void image_adjust_slider_row(WindowFrame wf, UiContext& ctx, const Tokens& theme, std::string_view name, float value,
                             ImagePaint& image, Paint& paint, const ColorTarget& target) {
    cp_indent_row();
    const UiRect label = widget::alloc(72, 18);
    (void)widget::interact(ctx, ui_id("cp_adjust_label", name), label, {false, false, false});
    widget::text_mid(label, label.x0, ui_tr_text(name), 11, theme.text);
    const float cy = (label.y0 + label.y1) / 2;
    // The label's width is fixed and both bar ends are measured from the label's left edge, so the
    // bars of all the rows line up. The bar is 6 high and centred on the label.
    const UiRect bar{label.x1 + 8, cy - 3, label.x0 + kColorPopupWidth - 16 - 16, cy + 3};
    widget::fill(bar, theme.field_bg, 3);
    // Maps -1..1 onto the bar's 0..1: 0 sits at 0.5 and an adjustment of 0.5 at 0.75. A non-finite
    // value puts the knob in the middle, as 0 does.
    const float unit = std::isfinite(value) ? std::clamp((value + 1) / 2, 0.0f, 1.0f) : 0.5f;
    const auto [state, t] = ui_color_bar_handle(ctx, bar, unit, ui_id("cp_adjust", name), ui_tr_text(name));
    // An idle bar must return here; otherwise each frame would write the value back and apply the
    // paint without any input.
    if (state == BarDrag::Idle) return;
    // The reverse mapping: a knob at 0.75 stores 0.5, and the clamp holds the ends at -1 and 1.
    cp_image_filter(image.filters, name) = std::clamp(t * 2 - 1, -1.0f, 1.0f);
    apply_record(wf, target, paint, image, state == BarDrag::Dragging);
    // The final value is applied with `live` false before the commit, so what gets committed
    // includes the position where the knob was released.
    if (state == BarDrag::Finished) ui_color_commit(wf);
}

}  // namespace

// The paint must hold an image paint, or std::get throws. The rows edit one local copy, and
// apply_record puts it back into the paint whole.
void cp_image_section(WindowFrame wf, UiContext& ctx, const Tokens& theme, const ColorTarget& target, Paint& paint) {
    UiState& ui = wf.app;
    ImagePaint image = std::get<ImagePaint>(paint.kind);
    image_mode_row(wf, ctx, image, paint, target);
    image_profile_label(ctx, profile_name(ui_engine(ui), wf.tab(), ctx, image.image), theme.text_secondary);
    preset_step(wf, ctx, target, paint, image);
    // Each value is read from the shared copy just before its row is drawn, so a preset written
    // into that copy by preset_step already shows on the sliders in the same frame.
    for (std::string_view name : kImageAdjustNames)
        image_adjust_slider_row(wf, ctx, theme, name, cp_image_filter(image.filters, name), image, paint, target);
}

}  // namespace zelto::shell
