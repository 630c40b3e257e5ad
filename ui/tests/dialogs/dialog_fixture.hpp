#pragma once
// Whole frames with the accessibility tree on, so a test can press a dialog's widgets by their labels.
#include <optional>
#include <string_view>

#include "fixtures/frame_fixture.hpp"
#include "zelto/ui/a11y/node.hpp"

namespace zelto::shell::test {

struct DialogFrames : FrameFixture {
    void SetUp() override {
        FrameFixture::SetUp();
        a11y = true;
        started();
    }
    // The widget of that label, inside the named toolkit window when one is given (panels may
    // hold widgets of the same label).
    const A11yNode* node(std::string_view label, const char* window = nullptr) {
        const ImGuiWindow* w = window ? ImGui::FindWindowByName(window) : nullptr;
        if (window && !w) return nullptr;
        for (const auto& [id, n] : ctx.current().a11y->nodes) {
            // Fields are named by their hints, which a button's label may share: a press is for the button.
            if (n.label != label || !n.bounds || n.role == A11yRole::TextInput) continue;
            if (w && !(n.bounds->x0 >= w->Pos.x && n.bounds->x1 <= w->Pos.x + w->Size.x && n.bounds->y0 >= w->Pos.y &&
                       n.bounds->y1 <= w->Pos.y + w->Size.y))
                continue;
            return &n;
        }
        return nullptr;
    }
    // Two frames lay a new dialog out, then a click in the middle of the labelled widget; false when
    // no such widget is shown.
    bool press(std::string_view label, const char* window = nullptr) {
        frame();
        frame();
        const A11yNode* n = node(label, window);
        if (!n || !n->bounds) return false;
        const A11yBounds b = *n->bounds;
        click({static_cast<float>((b.x0 + b.x1) / 2), static_cast<float>((b.y0 + b.y1) / 2)});
        return true;
    }
    void escape() { frame(std::nullopt, false, {zelto::test::key("Escape")}); }
};

}  // namespace zelto::shell::test
