// Vector edit mode by real keys alone: Tab walks the points of the edited layer, Space selects the one
// reached, and the arrows move the selected point; Enter then leaves the mode.
#include <gtest/gtest.h>

#include <string>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class VectorKeys : public Window {
protected:
    Json inspect() { return app().call("ui.inspect"); }
    std::string region() { return inspect()["focus"]["region"].get<std::string>(); }
    Json state() { return app().execute("vector.edit.state"); }
    Json reached() { return inspect()["tool"]["overlay"]["vector_hover"]; }
};

TEST_F(VectorKeys, TabWalksThePointsSpaceSelectsAndArrowsMoveIt) {
    if (!started()) return;
    // An open path of three points, selected.
    const Json path = app().execute(
        "node.create", Json{{"type", "vector"}, {"points", {{100, 240}, {220, 240}, {340, 240}}}})["id"];
    app().execute("stroke.add", Json{{"ids", {path}}});
    app().execute("select.set", Json{{"ids", {path}}});
    ASSERT_TRUE(input_->focus("Zelto"));
    // The pointer rests over the right panel, off the canvas: its hover never moves the points' highlight.
    pointer_to(canvas_.x1 + 100, canvas_.y1 - 40);
    settle();
    for (int i = 0; i < 5 && region() != "canvas"; ++i) tap("F6");
    ASSERT_EQ(region(), "canvas");
    const Json begun = app().execute("vector.edit.begin", Json{{"id", path}});
    ASSERT_FALSE(begun.contains("error")) << begun.dump();
    settle();
    const Json start = state()["overlay"]["vertices"];
    ASSERT_EQ(start.size(), 3u) << start.dump();

    tap("Tab");
    inspect_until([&](const Json&) { return !reached().is_null(); });
    const Json first = reached();
    ASSERT_FALSE(first.is_null()) << "Tab reached no point";
    tap("Tab");
    inspect_until([&](const Json&) { return reached() != first; });
    const Json second = reached();
    EXPECT_NE(second, first) << "a second Tab stayed on the point";
    settle();
    (void)app().screenshot("vector_keys_reached");
    tap("space");
    inspect_until([&](const Json&) { return reached().is_null(); });
    EXPECT_TRUE(reached().is_null());
    // The right arrow moves only the selected point, the second one.
    tap("Right");
    Json now;
    inspect_until([&](const Json&) { return (now = state()["overlay"]["vertices"]) != start; });
    ASSERT_EQ(now.size(), 3u);
    int moved = 0;
    for (std::size_t i = 0; i < 3; ++i)
        if (now[i] != start[i]) ++moved;
    EXPECT_EQ(moved, 1) << start.dump() << " → " << now.dump();
    EXPECT_NE(now[1], start[1]) << "the point moved is not the second one: " << now.dump();
    settle();
    (void)app().screenshot("vector_keys_moved");
    // Enter with no point reached leaves the mode.
    tap("Return");
    const auto editing = [&] {
        const Json r = app().reply("engine.execute", Json{{"command", "vector.edit.state"}, {"params", Json::object()}});
        return r.is_object() && r.value("ok", false);
    };
    inspect_until([&](const Json&) { return !editing(); });
    EXPECT_FALSE(editing()) << "Enter did not leave vector editing";
}

}  // namespace
}  // namespace zelto::gui_test
