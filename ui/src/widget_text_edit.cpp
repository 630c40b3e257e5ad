/*
 * Edits a std::string in place with ImGui's text input while the UI context decides which field
 * has focus. text_editor first pushes the context's focus into ImGui, draws the field, then
 * carries activation and deactivation back to the context. The remaining functions act on a field
 * only while it is ImGui's active item.
 */
#include "widget_text_edit.hpp"

#include "zelto/ui/input.hpp"

namespace zelto::widget {
namespace {

// ImGui calls this when the text length changes. Resizing may reallocate the string, so Buf must
// be pointed at the new storage.
int resize(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* s = static_cast<std::string*>(data->UserData);
        s->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = s->data();
    }
    return 0;
}

// Must hash the same way as the push and label around InputTextEx below, or the focus checks would
// compare against another id.
ImGuiID edit_im_id(UiId te) {
    ImGui::PushOverrideID(im_id(te));
    const ImGuiID id = ImGui::GetID("##te");
    ImGui::PopID();
    return id;
}

}  // namespace

UiResult text_editor(UiContext& ctx, UiId te, UiVec2 pos, std::string& buffer, std::string_view hint,
                     const EditorLook& look) {
    ImGuiContext& g = *GImGui;
    const ImGuiID iid = edit_im_id(te);
    const bool want = ui_has_focus_id(ctx, te);
    // Asks ImGui to activate the field when it is drawn further down, so this has to come before
    // InputTextEx.
    if (want && g.ActiveId != iid) g.NavActivateInputId = iid;
    if (!want && g.ActiveId == iid) ImGui::ClearActiveID();

    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const float old_scale = window->FontWindowScale;
    // The current font size already includes the old scale, so the ratio gives the wanted size: 16
    // now and 12 wanted scales by 0.75.
    ImGui::SetWindowFontScale(old_scale * look.size / ImGui::GetFontSize());
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, look.padding);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::SetCursorScreenPos(iv(pos));
    // A string_view need not end in a zero byte, which ImGui's hint requires.
    const std::string hint_z(hint);
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackResize;
    if (look.multiline) flags |= ImGuiInputTextFlags_Multiline;
    if (buffer.capacity() == 0) buffer.reserve(16);
    ImGui::PushOverrideID(im_id(te));
    // The size passed counts the terminator, hence capacity plus one.
    const bool changed = ImGui::InputTextEx("##te", hint_z.empty() ? nullptr : hint_z.c_str(), buffer.data(),
                                            static_cast<int>(buffer.capacity()) + 1, ImVec2(look.width, look.height),
                                            flags, resize, &buffer);
    ImGui::PopID();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    ImGui::SetWindowFontScale(old_scale);
    // A request the field did not consume is withdrawn, so it can't linger into a later frame.
    if (g.NavActivateInputId == iid) g.NavActivateInputId = 0;

    UiResult r;
    r.id = te;
    // These item queries refer to the last drawn item, so no other item may come between.
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    r.rect = {a.x, a.y, b.x, b.y};
    r.hovered = ImGui::IsItemHovered();
    r.changed = changed;
    if (ImGui::IsItemActivated() && !want) ui_focus_request(ctx, te);
    r.lost_focus = ImGui::IsItemDeactivated();
    // If focus has already gone to another widget, it is left there.
    if (r.lost_focus && ui_has_focus_id(ctx, te)) ui_focus_clear(ctx);
    r.has_focus = ui_has_focus_id(ctx, te);
    UiWidget w;
    w.id = te;
    w.rect = r.rect;
    w.click = true;
    w.focusable = true;
    ui_widget_add(ctx, w);
    return r;
}

void text_editor_select_all(UiId te) {
    ImGuiContext& g = *GImGui;
    const ImGuiID iid = edit_im_id(te);
    // ImGui has one shared input state, so its id is checked too before touching the selection.
    if (g.ActiveId == iid && g.InputTextState.ID == iid) g.InputTextState.SelectAll();
}

void text_editor_caret_end(UiId te) {
    ImGuiContext& g = *GImGui;
    const ImGuiID iid = edit_im_id(te);
    if (g.ActiveId == iid && g.InputTextState.ID == iid) {
        g.InputTextState.ClearSelection();
        // The cursor counts ImGui's decoded characters, not UTF-8 bytes.
        g.InputTextState.Stb.cursor = g.InputTextState.CurLenW;
    }
}

void text_editor_reload(UiId te) {
    ImGuiContext& g = *GImGui;
    // An active field works on ImGui's own copy of the text. Dropping the active id makes the next
    // text_editor call with focus activate it again from the caller's buffer.
    if (g.ActiveId == edit_im_id(te)) ImGui::ClearActiveID();
}

}  // namespace zelto::widget
