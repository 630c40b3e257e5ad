// The caret of a text field as the toolkit stores it: placed after a mention is inserted, and the
// field's own copy of its text brought up to date with a text changed from outside.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "widgets/common.hpp"
#include "zelto/ui/comments/text.hpp"
#include "zelto/ui/host/input.hpp"

namespace zelto::shell {
namespace {

// The toolkit's id of the editor that a text field with host id `id` draws.
ImGuiID field_im_id(UiId id) { return ImHashStr("##te", 0, widget::im_id(id)); }

// The toolkit's stored state of the field: its own while it holds one, a fresh one while no other
// field is being edited (`fresh` tells), none otherwise.
ImGuiInputTextState* field_state(UiContext& ctx, UiId id, bool* fresh = nullptr) {
    ImGuiContext* g = ctx.imgui();
    if (!g) return nullptr;
    ImGuiInputTextState& st = g->InputTextState;
    const ImGuiID iid = field_im_id(id);
    if (fresh) *fresh = false;
    if (st.ID == iid) return &st;
    if (g->ActiveId != 0 && g->ActiveId == st.ID) return nullptr;
    if (fresh) *fresh = true;
    st.ID = iid;
    st.TextW.resize(1);
    st.TextW[0] = 0;
    st.CurLenW = st.CurLenA = 0;
    st.TextAIsValid = false;
    st.ScrollX = 0;
    st.Stb = ImStb::STB_TexteditState{};
    st.Stb.undostate.redo_point = STB_TEXTEDIT_UNDOSTATECOUNT;
    st.Stb.undostate.redo_char_point = STB_TEXTEDIT_UNDOCHARCOUNT;
    st.Stb.single_line = 1;
    return &st;
}

}  // namespace

void set_text_caret(UiContext& ctx, UiId id, std::size_t caret) {
    bool fresh = false;
    ImGuiInputTextState* st = field_state(ctx, id, &fresh);
    if (!st) return;
    // A fresh state holds no text yet: the toolkit loads the field's text when it takes the keyboard
    // and keeps the caret within it then.
    const std::size_t len = fresh ? std::size_t{INT_MAX} : static_cast<std::size_t>(st->CurLenW);
    const int at = static_cast<int>(std::min<std::size_t>(caret, len));
    st->Stb.cursor = st->Stb.select_start = st->Stb.select_end = at;
    st->Stb.has_preferred_x = 0;
    st->CursorFollow = true;
    st->CursorAnimReset();
}

std::optional<std::size_t> text_field_caret(UiContext& ctx, UiId id) {
    ImGuiContext* g = ctx.imgui();
    if (!g) return std::nullopt;
    const ImGuiInputTextState& st = g->InputTextState;
    const ImGuiID iid = field_im_id(id);
    if (g->ActiveId != iid || st.ID != iid || st.Stb.select_start != st.Stb.select_end) return std::nullopt;
    return static_cast<std::size_t>(std::max(0, st.Stb.cursor));
}

void text_field_text_replaced(UiContext& ctx, UiId id, std::string_view text) {
    ImGuiContext* g = ctx.imgui();
    if (!g) return;
    ImGuiInputTextState& st = g->InputTextState;
    if (st.ID != field_im_id(id)) return;
    // The field copies its own text back over the caller's every frame while it is being edited.
    st.TextW.resize(static_cast<int>(text.size()) + 1);
    const char* end = nullptr;
    st.CurLenW = ImTextStrFromUtf8(st.TextW.Data, st.TextW.Size, text.data(), text.data() + text.size(), &end);
    st.CurLenA = static_cast<int>(end - text.data());
    st.TextA.resize(static_cast<int>(text.size()) + 1);
    std::memcpy(st.TextA.Data, text.data(), text.size());
    st.TextA[static_cast<int>(text.size())] = 0;
    st.TextAIsValid = true;
}

void text_field_keep_caret_on_focus(UiContext& ctx, UiId id) {
    ImGuiContext* g = ctx.imgui();
    const ImGuiID iid = field_im_id(id);
    // Taking the keyboard back would otherwise select the whole text.
    if (g && g->ActiveId != iid && g->InputTextState.ID == iid) g->NavActivateFlags |= ImGuiActivateFlags_TryToPreserveState;
}

void focus_comment_reply(UiContext& ctx, std::uint64_t thread, std::size_t caret) {
    const UiId id = ui_id("comment_reply", thread);
    // The keyboard moves to the reply box: a field still being edited gives it up now, so the box's
    // stored caret is the one it starts with.
    if (ImGuiContext* g = ctx.imgui(); g && g->ActiveId != 0 && g->ActiveId != field_im_id(id)) {
        ImGuiContext* before = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(g);
        ImGui::ClearActiveID();
        ImGui::SetCurrentContext(before);
    }
    set_text_caret(ctx, id, caret);
    text_field_keep_caret_on_focus(ctx, id);
    ui_focus_request(ctx, id);
}

}  // namespace zelto::shell
