/*
 * Reads and changes ImGui's internal structures for its windows, keys, popups and text editor. The
 * window functions work on the current context, while most others take a context and do nothing
 * when it is null. Internal calls that act only on the current context run inside with_context.
 * The caret, length and text functions go through editor_state, which refuses a state that belongs
 * to another editor. Key handling depends on order: a repeat is marked before ImGui's new frame,
 * and presses are hidden or tested after it.
 */
#include "host/toolkit_state.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

namespace zelto {
namespace {

UiRect rect_of(const ImRect& r) { return {r.Min.x, r.Min.y, r.Max.x, r.Max.y}; }

// Runs f with `g` current, putting the caller's context back after.
template <class F>
void with_context(ImGuiContext* g, F&& f) {
    ImGuiContext* before = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(g);
    f();
    ImGui::SetCurrentContext(before);
}

// Also refuses a key the toolkit has no mapping for, which its key map holds as -1.
bool key_slot(const ImGuiContext* g, int key) { return g && key >= 0 && key < IM_ARRAYSIZE(g->IO.KeysDownDuration); }

// The stored editor state when it is the editor's.
ImGuiInputTextState* editor_state(ImGuiContext* g, std::uint32_t editor) {
    if (!g || g->InputTextState.ID != editor) return nullptr;
    return &g->InputTextState;
}

}  // namespace

ImGuiWindow* ui_toolkit_window() { return ImGui::GetCurrentWindow(); }
std::uint32_t ui_toolkit_window_id() { return ImGui::GetCurrentWindow()->ID; }

UiRect ui_toolkit_window_rect() {
    const ImGuiWindow* w = ImGui::GetCurrentWindow();
    return {w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y};
}
UiRect ui_toolkit_window_clip() { return rect_of(ImGui::GetCurrentWindow()->ClipRect); }
UiRect ui_toolkit_window_inner() { return rect_of(ImGui::GetCurrentWindow()->InnerRect); }
bool ui_toolkit_window_skips_items() { return ImGui::GetCurrentWindow()->SkipItems; }
bool ui_toolkit_window_measured_only() {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    // Reads the field directly because GetCurrentWindow expects a window to exist.
    return g && g->CurrentWindow && g->CurrentWindow->HiddenFramesCannotSkipItems > 0;
}

void ui_toolkit_windows_to_front(std::span<ImGuiWindow* const> windows) {
    std::vector<ImGuiWindow*> order(windows.begin(), windows.end());
    // The display index grows from back to front. Raising the windows in that order leaves the
    // last one on top: of windows at 5 and 2, the one at 2 is raised first and the one at 5 ends
    // above it.
    std::ranges::sort(order, {}, [](ImGuiWindow* w) { return ImGui::FindWindowDisplayIndex(w); });
    for (ImGuiWindow* w : order) ImGui::BringWindowToDisplayFront(w);
}

std::uint32_t ui_toolkit_item_id() { return ImGui::GetItemID(); }

UiVec2 ui_toolkit_white_uv(const ImDrawList& list) {
    const ImVec2 uv = list._Data->TexUvWhitePixel;
    return {uv.x, uv.y};
}

std::uint32_t ui_toolkit_id_under(std::uint32_t seed, std::string_view label) {
    return ImHashStr(label.data(), label.size(), seed);
}

ImGuiStyle* ui_toolkit_style(ImGuiContext* g) { return g ? &g->Style : nullptr; }

bool ui_toolkit_in_frame(ImGuiContext* g) { return g && g == ImGui::GetCurrentContext() && g->WithinFrameScope; }

void ui_toolkit_hide_press(ImGuiContext* g, int toolkit_key) {
    if (!key_slot(g, toolkit_key)) return;
    float& d = g->IO.KeysDownDuration[toolkit_key];
    // A duration of exactly 0 is what the toolkit takes for a new press; the smallest positive
    // step makes the key merely held.
    if (d == 0.0f) d = FLT_MIN;
}

void ui_toolkit_hide_release(ImGuiContext* g, int toolkit_key) {
    // A release is a key that is up now but had a duration of 0 or more in the previous frame; -1
    // says it was already up.
    if (key_slot(g, toolkit_key)) g->IO.KeysDownDurationPrev[toolkit_key] = -1.0f;
}

namespace {
// Any time below zero starts the key's press at the frame's beginning; the toolkit keeps this one as the
// previous frame's time, where a key that was up has -1.
constexpr float kRepeatMark = -2.0f;
}  // namespace

void ui_toolkit_key_repeat(ImGuiIO& io, int toolkit_key) {
    if (toolkit_key >= 0 && toolkit_key < IM_ARRAYSIZE(io.KeysDownDuration)) io.KeysDownDuration[toolkit_key] = kRepeatMark;
}

// When a frame begins, the toolkit copies each duration to the previous one and turns a negative
// duration of a held key into 0. A real press thus shows 0 after -1, a system repeat 0 after
// kRepeatMark.
bool ui_toolkit_key_fresh(ImGuiContext* g, int key) {
    if (!g || key < 0 || key >= ImGuiKey_COUNT) return false;
    const int slot = g->IO.KeyMap[key];
    return key_slot(g, slot) && g->IO.KeysDownDuration[slot] == 0.0f && g->IO.KeysDownDurationPrev[slot] != kRepeatMark;
}

void ui_toolkit_navigation_off(ImGuiContext* g) {
    if (!g) return;
    g->IO.ConfigFlags &= ~(ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad);
    // Clearing the flags does not withdraw a move already submitted, so a Tab move is cancelled by
    // hand. Other moves are left alone here; ui_toolkit_move_cancel drops those too.
    if (g->NavMoveSubmitted && (g->NavMoveFlags & ImGuiNavMoveFlags_Tabbing))
        with_context(g, [] { ImGui::NavMoveRequestCancel(); });
}

void ui_toolkit_move_cancel(ImGuiContext* g) {
    if (g && (g->NavMoveSubmitted || g->NavMoveScoringItems)) with_context(g, [] { ImGui::NavMoveRequestCancel(); });
}

bool ui_toolkit_popup_open(ImGuiContext* g) { return g && g->OpenPopupStack.Size > 0; }

void ui_toolkit_popups_close(ImGuiContext* g) {
    // Level 0 leaves no popup on the stack, and false keeps the toolkit from giving focus back to
    // the window beneath.
    if (ui_toolkit_popup_open(g)) with_context(g, [] { ImGui::ClosePopupToLevel(0, false); });
}

std::uint32_t ui_toolkit_active_id(ImGuiContext* g) { return g ? g->ActiveId : 0; }

void ui_toolkit_active_clear(ImGuiContext* g) {
    if (g && g->ActiveId != 0) with_context(g, [] { ImGui::ClearActiveID(); });
}

std::optional<UiEditorCaret> ui_toolkit_editor_caret(ImGuiContext* g, std::uint32_t editor) {
    const ImGuiInputTextState* st = editor_state(g, editor);
    if (!st) return std::nullopt;
    return UiEditorCaret{st->Stb.cursor, st->Stb.select_start, st->Stb.select_end, st->CursorAnim};
}

// Positions count the editor's wide characters, not UTF-8 bytes. The blink field is not written
// back.
void ui_toolkit_editor_caret_set(ImGuiContext* g, std::uint32_t editor, UiEditorCaret caret, bool typed) {
    ImGuiInputTextState* st = editor_state(g, editor);
    if (!st) return;
    st->Stb.cursor = caret.cursor;
    st->Stb.select_start = caret.select_start;
    st->Stb.select_end = caret.select_end;
    st->CursorFollow = true;
    if (typed) {
        // Forgets the column remembered for moving up and down, so the next such move measures it
        // from the new caret.
        st->Stb.has_preferred_x = 0;
        st->CursorAnimReset();
    }
}

// Three outcomes: the state is already this editor's and is kept, another editor is active with it
// and the claim fails, or it is taken over and emptied. An active item that is not the state's
// editor does not block the claim.
bool ui_toolkit_editor_claim(ImGuiContext* g, std::uint32_t editor, bool* fresh) {
    if (fresh) *fresh = false;
    if (!g) return false;
    ImGuiInputTextState& st = g->InputTextState;
    if (st.ID == editor) return true;
    if (g->ActiveId != 0 && g->ActiveId == st.ID) return false;
    if (fresh) *fresh = true;
    st.ID = editor;
    // Even an empty text needs its terminating zero, hence a size of 1.
    st.TextW.resize(1);
    st.TextW[0] = 0;
    st.CurLenW = st.CurLenA = 0;
    st.TextAIsValid = false;
    st.ScrollX = 0;
    st.Stb = ImStb::STB_TexteditState{};
    // Redo records fill their arrays from the end downwards, so an empty redo list points at the
    // end. The zeros from the line above would read as a full one.
    st.Stb.undostate.redo_point = STB_TEXTEDIT_UNDOSTATECOUNT;
    st.Stb.undostate.redo_char_point = STB_TEXTEDIT_UNDOCHARCOUNT;
    st.Stb.single_line = 1;
    return true;
}

std::size_t ui_toolkit_editor_length(ImGuiContext* g, std::uint32_t editor) {
    const ImGuiInputTextState* st = editor_state(g, editor);
    return st ? static_cast<std::size_t>(std::max(0, st->CurLenW)) : 0;
}

// Replaces the wide text and the UTF-8 copy together so that they agree; caret, selection and undo
// records are not touched.
void ui_toolkit_editor_text_set(ImGuiContext* g, std::uint32_t editor, std::string_view text) {
    ImGuiInputTextState* st = editor_state(g, editor);
    if (!st) return;
    // Each character takes at least one byte of UTF-8, so the byte count plus a terminator is
    // always room enough. "né" has 3 bytes, giving room for 4, a CurLenW of 2 and a CurLenA of 3.
    st->TextW.resize(static_cast<int>(text.size()) + 1);
    const char* end = nullptr;
    st->CurLenW = ImTextStrFromUtf8(st->TextW.Data, st->TextW.Size, text.data(), text.data() + text.size(), &end);
    // Counts the bytes actually converted, since the conversion stops early at a zero character.
    st->CurLenA = static_cast<int>(end - text.data());
    st->TextA.resize(static_cast<int>(text.size()) + 1);
    std::memcpy(st->TextA.Data, text.data(), text.size());
    st->TextA[static_cast<int>(text.size())] = 0;
    st->TextAIsValid = true;
}

void ui_toolkit_editor_keep_caret(ImGuiContext* g, std::uint32_t editor) {
    // An editor that is already active is not about to be activated, and another's state holds no
    // caret worth keeping. The flag is added to those already set.
    if (g && g->ActiveId != editor && g->InputTextState.ID == editor)
        g->NavActivateFlags |= ImGuiActivateFlags_TryToPreserveState;
}

}  // namespace zelto
