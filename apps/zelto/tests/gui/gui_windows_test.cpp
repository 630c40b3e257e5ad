// Secondary windows on a real screen: a document moved into a window of its own is drawn there, and
// closing that window through the window system asks about unsaved work first.
#include <filesystem>
#include <fstream>

#include "gui_window_fixture.hpp"
#include "zelto/render/image_decode.hpp"

namespace zelto::gui_test {
namespace {

// The primary button's blue in the middle of a window screenshot: its box, none when absent.
std::optional<Box> accent_box(const Pixmap& shot) {
    std::optional<Box> b;
    for (std::uint32_t y = shot.height / 4; y < shot.height * 3 / 4; ++y)
        for (std::uint32_t x = shot.width / 4; x < shot.width * 3 / 4; ++x)
            if (color_near(shot, x, y, 0x0D99FF, 6) || color_near(shot, x, y, 0x007BE5, 6)) {
                if (!b) b = Box{double(x), double(y), double(x), double(y)};
                b->x0 = std::min(b->x0, double(x));
                b->y0 = std::min(b->y0, double(y));
                b->x1 = std::max(b->x1, double(x));
                b->y1 = std::max(b->y1, double(y));
            }
    return b;
}

class Windows : public Window {
protected:
    // A screenshot of window `w` kept under `name`.
    std::optional<Pixmap> shot_of(std::uint64_t w, const std::string& name) {
        const std::string path = (app().dir() / (name + ".png")).string();
        Json r = app().call("ui.screenshot", Json{{"path", path}, {"window", w}});
        if (!r.is_object()) return std::nullopt;
        if (const char* keep = std::getenv("ZELTO_GUI_SHOTS")) {
            std::error_code ec;
            std::filesystem::copy_file(path, std::filesystem::path(keep) / (name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing, ec);
        }
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        auto decoded = render_decode_image(bytes, ColorProfile::srgb);
        if (!decoded) return std::nullopt;
        return std::move(decoded->pixmap);
    }
};

TEST_F(Windows, ADocumentMovesIntoASecondWindowThatAsksBeforeDroppingUnsavedWork) {
    if (!started()) return;
    // Nothing selected: the only blue of the interface's accent mid-window is then the question's default.
    app().execute("select.none");
    const Json before = app().call("window.list");
    ASSERT_EQ(before.size(), 1u);
    const std::string name = before[0]["active"].get<std::string>();
    // The document moves into window 1.
    EXPECT_EQ(app().call("window.new", Json{{"index", 0}}), (Json{{"window", 1}}));
    const Json list = app().call("window.list");
    ASSERT_EQ(list.size(), 2u) << list.dump();
    EXPECT_EQ(list[0]["files"], Json::array()) << list.dump();
    EXPECT_EQ(list[1]["files"], Json::array({name})) << list.dump();
    EXPECT_EQ(list[1]["main"], false);
    // Window 1 draws the document on its own canvas.
    const Json mine = app().call("ui.inspect", Json{{"window", 1}});
    ASSERT_TRUE(mine.is_object()) << mine.dump();
    const Box canvas = box_of(mine["canvas"]["rect"]);
    EXPECT_GT(canvas.x1 - canvas.x0, 100);
    View v = view();
    auto at = [&](double px, double py) {
        const double z = std::max(v.zoom, 1e-9);
        return std::pair{(px - (v.cx - v.vw * 0.5 / z)) * v.zoom + canvas.x0,
                         (py - (v.cy - v.vh * 0.5 / z)) * v.zoom + canvas.y0};
    };
    // The window's canvas is painted by its own render worker: wait for the picture.
    std::optional<Pixmap> shot;
    inspect_until([&](const Json&) {
        v = view();
        shot = shot_of(1, "second-window");
        auto [sx, sy] = at(100, 50);
        return shot && color_near(*shot, sx, sy, 0xFF0000);
    });
    ASSERT_TRUE(shot);
    for (auto [px, py] : {std::pair{10.0, 10.0}, {100.0, 50.0}, {190.0, 90.0}}) {
        auto [sx, sy] = at(px, py);
        EXPECT_TRUE(color_near(*shot, sx, sy, 0xFF0000)) << "page " << px << ", " << py;
    }
    {
        auto [sx, sy] = at(320, 50);
        EXPECT_TRUE(color_near(*shot, sx, sy, 0x0000FF));
        auto [gx, gy] = at(230, 50);
        EXPECT_TRUE(color_near(*shot, gx, gy, 0xF5F5F5));
    }
    auto main_shot = app().screenshot("main-after-move");
    ASSERT_TRUE(main_shot);
    // The window system asks window 1 to close while its document has unsaved changes: the question.
    const std::string title = list[1]["title"].get<std::string>();
    ASSERT_NE(title.find("•"), std::string::npos) << title;
    ASSERT_TRUE(input_->request_close(name + " •"));
    std::optional<Box> blue;
    std::optional<Pixmap> asked;
    inspect_until([&](const Json&) {
        asked = shot_of(1, "second-window-asks");
        if (asked) blue = accent_box(*asked);
        return blue.has_value();
    });
    ASSERT_TRUE(blue) << "no question drawn in window 1";
    EXPECT_EQ(app().call("window.list").size(), 2u);
    // Cancel, the question's blue default right of "Close without saving", keeps the window and the document.
    auto origin = input_->window_origin(name + " •");
    ASSERT_TRUE(origin);
    const Box cancel = widget(Role::PushButton, "Cancel");
    EXPECT_NEAR(cancel.x1, blue->x1, 3) << "Cancel is not the rightmost blue button";
    const double cancel_x = cancel.cx(), cancel_y = cancel.cy();
    input_->move(origin->first + static_cast<int>(cancel_x), origin->second + static_cast<int>(cancel_y));
    settle();
    input_->click(1);
    // The pointer leaves for a bare corner of the canvas: resting on a shape, it would outline the shape
    // in the same accent blue the question's button has.
    input_->move(origin->first + static_cast<int>(canvas.x0 + 10), origin->second + static_cast<int>(canvas.y0 + 10));
    settle();
    std::optional<Pixmap> after;
    inspect_until([&](const Json&) {
        after = shot_of(1, "second-window-cancelled");
        return after && !accent_box(*after);
    });
    ASSERT_TRUE(after);
    EXPECT_FALSE(accent_box(*after)) << "the question is still shown";
    const Json kept = app().call("window.list");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1]["files"], Json::array({name}));
}

TEST_F(Windows, ATabDraggedFarBelowTheBarOpensInASecondWindow) {
    if (!started()) return;
    const Json before = app().call("window.list");
    ASSERT_EQ(before.size(), 1u);
    const std::string name = before[0]["active"].get<std::string>();
    ASSERT_TRUE(input_->focus("Zelto"));
    // The document's tab, a little in from its left end.
    const Box tab = widget(Role::PageTab, name);
    const double tab_x = tab.x0 + 50, bar_y = tab.cy();
    pointer_to(tab_x, bar_y);
    settle();
    input_->button(1, true);
    settle();
    // Sideways within the bar first, then well below it, as a hand would.
    for (int step = 1; step <= 10; ++step) {
        pointer_to(tab_x + step * 6, bar_y + step * 16);
        settle();
    }
    settle();
    input_->button(1, false);
    Json list;
    inspect_until([&](const Json&) {
        list = app().call("window.list");
        return list.size() == 2;
    });
    ASSERT_EQ(list.size(), 2u) << list.dump();
    EXPECT_EQ(list[0]["files"], Json::array()) << list.dump();
    EXPECT_EQ(list[1]["files"], Json::array({name})) << list.dump();
    // The new window draws the document: its canvas shows the red rectangle once its worker has drawn.
    const Json mine = app().call("ui.inspect", Json{{"window", 1}});
    ASSERT_TRUE(mine.is_object()) << mine.dump();
    const Box canvas = box_of(mine["canvas"]["rect"]);
    std::optional<Pixmap> shot;
    bool red = false;
    inspect_until([&](const Json&) {
        const View v = view();
        const double z = std::max(v.zoom, 1e-9);
        const double sx = (100 - (v.cx - v.vw * 0.5 / z)) * v.zoom + canvas.x0;
        const double sy = (50 - (v.cy - v.vh * 0.5 / z)) * v.zoom + canvas.y0;
        shot = shot_of(1, "torn-off-window");
        red = shot && color_near(*shot, sx, sy, 0xFF0000);
        return red;
    });
    EXPECT_TRUE(red) << "window 1 never drew the document";
    // The main window is left on its home screen, its tab strip empty.
    auto main_shot = app().screenshot("main-after-tear-off");
    ASSERT_TRUE(main_shot);
}

TEST_F(Windows, AButtonOfTheMainWindowActsOnAHeldClickWhileTheKeyboardIsInASecondWindow) {
    if (!started()) return;
    // A second document in a window of its own, which takes the keyboard as it opens.
    const std::optional<unsigned long> main_window = input_->window_titled("Zelto");
    ASSERT_TRUE(main_window);
    app().execute("file.new");
    ASSERT_TRUE(app().call("window.new", Json{{"index", 1}}).contains("window"));
    inspect_until([&](const Json&) { return input_->windows_titled("Zelto").size() == 2; });
    // The main window back in front, the keyboard left where it is: the press takes the pointer to the
    // other window, and the pointer leaves the main one with the release.
    ASSERT_TRUE(input_->raise(*main_window));
    const auto shot = app().screenshot("main-in-front");
    ASSERT_TRUE(shot);
    // The theme switch, at the right end of the tab bar, acts when the button comes up over it.
    click_at(static_cast<double>(shot->width) - 24, 20);
    const Json s = inspect_until([](const Json& j) { return j["dark"] == true; });
    EXPECT_EQ(s["dark"], true) << "the click was lost";
}


// The palette's search field of a second window takes text, so the platform's text input is on; the
// window closed with the field still focused leaves it on for no window.
TEST_F(Windows, ASecondWindowClosedWhileItsFieldTakesTextLeavesTextInputOff) {
    if (!started()) return;
    app().execute("file.new", Json{{"name", "Notes"}});
    ASSERT_EQ(app().call("window.new", Json{{"index", 1}}), (Json{{"window", 1}}));
    std::optional<unsigned long> notes;
    inspect_until([&](const Json&) {
        notes = input_->window_titled("Notes");
        return notes && input_->windows_titled("Zelto").size() == 2;
    });
    ASSERT_TRUE(notes) << "window 1 never showed";
    ASSERT_TRUE(input_->raise(*notes));
    ASSERT_TRUE(input_->focus(*notes));
    // Each key held over a frame of window 1, as a hand holds it.
    const auto window_frames = [&] {
        for (int i = 0; i < 2; ++i) (void)app().call("ui.inspect", Json{{"window", 1}});
    };
    input_->key("Control_L", true);
    input_->key("k", true);
    input_->flush();
    window_frames();
    input_->key("k", false);
    input_->key("Control_L", false);
    input_->flush();
    window_frames();
    (void)widget(Role::Entry, "Search actions, layers and tools");
    const Json editing = inspect_until([](const Json& j) { return j["focus"]["textInput"] == true; });
    ASSERT_EQ(editing["focus"]["textInput"], true) << "the palette's field took no text input";
    (void)shot_of(1, "second-window-palette");

    ASSERT_TRUE(input_->request_close(*notes));
    inspect_until([&](const Json&) { return app().call("window.list").size() == 1; });
    ASSERT_EQ(app().call("window.list").size(), 1u) << "window 1 did not close";
    const Json after = inspect_until([](const Json& j) { return j["focus"]["textInput"] == false; });
    EXPECT_EQ(after["focus"]["textInput"], false) << "text input stayed on after its window closed";
    EXPECT_EQ(after["focus"]["control"], "");
}

}  // namespace
}  // namespace zelto::gui_test
