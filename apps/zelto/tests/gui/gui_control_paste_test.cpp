// `edit.paste` sent over the control channel pastes what Ctrl+V would: an SVG another program put on the
// system clipboard, as text or as an image of its own type, not only the layers copied here.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui_window_fixture.hpp"
#include "zelto/testkit/required_install.hpp"
#include "zelto/testkit/wait_until.hpp"

namespace zelto::gui_test {
namespace {

// Puts the text on the clipboard of the display as `target` through xclip, and waits until another program
// reads it there: xclip serves it from a child that may take the clipboard after the command has returned.
void put_on_clipboard_of(const std::string& display, const std::string& target, const std::string& text) {
    const std::string xclip = "DISPLAY=" + display + " timeout 10 xclip -selection clipboard -t " + target;
    const std::string cmd = "printf '%s' '" + text + "' | " + xclip + " -i";
    ZELTO_REQUIRE_INSTALLED(std::system(cmd.c_str()) == 0, "xclip could not set the clipboard");
    ASSERT_TRUE(testkit::wait_until(
        [&] {
            std::string got;
            if (FILE* pipe = ::popen((xclip + " -o").c_str(), "r")) {
                char buf[4096];
                for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) got.append(buf, n);
                if (::pclose(pipe) != 0) return false;
            }
            return got == text;
        },
        std::chrono::seconds(30)))
        << "the clipboard never held the text as " << target;
}

class ControlPaste : public ProgramOnScreen {
protected:
    void SetUp() override {
        start_program();
        if (!started()) return;
        rect_ = app().execute("node.create",
                              Json{{"type", "rectangle"}, {"x", 0}, {"y", 0}, {"width", 200}, {"height", 100}})["id"];
        app().execute("select.set", Json{{"ids", Json::array()}});
    }
    std::size_t layer_count() {
        app().execute("select.all");
        const std::size_t n = app().call("ui.inspect")["status"]["selection"].size();
        app().execute("select.set", Json{{"ids", Json::array()}});
        return n;
    }
    void put_on_clipboard(const std::string& target, const std::string& text) {
        ZELTO_STEP(put_on_clipboard_of(screen_->display(), target, text));
    }
    Json rect_;
};

TEST_F(ControlPaste, EditPasteImportsAnSvgFromAnotherProgram) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                            "<rect width=\"5\" height=\"5\" fill=\"#f00\"/></svg>";
    for (const std::string target : {"UTF8_STRING", "image/svg+xml"}) {
        put_on_clipboard(target, svg);
        const std::size_t before = layer_count();
        const Json r = app().reply("engine.execute", Json{{"command", "edit.paste"}});
        EXPECT_FALSE(r.contains("error")) << target << ": " << r.dump();
        // The pasted picture is the SVG's frame, selected as the canvas's paste leaves it.
        const Json selected = app().call("ui.inspect")["status"]["selection"];
        ASSERT_EQ(selected.size(), 1u) << target;
        EXPECT_EQ(app().execute("node.get", Json{{"id", selected[0]}}).value("width", 0.0), 10.0) << target;
        EXPECT_EQ(layer_count(), before + 1) << target;
    }
    // Layers copied over the channel leave the system clipboard alone: the paste brings them, not the SVG.
    app().execute("select.set", Json{{"ids", {rect_}}});
    app().execute("edit.copy");
    const Json pasted = app().execute("edit.paste");
    ASSERT_TRUE(pasted.contains("ids")) << pasted.dump();
    ASSERT_EQ(pasted["ids"].size(), 1u) << pasted.dump();
    EXPECT_EQ(app().execute("node.get", Json{{"id", pasted["ids"][0]}}).value("width", 0.0), 200.0);
}

// Ctrl+V of an SVG from another program with the pointer over the canvas: the picture lands centred on the
// pointer, a second one where the pointer went next, not both on the view's middle.
class PasteAtPointer : public Window {};

TEST_F(PasteAtPointer, AnSvgPastedByKeysLandsUnderThePointer) {
    if (!started()) return;
    ZELTO_STEP(put_on_clipboard_of(screen_->display(), "image/svg+xml",
                                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                                   "<rect width=\"40\" height=\"20\" fill=\"#0a0\"/></svg>"));
    ZELTO_STEP(keyboard_to_canvas());
    const View v = view();
    std::vector<std::pair<double, double>> landed;
    for (const auto& [sx, sy] : {std::pair{canvas_.x0 + 150.0, canvas_.y0 + 420.0}, {canvas_.x1 - 200.0, canvas_.y0 + 160.0}}) {
        pointer_to(sx, sy);
        input_->flush();
        settle();
        const std::size_t undo = app().call("ui.inspect")["status"]["undo"].get<std::size_t>();
        chord({"Control_L"}, "v");
        const Json s = inspect_until([&](const Json& j) { return j["status"]["undo"].get<std::size_t>() > undo; });
        const Json selected = s["status"]["selection"];
        ASSERT_EQ(selected.size(), 1u) << s["status"].dump();
        const Json n = app().execute("node.get", Json{{"id", selected[0]}});
        const Json b = n["absoluteBounds"];
        const auto [px, py] = screen_to_page(v, sx, sy);
        EXPECT_NEAR(b["x"].get<double>() + b["width"].get<double>() / 2, px, 2) << n.dump();
        EXPECT_NEAR(b["y"].get<double>() + b["height"].get<double>() / 2, py, 2) << n.dump();
        landed.emplace_back(b["x"].get<double>(), b["y"].get<double>());
    }
    (void)app().screenshot("paste_at_pointer");
    ASSERT_EQ(landed.size(), 2u);
    EXPECT_NE(landed[0], landed[1]) << "both pastes landed at one place";
}

}  // namespace
}  // namespace zelto::gui_test
