// The inline name form of the version history: the name field, a description field for versions, and
// the primary button with "Cancel". It reports submit or cancel; the panel runs the command.
#include <imgui.h>

#include <cmath>

#include "widgets/common.hpp"
#include "widgets/text_edit.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/versions/versions.hpp"
#include "widgets/form_rows.hpp"

namespace zelto::shell {

using namespace widget;

// Edits `f` in place and returns an action in the frame where the user submits or cancels,
// otherwise nothing. The same form serves three cases: `version_id` set is a rename, `is_branch` a
// new branch, neither a new version. `f` itself is left open; closing it is up to whoever handles
// the action.
std::optional<VersionPanelAction> version_name_form(UiContext& ctx, VersionForm& f, std::string_view primary,
                                                    float indent) {
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    std::optional<VersionPanelAction> out;
    // With no vertical item spacing, the gaps are exactly the Dummy heights below.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float ind = std::round(indent * 32) / 32;
    const float x0 = start.x + ind;
    // With 280 available and an indent of 16, `a` is 264, the boxes are 248 wide and end 16 before
    // the right edge, and the text is 232 wide, 8 in from each side of its box.
    const float a = available_width() - ind;
    const float group = a - 16;
    const float w = a - 32;
    const float line = text_height(kTextSize);
    // Each form has its own fields, so a half-typed text never shows in another form.
    const std::string salt = f.version_id ? "v" + *f.version_id : f.is_branch ? "branch" : "new";
    const UiId name_id = ui_id("version_form_name", salt);
    const UiId desc_id = ui_id("version_form_description", salt);
    const std::string_view hint = f.is_branch ? ui_tr_text("Branch name") : ui_tr_text("Title");

    ImGui::SetCursorScreenPos(ImVec2(x0, start.y));
    const UiRect name_box = alloc(group, line + 10);
    fill(name_box, t.field_bg, 5);
    // The flag is cleared as it is read, so focus is requested once and the user can then move it
    // away.
    if (std::exchange(f.focus_pending, false)) ui_focus_request(ctx, name_id);
    const UiResult name = text_editor(ctx, name_id, {name_box.x0 + 8, name_box.y0 + 5}, f.name, hint,
                                      EditorLook{w, 0, kTextSize, ImVec2(0, 0), false});
    ui_a11y_text_input(ctx, name_id, name_box, hint, f.name);
    if (name.has_focus) ui_a11y_focus_label(ctx, hint);
    ImGui::SetCursorScreenPos(ImVec2(x0, name_box.y1));
    ImGui::Dummy(ImVec2(0, 8));

    // Stays default-constructed for a branch, which has no description field; the key checks below
    // read it in either case.
    UiResult desc;
    if (!f.is_branch) {
        ImGui::SetCursorScreenPos(ImVec2(x0, ImGui::GetCursorScreenPos().y));
        const UiRect box = alloc(group, 4 * line + 10);
        fill(box, t.field_bg, 5);
        desc = text_editor(ctx, desc_id, {box.x0 + 8, box.y0 + 5}, f.description, ui_tr_text("Describe what changed"),
                           EditorLook{w, 4 * line, kTextSize, ImVec2(0, 0), true});
        ui_a11y_text_input(ctx, desc_id, box, ui_tr_text("Describe what changed"), f.description);
        ImGui::SetCursorScreenPos(ImVec2(x0, box.y1));
    }
    // A rename needs a name; a new version or branch is named by the engine when left empty.
    const bool enabled = !f.version_id || !unicode_trim(f.name).empty();
    // Escape is tested first and works even when the button is disabled. Enter counts in the frame
    // the name field loses focus, or while the description has it.
    if (ui_escape_pressed(ctx) && (name.has_focus || name.lost_focus || desc.has_focus || desc.lost_focus))
        out = VersionPanelAction{VersionActionKind::CancelForm, {}};
    else if (enabled && ui_enter_pressed(ctx) && (name.lost_focus || desc.has_focus))
        out = VersionPanelAction{VersionActionKind::SubmitForm, {}};
    ImGui::Dummy(ImVec2(0, 8));
    ImGui::SetCursorScreenPos(ImVec2(x0, ImGui::GetCursorScreenPos().y));
    // 1 is the primary button and 0 is Cancel; any other value leaves a key's action standing.
    const int c = ui_confirm_cancel_row(ctx, primary, enabled, group);
    if (c == 1) out = VersionPanelAction{VersionActionKind::SubmitForm, {}};
    if (c == 0) out = VersionPanelAction{VersionActionKind::CancelForm, {}};
    if (out && (ui_has_focus_id(ctx, name_id) || ui_has_focus_id(ctx, desc_id))) ui_focus_clear(ctx);
    // Back to the caller's left edge; the empty item makes ImGui count the moved cursor in the
    // layout.
    ImGui::SetCursorScreenPos(ImVec2(start.x, ImGui::GetCursorScreenPos().y));
    ImGui::Dummy(ImVec2(0, 0));
    ImGui::PopStyleVar();
    return out;
}

}  // namespace zelto::shell
