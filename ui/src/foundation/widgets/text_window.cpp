#include "widgets/text_window.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "widgets/text_edit.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/i18n/bidi.hpp"

// The window writes the toolkit's own editor state (its text, cursor and undo record), which the
// toolkit keeps private and changes between versions: a new version is read against this code first.
static_assert(IMGUI_VERSION_NUM == 18600, "the long-text window writes the toolkit's private editor state");

namespace zelto::widget {
namespace {

UiId window_id(ImGuiID iid) { return ui_id("text_window", iid); }

std::optional<TextWindow> load(UiContext& ctx, ImGuiID iid) {
    if (const TextWindow* w = ctx.store().find<TextWindow>(window_id(iid))) return *w;
    return std::nullopt;
}

void save(UiContext& ctx, ImGuiID iid, TextWindow w) {
    ctx.store().set<TextWindow>(window_id(iid), std::move(w));
}

void forget(UiContext& ctx, ImGuiID iid) {
    ctx.store().remove<TextWindow>(window_id(iid));
}

// The byte offset `n` characters after `from`, decoding as the editor does.
std::size_t chars_forward(std::string_view s, std::size_t from, int n) {
    const char* p = s.data() + std::min(from, s.size());
    const char* end = s.data() + s.size();
    for (; n > 0 && p < end; --n) {
        unsigned int c = 0;
        const int k = ImTextCharFromUtf8(&c, p, end);
        p += k > 0 ? k : 1;
    }
    return static_cast<std::size_t>(p - s.data());
}

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t chars_back(std::string_view s, std::size_t from, int n) {
    std::size_t p = std::min(from, s.size());
    for (; n > 0 && p > 0; --n) {
        --p;
        for (int k = 0; k < 3 && p > 0 && continuation(s[p]); ++k) --p;
    }
    return p;
}

int count_chars(std::string_view s, std::size_t a, std::size_t b) {
    if (b <= a) return 0;
    return ImTextCountCharsFromUtf8(s.data() + a, s.data() + b);
}

// Width of s[a, b) as the editor measures it in the current font.
float width_of(std::string_view s, std::size_t a, std::size_t b) {
    ImGuiContext& g = *GImGui;
    const float scale = g.FontSize / g.Font->FontSize;
    float w = 0;
    const char* p = s.data() + a;
    const char* end = s.data() + b;
    while (p < end) {
        unsigned int c = 0;
        const int k = ImTextCharFromUtf8(&c, p, end);
        p += k > 0 ? k : 1;
        w += g.Font->GetCharAdvance(static_cast<ImWchar>(c)) * scale;
    }
    return w;
}

void flush_undo(ImStb::StbUndoState& u) {
    u.undo_point = 0;
    u.undo_char_point = 0;
    u.redo_point = STB_TEXTEDIT_UNDOSTATECOUNT;
    u.redo_char_point = STB_TEXTEDIT_UNDOCHARCOUNT;
}

// Undo steps count positions in the editor's text, so they move with its start. Undo itself only runs
// over the whole text; there, a step that no longer falls inside it is dropped with all older ones
// rather than landing on the wrong characters.
void shift_undo(ImStb::StbUndoState& u, int delta, std::optional<int> len = std::nullopt) {
    auto inside = [&](const ImStb::StbUndoRecord& r) {
        return !len || (r.where >= 0 && r.where <= *len && r.where + r.delete_length <= *len);
    };
    bool ok = true;
    for (int i = 0; i < u.undo_point; ++i) {
        u.undo_rec[i].where += delta;
        ok = ok && inside(u.undo_rec[i]);
    }
    if (!ok) {
        u.undo_point = 0;
        u.undo_char_point = 0;
    }
    ok = true;
    for (int i = u.redo_point; i < STB_TEXTEDIT_UNDOSTATECOUNT; ++i) {
        u.undo_rec[i].where += delta;
        ok = ok && inside(u.undo_rec[i]);
    }
    if (!ok) {
        u.redo_point = STB_TEXTEDIT_UNDOSTATECOUNT;
        u.redo_char_point = STB_TEXTEDIT_UNDOCHARCOUNT;
    }
}

// The editor's text becomes `view`, with the caret and the selection's other end at these characters.
void load_text(ImGuiInputTextState& st, std::string_view view, int cursor, int anchor) {
    st.TextW.resize(static_cast<int>(view.size()) + 1);
    st.CurLenW = ImTextStrFromUtf8(st.TextW.Data, st.TextW.Size, view.data(), view.data() + view.size());
    st.CurLenA = ImTextCountUtf8BytesFromStr(st.TextW.Data, st.TextW.Data + st.CurLenW);
    st.TextA.resize(st.TextW.Size * 4 + 1);
    ImTextStrToUtf8(st.TextA.Data, st.TextA.Size, st.TextW.Data, nullptr);
    st.TextAIsValid = true;
    st.Stb.cursor = std::clamp(cursor, 0, st.CurLenW);
    st.Stb.select_start = std::clamp(anchor, 0, st.CurLenW);
    st.Stb.select_end = st.Stb.cursor;
    st.Stb.has_preferred_x = 0;
}

struct Sel {
    std::size_t cursor = 0, anchor = 0;  // byte offsets in the whole text
};

// The editor's caret and selection in the whole text, the editor holding `f`'s part of it.
Sel read_sel(const ImGuiInputTextState& st, std::string_view text, const TextWindow& f) {
    const std::string_view w = text.substr(f.byte0, f.byte1 - f.byte0);
    const int cur = st.Stb.cursor;
    int anc = cur;
    if (st.Stb.select_start != st.Stb.select_end) anc = cur == st.Stb.select_end ? st.Stb.select_start : st.Stb.select_end;
    Sel s{f.byte0 + chars_forward(w, 0, cur), f.byte0 + chars_forward(w, 0, anc)};
    if (f.far_anchor && anc != cur && anc == (*f.far_anchor < f.byte0 ? 0 : st.CurLenW)) s.anchor = *f.far_anchor;
    return s;
}

TextWindow whole_of(const std::string& text) {
    TextWindow w;
    w.byte1 = text.size();
    return w;
}

// The editor goes over to a window around the caret; `from` is what it holds now.
TextWindow rewindow(ImGuiInputTextState& st, const std::string& text, Sel s, const TextWindow& from) {
    TextWindow n;
    n.byte0 = chars_back(text, s.cursor, kWindowMargin);
    n.byte1 = chars_forward(text, s.cursor, kWindowMargin);
    n.char0 = n.byte0 >= from.byte0 ? from.char0 + count_chars(text, from.byte0, n.byte0)
                                    : from.char0 - count_chars(text, n.byte0, from.byte0);
    const std::string_view all(text);
    n.rtl_outside = ui_text_needs_rtl(all.substr(0, n.byte0)) || ui_text_needs_rtl(all.substr(n.byte1));
    n.shown = text.substr(n.byte0, n.byte1 - n.byte0);
    n.total = text.size();
    n.active = true;
    const int cursor = count_chars(text, n.byte0, s.cursor);
    int anchor = 0;
    if (s.anchor < n.byte0 || s.anchor > n.byte1) {
        n.far_anchor = s.anchor;
        anchor = s.anchor < n.byte0 ? 0 : count_chars(text, n.byte0, n.byte1);
    } else {
        anchor = count_chars(text, n.byte0, s.anchor);
    }
    st.ScrollX -= n.byte0 >= from.byte0 ? width_of(text, from.byte0, n.byte0) : -width_of(text, n.byte0, from.byte0);
    load_text(st, n.shown, cursor, anchor);
    shift_undo(st.Stb.undostate, from.char0 - n.char0);
    if (st.ScrollX < 0 || st.ScrollX > width_of(text, n.byte0, n.byte1)) {
        // What showed lies outside the new window (the caret jumped far): the view follows the caret.
        st.ScrollX = 0;
        st.CursorFollow = true;
    }
    n.after_cursor = st.Stb.cursor;
    n.after_start = st.Stb.select_start;
    n.after_end = st.Stb.select_end;
    return n;
}

// The editor goes over to the whole text.
void to_whole(ImGuiInputTextState& st, const std::string& text, const TextWindow& from) {
    const Sel s = read_sel(st, text, from);
    st.ScrollX += width_of(text, 0, from.byte0);
    load_text(st, text, count_chars(text, 0, s.cursor), count_chars(text, 0, s.anchor));
    shift_undo(st.Stb.undostate, from.char0, st.CurLenW);
}

bool window_valid(const TextWindow& w, const std::string& text) {
    return w.active && text.size() == w.total && w.byte1 <= text.size() &&
           std::string_view(text).substr(w.byte0, w.byte1 - w.byte0) == w.shown;
}

// Keys and clicks whose effect can reach past the window are given one frame over the whole text.
bool reaches_past_window(const ImGuiIO& io, bool far_anchor) {
    auto pressed = [](ImGuiKey k) { return ImGui::IsKeyPressedMap(k, true); };
    if (pressed(ImGuiKey_Home) || pressed(ImGuiKey_End) || pressed(ImGuiKey_Escape)) return true;
    const bool mods = io.KeyCtrl || io.KeyAlt || io.KeySuper;
    if ((mods || io.KeyShift) && (pressed(ImGuiKey_Insert) || pressed(ImGuiKey_Delete))) return true;
    if (mods)
        for (ImGuiKey k : {ImGuiKey_LeftArrow, ImGuiKey_RightArrow, ImGuiKey_Backspace, ImGuiKey_A, ImGuiKey_C,
                           ImGuiKey_V, ImGuiKey_X, ImGuiKey_Y, ImGuiKey_Z})
            if (pressed(k)) return true;
    if (io.MouseClicked[0] && io.MouseClickedCount[0] >= 2) return true;
    // A selection running out of the window: any edit or caret move acts on all of it.
    if (far_anchor && (io.InputQueueCharacters.Size > 0 || pressed(ImGuiKey_LeftArrow) ||
                       pressed(ImGuiKey_RightArrow) || pressed(ImGuiKey_Backspace) || pressed(ImGuiKey_Delete)))
        return true;
    return false;
}

}  // namespace

bool text_window_wanted(const std::string& buffer, bool multiline) { return !multiline && buffer.size() > kWindowedBytes; }

bool text_window_needs_rtl(UiContext& ctx, ImGuiID iid, const std::string& buffer) {
    if (std::optional<TextWindow> w = load(ctx, iid); w && window_valid(*w, buffer))
        return w->rtl_outside || ui_text_needs_rtl(w->shown);
    return ui_text_needs_rtl(buffer);
}

void text_window_release(UiContext& ctx, ImGuiID iid, const std::string& buffer) {
    std::optional<TextWindow> w = load(ctx, iid);
    if (!w) return;
    forget(ctx, iid);
    ImGuiContext& g = *GImGui;
    if (!w->active || g.InputTextState.ID != iid) return;
    if (window_valid(*w, buffer)) {
        to_whole(g.InputTextState, buffer, *w);
    } else {
        // Changed from outside: the editor starts over on the caller's text.
        load_text(g.InputTextState, buffer, g.InputTextState.Stb.cursor, g.InputTextState.Stb.cursor);
        flush_undo(g.InputTextState.Stb.undostate);
    }
}

bool text_window_edit(UiContext& ctx, ImGuiID iid, std::string& buffer, const char* hint, float width,
                      ImGuiInputTextFlags flags) {
    ImGuiContext& g = *GImGui;
    const std::optional<TextWindow> saved = load(ctx, iid);
    const bool was_active = g.ActiveId == iid && g.InputTextState.ID == iid;
    ImGuiInputTextState& st = g.InputTextState;
    TextWindow frame;
    if (!was_active) {
        // Not being edited: the editor shows the text from its start.
        frame.byte1 = chars_forward(buffer, 0, 2 * kWindowMargin);
    } else if (saved && window_valid(*saved, buffer)) {
        frame = *saved;
        if (st.Stb.cursor != frame.after_cursor || st.Stb.select_start != frame.after_start ||
            st.Stb.select_end != frame.after_end) {
            // Select-all or caret-to-end asked of the editor since it ran: meant for the whole text.
            const bool at_end = st.Stb.cursor == st.CurLenW;
            const bool all = at_end && st.Stb.select_start == 0 && st.Stb.select_end == st.CurLenW;
            if (all || (at_end && st.Stb.select_start == st.Stb.select_end))
                frame = rewindow(st, buffer, {buffer.size(), all ? 0 : buffer.size()}, frame);
            else
                frame.far_anchor.reset();
        }
    } else if (saved && saved->active) {
        // The caller changed the text while it was edited: start over around the same caret.
        std::size_t at = std::min(saved->byte0 + chars_forward(saved->shown, 0, st.Stb.cursor), buffer.size());
        while (at > 0 && at < buffer.size() && continuation(buffer[at])) --at;
        TextWindow start;  // counted afresh from the text's start
        start.byte1 = buffer.size();
        flush_undo(st.Stb.undostate);
        frame = rewindow(st, buffer, {at, at}, start);
    } else {
        frame = whole_of(buffer);  // the editor still holds the whole text
    }

    const bool whole_frame = was_active && (reaches_past_window(g.IO, frame.far_anchor.has_value()) ||
                                            (frame.byte0 == 0 && frame.byte1 == buffer.size()));
    if (whole_frame && !(frame.byte0 == 0 && frame.byte1 == buffer.size() && !frame.far_anchor)) {
        to_whole(st, buffer, frame);
        frame = whole_of(buffer);
    }

    bool changed = false;
    const ImVec2 size(width, 0);
    if (whole_frame) {
        changed = ImGui::InputTextEx("##te", hint, buffer.data(), static_cast<int>(buffer.capacity()) + 1, size, flags,
                                     ui_text_buffer_resize, &buffer);
        frame.byte1 = buffer.size();
    } else {
        std::string win = buffer.substr(frame.byte0, frame.byte1 - frame.byte0);
        win.reserve(win.size() + 64);
        changed = ImGui::InputTextEx("##te", hint, win.data(), static_cast<int>(win.capacity()) + 1, size, flags,
                                     ui_text_buffer_resize, &win);
        if (changed) {
            const std::size_t old_end = frame.byte1;
            buffer.replace(frame.byte0, frame.byte1 - frame.byte0, win);
            frame.byte1 = frame.byte0 + win.size();
            if (frame.far_anchor && *frame.far_anchor >= old_end) *frame.far_anchor = *frame.far_anchor - old_end + frame.byte1;
        }
    }

    const bool now_active = g.ActiveId == iid && st.ID == iid;
    if (!now_active || buffer.size() <= kWindowedBytes) {
        // Done, or short enough now for the editor to hold whole.
        if (now_active && !whole_frame) to_whole(st, buffer, frame);
        forget(ctx, iid);
        return changed;
    }
    Sel s = read_sel(st, buffer, frame);
    if (!was_active) {
        // Escape gives back the whole text; undo steps kept from an earlier edit counted another window.
        st.InitialTextA.resize(static_cast<int>(buffer.size()) + 1);
        std::memcpy(st.InitialTextA.Data, buffer.c_str(), buffer.size() + 1);
        flush_undo(st.Stb.undostate);
        if (st.CurLenW > 0 && st.Stb.select_start == 0 && st.Stb.select_end == st.CurLenW && st.Stb.cursor == st.CurLenW)
            s = {buffer.size(), 0};  // activated with everything selected
    }
    const int cw = st.Stb.cursor;
    const bool near_edge = (cw < kWindowMargin / 4 && frame.byte0 > 0) ||
                           (st.CurLenW - cw < kWindowMargin / 4 && frame.byte1 < buffer.size());
    if (whole_frame || !was_active || near_edge || st.CurLenW > 4 * kWindowMargin) {
        frame = rewindow(st, buffer, s, frame);
    } else {
        frame.shown = buffer.substr(frame.byte0, frame.byte1 - frame.byte0);
        frame.total = buffer.size();
        frame.active = true;
        frame.after_cursor = st.Stb.cursor;
        frame.after_start = st.Stb.select_start;
        frame.after_end = st.Stb.select_end;
    }
    save(ctx, iid, std::move(frame));
    return changed;
}

}  // namespace zelto::widget
