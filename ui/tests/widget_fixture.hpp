#pragma once
// Drives the headless toolkit and the host context together: pointer, keys and typed text reach both,
// and each frame runs a body inside one full-window toolkit window.
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "imgui_fixture.hpp"
#include "ui_events.hpp"
#include "zelto/ui/context.hpp"
#include "zelto/ui/input.hpp"

namespace zelto::test {

class WidgetHarness {
public:
    WidgetHarness() {
        ctx.set_imgui(toolkit.context());
        ImGuiIO& io = ImGui::GetIO();
        const int keys[] = {ImGuiKey_Enter, ImGuiKey_Escape, ImGuiKey_Backspace, ImGuiKey_UpArrow, ImGuiKey_DownArrow,
                            ImGuiKey_Tab, ImGuiKey_Space, ImGuiKey_A, ImGuiKey_LeftArrow, ImGuiKey_RightArrow};
        for (int k : keys) io.KeyMap[k] = k;
        ui_window_state_set(ctx, 1, false, false, true, {0, 0, 800, 600}, 1);
        ctx.set_current_window(1);
        frame([] {});  // the toolkit knows its window from the second frame on
    }

    void move(float x, float y) {
        pointer_ = {x, y};
        ui_push_event(ctx, 1, moved(pointer_));
    }
    void press(UiButton b = UiButton::primary) {
        press_at_ = pointer_;
        UiEvent e = button(b, true, pointer_);
        e.mods = held;
        ui_push_event(ctx, 1, e);
        down_[static_cast<int>(b)] = true;
    }
    void release(UiButton b = UiButton::primary) {
        const float dx = pointer_.x - press_at_.x, dy = pointer_.y - press_at_.y;
        UiEvent e = button(b, false, pointer_, dx * dx + dy * dy <= 36 ? 1 : 0);
        e.mods = held;
        ui_push_event(ctx, 1, e);
        down_[static_cast<int>(b)] = false;
    }
    // A press in one frame and the release in the next, at (x, y).
    template <class F>
    void click(float x, float y, F&& body, UiButton b = UiButton::primary) {
        move(x, y);
        press(b);
        frame(body);
        release(b);
        frame(body);
    }
    // A key press (and the toolkit's key down for this one frame).
    void key_press(std::string name, int toolkit_key, UiMods m = {}) {
        UiEvent e = key(std::move(name), m);
        e.toolkit_key = toolkit_key;
        ui_push_event(ctx, 1, e);
        if (toolkit_key >= 0) keys_.push_back(toolkit_key);
        mods_ = m;
    }
    void type(const std::u32string& s) {
        std::string utf8;
        for (char32_t c : s) {
            char buf[5] = {};
            ImTextCharToUtf8(buf, static_cast<unsigned int>(c));
            utf8 += buf;
            chars_.push_back(static_cast<unsigned int>(c));
        }
        UiEvent e;
        e.kind = UiEventKind::text;
        e.text = utf8;
        ui_push_event(ctx, 1, e);
    }

    template <class F>
    ImDrawData* frame(F&& body) {
        time_ += 1.0 / 60;
        ui_frame_begin(ctx, 1, time_, a11y);
        ctx.set_current_window(1);
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(pointer_.x, pointer_.y);
        for (int i = 0; i < 3; ++i) io.MouseDown[i] = down_[i];
        for (int k : keys_) io.KeysDown[k] = true;
        io.KeyShift = mods_.shift || held.shift;
        io.KeyAlt = mods_.alt || held.alt;
        io.KeyCtrl = mods_.ctrl || held.ctrl;
        for (unsigned c : chars_) io.AddInputCharacter(c);
        chars_.clear();
        toolkit.begin();
        body();
        ImDrawData* d = toolkit.end();
        for (int k : keys_) io.KeysDown[k] = false;
        keys_.clear();
        mods_ = {};
        return d;
    }

    HeadlessToolkit toolkit;
    UiContext ctx;
    bool a11y = false;
    UiMods held;  // modifiers held with the pointer events

private:
    UiVec2 pointer_{-100, -100};
    UiVec2 press_at_;
    bool down_[5] = {};
    std::vector<int> keys_;
    std::vector<unsigned> chars_;
    UiMods mods_;
    double time_ = 0;
};

// Whether any vertex of the frame carries the toolkit colour (straight alpha).
inline bool draws_color(const ImDrawData* d, ImU32 c) {
    for (int i = 0; i < d->CmdListsCount; ++i)
        for (const ImDrawVert& v : d->CmdLists[i]->VtxBuffer)
            if (v.col == c) return true;
    return false;
}
inline int vertex_count(const ImDrawData* d) {
    int n = 0;
    for (int i = 0; i < d->CmdListsCount; ++i) n += d->CmdLists[i]->VtxBuffer.Size;
    return n;
}

}  // namespace zelto::test
