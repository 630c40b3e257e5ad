// Find and replace, and rename layers: bulk edits of texts and names through engine commands.
#include <imgui.h>

#include "dialogs/window.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/batch_rename.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// Draws the find-and-replace and the rename dialogs and turns their fields into arguments for the
// engine commands `edit.findReplace` and `object.batchRename`. Each frame copies the dialog's
// stored state, lets the widgets edit the copy, then stores it back or clears it to close the
// dialog; both show functions therefore need that state to be set when called. The rename preview
// and the rename command both take their start number from here, with negative values raised to 0,
// so the two number alike.
std::uint64_t start_of(const BatchRename& r) { return r.start < 0 ? 0 : static_cast<std::uint64_t>(r.start); }

}  // namespace

std::optional<Json> find_replace_args(const std::string& find, const std::string& replace, bool replace_all) {
    // An empty search gives no arguments, and find_replace_show then runs no command.
    if (find.empty()) return std::nullopt;
    // Replacing passes `layerNames` as false, so names are left out; a plain find passes true and
    // carries no replacement.
    if (replace_all) return Json{{"find", find}, {"replace", replace}, {"layerNames", false}};
    return Json{{"find", find}, {"layerNames", true}};
}

RenamePreview rename_preview(const BatchRename& r, const Document* doc) {
    RenamePreview out;
    // Decides what the second field means. With a search text it replaces the matches; with none
    // it is the whole new name and goes in as the separate optional argument. rename_args makes
    // the same split, and the two must stay in step for the preview to match the result.
    const bool by_match = !r.find.empty();
    auto plan = batch_rename_plan(r.find, r.regex, by_match ? r.replace : std::string(),
                                  by_match ? std::nullopt : std::optional<std::string>(r.replace), start_of(r));
    if (!plan) {
        out.error = std::move(plan.error());
        return out;
    }
    // With both fields empty there is nothing to rename, so the Rename button stays off. Without a
    // document the input can still be valid, but there are no rows.
    out.valid = !r.find.empty() || !r.replace.empty();
    if (!out.valid || !doc) return out;
    // The total number of layers, not of rows shown, so that a numbering that runs downwards is
    // worked out over all of them.
    const std::uint64_t count = r.ids.size();
    for (std::size_t i = 0; i < r.ids.size() && i < kRenamePreviewRows; ++i) {
        const Node* n = doc_node(*doc, r.ids[i]);
        // A layer no longer in the document is previewed with an empty current name.
        const std::string current = n ? n->name : std::string();
        auto name = batch_rename_new_name(*plan, current, i, count);
        if (!name) {
            // One failing name invalidates the whole preview. The rows made so far are dropped, so
            // the error is not shown beside a partial list.
            out.error = std::move(name.error());
            out.valid = false;
            out.rows.clear();
            return out;
        }
        out.rows.emplace_back(current, std::move(*name));
    }
    // Sizes are unsigned, so the comparison must come before the subtraction or a short list would
    // wrap to a huge number.
    out.more = r.ids.size() > kRenamePreviewRows ? r.ids.size() - kRenamePreviewRows : 0;
    return out;
}

Json rename_args(const BatchRename& r) {
    Json ids = Json::array();
    for (NodeId id : r.ids) ids.push_back(static_cast<std::uint64_t>(id));
    Json out{{"ids", std::move(ids)}, {"regex", r.regex}, {"start", start_of(r)}};
    // Sends either `find` with `replace` or `name`, never both, following the split in
    // rename_preview.
    if (!r.find.empty()) {
        out["find"] = r.find;
        out["replace"] = r.replace;
    } else {
        out["name"] = r.replace;
    }
    return out;
}

// Leaves `action` untouched when neither button was clicked, so the caller can tell an idle frame
// from a choice.
void find_replace_buttons(UiContext& ctx, std::optional<FindReplaceAction>& action) {
    if (ui_text_button(ctx, ui_tr_text("Find"), false, true).clicked) action = FindReplaceAction::Find;
    ImGui::SameLine();
    if (ui_text_button(ctx, ui_tr_text("Replace all"), false, true).clicked) action = FindReplaceAction::ReplaceAll;
}

void find_replace_show(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    // Copies both texts; the text boxes edit the copies.
    auto [find, replace] = *wf.win.dialogs.find_replace;
    std::optional<FindReplaceAction> action;
    const std::string title(ui_tr_text("Find and replace"));
    const bool open = dialog_window(ctx, t, {title, "Find and replace", DialogAnchor::TopLeft, 280, true}, [&] {
        dialog_field_focus_on_open(ctx, ui_id("find_replace_find"));
        (void)ui_text_box(ctx, ui_id("find_replace_find"), find, 260, ui_tr_text("Find"));
        (void)ui_text_box(ctx, ui_id("find_replace_with"), replace, 260, ui_tr_text("Replace with"));
        find_replace_buttons(ctx, action);
    });
    // Closing drops the texts, and also an action clicked in the same frame.
    if (!open) {
        wf.win.dialogs.find_replace.reset();
        return;
    }
    // Stored on each open frame, before any command runs, so the typed texts are there again in
    // the next frame.
    wf.win.dialogs.find_replace = std::pair{find, replace};
    if (!action) return;
    const auto args = find_replace_args(find, replace, *action == FindReplaceAction::ReplaceAll);
    if (!args) return;
    if (auto r = shell_run_command(wf, "edit.findReplace", *args)) {
        // A result without a `matches` list counts as 0 matches. If the command gives no result at
        // all, no count is reported here.
        const Json* m = r->is_object() && r->contains("matches") ? &(*r)["matches"] : nullptr;
        const std::uint64_t n = m && m->is_array() ? m->size() : 0;
        set_status(ui, ui_tr_plural("{n} matches", n));
    }
}

void rename_token_buttons(UiContext& ctx, std::string& rename_to, UiId field) {
    // Only the labels are translated. The tokens are part of the rename syntax and go into the
    // field exactly as written.
    constexpr std::pair<std::string_view, std::string_view> kTokens[] = {
        {ui_tr_key("Current name"), "$&"}, {ui_tr_key("Number ↑"), "$n"}, {ui_tr_key("Number ↓"), "$N"}};
    bool first = true;
    for (const auto& [label, token] : kTokens) {
        if (!first) ImGui::SameLine();
        first = false;
        if (ui_text_button(ctx, ui_tr_text(label), false, true).clicked) {
            // At the end, not at the caret; typing goes on in the field.
            rename_to += token;
            ui_focus_request(ctx, field);
        }
    }
}

std::uint32_t rename_start_value(double value) {
    // Written as a negation so that NaN is caught along with zero and negatives; converting NaN or
    // a value out of range to an unsigned integer is undefined.
    if (!(value > 0)) return 0;
    // The largest 32-bit unsigned value: larger numbers stop there. Below it the fraction is cut
    // off, so 7.9 gives 7.
    if (value >= 4'294'967'295.0) return 4'294'967'295u;
    return static_cast<std::uint32_t>(value);
}

void rename_start_field(UiContext& ctx, std::uint32_t& start, const Tokens& t) {
    ui_label_small(ctx, ui_tr_text("Start ascending from / stop descending at"), t.text_secondary);
    // The drag widget edits this copy, and `start` changes only when the widget reports an edit. A
    // start above kMax therefore stays until the user touches the field.
    double value = start;
    constexpr double kMin = 0, kMax = 1'000'000;
    ImGui::SetNextItemWidth(120);
    // The speed is per pixel, so dragging four pixels moves the number by one. The clamp flag
    // applies the limits to typed numbers as well, which plain dragging limits would not.
    if (ImGui::DragScalar("##rename_start", ImGuiDataType_Double, &value, 0.25f, &kMin, &kMax, "%.0f",
                          ImGuiSliderFlags_AlwaysClamp))
        start = rename_start_value(value);
}

void rename_preview_row(UiContext& ctx, std::string_view old_name, std::string_view new_name, UiColor weak, const Tokens& t) {
    ui_label_small(ctx, old_name, weak);
    ImGui::SameLine();
    ui_label_small(ctx, "\u2192", weak);
    ImGui::SameLine();
    ui_label_small(ctx, new_name, t.text);
}

RenameButtons rename_action_buttons(UiContext& ctx, UiId field, bool can_rename) {
    RenameButtons out;
    out.cancel = ui_text_button(ctx, ui_tr_text("Cancel"), false, true).clicked;
    ImGui::SameLine();
    const bool clicked = ui_text_button(ctx, ui_tr_text("Rename"), true, can_rename).clicked;
    // Enter counts only while the new-name field has the focus, not from the match field. Both
    // ways need `can_rename`, so an invalid input can't be sent from the keyboard either.
    out.rename = can_rename && (clicked || (ui_has_focus_id(ctx, field) && ui_enter_pressed(ctx)));
    return out;
}

void rename_dialog_show(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    BatchRename r = *wf.win.dialogs.batch_rename;
    const DocTab* tab = wf.tab();
    // Worked out before the fields are drawn, so text typed in this frame shows in the preview
    // from the next one.
    const RenamePreview preview = rename_preview(r, tab ? tab->document.get() : nullptr);
    RenameButtons pressed;
    const UiId name_id = ui_id("rename_layers_to");
    const bool open = dialog_window(ctx, t, {std::string(ui_tr_text("Rename layers")), "Rename layers", DialogAnchor::Centre, 320},
                                    [&] {
        ui_label_small(ctx, ui_tr_plural("{n} layers", r.ids.size()), t.text_secondary);
        ImGui::Dummy(ImVec2(0, 6));
        dialog_field_focus_on_open(ctx, ui_id("rename_layers_match"));
        (void)ui_text_box(ctx, ui_id("rename_layers_match"), r.find, 300, ui_tr_text("Match (empty: the whole name)"));
        if (ui_checkbox(ctx, r.regex, ui_tr_text("Regular expression"))) r.regex = !r.regex;
        (void)ui_text_box(ctx, name_id, r.replace, 300, ui_tr_text("Rename to"));
        rename_token_buttons(ctx, r.replace, name_id);
        // Brings the stored start into the field's range. It is written back below even when
        // untouched, so a negative start becomes 0 once the dialog has been drawn.
        std::uint32_t start = rename_start_value(static_cast<double>(r.start));
        rename_start_field(ctx, start, t);
        r.start = start;
        ImGui::Dummy(ImVec2(0, 8));
        // An error takes the place of the rows, and the Rename button below is off because the
        // preview is then not valid.
        if (preview.error) {
            ui_wrapped_label(*preview.error, t.danger)(ctx);
        } else {
            for (const auto& [current, next] : preview.rows) rename_preview_row(ctx, current, next, t.text_secondary, t);
            if (preview.valid && preview.more > 0)
                ui_label_small(ctx, ui_tr_plural("and {n} more", preview.more), t.text_secondary);
        }
        ImGui::Dummy(ImVec2(0, 8));
        pressed = rename_action_buttons(ctx, name_id, preview.valid);
    });
    // Sends the copy with this frame's edits. The result is not looked at, so the dialog closes
    // whether or not the command succeeded.
    if (pressed.rename) (void)shell_run_command(wf, "object.batchRename", rename_args(r));
    // Must come after the command, as the branch that keeps the dialog open moves `r` away.
    if (!open || pressed.cancel || pressed.rename) wf.win.dialogs.batch_rename.reset();
    else wf.win.dialogs.batch_rename = std::move(r);
}

}  // namespace zelto::shell
