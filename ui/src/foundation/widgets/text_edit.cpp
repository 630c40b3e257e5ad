/*
 * Runs the toolkit's text editor under the host's keyboard focus. On each call text_editor brings
 * the toolkit's active id into line with the host focus, picks the masked, windowed, right-to-left
 * or plain editor, then carries focus changes back to the host and registers the widget. The other
 * functions find the same editor by recomputing its id, and act only while it is active. A visible
 * caret also leaves a repaint delay in the context's store, which the host takes out once.
 */
#include "widgets/text_edit.hpp"

#include <imgui.h>
#include <imgui_internal.h>
#include "widgets/text_window.hpp"

#include <algorithm>

#include "zelto/ui/host/context.hpp"
#include "zelto/ui/i18n/bidi.hpp"
#include "zelto/ui/host/input.hpp"
#include "i18n/rtl_field.hpp"
#include "zelto/ui/host/slots.hpp"
#include "host/toolkit_windows.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::widget {
namespace {

// Must give the id that "##te" gets inside text_editor, which pushes the same override id; the
// window's own id stack then plays no part, so this works from anywhere.
ImGuiID edit_im_id(UiId te) {
    ImGui::PushOverrideID(im_id(te));
    const ImGuiID id = ImGui::GetID("##te");
    ImGui::PopID();
    return id;
}

const UiId kCaretRepaint = ui_id("caret_repaint");

// The toolkit shows the caret for 0.8 s of every 1.2 s of its clock, and from a reset (typing, moving)
// until the clock passes 0.8.
constexpr float kCaretPeriod = 1.2f, kCaretShown = 0.8f;

}  // namespace

// Works out the seconds to the next caret flip. At 0.5 the caret shows for 0.3 s more, at 1.0 it
// is hidden for another 0.2 s, and a clock reset to -0.3 keeps it shown for 1.1 s.
void caret_blink_repaint(UiContext& ctx, float anim) {
    if (!ImGui::GetIO().ConfigInputTextCursorBlink) return;
    double next = 0;
    if (anim <= 0) {
        next = kCaretShown - anim;
    } else {
        const float phase = ImFmod(anim, kCaretPeriod);
        next = phase <= kCaretShown ? kCaretShown - phase : kCaretPeriod - phase;
    }
    // A frame a little after the flip sees the new phase.
    next = std::max(next, 0.0) + 0.02;
    const std::optional<double> asked = ui_mem_get_f64(ctx, kCaretRepaint);
    // The earliest request wins until ui_caret_repaint_take removes it.
    ui_mem_set_f64(ctx, kCaretRepaint, asked ? std::min(*asked, next) : next);
}

UiResult text_editor(UiContext& ctx, UiId te, UiVec2 pos, std::string& buffer, std::string_view hint,
                     const EditorLook& look) {
    ImGuiContext& g = *GImGui;
    const ImGuiID iid = edit_im_id(te);
    const bool want = ui_has_focus_id(ctx, te);
    // The toolkit starts the input whose id stands here, so host focus becomes editing in the call
    // below.
    if (want && g.ActiveId != iid) g.NavActivateInputId = iid;
    if (!want && g.ActiveId == iid) ImGui::ClearActiveID();

    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float old_scale = window->FontWindowScale;
    // Scales the window font so that its size equals look.size: at scale 1 with a 16 point font, a
    // size of 12 gives 0.75.
    ImGui::SetWindowFontScale(old_scale * look.size / ImGui::GetFontSize());
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, look.padding);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::SetCursorScreenPos(iv(pos));
    const std::string hint_z(hint);
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackResize;
    if (look.multiline) flags |= ImGuiInputTextFlags_Multiline;
    if (look.masked) flags |= ImGuiInputTextFlags_Password;
    // The editor writes into the string's own storage and is told capacity() + 1 bytes, the extra
    // one being the terminator.
    if (buffer.capacity() == 0) buffer.reserve(16);
    ImGui::PushOverrideID(im_id(te));
    bool changed = false;
    // Tested first, so a secret of any length or script stays with the toolkit's password drawing.
    if (look.masked) {
        changed = ImGui::InputTextEx("##te", hint_z.empty() ? nullptr : hint_z.c_str(), buffer.data(),
                                     static_cast<int>(buffer.capacity()) + 1, ImVec2(look.width, look.height), flags,
                                     ui_text_buffer_resize, &buffer);
    } else if (text_window_wanted(buffer, look.multiline) && !text_window_needs_rtl(ctx, iid, buffer)) {
        // A long single line: the editor holds only the part around the caret.
        changed = text_window_edit(ctx, iid, buffer, hint_z.empty() ? nullptr : hint_z.c_str(), look.width, flags);
    } else if (text_window_release(ctx, iid, buffer); !look.multiline && ui_text_needs_rtl(buffer)) {
        // Right-to-left text: the same toolkit editor (same id, so focus and undo carry over), with the
        // text, caret and selection drawn in display order over it.
        changed = ui_text_edit_bidi(ctx, "##te", buffer, look.size, look.width).changed;
    } else {
        // The release in the condition above has run by now, so the editor holds the whole text
        // and not a window of it.
        changed = ImGui::InputTextEx("##te", hint_z.empty() ? nullptr : hint_z.c_str(), buffer.data(),
                                     static_cast<int>(buffer.capacity()) + 1, ImVec2(look.width, look.height), flags,
                                     ui_text_buffer_resize, &buffer);
    }
    ImGui::PopID();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    ImGui::SetWindowFontScale(old_scale);
    // A request the editor did not take must not linger into a later frame.
    if (g.NavActivateInputId == iid) g.NavActivateInputId = 0;
    if (g.ActiveId == iid && g.InputTextState.ID == iid) caret_blink_repaint(ctx, g.InputTextState.CursorAnim);

    UiResult r;
    r.id = te;
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    r.rect = {a.x, a.y, b.x, b.y};
    r.hovered = ImGui::IsItemHovered();
    r.changed = changed;
    // A click activates the toolkit's editor before the host knows of it, so the host focus
    // follows here.
    if (ImGui::IsItemActivated() && !want) ui_focus_request(ctx, te);
    r.lost_focus = ImGui::IsItemDeactivated();
    // Cleared only while it is still on this edit; focus that has already moved to another widget
    // is left alone.
    if (r.lost_focus && ui_has_focus_id(ctx, te)) ui_focus_clear(ctx);
    r.has_focus = ui_has_focus_id(ctx, te);
    UiWidget w;
    w.id = te;
    w.rect = r.rect;
    w.click = true;
    w.focusable = true;
    // On the layer it is drawn in, as every other widget: a popup's or dialog's field is one of its stops.
    w.layer = ui_current_layer(ctx);
    ui_widget_add(ctx, w);
    return r;
}

void text_editor_select_all(UiId te) {
    ImGuiContext& g = *GImGui;
    const ImGuiID iid = edit_im_id(te);
    // The toolkit has one input state for all its editors, so both ids must match before it is
    // touched.
    if (g.ActiveId == iid && g.InputTextState.ID == iid) g.InputTextState.SelectAll();
}

bool text_editor_caret_end(UiId te) {
    ImGuiContext& g = *GImGui;
    const ImGuiID iid = edit_im_id(te);
    if (g.ActiveId != iid || g.InputTextState.ID != iid) return false;
    g.InputTextState.ClearSelection();
    // Counted in the editor's characters, not bytes. For a windowed text this is the window's end,
    // which text_window_edit takes as a request for the end of the whole text.
    g.InputTextState.Stb.cursor = g.InputTextState.CurLenW;
    return true;
}

void text_editor_reload(UiId te) {
    ImGuiContext& g = *GImGui;
    // With the host focus still on the edit, the next text_editor call activates it again and so
    // reads the buffer afresh.
    if (g.ActiveId == edit_im_id(te)) ImGui::ClearActiveID();
}

}  // namespace zelto::widget

namespace zelto {

std::optional<double> ui_caret_repaint_take(UiContext& ctx) {
    std::optional<double> asked = ui_mem_get_f64(ctx, widget::kCaretRepaint);
    if (asked) {
        ctx.store().remove<double>(widget::kCaretRepaint);
    }
    return asked;
}

}  // namespace zelto
