// The version history panel: header, new-version form, the scroll area with the list, and the one action
// of the frame carried out after drawing.
#include <imgui.h>

#include <utility>

#include "compare/draw.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/branch_ui/branch_ui.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/versions/versions.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "widgets/shortcut_label.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// A form with neither a version id nor the branch flag is the one for saving a new version. It is
// drawn under the panel's header, and it decides whether the "+" button looks pressed.
bool new_version_form(const std::optional<VersionForm>& f) { return f && !f->version_id && !f->is_branch; }

std::string trimmed(std::string_view s) { return std::string(unicode_trim(s)); }

// Gives an empty string when the id is not in the list. The rows were built before the command
// ran, so the name is found even if the command has changed the tab's versions.
std::string row_name(const VersionRows& rows, std::string_view id) {
    for (const VersionRow& r : rows.versions)
        if (r.id == id) return r.name;
    return {};
}

// Reduces the command's result to whether there was one, which is how the callers tell success
// from failure.
bool run(WindowFrame wf, std::string_view id, Json args) { return shell_run_command(wf, id, args).has_value(); }

// Takes the form out while its command runs; a failure puts it back as it was.
void submit(WindowFrame wf) {
    // With no form open the exchange yields nothing, and a stray submit ends at the next line.
    std::optional<VersionForm> form = std::exchange(wf.win.versions->version_form, std::nullopt);
    if (!form) return;
    bool ok = false;
    // The branch flag is tested first, then the missing id, which leaves the rename. Names and
    // descriptions are trimmed for the command only, so a form put back after a failure keeps the
    // text as typed.
    if (form->is_branch)
        ok = run(wf, "branch.create", Json{{"name", trimmed(form->name)}});
    else if (!form->version_id)
        ok = run(wf, "file.saveVersion", Json{{"name", trimmed(form->name)}, {"description", trimmed(form->description)}});
    else
        ok = run(wf, "version.rename", Json{{"id", *form->version_id},
                                            {"name", trimmed(form->name)},
                                            {"description", trimmed(form->description)}});
    if (!ok) wf.win.versions->version_form = std::move(form);
}

}  // namespace

// Builds a snapshot of the lists for one frame, so drawing and the status messages work on the
// same rows. Without a current tab all of it is empty.
VersionRows version_rows_of(WindowFrame wf) {
    const UiState& ui = wf.app;
    VersionRows out;
    const DocTab* tab = wf.tab();
    if (!tab) return out;
    out.versions.reserve(tab->version_list.size());
    // Read from the back, so the entry added last to the tab's list becomes the top row.
    for (auto it = tab->version_list.rbegin(); it != tab->version_list.rend(); ++it)
        out.versions.push_back(VersionRow{it->id, it->name, it->description, it->time, it->automatic});
    // A branch's tab shows the branches of the file it came from, so that one can switch between
    // them from either place. If that file has no open tab, the tab's own list is used. The
    // versions still come from the tab itself.
    const DocTab* owner = tab;
    if (tab->branch)
        for (const DocTab& t : ui_engine(ui).tabs())
            if (t.id == tab->branch->file_tab) owner = &t;
    out.branches.reserve(owner->branches.size());
    for (const BranchRecord& b : owner->branches) out.branches.push_back(BranchRow{b.id, b.name, b.time, b.state});
    if (tab->version_preview) out.previewed = tab->version_preview->id;
    return out;
}

// Clears the panel's state so that it opens next time without an old form, question or unfolded
// run. It does not end a preview; the ClosePanel action does that separately.
void version_history_leave(WindowFrame wf) {
    WindowUi& w = wf.win;
    w.versions->version_history_open = false;
    w.versions->version_form.reset();
    w.versions->version_delete_pending.reset();
    w.versions->version_unfolded_runs.clear();
}

// Carries out the one action of a frame. `rows` are those the user saw when choosing. At most one
// form or delete question is open at a time: each case that opens one first clears the other.
void version_panel_perform(WindowFrame wf, const VersionRows& rows, const VersionPanelAction& a) {
    UiState& ui = wf.app;
    VersionsUi& v = *wf.win.versions;
    const Json id_arg{{"id", a.id}};
    switch (a.kind) {
    case VersionActionKind::ClosePanel:
        version_history_leave(wf);
        // A preview never outlives the panel; the result does not matter.
        (void)shell_run_command(wf, "version.exitPreview", Json::object());
        return;
    case VersionActionKind::Preview: (void)run(wf, "version.preview", id_arg); return;
    case VersionActionKind::ExitPreview: (void)shell_run_command(wf, "version.exitPreview", Json::object()); return;
    case VersionActionKind::ToggleRun:
        // erase returns how many entries it removed, so zero means the run was folded and is now
        // added.
        if (!v.version_unfolded_runs.erase(a.id)) v.version_unfolded_runs.insert(a.id);
        return;
    case VersionActionKind::ToggleSaveForm:
        v.version_delete_pending.reset();
        // Closes the form only if it is the new-version one; an open rename or branch form is
        // replaced by an empty new-version form.
        if (new_version_form(v.version_form)) v.version_form.reset();
        else v.version_form = version_form_new(std::nullopt, {}, {});
        return;
    case VersionActionKind::SubmitForm: submit(wf); return;
    case VersionActionKind::CancelForm: v.version_form.reset(); return;
    case VersionActionKind::Restore:
        // The status is set only on success, so a failed restore is never announced as done.
        if (run(wf, "version.restore", id_arg))
            set_status(ui, ui_tr_fmt("Restored “{name}”", {{"name", row_name(rows, a.id)}}));
        return;
    case VersionActionKind::Rename: {
        v.version_delete_pending.reset();
        // Cleared before the search, so an id that is no longer in the rows leaves no form open
        // instead of the previous one.
        v.version_form.reset();
        for (const VersionRow& r : rows.versions)
            if (r.id == a.id) v.version_form = version_form_new(r.id, r.name, r.description);
        return;
    }
    case VersionActionKind::Duplicate:
        if (run(wf, "version.duplicate", id_arg))
            set_status(ui, ui_tr_fmt("Opened “{name}” in a new tab", {{"name", row_name(rows, a.id)}}));
        return;
    case VersionActionKind::AskDelete:
        v.version_form.reset();
        v.version_delete_pending = a.id;
        return;
    case VersionActionKind::ConfirmDelete:
        // The question goes away whether or not the deletion succeeds. The id comes from the
        // action, so clearing the pending one first loses nothing.
        v.version_delete_pending.reset();
        (void)run(wf, "version.delete", id_arg);
        return;
    case VersionActionKind::CancelDelete: v.version_delete_pending.reset(); return;
    case VersionActionKind::ToggleBranchForm:
        v.version_delete_pending.reset();
        // Works like the "+" of the header: a second press closes the branch form, while another
        // kind of form is replaced.
        if (v.version_form && v.version_form->is_branch) v.version_form.reset();
        else v.version_form = version_form_branch();
        return;
    case VersionActionKind::OpenBranch: (void)run(wf, "branch.open", id_arg); return;
    case VersionActionKind::ReviewBranch: branch_review_open(wf, a.id); return;
    case VersionActionKind::ArchiveBranch:
        if (run(wf, "branch.archive", id_arg)) set_status(ui, std::string(ui_tr_text("Branch archived")));
        return;
    }
}

namespace {

// What had the keyboard before the panel took it, plus one (0 is no widget).
UiId focus_before_id() { return ui_id("version_history", "focus_before"); }

// Tests the widget's centre, so one that is partly scrolled out at the edge still counts. In a
// panel from 0 to 100, a widget from 90 to 108 has its centre at 99 and is inside.
bool inside(UiRect r, UiRect w) {
    const float x = (w.x0 + w.x1) / 2, y = (w.y0 + w.y1) / 2;
    return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
}

}  // namespace

void version_history_closed(UiContext& ctx) {
    // The slot exists from the panel's first frame until this call, so calling this again while
    // the panel is closed does nothing.
    const auto before = ui_slot_get<std::uint64_t>(ctx, focus_before_id());
    if (!before) return;
    ui_slot_remove<std::uint64_t>(ctx, focus_before_id());
    const UiId back = *before - 1;
    // Focus returns only to a widget that is still known. If nothing had focus before, or the
    // widget has gone, it is cleared so that it does not stay on a control of the closed panel.
    if (back != 0 && ui_widget_info(ctx, back)) ui_focus_request(ctx, back);
    else ui_focus_clear(ctx);
}

void version_history(WindowFrame wf, UiContext& ctx, UiRect r) {
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    VersionsUi& v = *wf.win.versions;
    std::optional<VersionPanelAction> action;
    // Opened: the keyboard goes to the panel's first control (its close button), wherever it was.
    const UiId close_id = ui_id("version_close");
    // The slot also marks the panel as already open, so the close button gets focus in the first
    // frame only and the user can move on from there.
    if (!ui_slot_is_set<std::uint64_t>(ctx, focus_before_id())) {
        ui_slot_set<std::uint64_t>(ctx, focus_before_id(), ui_focused_widget(ctx) + 1);
        ui_focus_request(ctx, close_id);
    }
    const bool form_open = v.version_form || v.version_delete_pending;
    const auto focused = ui_widget_info(ctx, ui_focused_widget(ctx));
    // While a form or delete question is open, Escape does not close the panel; the form handles
    // the key itself. Consuming comes last in the condition, so Escape is left for others when
    // focus lies outside the panel.
    if (!form_open && focused && inside(r, focused->rect) && ui_consume_escape(ctx, ctx.current_window()))
        action = VersionPanelAction{VersionActionKind::ClosePanel, {}};
    // Header.
    const UiRect head{r.x0, r.y0, r.x1, r.y0 + kVersionHeaderHeight};
    const float cy = (head.y0 + head.y1) / 2;
    family_text_lc(ctx, "semibold", head.x0 + 16, cy, ui_tr_text("Version history"), 13, t.text);
    const UiRect band = inset(head, 12);
    // With the header ending at 300, the inset band ends at 288, the close button spans 264 to 288
    // and the "+" 232 to 256.
    const UiRect close{band.x1 - 24, band.y0, band.x1, band.y1};
    const UiRect plus{close.x0 - 8 - 24, band.y0, close.x0 - 8, band.y1};
    if (ui_icon_button_at(ctx, close_id, close, Icon::Close, ui_tr_text("Close version history")))
        action = VersionPanelAction{VersionActionKind::ClosePanel, {}};
    const bool words = ui_shortcut_style() == ShortcutStyle::word;
    const std::string_view tip =
        ui_label_with_shortcut(ui_tr_text("Save version"), engine_action_shortcut("file.saveVersion", words));
    // Pressed while its form is open.
    if (ui_icon_toggle_at(ctx, ui_id("version_save"), plus, Icon::Plus, tip, new_version_form(v.version_form)))
        action = VersionPanelAction{VersionActionKind::ToggleSaveForm, {}};
    painter()->AddLine(ImVec2(head.x0, head.y1 - 0.5f), ImVec2(head.x1, head.y1 - 0.5f), col(t.border), 1);
    ImGui::SetCursorScreenPos(ImVec2(r.x0, head.y1));
    // The new-version form under the header.
    if (new_version_form(v.version_form)) {
        ImGui::Dummy(ImVec2(0, 12));
        if (auto a = version_name_form(ctx, *v.version_form, ui_tr_text("Save"), 16)) action = std::move(a);
        ImGui::Dummy(ImVec2(0, 12));
        ui_divider(ctx);
    }
    // The list in its scroll area.
    const VersionRows rows = version_rows_of(wf);
    // What is left below the header and form goes to the list. The minimum of 1 matters because
    // ImGui takes a child height of zero or less as relative to the remaining space.
    const float top = ImGui::GetCursorScreenPos().y;
    // Needed only while the child begins. Both branches pop it at once, so popups opened from the
    // rows do not inherit the zero padding.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    if (ImGui::BeginChild("versions_scroll", ImVec2(r.width(), std::max(1.0f, r.y1 - top)), false,
                          ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::PopStyleVar();
        versions_list(wf, ctx, VersionListInput{&rows, t.text_secondary}, action);
    } else {
        ImGui::PopStyleVar();
    }
    // ImGui requires this call even when BeginChild returned false.
    ImGui::EndChild();
    // Done last because an action may reset the form or change the tabs that the drawing above was
    // still reading.
    if (action) version_panel_perform(wf, rows, *action);
}

}  // namespace zelto::shell
