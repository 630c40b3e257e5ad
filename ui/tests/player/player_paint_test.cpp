/*
 * Checks how a transition's opacity and offset become a vertex colour and a screen rectangle, then
 * paints into a headless ImGui window and reads the vertex buffer back. Nothing is rendered, so
 * the texture handle can be an arbitrary number.
 */
#include "player/paint.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "fixtures/imgui_fixture.hpp"

namespace zelto::shell {
namespace {

TEST(PlayerPaint, AlphaAndPlacement) {
    const struct {
        float opacity;
        std::uint8_t want;
    } cases[] = {{1, 255}, {0.5f, 128}, {1.5f, 255}, {-0.2f, 0}, {0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(present_image_alpha(c.opacity), c.want) << c.opacity;
    TransitionImage image;
    image.placed = {10, 20, 110, 70};
    image.reference = {0, 0, 300, 200};
    image.offset_x = -1;
    image.offset_y = 0.5f;
    // The offset counts in sizes of the reference rectangle: -1 * 300 takes x from 10 to -290, and
    // 0.5 * 200 takes y from 20 to 120.
    EXPECT_EQ(present_transition_image_rect(image), (PresentRect{-290, 120, -190, 170}));  // moved, same size
}

TEST(PlayerPaint, OutgoingSkipsInvisibleIncomingAlwaysPaints) {
    zelto::test::HeadlessToolkit tk;
    tk.begin();
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    const int before = painter.VtxBuffer.Size;
    TransitionImage image;
    image.texture = reinterpret_cast<void*>(7);
    image.placed = {0, 0, 40, 30};
    image.opacity = 0;
    present_paint_outgoing(painter, image);
    EXPECT_EQ(painter.VtxBuffer.Size, before);
    present_paint_incoming(painter, image);  // a fully transparent image still goes in
    ASSERT_EQ(painter.VtxBuffer.Size, before + 4);
    EXPECT_EQ(painter.VtxBuffer[before].col, IM_COL32(0, 0, 0, 0));
    image.opacity = 0.5f;
    present_paint_outgoing(painter, image);
    ASSERT_EQ(painter.VtxBuffer.Size, before + 8);
    // Opacity scales the colour channels as well as alpha, as premultiplied blending needs: 0.5 *
    // 255 = 127.5, rounded to 128.
    for (int i = before + 4; i < before + 8; ++i) EXPECT_EQ(painter.VtxBuffer[i].col, IM_COL32(128, 128, 128, 128));
    EXPECT_EQ(painter.VtxBuffer[before + 6].pos.x, 40);
    tk.end();
}

}  // namespace
}  // namespace zelto::shell
