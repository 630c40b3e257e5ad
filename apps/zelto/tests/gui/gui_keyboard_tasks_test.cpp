// Everyday tasks by real keys alone, with a listener on the private accessibility bus checking what a
// screen reader hears at each stop: the focus landing on each control by its name, dialogs and lists
// coming and going, and the canvas telling what is drawn and edited.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "a11y_listener.hpp"
#include "a11y_reader.hpp"
#include "gui_keys_setup.hpp"
#include "gui_window_fixture.hpp"

namespace zelto::gui_test {
namespace {

class KeyboardTasks : public Window {
protected:
    Json inspect() { return app().call("ui.inspect"); }
    std::string focused() { return inspect()["focus"]["control"].get<std::string>(); }
    std::string region() { return inspect()["focus"]["region"].get<std::string>(); }
    Json node(const Json& id) { return app().execute("node.get", Json{{"id", id}}); }
    void chord(std::initializer_list<const char*> held, const char* key) {
        for (const char* m : held) input_->key(m, true);
        tap(key);
        for (const char* m : held) input_->key(m, false);
        settle();
    }
    void reach_region(const std::string& name) {
        for (int i = 0; i < 5 && region() != name; ++i) tap("F6");
        ASSERT_EQ(region(), name);
    }
    // One Tab: the control now holding the keyboard has a name, and the reader hears the focus land on
    // it by that name. None when either fails (what the reader heard is in the failure).
    std::optional<std::string> tab_once(Listener& ear, const std::string& after = "Tab") {
        const std::string from = focused();
        tap("Tab");
        const std::string now = focused();
        const std::string step = after + " from \"" + from + "\"";
        if (now.empty()) {
            ADD_FAILURE() << step << " reached a control without a name";
            (void)app().screenshot("keyboard_tasks_unnamed_stop");
            (void)hear(ear, gained_focus, "the focus after " + step);
            return std::nullopt;
        }
        if (!hear_focus(ear, now, step)) return std::nullopt;
        return now;
    }
    // Tab through the region until the control named has the keyboard, every stop on the way heard (one
    // already holding it was heard when it was reached).
    void tab_to(Listener& ear, const std::string& name) {
        for (int i = 0; i < 80 && focused() != name; ++i)
            if (!tab_once(ear)) break;  // each further stop would wait out the listener
        ASSERT_EQ(focused(), name) << "Tab never reached \"" << name << "\"";
    }
    // The events up to one that `want` holds for; a failure names the step and lists what was heard.
    std::vector<Heard> hear(Listener& ear, const std::function<bool(const Heard&)>& want, const std::string& what) {
        std::vector<Heard> heard = ear.through(want);
        EXPECT_TRUE(std::ranges::any_of(heard, want)) << "the reader did not hear " << what << ":\n" << listing(heard);
        return heard;
    }
    bool hear_focus(Listener& ear, const std::string& name, const std::string& after) {
        const auto want = [&](const Heard& h) { return gained_focus(h) && h.source == name; };
        return std::ranges::any_of(hear(ear, want, "the focus on \"" + name + "\" after " + after), want);
    }
    static std::function<bool(const Heard&)> description_with(std::string part) {
        return [part = std::move(part)](const Heard& h) {
            return h.type == "object:property-change:accessible-description" && h.data.find(part) != std::string::npos;
        };
    }
    static std::function<bool(const Heard&)> announced(std::string text) {
        return [text = std::move(text)](const Heard& h) { return h.type == "object:announcement" && h.data == text; };
    }
    void start(Listener& ear) {
        ASSERT_TRUE(input_->focus("Zelto"));
        settle();
        ear.forget();
    }
};

TEST_F(KeyboardTasks, ARectangleIsDrawnByKeys) {
    if (!started()) return;
    Listener ear;
    ZELTO_STEP(start(ear));
    app().execute("select.set", Json{{"ids", Json::array()}});
    ZELTO_STEP(reach_region("canvas"));
    // The rectangle tool's key, then Enter: one is placed in the view and selected; the canvas says so.
    tap("r");
    tap("Return");
    const auto selection = [&] { return inspect()["status"]["selection"]; };
    inspect_until([&](const Json&) { return selection().size() == 1; });
    ASSERT_EQ(selection().size(), 1u) << "Enter with the rectangle tool placed nothing";
    EXPECT_NE(selection()[0], fixture_["rect"]);
    EXPECT_EQ(node(selection()[0])["type"], "RECTANGLE") << node(selection()[0]).dump();
    (void)hear(ear, description_with("selected"), "the canvas telling the new rectangle");
    settle();
    (void)app().screenshot("keyboard_tasks_rectangle");
}

TEST_F(KeyboardTasks, AVariantIsSwitchedByKeys) {
    if (!started()) return;
    const TypeVariants made = make_type_variants(app());
    const Json &secondary = made.secondary, &inst = made.instance;
    app().execute("select.set", Json{{"ids", {inst}}});
    Listener ear;
    ZELTO_STEP(start(ear));
    ZELTO_STEP(reach_region("properties"));
    ZELTO_STEP(tab_to(ear, "Type"));
    // The list opens at its current value, the arrow goes on to the other, Enter picks it and the
    // keyboard goes back to the drop-down.
    tap("Return");
    hear_focus(ear, "primary", "Enter on the drop-down");
    tap("Down");
    hear_focus(ear, "secondary", "the down arrow");
    settle();
    (void)app().screenshot("keyboard_tasks_variant_list");
    tap("Return");
    hear_focus(ear, "Type", "the pick");
    inspect_until([&](const Json&) { return node(inst)["mainComponent"] == secondary; });
    EXPECT_EQ(node(inst)["mainComponent"], secondary) << "the variant did not switch";
    // Opened again, the list starts at the value now chosen.
    tap("Return");
    hear_focus(ear, "secondary", "opening the list again");
    tap("Escape");
    hear_focus(ear, "Type", "Escape");
}

TEST_F(KeyboardTasks, TabAfterACommittedFieldGoesOnToTheNextField) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    Listener ear;
    ZELTO_STEP(start(ear));
    ZELTO_STEP(reach_region("properties"));
    ZELTO_STEP(tab_to(ear, "Width"));
    // Where Tab goes from the field before any edit, and back.
    const std::string next = tab_once(ear, "Tab from Width").value_or("");
    ASSERT_FALSE(next.empty());
    chord({"Shift_L"}, "Tab");
    ASSERT_EQ(focused(), "Width");
    // Enter edits the field, the typing and the second Enter commit it; the keyboard stays on it. The digits
    // wait for the field to take text: typed before, a busy program hands them to the panel's shortcuts.
    tap("Return");
    const Json editing = inspect_until([](const Json& j) { return j["focus"]["textInput"] == true; });
    ASSERT_EQ(editing["focus"]["textInput"], true) << "Enter did not start editing the field";
    for (const char* k : {"1", "5", "0"}) tap(k);
    tap("Return");
    inspect_until([&](const Json&) { return node(fixture_["rect"])["width"] == 150; });
    EXPECT_EQ(node(fixture_["rect"])["width"], 150) << node(fixture_["rect"]).dump();
    EXPECT_EQ(focused(), "Width") << "the commit took the keyboard away";
    EXPECT_EQ(tab_once(ear, "Tab after the commit").value_or(""), next) << "Tab after the commit went elsewhere";
}

// A section is a few keys away: its heading is a stop of its own, the arrow keys go from heading to
// heading, each heard by its name, and a few Tabs from the Fill heading reach the fill's colour.
TEST_F(KeyboardTasks, TheArrowKeysGoFromSectionHeadingToSectionHeading) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    Listener ear;
    ZELTO_STEP(start(ear));
    ZELTO_STEP(reach_region("properties"));
    ZELTO_STEP(tab_to(ear, "Appearance"));
    for (const auto& [key, name] : {std::pair{"Down", "Fill"}, std::pair{"Down", "Stroke"}, std::pair{"Up", "Fill"}}) {
        tap(key);
        EXPECT_TRUE(hear_focus(ear, name, std::string(key) + " on a heading"));
        ASSERT_EQ(focused(), name) << key << " on a heading";
    }
    settle();
    (void)app().screenshot("keyboard_tasks_fill_heading");
    int tabs = 0;
    while (focused() != "Color" && tabs < 8 && tab_once(ear)) ++tabs;
    EXPECT_EQ(focused(), "Color");
    EXPECT_LE(tabs, 4) << "the fill's colour is far from its section's heading";
}

TEST_F(KeyboardTasks, AColourIsChosenInThePopupByKeys) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    Listener ear;
    ZELTO_STEP(start(ear));
    ZELTO_STEP(reach_region("properties"));
    ZELTO_STEP(tab_to(ear, "Color"));
    const Json red = node(fixture_["rect"])["fills"];
    tap("Return");
    (void)hear(ear, [](const Heard& h) { return gained_focus(h) && !h.source.empty() && h.source != "Color"; },
               "the focus going into the colour popup");
    ZELTO_STEP(tab_to(ear, "Colour area"));
    tap("Left");
    inspect_until([&](const Json&) { return node(fixture_["rect"])["fills"] != red; });
    EXPECT_NE(node(fixture_["rect"])["fills"], red) << "the arrow did not move the area's point";
    settle();
    (void)app().screenshot("keyboard_tasks_colour");
    tap("Escape");
    hear_focus(ear, "Color", "closing the popup");
}

TEST_F(KeyboardTasks, AVariableIsBoundFromThePickerByKeys) {
    if (!started()) return;
    const std::string accent = make_brand_and_accent(app());
    ASSERT_FALSE(accent.empty());
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    Listener ear;
    ZELTO_STEP(start(ear));
    ZELTO_STEP(reach_region("properties"));
    ZELTO_STEP(tab_to(ear, "Color"));
    (void)tab_once(ear);
    ZELTO_STEP(tab_to(ear, "Apply variable to Fill colour"));
    tap("Return");
    hear_focus(ear, "Search", "opening the picker");
    for (const char* k : {"a", "c", "c"}) tap(k);
    tap("Down");
    hear_focus(ear, "Accent", "the down arrow in the picker");
    settle();
    (void)app().screenshot("keyboard_tasks_picker");
    // The pick replaces the button by the bound variable: the keyboard stays on the control drawn in
    // its place instead of being dropped.
    tap("Return");
    (void)hear(ear, [](const Heard& h) { return gained_focus(h) && !h.source.empty() && h.source != "Accent"; },
               "the focus coming back to the fill row after binding");
    EXPECT_EQ(region(), "properties");
    EXPECT_FALSE(focused().empty()) << "the keyboard was dropped after binding";
    inspect_until([&](const Json&) { return node(fixture_["rect"])["boundVariables"].dump().find(accent) != std::string::npos; });
    EXPECT_NE(node(fixture_["rect"])["boundVariables"].dump().find(accent), std::string::npos)
        << "the variable was not bound: " << node(fixture_["rect"]).dump();
}

TEST_F(KeyboardTasks, TheExportDialogIsOpenedWalkedAndClosedByKeys) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    Listener ear;
    ZELTO_STEP(start(ear));
    ZELTO_STEP(reach_region("properties"));
    const std::string before = tab_once(ear).value_or("");
    ASSERT_FALSE(before.empty());
    chord({"Control_L", "Shift_L"}, "e");
    (void)hear(ear, [](const Heard& h) { return h.type == "object:children-changed:add" && h.data == "Export"; },
               "the export dialog opening");
    hear_focus(ear, "PNG @1x", "the dialog opening");
    EXPECT_NE(tab_once(ear, "Tab inside the dialog").value_or("PNG @1x"), "PNG @1x");
    settle();
    (void)app().screenshot("keyboard_tasks_export");
    tap("Escape");
    (void)hear(ear, [](const Heard& h) { return h.type == "object:children-changed:remove"; }, "the dialog closing");
    hear_focus(ear, before, "closing the dialog");
}

TEST_F(KeyboardTasks, APathsPointsAreEditedByKeysAndTold) {
    if (!started()) return;
    const Json path = app().execute(
        "node.create", Json{{"type", "vector"}, {"points", {{100, 240}, {220, 240}, {340, 240}}}})["id"];
    app().execute("stroke.add", Json{{"ids", {path}}});
    app().execute("select.set", Json{{"ids", {path}}});
    Listener ear;
    ZELTO_STEP(start(ear));
    // The pointer rests off the canvas, so its hover never reaches a point.
    pointer_to(canvas_.x1 + 100, canvas_.y1 - 40);
    settle();
    ZELTO_STEP(reach_region("canvas"));
    // Enter edits the selected path: the mode is announced and the canvas describes it.
    tap("Return");
    (void)hear(ear, announced("Vector edit mode"), "the mode being entered");
    tap("Tab");
    (void)hear(ear, description_with("point 1 of 3"), "the first point reached");
    tap("Tab");
    (void)hear(ear, description_with("point 2 of 3"), "the second point reached");
    tap("space");
    (void)hear(ear, description_with("1 point selected"), "the point selected");
    settle();
    (void)app().screenshot("keyboard_tasks_points");
    // Enter with no point reached leaves the mode, which is announced too.
    tap("Return");
    (void)hear(ear, announced("Vector edit mode left"), "the mode being left");
}

TEST_F(KeyboardTasks, ACommentIsPlacedAndPostedByKeys) {
    if (!started()) return;
    Listener ear;
    ZELTO_STEP(start(ear));
    ZELTO_STEP(reach_region("canvas"));
    // The comment tool's key and Enter start a draft in the middle of the view, its field holding the
    // keyboard; the letters go into it, not to the shortcuts, and Enter posts it.
    tap("c");
    inspect_until([](const Json& j) { return j["tool"]["tool"] == "comment"; });
    tap("Return");
    hear_focus(ear, "Add a comment", "Enter with the comment tool");
    for (const char* k : {"c", "a", "r", "d"}) tap(k);
    inspect_until([](const Json& j) { return j["comments"]["draftText"] == "card"; });
    EXPECT_EQ(inspect()["comments"]["draftText"], "card");
    settle();
    (void)app().screenshot("keyboard_tasks_comment");
    tap("Return");
    inspect_until([&](const Json&) { return app().execute("comment.list", Json::object())["comments"].size() == 1; });
    EXPECT_EQ(app().execute("comment.list", Json::object())["comments"].size(), 1u) << "Enter did not post the comment";
}

TEST_F(KeyboardTasks, AnInstanceIsMadeAndPlacedFromThePaletteByKeys) {
    if (!started()) return;
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 120},
                                                         {"height", 60}, {"select", false}})["id"];
    const Json card = app().execute("component.create", Json{{"ids", {frame}}})["id"];
    const auto selection = [&] { return inspect()["status"]["selection"]; };
    const auto an_instance_of_card_selected = [&] {
        const Json s = selection();
        return s.size() == 1 && s[0] != card && node(s[0])["type"] == "INSTANCE" && node(s[0])["mainComponent"] == card;
    };
    Listener ear;
    ZELTO_STEP(start(ear));
    // With the component selected, the palette's row runs on it: the reader hears the query field take
    // the keyboard, the row the typing highlights, and the list going when Enter runs it.
    for (const auto& [words, action] : {std::pair{"create instance", "Create instance"}, {"place instance", "Place instance"}}) {
        SCOPED_TRACE(action);
        app().execute("select.set", Json{{"ids", {card}}});
        settle();
        chord({"Control_L"}, "k");
        hear_focus(ear, "Search actions, layers and tools", "Ctrl+K");
        for (const char* c = words; *c; ++c) tap(*c == ' ' ? "space" : std::string(1, *c).c_str());
        (void)hear(ear, [&](const Heard& h) { return h.type == "object:active-descendant-changed" && h.data == action; },
                   std::string("the row \"") + action + "\" highlighted");
        if (std::string_view(action) == "Place instance") {
            settle();
            (void)app().screenshot("keyboard_tasks_palette_instance");
        }
        tap("Return");
        (void)hear(ear, [](const Heard& h) { return h.type == "object:children-changed:remove"; }, "the palette closing");
        inspect_until([&](const Json& j) { return j["palette"] == false && an_instance_of_card_selected(); });
        ASSERT_TRUE(an_instance_of_card_selected()) << "no instance of the component was made: " << selection().dump();
    }
    // Placed in the middle of the view: the card is 120 x 60.
    const Json placed = node(selection()[0]);
    const Json v = app().execute("view.get");
    EXPECT_NEAR(placed["x"].get<double>() + 60, v["cx"].get<double>(), 1) << placed.dump();
    EXPECT_NEAR(placed["y"].get<double>() + 30, v["cy"].get<double>(), 1) << placed.dump();
}

TEST_F(KeyboardTasks, AnAssetTileTakesTheKeyboardAndPlacesAnInstance) {
    if (!started()) return;
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 200}, {"width", 120},
                                                         {"height", 60}, {"select", false}})["id"];
    const Json card = app().execute("component.create", Json{{"ids", {frame}}})["id"];
    app().execute("object.rename", Json{{"ids", {card}}, {"name", "Card"}});
    app().execute("select.set", Json{{"ids", Json::array()}});
    app().execute("view.assets");
    const auto selection = [&] { return inspect()["status"]["selection"]; };
    Listener ear;
    ZELTO_STEP(start(ear));
    ZELTO_STEP(reach_region("layers"));
    // The tile is a stop of the panel's Tab order, named by its component; Enter places it in the
    // middle of the view and the keyboard stays on the tile for the next one.
    ZELTO_STEP(tab_to(ear, "Card"));
    settle();
    (void)app().screenshot("keyboard_tasks_asset_tile");
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        tap(round == 1 ? "Return" : "space");
        inspect_until([&](const Json&) {
            const Json s = selection();
            return s.size() == 1 && s[0] != card && node(s[0])["mainComponent"] == card;
        });
        const Json s = selection();
        ASSERT_EQ(s.size(), 1u) << s.dump();
        const Json placed = node(s[0]);
        EXPECT_EQ(placed["type"], "INSTANCE") << placed.dump();
        EXPECT_EQ(placed["mainComponent"], card) << placed.dump();
        const Json v = app().execute("view.get");
        EXPECT_NEAR(placed["x"].get<double>() + 60, v["cx"].get<double>(), 1) << placed.dump();
        EXPECT_NEAR(placed["y"].get<double>() + 30, v["cy"].get<double>(), 1) << placed.dump();
        EXPECT_EQ(focused(), "Card");
    }
    settle();
    (void)app().screenshot("keyboard_tasks_asset_placed");
}

TEST_F(KeyboardTasks, TheVariablesWindowIsEnteredWalkedAndLeftByKeys) {
    if (!started()) return;
    ASSERT_FALSE(make_brand_and_accent(app()).empty());
    app().execute("select.set", Json{{"ids", Json::array()}});
    Listener ear;
    ZELTO_STEP(start(ear));
    ZELTO_STEP(reach_region("properties"));
    ZELTO_STEP(tab_to(ear, "Local variables"));
    // The section's heading comes first, then the button of the same name that opens the window.
    ASSERT_EQ(tab_once(ear, "Tab from the section's heading").value_or(""), "Local variables");
    const auto window_open = [&] { return inspect()["variables"] == true; };
    const auto open_window = [&] {
        tap("Return");
        (void)hear(ear, [](const Heard& h) { return h.type == "object:children-changed:add" && h.data == "Local variables"; },
                   "the variables window opening");
        ASSERT_TRUE(window_open());
        // It leaves the keyboard where it was until Tab or F6 enters it.
        EXPECT_EQ(focused(), "Local variables");
    };
    const auto close_window = [&](const std::string& after) {
        tap("Escape");
        (void)hear(ear, [](const Heard& h) { return h.type == "object:children-changed:remove"; },
                   "the variables window closing after " + after);
        hear_focus(ear, "Local variables", "closing the window after " + after);
        EXPECT_FALSE(window_open());
        EXPECT_EQ(region(), "properties");
    };
    // Tab enters it and walks its controls up to a variable's colour.
    ZELTO_STEP(open_window());
    EXPECT_NE(tab_once(ear, "Tab entering the window").value_or("Local variables"), "Local variables");
    ZELTO_STEP(tab_to(ear, "Edit colour"));
    settle();
    (void)app().screenshot("keyboard_tasks_variables");
    close_window("Tab");
    // F6 enters it too.
    ZELTO_STEP(open_window());
    tap("F6");
    (void)hear(ear, [](const Heard& h) { return gained_focus(h) && !h.source.empty() && h.source != "Local variables"; },
               "F6 entering the window");
    EXPECT_TRUE(window_open());
    close_window("F6");
    // A colour popup opened from inside it takes the keyboard and gives it back to the swatch; the
    // window's own Escape comes after.
    ZELTO_STEP(open_window());
    (void)tab_once(ear, "Tab entering the window");
    ZELTO_STEP(tab_to(ear, "Edit colour"));
    tap("Return");
    (void)hear(ear, [](const Heard& h) { return gained_focus(h) && !h.source.empty() && h.source != "Edit colour"; },
               "the focus going into the colour popup");
    tap("Escape");
    hear_focus(ear, "Edit colour", "closing the colour popup");
    EXPECT_TRUE(window_open()) << "the popup's Escape closed the variables window too";
    EXPECT_EQ(focused(), "Edit colour");
    close_window("the colour popup");
}

}  // namespace
}  // namespace zelto::gui_test
