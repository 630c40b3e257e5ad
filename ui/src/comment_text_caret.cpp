// The caret of a text field as the toolkit stores it: placed after a mention is inserted, and the
// field's own copy of its text brought up to date with a text changed from outside.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>

#include "widget_common.hpp"
#include "zelto/ui/comment_text.hpp"

namespace zelto::shell {
namespace {

// The toolkit's id of the editor that a text field with host id `id` draws.
ImGuiID field_im_id(UiId id) { return ImHashStr("##te", 0, widget::im_id(id)); }

// The toolkit's stored state of the field: its own while it holds one, a fresh one while no other
// field is being edited, none otherwise.
ImGuiInputTextState* field_state(UiContext& ctx, UiId id) {
    ImGuiContext* g = ctx.imgui();
    if (!g) return nullptr;
    ImGuiInputTextState& st = g->InputTextState;
    const ImGuiID iid = field_im_id(id);
    if (st.ID == iid) return &st;
    if (g->ActiveId != 0 && g->ActiveId == st.ID) return nullptr;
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
    ImGuiInputTextState* st = field_state(ctx, id);
    if (!st) return;
    const int at = static_cast<int>(std::min<std::size_t>(caret, static_cast<std::size_t>(st->CurLenW)));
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

}  // namespace zelto::shell
