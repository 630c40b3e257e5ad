/*
 * Prepares a document and pointer helpers for tests that drive the popup. SetUp creates the
 * rectangle before pointing the popup at its fill 0, then runs frames until the layout has
 * settled. Tests locate a widget by id with widget() or by shown text with node_named(), and pass
 * a point inside it to press(), drag_to() and release(), which run the frames themselves. fill(),
 * depth() and newest() then read the outcome from the document and the undo history.
 */
#pragma once
// The colour popup open on a red rectangle's fill, driven in whole frames.
#include <gtest/gtest.h>

#include "fixtures/a11y_find.hpp"
#include "fixtures/frame_fixture.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "colorpicker/popup.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/color_target.hpp"

namespace zelto::shell::test {

using zelto::test::button;
using zelto::test::moved;

struct ColorPopupFrames : test::FrameFixture {
    NodeId rect = 0;
    // Switched on before any frame runs, because node_named() searches the accessibility tree.
    ColorPopupFrames() { a11y = true; }
    void SetUp() override {
        FrameFixture::SetUp();
        rect = add(RectangleKind{}, 10, 10, 50, 50);
        doc_node_mut(doc_mut(tab()), rect).value()->set_fills({doc_solid_paint({1, 0, 0, 1})});
        tab().selection = {rect};
        started();
        ui.main_window.pickers.color_popup = color_target::NodePaint{{rect}, 0, true};
        // The window takes its height over its first frames.
        for (int i = 0; i < 3; ++i) frame();
    }
    UiRect widget(UiId id) {
        auto w = ui_widget_info(ctx, id);
        EXPECT_TRUE(w.has_value()) << "no widget drawn under the id";
        return w ? w->rect : UiRect{};
    }
    static UiVec2 mid(UiRect r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }
    // Refers into the document, so copy the paint to compare it across an edit.
    const Paint& fill() { return doc_node(*tab().document, rect)->fills().at(0); }
    std::size_t depth() { return engine_undo_depths(ui.engine, window_tab_id(ui, 0)).first; }
    std::string newest() { return engine_undo_labels(ui.engine, window_tab_id(ui, 0), 1).at(0); }
    // The pointer first moves there with the button up, so the widget is hovered before it is
    // pressed.
    void press(UiVec2 at) {
        frame(at, false, {moved(at)});
        frame(at, true, {button(UiButton::primary, true, at)});
    }
    void drag_to(UiVec2 at) { frame(at, true, {moved(at)}); }
    void release(UiVec2 at) {
        frame(at, false, {button(UiButton::primary, false, at)});
        frame();
    }
    // The accessibility node of a widget in the popup (or its menus, which open beside it) shown with
    // this name or value (a drop-down shows its value).
    const A11yNode* node_named(std::string_view text) {
        // Searches only the popup's own column, 240 wide in a window of 1600, so equal text
        // elsewhere in the window is not picked up.
        const float x0 = ui_color_popup_origin(1600, 240).x;
        return a11y_in_column(ctx, text, x0 - 1, x0 + 240);
    }
    UiVec2 named(std::string_view text) {
        const A11yNode* n = node_named(text);
        const std::optional<UiRect> b = n ? a11y_node_bounds(*n) : std::nullopt;
        if (!b) {
            // Marks the test as failed but lets it run on, with the click landing at the origin.
            ADD_FAILURE() << "no widget named " << text;
            return {};
        }
        return mid(*b);
    }
    void click_named(std::string_view text) {
        click_at(named(text));
        frame();
    }
    void set_fill(Paint p) {
        doc_node_mut(doc_mut(tab()), rect).value()->set_fills({std::move(p)});
        frame();
        frame();
    }
    void click_at(UiVec2 at) {
        press(at);
        release(at);
    }
};

}  // namespace zelto::shell::test
