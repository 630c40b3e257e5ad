// The keyboard in a real window: tool keys, digit keys for opacity, copy and paste through the
// desktop's clipboard, SVG from another program, Copy as SVG read back, and a too-large Copy as PNG refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <functional>

#include "gui_window_fixture.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/node.hpp"
#include "zelto/render/svg_import.hpp"
#include "zelto/testkit/wait_until.hpp"
#include "x_display.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::gui_test {
namespace {


// Each test begins with one red 200 by 100 rectangle at the page's origin, nothing selected and
// the keyboard on the canvas. SetUp builds this through the control channel, while the tests then
// press real keys and read the outcome back through the channel, a screenshot or the clipboard.
class Keys : public ProgramOnScreen {
protected:
    void SetUp() override {
        start_program();
        if (!started()) return;
        Json rect = app().execute("node.create", Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 200}, {"height", 100}});
        app().execute("fill.set", Json{{"ids", {rect["id"]}}, {"color", "#FF0000"}});
        rect_ = rect["id"];
        // Tests select their own target, so nothing may stay selected from making the rectangle.
        app().execute("select.set", Json{{"ids", Json::array()}});
        const Json inspect = app().call("ui.inspect");
        ASSERT_TRUE(inspect.is_object());
        const Json& r = inspect["canvas"]["rect"];
        canvas_ = {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
        auto origin = input_->window_origin("Zelto");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without an
        // origin.
        ASSERT_TRUE(origin) << "no window titled Zelto on the screen";
        origin_ = *origin;
        // A click on an empty spot of the canvas gives the window the keyboard.
        input_->move(origin_.first + static_cast<int>(canvas_[0] + 40), origin_.second + static_cast<int>(canvas_[1] + 40));
        input_->click(1);
        input_->flush();
        app().settle();
    }

    // The modifier goes down before the key and comes up after it. Left down, it would turn the
    // next plain tap into a shortcut.
    void chord(const char* modifier, const char* key) {
        input_->key(modifier, true);
        tap(key);
        input_->key(modifier, false);
        input_->flush();
    }
    // A record without an opacity field reads as 1.0, fully opaque, so a wait for a lower value
    // cannot end on a missing field.
    double opacity() { return app().call("node.get", Json{{"id", rect_}}).value("opacity", 1.0); }
    // The page point's place in the window.
    std::pair<double, double> page_to_window(double px, double py) {
        // The view gives its centre in page units and its size in pixels, so half the size over
        // the zoom is the page distance from centre to edge. With zoom 2, cx 100 and vw 800 the
        // left edge is at page x -100, and page x 100 lands 400 pixels right of the canvas's left
        // side. The floor on z avoids dividing by zero.
        const Json v = app().execute("view.get");
        const double zoom = v["zoom"].get<double>(), z = std::max(zoom, 1e-9);
        return {(px - (v["cx"].get<double>() - v["vw"].get<double>() * 0.5 / z)) * zoom + canvas_[0],
                (py - (v["cy"].get<double>() - v["vh"].get<double>() * 0.5 / z)) * zoom + canvas_[1]};
    }
    // Counts by selecting everything, then clears the selection. A test that needs a selection
    // must set it after calling this.
    std::size_t layer_count() {
        app().execute("select.all");
        const std::size_t n = app().call("ui.inspect")["status"]["selection"].size();
        app().execute("select.set", Json{{"ids", Json::array()}});
        return n;
    }

    Json rect_;
    std::array<double, 4> canvas_{};
    std::pair<int, int> origin_;
};


TEST_F(Keys, RThenVSwitchTools) {
    tap("r");
    // Seeing the rectangle tool first matters: without it, the check for move could pass on a tool
    // that was active before any key.
    inspect_until([](const Json& j) { return j["tool"]["tool"] == "rectangle"; });
    tap("v");
    inspect_until([](const Json& j) { return j["tool"]["tool"] == "move"; });
}

TEST_F(Keys, OneThenFiveSetFifteenPercentOpacity) {
    app().execute("select.set", Json{{"ids", {rect_}}});
    tap("1");
    tap("5");
    inspect_until([&](const Json&) { return opacity() <= 0.2; });
    EXPECT_NEAR(opacity(), 0.15, 1e-6);
    // The red over the page's #F5F5F5 at 15 %: (246, 208, 208).
    app().settle();
    auto shot = app().screenshot("keys_opacity");
    ASSERT_TRUE(shot);
    // The middle of the rectangle, well away from its edges.
    const auto [x, y] = page_to_window(100, 50);
    // Red is 255 * 0.15 + 245 * 0.85 = 246.5, green and blue are 245 * 0.85 = 208.25. The 6 leaves
    // room for rounding.
    EXPECT_TRUE(color_near(*shot, x, y, 0xF6D0D0, 6));
}

TEST_F(Keys, CopyThenPasteAddsASecondRectangle) {
    app().execute("select.set", Json{{"ids", {rect_}}});
    chord("Control_L", "c");
    chord("Control_L", "v");
    // The wait accepts more than two, so a paste that lands twice fails the exact check below
    // instead of running out of time.
    inspect_until([&](const Json&) { return layer_count() >= 2; });
    EXPECT_EQ(layer_count(), 2u);
}

// Other programs put SVG on the clipboard as text, or as an image of its own type (design tools, browsers).
TEST_F(Keys, SvgFromAnotherProgramIsImported) {
    // The baseline moves up after each round, so the second target is measured against a page that
    // already holds the first import.
    std::size_t layers = layer_count();
    for (const std::string target : {"UTF8_STRING", "image/svg+xml"}) {
        // DISPLAY points xclip at the test's own screen, and timeout ends a call that hangs.
        const std::string xclip = "DISPLAY=" + screen_->display() + " timeout 10 xclip -selection clipboard -t " + target;
        const std::string cmd = "printf '%s' '<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                "<rect width=\"5\" height=\"5\" fill=\"#f00\"/></svg>' | " + xclip + " -i";
        ZELTO_REQUIRE_INSTALLED(std::system(cmd.c_str()) == 0, "xclip could not set the clipboard");
        // xclip serves the clipboard from a child it leaves running, which may take the clipboard after the
        // command has returned: the paste waits until another program reads the picture there.
        ASSERT_TRUE(testkit::wait_until(
            [&] {
                std::string text;
                if (FILE* pipe = ::popen((xclip + " -o").c_str(), "r")) {
                    char buf[4096];
                    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
                    // A non-zero exit means that xclip could not read this target yet, so the wait
                    // tries again.
                    if (::pclose(pipe) != 0) return false;
                }
                return text.starts_with("<svg");
            },
            std::chrono::seconds(30)))
            << "the clipboard never held the picture as " << target;
        chord("Control_L", "v");
        inspect_until([&](const Json&) { return layer_count() > layers; });
        EXPECT_EQ(layer_count(), layers + 1) << target;
        const Json s = app().call("ui.inspect");
        // An import that adds its layer but also reports an error still fails.
        EXPECT_FALSE(s["lastError"].is_string()) << target << ": " << s["lastError"];
        layers = layer_count();
    }
}

TEST_F(Keys, CopyAsSvgPutsWellFormedSvgOnTheClipboard) {
    app().execute("select.set", Json{{"ids", {rect_}}});
    EXPECT_EQ(app().call("ui.menu.invoke", Json{{"id", "edit.copyAsSvg"}})["ok"], true);
    app().settle();
    const std::string cmd = "DISPLAY=" + screen_->display() + " timeout 10 xclip -selection clipboard -o";
    std::string text;
    if (FILE* pipe = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
        ZELTO_REQUIRE_INSTALLED(::pclose(pipe) == 0, "xclip could not read the clipboard");
    }
    EXPECT_TRUE(text.starts_with("<svg width=\"200\" height=\"100\" viewBox=\"0 0 200 100\"")) << text;
    EXPECT_TRUE(text.ends_with("</svg>\n")) << text;
    // Well-formed: the import's XML reader takes it, and it holds the red rectangle.
    Document doc = doc_new_document("clipboard");
    // The span only borrows the text's memory, so text must outlive the import.
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    auto imported = svg_import(doc, bytes, doc.pages.front(), 0, 0, "Clipboard");
    ASSERT_TRUE(imported) << imported.error();
    const Node* frame = doc_node(doc, imported->frame);
    ASSERT_EQ(frame->children.size(), 1u);
    const Node* rect = doc_node(doc, frame->children[0]);
    EXPECT_TRUE(rect->is<RectangleKind>());
    EXPECT_EQ(rect->width, 200);
    // A missing fill or one that isn't solid throws here, which also fails the test.
    EXPECT_EQ(std::get<SolidPaint>(rect->fills().at(0).kind).color, (Color{1, 0, 0, 1}));
}

TEST_F(Keys, CopyAsPngOfAHugeFrameIsRefusedAndTheProgramGoesOn) {
    // 50000 by 50000 is 2.5 billion pixels, about 10 GB at four bytes each.
    Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 0}, {"width", 50000}, {"height", 50000}});
    app().execute("select.set", Json{{"ids", {frame["id"]}}});
    // The menu call answers ok even though the copy is refused; the refusal shows only in the
    // toast.
    EXPECT_EQ(app().call("ui.menu.invoke", Json{{"id", "edit.copyAsPng"}})["ok"], true);
    auto shot = app().screenshot("keys_png_refused");
    ASSERT_TRUE(shot);
    // The refusal's toast: dark, centred 96 above the window's bottom edge.
    EXPECT_TRUE(color_near(*shot, shot->width / 2.0, shot->height - 96.0 - 3, 0x1E1E1E));
    // Still answering, and still drawing.
    tap("r");
    inspect_until([](const Json& j) { return j["tool"]["tool"] == "rectangle"; });
}

TEST_F(Keys, CtrlKOpensThePaletteAndEnterRunsTheFirstResult) {
    const double zoom = app().execute("view.get")["zoom"].get<double>();
    chord("Control_L", "k");
    // Typing must wait for the palette, or the letters would go to the canvas, where single
    // letters are tool keys.
    inspect_until([](const Json& j) { return j["palette"] == true; });
    for (const char* k : {"z", "o", "o", "m", "space", "i", "n"}) tap(k);
    auto shot = app().screenshot("keys_palette");
    ASSERT_TRUE(shot);
    tap("Return");
    // Waits for any change, so zooming the wrong way ends the wait and fails the comparison below.
    inspect_until([&](const Json&) { return app().execute("view.get")["zoom"].get<double>() != zoom; });
    EXPECT_GT(app().execute("view.get")["zoom"].get<double>(), zoom);
    // The palette closed: keys reach the canvas again.
    tap("r");
    inspect_until([](const Json& j) { return j["tool"]["tool"] == "rectangle"; });
}

}  // namespace
}  // namespace zelto::gui_test
