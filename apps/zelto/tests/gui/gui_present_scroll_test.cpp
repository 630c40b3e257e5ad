// A scrolled frame in the presentation, clicked by a hand: the row scrolled up to where the card was
// takes the click there, not the card that scrolled off above it.
#include <gtest/gtest.h>

#include "gui_canvas_screen.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

// Builds a scrolling list frame whose card and row each lead to a frame of their own, then
// presents the list, scrolls it and clicks with the real pointer. The hotspots the presenter
// reports tie the steps together: the card's centre before the scroll is compared with the row's
// after it, and the click goes to the latter.
class PresentScroll : public CanvasOnScreen {
protected:
    void SetUp() override {
        start_program();
        // Returning here leaves the ids null and doesn't end the test by itself, so the test body
        // asks started() again.
        if (!started()) return;
        list_ = filled_frame(0, "#FF0000");
        card_dest_ = filled_frame(500, "#00FF00");
        row_dest_ = filled_frame(1000, "#FF00FF");
        app().execute("node.set", Json{{"ids", {list_}}, {"props", {{"overflow", "vertical"}, {"clip", true}}}});
        const auto rect = [&](double y, double h, const char* colour) {
            const Json id = app().execute("node.create", Json{{"type", "rectangle"}, {"x", 20}, {"y", y}, {"width", 200},
                                                               {"height", h}, {"parent", list_}, {"select", false}})["id"];
            app().execute("fill.set", Json{{"ids", {id}}, {"color", colour}});
            return id;
        };
        card_ = rect(20, 60, "#0000FF");
        // Ends at 500, well past the row's end at 276, so that the list has content left to scroll
        // through.
        row_ = rect(216, 60, "#FFFF00");
        (void)rect(400, 100, "#00FFFF");  // more list below
        app().execute("proto.interaction.add", Json{{"id", card_}, {"dest", card_dest_}});
        app().execute("proto.interaction.add", Json{{"id", row_}, {"dest", row_dest_}});
        find_canvas();
    }
    Json hotspots() { return app().call("ui.inspect")["presenter"]["hotspots"]; }
    // The middle of a hotspot's rect, read as two opposite corners; empty when no hotspot has that
    // id, which the test also uses to show that the card's is gone.
    std::optional<std::pair<double, double>> centre_of(const Json& spots, const Json& id) {
        for (const Json& h : spots)
            if (h["id"] == id)
                return std::pair{(h["rect"][0].get<double>() + h["rect"][2].get<double>()) / 2,
                                 (h["rect"][1].get<double>() + h["rect"][3].get<double>()) / 2};
        return std::nullopt;
    }
    Json list_, card_dest_, row_dest_, card_, row_;
};

TEST_F(PresentScroll, AClickOnARowScrolledUpRunsTheRowsInteraction) {
    if (!started()) return;
    app().execute("proto.present", Json{{"start", list_}});
    const Json before = inspect_until([&](const Json& j) {
        return j["presenting"] == true && j["presenter"]["hotspots"].size() == 2;
    })["presenter"]["hotspots"];
    const auto card_at = centre_of(before, card_);
    ASSERT_TRUE(card_at) << before.dump();

    // 196 is the row's y less the card's: 216 - 196 = 20, so the row takes the card's exact place,
    // while the card, 20 to 80, moves to -176 to -116, above the frame's top.
    app().call("ui.set", Json{{"presentScroll", {0, 196}}});
    const Json now = inspect_until([&](const Json& j) {
        return j["presenter"]["scroll"] == Json::array({0.0, 196.0}) && j["presenter"]["hotspots"].size() == 1;
    })["presenter"];
    EXPECT_EQ(now["scroll"], Json::array({0.0, 196.0}));
    EXPECT_FALSE(centre_of(now["hotspots"], card_)) << "the card scrolled off still has a hotspot: " << now["hotspots"].dump();
    const auto row_at = centre_of(now["hotspots"], row_);
    ASSERT_TRUE(row_at) << now["hotspots"].dump();
    EXPECT_NEAR(row_at->first, card_at->first, 1);
    EXPECT_NEAR(row_at->second, card_at->second, 1) << "the row sits where the card was";
    const Pixmap shown = shot("present_scrolled_list");
    EXPECT_TRUE(color_near(shown, row_at->first, row_at->second, 0xFFFF00)) << "the row is drawn where its hotspot is";

    pointer_to(row_at->first, row_at->second);
    settle();
    input_->click(1);
    settle();
    // Waits for any frame other than the list, not for the row's: a click that ran the card's
    // interaction ends the wait too, and the message below can tell it from one that ran nothing.
    const Json p = inspect_until([&](const Json& j) { return j["presenter"]["current"] != list_; })["presenter"];
    EXPECT_EQ(p["current"], row_dest_) << "the click ran " << (p["current"] == card_dest_ ? "the card's" : "no") << " interaction";
    (void)shot("present_scrolled_row_clicked");
    tap("Escape");
}

}  // namespace
}  // namespace zelto::gui_test
