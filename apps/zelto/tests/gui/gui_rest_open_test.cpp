// A REST API file JSON chosen in the open dialog through the main menu, by real pointer input: it opens
// in a tab of its own with its pages listed, and the status says what the file could not carry over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <fstream>
#include <string>

#include "gui_chooser_stand_in.hpp"
#include "gui_main_menu.hpp"

namespace zelto::gui_test {
namespace {

class RestOpen : public MainMenuWindow {
protected:
    ChooserStandIn chooser;  // before the program starts, so it inherits the PATH
};

TEST_F(RestOpen, AFileChosenInTheOpenDialogShowsItsPagesAndWhatWasLeftOut) {
    if (!started()) return;
    // Sticky notes have no place in a design file: the import skips them and says how many.
    const std::filesystem::path file = chooser.dir / "shop.json";
    std::ofstream(file) << R"({"name":"Shop","document":{"type":"DOCUMENT","children":[
      {"type":"CANVAS","name":"Home","children":[
        {"type":"FRAME","id":"1:2","name":"Card","absoluteBoundingBox":{"x":10,"y":20,"width":100,"height":50}}]},
      {"type":"CANVAS","name":"Checkout","children":[]},
      {"type":"STICKY"},{"type":"STICKY"}]}})";
    chooser.answer(file);
    // The toast with Details goes 8 s after it shows, which a loaded machine can spend before the click below.
    ASSERT_EQ(app().call("ui.set", Json{{"holdToasts", true}})["toasts"]["held"], true);

    choose_in_main_menu({"File", "Open…"});

    const Json after = inspect_until([](const Json& j) { return j["status"]["document"] == "Shop"; });
    EXPECT_EQ(after["status"]["document"], "Shop");
    EXPECT_EQ(newest_toast(after), "Opened shop.json; 1 kind of content was left out");
    settle();
    const Box home = widget(Role::Option, "Home");
    const Box checkout = widget(Role::Option, "Checkout");
    EXPECT_GT(checkout.y0, home.y0) << "the pages are listed in the file's order";
    (void)app().screenshot("rest_open");

    // The toast's Details button lists each kind that was left out, after the toast has gone too.
    const Box details = widget(Role::PushButton, "Details");
    // Its label reads on the dark toast with the pointer away from it: letters that stand off the button's ground.
    pointer_to(canvas_.cx(), canvas_.cy());
    const auto contrasting = [&](const Pixmap& s) {
        const Rgb ground = pixel_at(s, details.x0 + 4, details.y0 + 4);
        int n = 0;
        for (double y = details.y0 + 3; y < details.y1 - 3; ++y)
            for (double x = details.x0 + 3; x < details.x1 - 3; ++x) {
                const Rgb p = pixel_at(s, x, y);
                n += std::max({std::abs(p.r - ground.r), std::abs(p.g - ground.g), std::abs(p.b - ground.b)}) > 0x50;
            }
        return n >= 8;
    };
    const auto shot = shot_until("rest_open_details", contrasting);
    EXPECT_TRUE(shot && contrasting(*shot)) << "the Details button shows no label until the pointer is on it";
    click_at(details.cx(), details.cy());
    settle();
    (void)app().call("ui.set", Json{{"holdToasts", false}});
    const Box list = widget(Role::Dialog, "What was left out");
    EXPECT_GT(list.x1, list.x0) << "Details opened no list";
    (void)app().screenshot("rest_open_left_out");
    tap("Escape");
    EXPECT_TRUE(unpublished(Role::Dialog, "What was left out")) << "Escape left the list open";

    // The File menu shows the same list again, each kind with how many times it was met.
    choose_in_main_menu({"File", "Show what was left out…"});
    settle();
    const Box again = widget(Role::Dialog, "What was left out");
    EXPECT_GT(again.x1, again.x0) << "the File menu opened no list";
    const Json shown = inspect_until([](const Json& j) {
        const Json kept = j.value("leftOut", Json());
        return kept.is_object() && kept.value("open", false);
    });
    EXPECT_EQ(shown.value("leftOut", Json::object()).value("kinds", Json()),
              Json::array({Json{{"text", "document children other than pages were skipped"}, {"count", 2}}}));
    (void)app().screenshot("rest_open_left_out_again");
}

}  // namespace
}  // namespace zelto::gui_test
