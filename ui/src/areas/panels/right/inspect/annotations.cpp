// The layer's annotations in the Inspect tab: a numbered title with its remove button, the category,
// the note, the pinned values and the pin menu per annotation, and a field that adds one. An
// annotation needs a note or a pinned property, so a change that would leave neither removes it.
#include <imgui.h>

#include <algorithm>
#include <fmt/format.h>

#include "panels/right/inspect/rows.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/canvas/overlays/annotations.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "panels/right/inspect/annotations.hpp"
#include "zelto/ui/panels/right/inspect/inspect.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

// Stands in the value column for a pinned property the layer has no value for, so the pin keeps
// its row instead of vanishing from the annotation.
constexpr std::string_view kNoValue = "\xE2\x80\x94";

// A note of spaces or line breaks alone counts as no note. The rules for adding and removing an
// annotation go through this test, while the text sent to the engine stays as typed, untrimmed.
bool blank(std::string_view s) { return utf8_trim_white_space(s).empty(); }

// Starts from an explicit array, so an empty pin list is sent as [] rather than as null.
Json key_list(std::span<const std::string> keys) {
    Json out = Json::array();
    for (const std::string& k : keys) out.push_back(k);
    return out;
}

// Title row, category, note, pinned values and pin menu of annotation i.
void one_annotation(WindowFrame wf, UiContext& ctx, const Tokens& t, const Document& doc, NodeId layer,
                    std::span<const AnnotationCategory> categories, std::span<const InspectSection> sections,
                    const Annotation& a, std::size_t i) {
    UiState& ui = wf.app;
    const Json id_json(static_cast<std::uint64_t>(layer));
    // Builds a fresh object for each command, so a field added for one edit can't end up in
    // another. The annotation is addressed by its position in the layer's list, not by an id of
    // its own.
    const auto index_args = [&] { return Json{{"id", id_json}, {"index", static_cast<std::uint64_t>(i)}}; };
    // The zero-based index tells this annotation's widgets apart from those of its neighbours; the
    // title shows it plus one, so index 0 reads as note 1.
    const std::string key = std::to_string(i);
    {
        const UiRect row = widget::alloc(widget::available_width(), 24);
        const float mid = (row.y0 + row.y1) / 2;
        const std::string title = ui_fill_placeholders(ui_tr_text("Note {n}"), {{"n", std::to_string(i + 1)}});
        widget::family_text_lc(ctx, "semibold", row.x0 + 16, mid, title, 10, t.text_secondary);
        // Removing ends the drawing of this annotation at once: the controls further down would
        // send their commands with an index that no longer stands for it.
        if (ui_icon_button_at(ctx, ui_id("annot_del", layer, key), widget::square_at(row.x1 - 20, mid, 22),
                              Icon::Minus, ui_tr_text("Remove annotation"))) {
            (void)shell_run_command(wf, "annotation.remove", index_args());
            return;
        }
    }
    // Leaves 16 points free on both sides; the category and the pin drop-downs share this width.
    const float dropdown_w = widget::available_width() - 32;
    // Two levels of "nothing" meet here: an empty optional means no choice was made this frame,
    // while one holding a JSON null is the choice of "No category" and has to be sent.
    if (auto chosen = annotation_category_picker(ctx, 30, 3, annotation_category_in(categories, a),
                                                 ui_id("annot_cat", layer, key), dropdown_w, doc)) {
        Json args = index_args();
        args["category"] = std::move(*chosen);
        (void)shell_run_command(wf, "annotation.edit", args);
    }
    if (auto note = ui_text_area(ctx, ui_id("annot_note", layer, key), a.label, ui_tr_text("Add a note for developers"), 2)) {
        // Clearing the note keeps the annotation while a pin is left. With one pin, a note changed
        // to blank is sent as an edit; with no pins the same change removes the annotation.
        if (!blank(*note) || !a.properties.empty()) {
            Json args = index_args();
            args["label"] = *note;
            (void)shell_run_command(wf, "annotation.edit", args);
        } else {
            (void)shell_run_command(wf, "annotation.remove", index_args());
        }
    }
    ImGui::Dummy(ImVec2(1, 2));
    for (const std::string& pinned : a.properties) {
        const std::optional<AnnotationProperty> property = cmd_annotation_property_find(pinned);
        // A pinned id that the property table doesn't know draws no row, yet it stays in the list
        // and still counts as a pin when the code decides whether the annotation is empty.
        if (!property) continue;
        InspectRow row;
        if (auto value = cmd_annotation_pinned_value(sections, *property)) {
            row = InspectRow{std::string(property->label), value->value, value->color, value->token};
        } else {
            row = InspectRow{std::string(property->label), std::string(kNoValue), std::nullopt, std::nullopt};
        }
        inspect_property_row(ui, ctx, row);
    }
    if (auto picked = annotation_pin_picker(ctx, 30, 3, ui_id("annot_pin", layer, key), dropdown_w, a.properties,
                                            sections)) {
        // Works out the list as it would be after the pick before choosing a command. With the
        // single pin "a" and a blank note, picking "a" again gives an empty list, so the
        // annotation is removed; with a note it becomes an edit that sends [].
        const std::vector<std::string> next = annotation_pins_toggled(a.properties, picked->id);
        if (next.empty() && blank(a.label)) {
            (void)shell_run_command(wf, "annotation.remove", index_args());
        } else {
            Json args = index_args();
            args["properties"] = key_list(next);
            (void)shell_run_command(wf, "annotation.edit", args);
        }
    }
    ImGui::Dummy(ImVec2(1, 6));
}

}  // namespace

// Walks the property table rather than the pinned list, so the order in the menu doesn't shift as
// pins come and go. A pinned property stays listed even without a value, since this menu is where
// it can be unpinned.
std::vector<AnnotationPinRow> annotation_pin_rows(std::span<const std::string> pinned,
                                                  std::span<const InspectSection> sections) {
    std::vector<AnnotationPinRow> rows;
    for (const AnnotationProperty& p : annotation_properties()) {
        const bool on = std::ranges::find(pinned, p.id) != pinned.end();
        if (on || cmd_annotation_pinned_has_value(sections, p)) rows.push_back({p, on});
    }
    return rows;
}

// Works on a copy and keeps the order of the other pins: {"a", "b"} with "a" gives {"b"}, and with
// "c" gives {"a", "b", "c"}. If a key is in the list twice, one call takes out only the first.
std::vector<std::string> annotation_pins_toggled(std::span<const std::string> pinned, std::string_view key) {
    std::vector<std::string> out(pinned.begin(), pinned.end());
    if (auto at = std::ranges::find(out, key); at != out.end()) out.erase(at);
    else out.emplace_back(key);
    return out;
}

// Draws the drop-down and reports the property picked this frame, pinned or not. It changes
// nothing itself: the caller toggles the pin and sends the command.
std::optional<AnnotationProperty> annotation_pin_picker(UiContext& ctx, float row_height, float inset, UiId id,
                                                        float width, std::span<const std::string> pinned,
                                                        std::span<const InspectSection> sections) {
    inspect_rows::ControlRow row(row_height, 16, inset);
    // Each annotation draws this drop-down with the same label, so the id pushed here keeps their
    // popups apart. The function has no early return after this line, which keeps the push and the
    // pop paired.
    ImGui::PushID(widget::im_id(id));
    const UiResult dd = ui_dropdown(ctx, ui_tr_text("Pin a property"), std::max(1.0f, width), Icon::Plus,
                                    ui_tr_text("Pin a property"));
    std::optional<AnnotationProperty> out;
    if (ui_popup_below(ctx, dd, 48)) {
        // The rows are worked out only while the popup is open. The loop goes on after a pick, so
        // the menu is drawn in full in that frame as well.
        for (const AnnotationPinRow& r : annotation_pin_rows(pinned, sections))
            if (ui_menu_item_check(ctx, r.pinned, ui_tr_text(r.property.label), {})) {
                // A copy, because the list of rows is a temporary that ends with the loop.
                out = r.property;
                ui_popup_close(ctx);
            }
        ui_popup_end(ctx);
    }
    ImGui::PopID();
    return out;
}

// Draws the header, then one block per annotation, then the field that adds one. A layer id that
// isn't in the document draws nothing.
void annotations_section(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId layer) {
    const Node* n = doc_node(doc, layer);
    if (!n) return;
    const Tokens t = widget::tokens(ctx);
    // One computation feeds every pin menu of the layer.
    const std::vector<InspectSection> sections = dev_inspect_sections(doc, layer, ColorFormat::hex);
    const std::vector<AnnotationCategory> categories = cmd_annotation_categories(doc);
    ui_divider(ctx);
    (void)ui_section_header(ctx, ui_tr_text("Annotations"), {}, n->annotations().empty());
    // A copy: a command sent below may replace the node the list lives in.
    const std::vector<Annotation> annotations = n->annotations();
    // Position in the copied list doubles as the index the commands use, so the copy has to keep
    // the document's order.
    for (std::size_t i = 0; i < annotations.size(); ++i)
        one_annotation(wf, ctx, t, doc, layer, categories, sections, annotations[i], i);
    // At the limit the field for a new annotation isn't drawn at all. The count is that of the
    // copy, taken before the commands of this frame.
    if (annotations.size() < kAnnotationsPerLayer) {
        // Return adds the note (Shift+Return makes a new line): the keyboard leaves the box, which commits it.
        const UiId new_id = ui_id("annot_new", layer);
        // The order of these tests matters: Enter is consumed last, only once this box is known to
        // have the focus and the press is a fresh one, so other widgets keep their Enter.
        if (ui_has_focus_id(ctx, ui_id_child(new_id, slot::kTextEdit)) && ui_key_pressed_fresh(ctx, "Enter") &&
            ui_consume_enter(ctx, ctx.current_window()))
            ui_focus_clear(ctx);
        // The field is given an empty text each frame because a new annotation has no stored value
        // yet. Leaving it blank adds nothing.
        if (auto typed = ui_text_area(ctx, new_id, {}, ui_tr_text("Add an annotation for developers"), 1);
            typed && !blank(*typed))
            (void)shell_run_command(wf, "annotation.add", Json{{"id", Json(static_cast<std::uint64_t>(layer))}, {"label", *typed}});
    }
    ImGui::Dummy(ImVec2(1, 4));
}

}  // namespace zelto::shell
