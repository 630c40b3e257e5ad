// Presenting in a real window: present mode fills the window with a dark toolbar and the prototype,
// a click on the hotspot navigates, the arrows and R step and restart, links reach the desktop's opener
// only when they are web or mail links, Escape leaves; the preview pane follows the selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gui_canvas_screen.hpp"
#include "x_display.hpp"

namespace zelto::gui_test {
namespace {

class Present : public CanvasOnScreen {
protected:
    // Whether the program publishes its widgets for a reader (the tests that find a button by name).
    virtual bool with_reader() const { return false; }
    void SetUp() override {
        start_program(with_reader());
        if (!started()) return;
        first_ = filled_frame(0, "#FF0000");
        second_ = filled_frame(500, "#00FF00");
        const auto rect = [&](double x, const char* colour) {
            const Json id = app().execute("node.create", Json{{"type", "rectangle"}, {"x", x}, {"y", 20}, {"width", 80},
                                                               {"height", 60}, {"parent", first_}, {"select", false}})["id"];
            app().execute("fill.set", Json{{"ids", {id}}, {"color", colour}});
            return id;
        };
        hot_ = rect(20, "#0000FF");
        file_link_ = rect(150, "#FFFF00");
        web_link_ = rect(280, "#00FFFF");
        app().execute("proto.interaction.add", Json{{"id", hot_}, {"dest", second_}});
        const auto link = [&](const Json& id, const char* url) {
            app().execute("proto.interaction.add",
                          Json{{"id", id}, {"action", Json{{"type", "openUrl"}, {"url", url}}}});
        };
        link(file_link_, "file:///etc/passwd");
        link(web_link_, "https://example.com/zelto-test");
        // The desktop's opener as the program finds it on its PATH: it only writes down what it got.
        const std::filesystem::path bin = app().dir() / "bin";
        std::filesystem::create_directories(bin);
        opened_ = app().dir() / "opened.txt";
        {
            std::ofstream stub(bin / "xdg-open");
            stub << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << opened_.string() << "'\n";
        }
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        find_canvas();
    }
    Json presenter() { return app().call("ui.inspect")["presenter"]; }
    // The centre of the hotspot of `id` that the presenter reports, in window points.
    std::pair<double, double> hotspot(const Json& id) {
        const Json p = inspect_until([&](const Json& j) {
            for (const Json& h : j["presenter"]["hotspots"])
                if (h["id"] == id) return true;
            return false;
        })["presenter"];
        for (const Json& h : p["hotspots"])
            if (h["id"] == id)
                return {(h["rect"][0].get<double>() + h["rect"][2].get<double>()) / 2,
                        (h["rect"][1].get<double>() + h["rect"][3].get<double>()) / 2};
        ADD_FAILURE() << "no hotspot for " << id;
        return {0, 0};
    }
    void click(std::pair<double, double> at) {
        pointer_to(at.first, at.second);
        settle();
        input_->click(1);
        settle();
    }
    std::string opened() {
        std::ifstream in(opened_);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    Json first_, second_, hot_, file_link_, web_link_;
    std::filesystem::path opened_;
};

TEST_F(Present, FillsTheWindowNavigatesAndEndsOnEscape) {
    if (!started()) return;
    app().execute("proto.present", Json{{"start", first_}});
    inspect_until([](const Json& j) { return j["presenting"] == true; });
    const auto at = hotspot(hot_);
    const Pixmap shown = shot("present-first");
    // No rail or panels: a dark toolbar strip over the whole width, the prototype's backdrop below it.
    EXPECT_TRUE(color_near(shown, 6, 20, 0x2C2C2C));
    EXPECT_TRUE(color_near(shown, shown.width - 300.0, 20, 0x2C2C2C));
    EXPECT_TRUE(color_near(shown, 6, shown.height - 6.0, 0x1E1E1E));
    EXPECT_TRUE(color_near(shown, at.first, at.second, 0x0000FF)) << "the hotspot is drawn where it is reported";
    EXPECT_TRUE(color_near(shown, at.first, at.second + 150, 0xFF0000)) << "the first frame around it";

    click(at);
    Json p = inspect_until([&](const Json& j) { return j["presenter"]["current"] == second_; })["presenter"];
    EXPECT_EQ(p["current"], second_);
    EXPECT_EQ(p["history"], Json::array({first_}));
    const Pixmap next = shot("present-second");
    EXPECT_TRUE(color_near(next, at.first, at.second, 0x00FF00)) << "the second frame is shown";

    tap("Left");
    EXPECT_EQ(inspect_until([&](const Json& j) { return j["presenter"]["current"] == first_; })["presenter"]["current"], first_);
    tap("Right");
    EXPECT_EQ(inspect_until([&](const Json& j) { return j["presenter"]["current"] == second_; })["presenter"]["current"], second_);
    tap("r");
    p = inspect_until([&](const Json& j) { return j["presenter"]["current"] == first_; })["presenter"];
    EXPECT_EQ(p["current"], first_);
    EXPECT_EQ(p["history"], Json::array());

    // Scrolling through the control channel stays inside the frame's range.
    app().call("ui.set", Json{{"presentScroll", {5000, -20}}});
    p = presenter();
    EXPECT_EQ(p["scroll"], (Json::array({p["scrollRange"][0], 0.0})));

    // A file link opens nothing; a web link reaches the opener.
    click(hotspot(file_link_));
    click(hotspot(web_link_));
    inspect_until([&](const Json&) { return !opened().empty(); });
    EXPECT_EQ(opened(), "https://example.com/zelto-test\n");

    tap("Escape");
    EXPECT_EQ(inspect_until([](const Json& j) { return j["presenting"] == false; })["presenting"], false);
}

TEST_F(Present, ThePreviewPaneFollowsTheSelectedTopLevelFrame) {
    if (!started()) return;
    app().execute("select.set", Json{{"ids", {second_}}});
    app().execute("proto.preview", Json::object());
    Json v = inspect_until([&](const Json& j) { return j["preview"].is_object() && j["preview"]["current"] == second_; });
    EXPECT_EQ(v["preview"]["current"], second_);
    const Pixmap pane = shot("preview-second");
    // The pane sits 16 points inside the canvas's top-right corner, its toolbar in the theme's panel colour.
    EXPECT_TRUE(color_near(pane, canvas_.x1 - 200, canvas_.y0 + 20, 0xFFFFFF, 16));
    app().execute("select.set", Json{{"ids", {hot_}}});
    v = inspect_until([&](const Json& j) { return j["preview"]["current"] == first_; });
    EXPECT_EQ(v["preview"]["current"], first_) << "selecting a layer of another top-level frame restarts the pane there";
    shot("preview-first");
}

TEST_F(Present, TheFlowsMenuRestartsAtTheChosenFlow) {
    if (!started()) return;
    app().execute("proto.flow.add", Json{{"start", first_}, {"name", "Sign in"}});
    app().execute("proto.flow.add", Json{{"start", second_}, {"name", "Checkout"}});
    app().execute("proto.flow.rename", Json{{"start", second_}, {"name", "Checkout"}, {"description", "  Pay for the cart  "}});
    app().execute("proto.present", Json{{"start", first_}});
    inspect_until([](const Json& j) { return j["presenting"] == true; });
    // The Flows button leads the toolbar, showing the flow being played.
    click({40, 20});
    const Pixmap menu = shot("present-flows-menu");
    EXPECT_TRUE(color_near(menu, 6, 20, 0x2C2C2C)) << "the toolbar is still there";
    // Rows of 26 points below the button (its bottom at 32, the popup's padding 8): the second flow.
    click({60, 32 + 8 + 26 + 13});
    const Json p = inspect_until([&](const Json& j) { return j["presenter"]["current"] == second_; })["presenter"];
    EXPECT_EQ(p["current"], second_) << "the player restarted at the chosen flow";
    EXPECT_EQ(p["history"], Json::array());
    shot("present-flows-restarted");
}

class PresentInspect : public Present {
protected:
    bool with_reader() const override { return true; }
};

TEST_F(PresentInspect, TheInspectPanelShowsBesideThePrototypeAndTheToolbarNarrows) {
    if (!started()) return;
    app().execute("proto.present", Json{{"start", first_}});
    inspect_until([](const Json& j) { return j["presenting"] == true; });
    const std::vector<Box> inspect = widgets(Role::PushButton, "Inspect");
    ASSERT_FALSE(inspect.empty());
    click({inspect.front().cx(), inspect.front().cy()});
    inspect_until([](const Json& j) { return j["presenter"]["inspect"] == true; });
    // Hovering the blue layer makes it the inspected one.
    pointer_to(hotspot(hot_).first, hotspot(hot_).second);
    const Json p = inspect_until([&](const Json& j) { return j["presenter"]["inspected"] == hot_; })["presenter"];
    EXPECT_EQ(p["inspected"], hot_);
    const Pixmap shown = shot("present-inspect");
    // The panel's white column on the right, 280 points; the dark toolbar stops before it.
    EXPECT_TRUE(color_near(shown, shown.width - 140.0, 20, 0xFFFFFF)) << "the panel's fill under the toolbar's place";
    EXPECT_TRUE(color_near(shown, shown.width - 140.0, shown.height - 20.0, 0xFFFFFF));
    EXPECT_TRUE(color_near(shown, shown.width - 300.0, 36, 0x2C2C2C)) << "the toolbar left of the panel, under its buttons";
}

}  // namespace
}  // namespace zelto::gui_test
