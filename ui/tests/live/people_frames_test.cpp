// The header's people of a scripted live session: what the avatars and the two popups run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "fixtures/a11y_find.hpp"
#include "fixtures/frame_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

struct PeopleFrames : test::FrameFixture {
    void SetUp() override {
        FrameFixture::SetUp();
        // `press` finds widgets through the accessibility tree, so it is switched on before the
        // first frames are run.
        a11y = true;
        LiveSession s;
        s.id = 1;
        s.origin_tab = s.tab = tab().id;
        s.status = live_status::Live{};
        s.replica = std::make_shared<ClientReplica>();
        LiveParticipant me;
        me.name = "Ada";
        me.color = "#F24822";
        s.participant = me;
        s.peers[7] = LivePeer{7, "Bo", "#14AE5C"};
        s.peers[9] = LivePeer{9, "Cy", "#9747FF"};
        ui.engine.live_state.sessions[1] = std::move(s);
        started();
    }
    LiveSession& session() { return ui.engine.live_state.sessions.at(1); }
    // Presses the widget a reader knows by `label`; false when there is none.
    bool press(std::string_view label) {
        // A frame is drawn first so that the tree holds what the last click changed, such as the
        // rows of a popup just opened. The click then goes to the middle of the widget's bounds,
        // as a mouse click would.
        frame();
        const A11yNode* n = test::a11y_pressable(ctx, label);
        if (!n) return false;
        const auto r = test::a11y_node_bounds(*n);
        if (!r) return false;
        click({(r->x0 + r->x1) / 2, (r->y0 + r->y1) / 2});
        return true;
    }
    std::size_t runs() const { return ui.engine.command_log.size(); }
    // The last command run: its id and arguments.
    std::pair<std::string, Json> last() const {
        // With nothing run yet this gives an empty id and null arguments, so a comparison fails
        // instead of reading the back of an empty log.
        if (ui.engine.command_log.empty()) return {};
        return {ui.engine.command_log.back().id, *ui.engine.command_log.back().args};
    }
};

TEST_F(PeopleFrames, ARowFollowsItsPersonTheFollowedOneStopsAndTheOwnRowRunsNothing) {
    struct Step {
        std::optional<std::uint32_t> followed;  // before the click
        const char* row;
        std::optional<Json> runs;  // collab.follow's arguments, none: nothing runs
    };
    // A row sends its client id unless that person is already followed, when empty arguments stop
    // it. Going from 7 to Cy sends client 9 at once, with no stop between: the log must grow by
    // exactly one.
    const Step steps[] = {
        {std::nullopt, "Ada (you)", std::nullopt},
        {std::nullopt, "Bo", Json{{"client", 7}}},
        {7, "Bo", Json::object()},
        {7, "Cy", Json{{"client", 9}}},
        {9, "Ada (you)", std::nullopt},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row);
        // Set directly for each step, so no step depends on what the command before it did to the
        // session.
        session().follow = s.followed;
        // Counted before the popup opens, so opening it must not log a command either.
        const std::size_t before = runs();
        ASSERT_TRUE(press("People in this file"));
        ASSERT_TRUE(press(s.row));
        if (!s.runs) {
            EXPECT_EQ(runs(), before);
        } else {
            ASSERT_EQ(runs(), before + 1);
            EXPECT_EQ(last(), std::pair(std::string("collab.follow"), *s.runs));
        }
        frame();
        // Cy's row can be pressed only while the popup is open. If it still is, the header button
        // closes it; otherwise the next step's first press would close the popup instead of
        // opening it.
        if (test::a11y_pressable(ctx, "Cy")) ASSERT_TRUE(press("People in this file")) << "closing the popup";
    }
}

TEST_F(PeopleFrames, TheFollowedRowSaysFollowing) {
    session().follow = 9;
    ASSERT_TRUE(press("People in this file"));
    frame();
    const auto cy = test::a11y_known_as(ctx, "Cy");
    ASSERT_FALSE(cy.empty());
    const A11yNode* n = test::a11y_pressable(ctx, "Cy");
    ASSERT_TRUE(n);
    // The mark is read from the row's shortcut text. For Bo, a missing text and an empty one both
    // count as unmarked.
    EXPECT_EQ(n->shortcut, "Following");
    const A11yNode* bo = test::a11y_pressable(ctx, "Bo");
    ASSERT_TRUE(bo);
    EXPECT_FALSE(bo->shortcut.has_value() && !bo->shortcut->empty());
}

TEST_F(PeopleFrames, TheOwnAvatarsEntrySpotlightsOrStops) {
    for (const bool spotlighting : {false, true}) {
        SCOPED_TRACE(spotlighting);
        session().spotlighting = spotlighting;
        ASSERT_TRUE(press("You"));
        ASSERT_TRUE(press(spotlighting ? "Stop spotlighting" : "Spotlight me"));
        // The entry sends the opposite of the current state: off shows "Spotlight me" and sends
        // true, on shows "Stop spotlighting" and sends false.
        EXPECT_EQ(last(), std::pair(std::string("collab.spotlight"), Json{{"on", !spotlighting}}));
    }
}

}  // namespace
}  // namespace zelto::shell
