// A designer's road from an empty page to a reopened file in one real window, by hand where a hand
// would do it: draw a frame, add auto layout, type two texts into it, make it a component with two
// variants, change a colour style's colour on its edit page, bind a colour variable and switch the
// frame's mode, save, answer the close question with Enter (nothing lost), and reopen the file by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

// The colour popup's square, from the popup's top (as the paint tests lay it out).
constexpr double kPopupY = 140, kRoadSquareTop = 40 + 8 + 24 + 8 + 24 + 8;

class DesignerRoad : public PanelWindow {
protected:
    void SetUp() override {
        PanelWindow::SetUp();
        if (!started()) return;
        keyboard_to_canvas();
    }
    void type_letters(const std::string& word) {
        for (char c : word) {
            const char k[2] = {c, 0};
            tap(c == ' ' ? "space" : k);
        }
    }
    Json selected_one() {
        const Json s = inspect_until([](const Json& i) { return i["status"]["selection"].size() == 1; });
        return s["status"]["selection"].size() == 1 ? s["status"]["selection"][0] : Json();
    }
    std::vector<Json> children(const Json& id) {
        const Json n = node(id);
        return n.contains("children") ? std::vector<Json>(n["children"].begin(), n["children"].end()) : std::vector<Json>{};
    }
    // The page's top-level layer that holds `id` among its children.
    Json top_level_holding(const Json& id) {
        const Json page = node(app().execute("page.list")[0]["id"]);
        for (const Json& top : page["children"])
            for (const Json& c : children(top["id"]))
                if (c["id"] == id) return top["id"];
        return Json();
    }
    std::vector<Json> tab_rows() {
        const Json tabs = app().call("ui.inspect")["tabs"];
        return std::vector<Json>(tabs.begin(), tabs.end());
    }
};

TEST_F(DesignerRoad, FromAnEmptyFrameToAReopenedFileNothingLost) {
    if (!started()) return;
    const View v = view();
    // 1. The Frame tool and a drag below the fixture: a 240 x 200 frame.
    tap("f");
    inspect_until([](const Json& s) { return s["tool"]["tool"] == "frame"; });
    const auto [fx, fy] = page_to_screen(v, 0, 160);
    (void)hand_drag(fx, fy, fx + 240 * v.zoom, fy + 200 * v.zoom, "road_frame_drawn");
    const Json frame = selected_one();
    ASSERT_FALSE(frame.is_null()) << "the drag left nothing selected";
    ASSERT_EQ(node(frame)["type"], "FRAME");

    // 2. Shift+A: auto layout, and the drawn size stays.
    chord({"Shift_L"}, "a");
    inspect_until([&](const Json&) { return !node(frame).value("layout", Json()).is_null(); });
    ASSERT_FALSE(node(frame).value("layout", Json()).is_null()) << "Shift+A added no auto layout";
    EXPECT_NEAR(node(frame)["width"].get<double>(), 240, 1);

    // 3. Two texts typed into the frame with the Text tool, each ended by one Escape.
    for (const char* word : {"sneaker", "price"}) {
        tap("t");
        inspect_until([](const Json& s) { return s["tool"]["tool"] == "text"; });
        const auto [tx, ty] = page_to_screen(v, 120, 300);
        click_at(tx, ty);
        settle();
        type_letters(word);
        tap("Escape");
        settle();
    }
    std::vector<Json> kids = children(frame);
    ASSERT_EQ(kids.size(), 2u) << node(frame).dump();
    EXPECT_EQ(node(kids[0]["id"])["characters"], "sneaker");
    EXPECT_EQ(node(kids[1]["id"])["characters"], "price");
    (void)app().screenshot("road_texts");

    // 4. The frame becomes a component (Ctrl+Alt+K), then a set through the panel's "+" menu's
    //    Variant, then a second variant through "Add variant".
    app().execute("select.set", Json{{"ids", {frame}}});
    settle();
    chord({"Control_L", "Alt_L"}, "k");
    inspect_until([&](const Json&) { return node(frame)["type"] == "COMPONENT"; });
    ASSERT_EQ(node(frame)["type"], "COMPONENT") << "Ctrl+Alt+K made no component";
    press(widget_from(Role::PushButton, "Create component property", canvas_.x1));
    press(widget(Role::MenuItem, "Variant"));
    inspect_until([&](const Json&) { return !top_level_holding(frame).is_null(); });
    const Json set = top_level_holding(frame);
    ASSERT_FALSE(set.is_null()) << "the Variant entry made no set";
    ASSERT_EQ(node(set)["type"], "COMPONENT_SET");
    app().execute("select.set", Json{{"ids", {set}}});
    settle();
    press(widget_from(Role::ComboBox, "Add variant", canvas_.x1));
    inspect_until([&](const Json&) { return children(set).size() == 2; });
    ASSERT_EQ(children(set).size(), 2u) << "Add variant added none";
    (void)app().screenshot("road_variants");

    // 5. A colour style on the first variant's fill, its colour changed on its edit page by a press in
    //    the colour picker's square.
    const Json style =
        app().execute("style.create", Json{{"type", "paint"}, {"name", "Brand"}, {"value", "#00FF00"}})["id"];
    app().execute("style.apply", Json{{"ids", {frame}}, {"style", style}, {"target", "fill"}});
    app().execute("select.set", Json{{"ids", {frame}}});
    settle();
    const Json green = style_value(style);
    app().call("ui.set", Json{{"stylePicker", "fill"}, {"stylePickerEdit", style}});
    inspect_until([&](const Json& i) { return i.value("stylePickerEdit", Json()) == style; });
    press(widget_from(Role::PushButton, "00FF00, 100%", canvas_.x1 - 600));
    const double sx = canvas_.x1 - 260, sy = kPopupY + kRoadSquareTop;
    ASSERT_TRUE(shot_until("road_style_picker", [&](const Pixmap& s) {
        return bool(color_near(s, sx + 226, sy + 14, 0x00FF00, 24));
    })) << "the colour picker did not open on the style's green";
    click(sx + 60, sy + 120);
    inspect_until([&](const Json&) { return style_value(style) != green; });
    EXPECT_NE(style_value(style), green) << "the style kept its colour";
    tap("Escape");
    tap("Escape");
    app().call("ui.set", Json{{"stylePicker", nullptr}});
    settle();

    // 6. A colour variable with Light and Dark values bound to the second variant's fill; the
    //    variant's mode row switches it to Dark by hand.
    const Json coll = app().execute("variable.createCollection",
                                    Json{{"name", "Theme"}, {"modes", Json::array({"Light", "Dark"})}});
    const Json modes = app().execute("variable.list")["collections"][0]["modes"];
    const std::string light = modes[0]["id"], dark = modes[1]["id"];
    const std::string surface = app().execute(
        "variable.create", Json{{"collection", coll["id"]}, {"name", "Surface"}, {"type", "color"}})["id"];
    app().execute("variable.set", Json{{"variable", surface}, {"mode", light}, {"value", "#FFFFFF"}});
    app().execute("variable.set", Json{{"variable", surface}, {"mode", dark}, {"value", "#101010"}});
    const Json second = children(set).at(1)["id"];
    app().execute("fill.set", Json{{"ids", {second}}, {"color", "#FFFFFF"}});
    const Json bound = app().execute(
        "variable.bind", Json{{"ids", {second}}, {"field", "fills/0/color"}, {"variable", surface}});
    ASSERT_FALSE(bound.contains("error")) << bound.dump();
    app().execute("select.set", Json{{"ids", {second}}});
    settle();
    // The mode rows sit low in a variant's long panel: the wheel scrolls them into view.
    Box mode_row = widget_from(Role::ComboBox, "Theme", canvas_.x1);
    pointer_to(canvas_.x1 + 120, canvas_.y1 - 200);
    for (int turn = 0; turn < 40 && mode_row.y1 > canvas_.y1 - 40; ++turn) {
        input_->click(5);
        settle();
        mode_row = widget_from(Role::ComboBox, "Theme", canvas_.x1);
    }
    ASSERT_LE(mode_row.y1, canvas_.y1 - 40) << "the mode row did not scroll into view";
    press(mode_row);
    press(widget(Role::CheckMenuItem, "Dark"));
    const auto fill_colour = [&] { return node(second)["fills"][0].value("color", std::string()); };
    inspect_until([&](const Json&) { return fill_colour() == "#101010"; });
    EXPECT_EQ(fill_colour(), "#101010") << "the variant's fill did not take the Dark value";
    EXPECT_NE(node(second).value("boundVariables", Json()).dump().find(surface), std::string::npos);
    (void)app().screenshot("road_dark_mode");

    // 7. Saved under a name; one more edit by hand (the arrow key nudges the variant), then the window
    //    is asked to close and Enter answers the question: everything stays.
    const std::filesystem::path card = app().dir() / "Sneaker card.zelto";
    app().execute("file.saveAs", Json{{"path", card.string()}});
    inspect_until([](const Json& s) { return s["tabs"][0]["name"] == "Sneaker card"; });
    ASSERT_EQ(tab_rows().at(0)["name"], "Sneaker card");
    click_at(canvas_.x0 + 20, canvas_.y1 - 20);
    settle();
    app().execute("select.set", Json{{"ids", {set}}});
    settle();
    const double set_x = node(set)["x"].get<double>();
    tap("Right");
    inspect_until([&](const Json&) { return node(set)["x"].get<double>() != set_x; });
    ASSERT_TRUE(input_->request_close("Zelto"));
    ASSERT_FALSE(widgets(Role::Dialog, "Unsaved changes").empty()) << "no question was asked";
    (void)app().screenshot("road_close_question");
    tap("Return");
    EXPECT_TRUE(unpublished(Role::Dialog, "Unsaved changes")) << "Enter left the question open";
    ASSERT_EQ(tab_rows().size(), 1u) << "Enter closed the document";
    EXPECT_NEAR(node(set)["x"].get<double>(), set_x + 1, 1e-6) << "the nudge was lost";
    chord({"Control_L"}, "s");
    inspect_until([](const Json& s) { return s["status"]["dirty"] == false; });
    ASSERT_EQ(app().call("ui.inspect")["status"]["dirty"], false) << "Ctrl+S did not save";

    // 8. Closed and reopened by its name: the set, its variants, the texts, the style and the bound
    //    variable are all there.
    app().execute("file.close", Json{{"index", 0}, {"force", true}});
    inspect_until([](const Json& s) { return s["tabs"].empty(); });
    app().execute("file.open", Json{{"path", card.string()}});
    inspect_until([](const Json& s) { return s["tabs"].size() == 1; });
    ASSERT_EQ(tab_rows().at(0)["name"], "Sneaker card");
    EXPECT_FALSE(widgets(Role::PageTab, "Sneaker card").empty()) << "the tab does not read the file's name";
    const Json reopened = node(set);
    EXPECT_EQ(reopened["type"], "COMPONENT_SET");
    EXPECT_NEAR(reopened["x"].get<double>(), set_x + 1, 1e-6);
    ASSERT_EQ(children(set).size(), 2u);
    EXPECT_EQ(children(frame).size(), 2u) << "the texts are gone";
    EXPECT_NE(style_value(style), green) << "the style's new colour was lost";
    EXPECT_NE(node(second).value("boundVariables", Json()).dump().find(surface), std::string::npos)
        << "the binding was lost";
    EXPECT_EQ(fill_colour(), "#101010") << "the Dark value was lost";
    // The mode stays Dark: a new Light value does not reach the variant.
    app().execute("variable.set", Json{{"variable", surface}, {"mode", light}, {"value", "#EEEEEE"}});
    EXPECT_EQ(fill_colour(), "#101010") << "the variant's mode is no longer Dark";
    (void)app().screenshot("road_reopened");
}

}  // namespace
}  // namespace zelto::gui_test
