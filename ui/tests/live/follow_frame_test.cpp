// While the user follows a peer the canvas is framed in that peer's colour with a tag naming them at its
// top; nothing of it once following stops, the peer leaves or nobody else is in the session.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/draw_list.hpp"
#include "fixtures/frame_fixture.hpp"
#include "fixtures/live_session.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

constexpr UiColor kFollowYellow{0xFF, 0xF5, 0x9D, 255};  // weighted luminance about 238: dark text
constexpr UiColor kFollowBlue{0x0D, 0x99, 0xFF, 255};    // about 123: white text
constexpr UiColor kFollowDark{0x1E, 0x1E, 0x1E, 255};
constexpr UiColor kFollowWhite{255, 255, 255, 255};

struct FollowFrames : test::FrameFixture {
    void SetUp() override {
        FrameFixture::SetUp();
        LiveSession s = test::live_session_on(1, tab().id);
        s.peers[7] = LivePeer{7, "Bo", "#FFF59D"};
        s.peers[9] = LivePeer{9, "Bartholomew", "#0D99FF"};
        s.peers[11] = LivePeer{11, "Cy", "teal"};
        engine_live(ui.engine).sessions[1] = std::move(s);
        started();
    }
    LiveSession& session() { return engine_live(ui.engine).sessions.at(1); }
    UiRect canvas() const { return ui.main_window.canvas.canvas_rect; }
    // The box around every vertex of this colour the frame drew over the canvas, none when there is none.
    static std::optional<UiRect> box_of(UiColor colour, UiRect in) {
        const ImU32 c = ui_color_to_toolkit(colour);
        std::optional<UiRect> box;
        for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
            if (!w->Active) continue;
            for (const ImDrawVert& v : w->DrawList->VtxBuffer) {
                if (v.col != c || v.pos.x < in.x0 || v.pos.x > in.x1 || v.pos.y < in.y0 || v.pos.y > in.y1) continue;
                zelto::test::grow_bounds(box, v.pos);
            }
        }
        return box;
    }
    // Below the frame's top stroke and inside its side strokes: only the tag is drawn there.
    UiRect tag_area() const {
        const UiRect c = canvas();
        return {c.x0 + 5, c.y0 + 5, c.x1 - 5, c.y0 + 60};
    }
};

TEST_F(FollowFrames, TheCanvasIsFramedAndTaggedInTheFollowedPeersColourWithTextThatContrasts) {
    struct Case {
        std::uint32_t client;
        UiColor colour;
        UiColor text;
        UiColor not_text;
    };
    const Case cases[] = {
        {7, kFollowYellow, kFollowDark, kFollowWhite},
        {9, kFollowBlue, kFollowWhite, kFollowDark},
        {11, kFollowBlue, kFollowWhite, kFollowDark},  // a colour that does not parse is drawn blue
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.client);
        session().follow = k.client;
        frame();
        frame();
        ASSERT_EQ(session().follow, k.client) << "nothing here ends following";
        const UiRect c = canvas();
        const std::optional<UiRect> all = box_of(k.colour, c);
        ASSERT_TRUE(all) << "nothing drawn in the peer's colour";
        // The frame: the canvas shrunk by 1, its 2-pt stroke inside that.
        EXPECT_NEAR(all->x0, c.x0 + 1, 1.0f);
        EXPECT_NEAR(all->y0, c.y0 + 1, 1.0f);
        EXPECT_NEAR(all->x1, c.x1 - 1, 1.0f);
        EXPECT_NEAR(all->y1, c.y1 - 1, 1.0f);
        // The tag: centred on the canvas, hanging from 2 below its top.
        const std::optional<UiRect> tag = box_of(k.colour, tag_area());
        ASSERT_TRUE(tag) << "no tag";
        EXPECT_NEAR((tag->x0 + tag->x1) / 2, (c.x0 + c.x1) / 2, 1.0f);
        EXPECT_GT(tag->x1 - tag->x0, 40.0f);
        EXPECT_LT(tag->x1 - tag->x0, (c.x1 - c.x0) / 2) << "the tag is a tag, not a band";
        EXPECT_LT(tag->y1 - c.y0, 40.0f);
        // Its text sits inside it in the contrasting colour, and never in the other one.
        const UiRect inside{tag->x0, c.y0 + 2, tag->x1, tag->y1};
        const std::optional<UiRect> text = box_of(k.text, inside);
        ASSERT_TRUE(text) << "no tag text";
        EXPECT_GE(text->x0, tag->x0 + 7);
        EXPECT_LE(text->x1, tag->x1 - 7);
        EXPECT_FALSE(box_of(k.not_text, inside));
    }
}

TEST_F(FollowFrames, TheTagIsAsWideAsTheFollowedPeersName) {
    // Bo and Bartholomew share the rest of the text: the tags differ by the names' widths.
    session().peers[9].color = "#FFF59D";
    auto tag_width = [&](std::uint32_t client) {
        session().follow = client;
        frame();
        frame();
        const auto tag = box_of(kFollowYellow, tag_area());
        return tag ? tag->x1 - tag->x0 : 0.0f;
    };
    const float bo = tag_width(7), bartholomew = tag_width(9);
    ASSERT_GT(bo, 0.0f);
    ImFont* font = ImGui::GetFont();
    const float names = font->CalcTextSizeA(11, 1e9f, 0, "Bartholomew").x - font->CalcTextSizeA(11, 1e9f, 0, "Bo").x;
    EXPECT_GT(bartholomew - bo, names * 0.6f) << "the tag names whom the user follows";
}

TEST_F(FollowFrames, NothingIsDrawnOnceFollowingStopsThePeerLeavesOrNobodyElseIsHere) {
    struct Case {
        const char* what;
        void (*change)(LiveSession&);
    };
    const Case cases[] = {
        {"following stopped", [](LiveSession& s) { s.follow.reset(); }},
        {"the followed peer left", [](LiveSession& s) { s.peers.erase(7); }},
        {"nobody else is here", [](LiveSession& s) { s.peers.clear(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        session().peers[7] = LivePeer{7, "Bo", "#FFF59D"};
        session().follow = 7;
        frame();
        frame();
        ASSERT_TRUE(box_of(kFollowYellow, canvas())) << "framed while following";
        k.change(session());
        frame();
        frame();
        EXPECT_FALSE(box_of(kFollowYellow, canvas()));
    }
}

}  // namespace
}  // namespace zelto::shell
