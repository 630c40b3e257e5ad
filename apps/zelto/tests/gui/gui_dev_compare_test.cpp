// Dev mode's section rows and compare window driven by a hand: a section's colour swatch clicked in the
// Design tab reaches its fill; a changed ready-for-dev frame opened in the compare window lists its
// changed layer, a click on the row selects it, and "Resolve change" closes the window.
#include <gtest/gtest.h>

#include <string>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class DevCompare : public Window {};

TEST_F(DevCompare, ASectionSwatchSetsItsFill) {
    if (!started()) return;
    const Json section = app().execute(
        "node.create", Json{{"type", "section"}, {"x", 40}, {"y", 160}, {"width", 300}, {"height", 200}})["id"];
    app().execute("select.set", Json{{"ids", {section}}});
    settle();
    const Box blue = widget(Role::RadioButton, "Blue");
    EXPECT_GT(blue.x0, canvas_.x1 - 1) << "the swatch lies in the right panel";
    (void)app().screenshot("dev_section_rows");
    click_at(blue.cx(), blue.cy());
    const auto fill_colour = [&] {
        return app().execute("node.get", Json{{"id", section}})["fills"][0].value("color", std::string());
    };
    inspect_until([&](const Json&) { return fill_colour() == "#DCEBFF"; });
    EXPECT_EQ(fill_colour(), "#DCEBFF");
}

TEST_F(DevCompare, TheWindowListsTheChangeSelectsItAndResolves) {
    if (!started()) return;
    const Json card =
        app().execute("node.create", Json{{"type", "frame"}, {"x", 40}, {"y", 160}, {"width", 200}, {"height", 120}})["id"];
    const Json dot = app().execute("node.create", Json{{"type", "rectangle"}, {"parent", card}, {"x", 60},
                                                       {"y", 180}, {"width", 40}, {"height", 40}})["id"];
    app().execute("node.set", Json{{"ids", {dot}}, {"props", {{"name", "Dot"}}}});
    app().execute("node.set", Json{{"ids", {card}}, {"props", {{"name", "Card"}, {"devStatus", "readyForDev"}}}});
    app().execute("node.set", Json{{"ids", {dot}}, {"props", {{"fills", {"#FF0000"}}}}});
    app().execute("select.set", Json{{"ids", Json::array()}});
    app().call("ui.set", Json{{"devCompare", card}});
    inspect_until([&](const Json& j) { return j["devCompare"].is_object() && j["devCompare"]["id"] == card; });
    settle();
    const Box row = widget(Role::Option, "Changed Dot");
    (void)app().screenshot("dev_compare_window");
    click_at(row.cx(), row.cy());
    const Json after = inspect_until([&](const Json& j) { return j["status"]["selection"] == Json::array({dot}); });
    EXPECT_EQ(after["status"]["selection"], Json::array({dot}));
    EXPECT_TRUE(after["devCompare"].is_object()) << "the window stays open";
    settle();
    const Box resolve = widget(Role::PushButton, "Resolve change");
    click_at(resolve.cx(), resolve.cy());
    const Json closed = inspect_until([](const Json& j) { return j["devCompare"].is_null(); });
    EXPECT_TRUE(closed["devCompare"].is_null());
    EXPECT_EQ(closed["toast"], "Change resolved");
}

}  // namespace
}  // namespace zelto::gui_test
