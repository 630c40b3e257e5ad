#pragma once
// Whole frames with the accessibility tree on, so a test can press a dialog's widgets by their labels.
#include <optional>
#include <string_view>

#include "fixtures/a11y_find.hpp"
#include "fixtures/frame_fixture.hpp"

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
        return a11y_pressable(ctx, label, window);
    }
    // Two frames lay a new dialog out, then a click in the middle of the labelled widget; false when
    // no such widget is shown.
    bool press(std::string_view label, const char* window = nullptr) {
        frame();
        frame();
        const A11yNode* n = node(label, window);
        const std::optional<UiRect> b = n ? a11y_node_bounds(*n) : std::nullopt;
        if (!b) return false;
        click({(b->x0 + b->x1) / 2, (b->y0 + b->y1) / 2});
        return true;
    }
    void escape() { frame(std::nullopt, false, {zelto::test::key("Escape")}); }
};

}  // namespace zelto::shell::test
