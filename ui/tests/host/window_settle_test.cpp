// Whether the toolkit's windows need another frame after this one: a new auto-sized window while it is
// measured, one whose rows changed until it is drawn at their size, and never for good for a window
// whose size is forced every frame.
#include <gtest/gtest.h>

#include <imgui.h>

#include "fixtures/imgui_fixture.hpp"
#include "zelto/ui/host/window_settle.hpp"

namespace zelto {
namespace {

// One frame with an auto-sized window of `rows` rows (its size forced too with `forced`); whether the
// windows ask for another frame after it.
bool frame_with_rows(test::HeadlessToolkit& toolkit, int rows, bool forced = false) {
    toolkit.begin();
    ImGui::End();
    if (forced) ImGui::SetNextWindowSize(ImVec2(50, 50));
    ImGui::Begin("auto", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    for (int i = 0; i < rows; ++i) ImGui::Dummy(ImVec2(120, 20));
    ImGui::End();
    ImGui::Begin("test");
    (void)toolkit.end();
    return ui_toolkit_windows_settling();
}

TEST(WindowSettle, AWindowWhoseRowsChangedGetsTheFrameThatDrawsItAtTheirSize) {
    test::HeadlessToolkit toolkit;
    // New: measured over its first frames, then still.
    int first = 0;
    while (frame_with_rows(toolkit, 1) && first < 10) ++first;
    EXPECT_GE(first, 1) << "a new window's measuring frame asked for none after it";
    EXPECT_LT(first, 10) << "a still window kept asking for frames";
    EXPECT_FALSE(frame_with_rows(toolkit, 1));
    // Four rows more: the frame that adds them shows the old size, the next one the new.
    EXPECT_TRUE(frame_with_rows(toolkit, 5)) << "drawn at the old size with no frame to follow";
    EXPECT_FALSE(frame_with_rows(toolkit, 5)) << "drawn at its rows' size, it still asks";
    EXPECT_TRUE(frame_with_rows(toolkit, 2));
    EXPECT_FALSE(frame_with_rows(toolkit, 2));
}

TEST(WindowSettle, AWindowWhoseSizeIsForcedAsksForAFewFramesOnly) {
    test::HeadlessToolkit toolkit;
    int asked = 0;
    for (int i = 0; i < 20; ++i) asked += frame_with_rows(toolkit, 5, true) ? 1 : 0;
    EXPECT_GE(asked, 1);
    EXPECT_LE(asked, 5) << "a window that never fits kept the frames coming";
    EXPECT_FALSE(frame_with_rows(toolkit, 5, true));
}

}  // namespace
}  // namespace zelto
