// Drag-reorder lists: targets, reversed lists, cancel, ghost labels and the frames of a drag.
#include <gtest/gtest.h>

#include "fixtures/widget_fixture.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/widgets/drag_list.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

DragList three(std::size_t dragging, bool reversed) {
    DragList l;
    l.dragging = dragging;
    l.reversed = reversed;
    for (std::size_t i = 0; i < 3; ++i) l.rows.push_back({i, {0, 20.0f * static_cast<float>(i), 200, 20.0f * static_cast<float>(i + 1)}});
    return l;
}

TEST(DragListTarget, Table) {
    struct Case {
        std::size_t dragging;
        bool reversed;
        UiVec2 pointer;
        std::optional<std::size_t> to;
        std::optional<float> line;
    };
    const Case cases[] = {
        {0, false, {50, 5}, std::nullopt, std::nullopt},   // over itself
        {0, false, {50, 15}, std::nullopt, std::nullopt},  // just below itself
        {0, false, {50, 55}, 2, 60.0f},                    // below the last row
        {2, false, {50, 2}, 0, 0.0f},                      // above the first
        {0, false, {50, 35}, 1, 40.0f},
        {0, true, {50, 55}, 0, 60.0f},                     // mirrored: display 2 is index 0
        {0, false, {300, 55}, std::nullopt, std::nullopt},  // far to the side
        {0, false, {50, 75}, std::nullopt, std::nullopt},   // below the list by more than half a row
        {5, false, {50, 55}, std::nullopt, std::nullopt},   // dragged row not among the rows
    };
    for (const Case& c : cases) {
        const DragListTarget t = ui_drag_list_target(three(c.dragging, c.reversed), c.pointer);
        EXPECT_EQ(t.to, c.to) << c.pointer.y;
        EXPECT_EQ(t.line_y, c.line) << c.pointer.y;
        if (t.line_y) {
            EXPECT_FLOAT_EQ(t.line_x0, 16);
            EXPECT_FLOAT_EQ(t.line_x1, 184);
        }
    }
}

struct ListFrame {
    WidgetHarness h;
    std::optional<DragMove> move;
    std::optional<std::string> ghost;
    bool reversed = false;
    void draw() {
        h.frame([&] {
            DragList l = ui_drag_list_begin_id(h.ctx, ui_id("styles"), reversed);
            const char* names[] = {"Brand/Primary/Blue", "Brand/Red", "Green"};
            for (std::size_t i = 0; i < 3; ++i) {
                const UiRect row{8, 8 + 24.0f * static_cast<float>(i), 208, 32 + 24.0f * static_cast<float>(i)};
                ui_drag_row_grip_style(l, h.ctx, i, row, names[i]);
            }
            ghost = l.ghost_label;
            move = ui_drag_list_finish(std::move(l), h.ctx);
        });
    }
    // Presses on the first row's grip and drags it past the third row, a frame each.
    void grip_and_drag_down() {
        draw();
        h.move(14, 20);
        h.press();
        draw();
        h.move(14, 75);
        draw();
    }
};

TEST(DragListFrames, DragByTheGripAndRelease) {
    ListFrame f;
    f.grip_and_drag_down();
    EXPECT_EQ(f.ghost, "Blue");
    EXPECT_FALSE(f.move);
    f.h.release();
    f.draw();
    EXPECT_EQ(f.move, (DragMove{0, 2}));
    f.draw();
    EXPECT_FALSE(f.move);
    EXPECT_FALSE(f.ghost);
}

TEST(DragListFrames, EscapeCancels) {
    ListFrame f;
    f.grip_and_drag_down();
    f.h.key_press("Escape", ImGuiKey_Escape);
    f.draw();
    EXPECT_FALSE(f.ghost);
    f.h.release();
    f.draw();
    EXPECT_FALSE(f.move);
}

TEST(DragListFrames, PageRowsDragThemselves) {
    WidgetHarness h;
    std::optional<DragMove> move;
    std::optional<std::string> ghost;
    auto body = [&] {
        DragList l = ui_drag_list_begin(h.ctx, "pages");
        for (std::size_t i = 0; i < 3; ++i) {
            UiResult r;
            r.rect = {8, 8 + 24.0f * static_cast<float>(i), 208, 32 + 24.0f * static_cast<float>(i)};
            // Rows report a drag start on their own; here the second row starts one on the second frame.
            r.drag_started = i == 1 && ImGui::GetFrameCount() == 3;
            ui_drag_row_page(l, h.ctx, r, i, r.rect, i == 1, "Page");
        }
        ghost = l.ghost_label;
        move = ui_drag_list_finish(std::move(l), h.ctx);
    };
    h.frame(body);
    h.move(50, 40);
    h.press();
    h.frame(body);
    EXPECT_EQ(ghost, "Divider");
    h.move(50, 2);
    h.frame(body);
    h.release();
    h.frame(body);
    EXPECT_EQ(move, (DragMove{1, 0}));
}

}  // namespace
}  // namespace zelto
