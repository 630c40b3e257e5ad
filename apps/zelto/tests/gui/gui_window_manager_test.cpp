// The program under a window manager, which only some faults show: the stacking of the file chooser it
// starts, and a window whose real place and size arrive after its first frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "gui_program.hpp"
#include "window_manager.hpp"
#include "x_display.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::gui_test {
namespace {

bool program_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        if (::access((std::filesystem::path(dirs.substr(at, end - at)) / name).c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

// A screen of its own for each test (its size is the test's), openbox managing it, and the program on it.
class UnderWindowManager : public ::testing::Test {
protected:
    void start(int width, int height) {
        ZELTO_REQUIRE_INSTALLED(WindowManager::installed(),
                                "openbox is not on PATH: a program's stacking and placing is tried only under a window manager");
        width_ = width;
        height_ = height;
        screen_ = std::make_unique<VirtualScreen>(width, height, 24);
        ZELTO_REQUIRE_SCREEN(screen_->display());
        wm_ = std::make_unique<WindowManager>(screen_->display());
        ASSERT_TRUE(wm_->running()) << "openbox did not take the screen";
        program_ = std::make_unique<GuiProgram>(screen_->display());
        ASSERT_TRUE(program_->ready()) << "the program did not report its control port";
        input_ = std::make_unique<XInput>(screen_->display());
        ASSERT_TRUE(input_->connected());
        ASSERT_TRUE(input_->has_xtest());
        ASSERT_TRUE(app().frames_until([&] { return main_window().has_value(); })) << "openbox never managed the window";
    }
    void TearDown() override {
        if (!program_ || !program_->ready()) return;
        EXPECT_EQ(app().call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
        EXPECT_EQ(app().wait_exit(), 0) << app().stderr_tail();
    }
    GuiProgram& app() { return *program_; }
    std::optional<unsigned long> main_window() { return wm_->window_of(app().pid(), "Zelto"); }
    // A key pressed with the modifier held, each held over a frame as a hand holds it.
    void chord(const char* modifier, const char* key) {
        input_->key(modifier, true);
        input_->key(key, true);
        app().await_frames(1);
        input_->key(key, false);
        input_->key(modifier, false);
        app().settle();
    }
    void click_at(int x, int y, int button = 1) {
        input_->move(x, y);
        app().await_frames(1);
        input_->click(button);
        app().settle();
    }

    // The whole screen, window manager's frames and all, kept as a PNG when ZELTO_GUI_SHOTS names a folder.
    std::optional<Pixmap> keep_screen(const std::string& name) {
        std::optional<Pixmap> shot = grab_screen(screen_->display(), width_, height_);
        if (const char* keep = std::getenv("ZELTO_GUI_SHOTS"); keep && shot)
            if (auto png = render_encode_png(*shot))
                std::ofstream(std::filesystem::path(keep) / (name + ".png"), std::ios::binary)
                    .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        return shot;
    }

    int width_ = 0, height_ = 0;
    std::unique_ptr<VirtualScreen> screen_;
    std::unique_ptr<WindowManager> wm_;
    std::unique_ptr<GuiProgram> program_;
    std::unique_ptr<XInput> input_;
};

// zenity's file chooser takes no parent from the command line: a click on the program's window, outside
// the chooser, must leave the chooser over it (and raise nothing over it), as a dialog of the program's own.
TEST_F(UnderWindowManager, AFileChooserStaysOverTheWindowItWasOpenedFrom) {
    ZELTO_REQUIRE_INSTALLED(program_on_path("zenity"), "zenity is not on PATH");
    start(1600, 1000);
    if (HasFatalFailure() || IsSkipped()) return;
    const unsigned long main = *main_window();
    const std::array<int, 4> whole = *wm_->framed_rect(main);
    // File ▸ Open… from the keyboard, the window having it.
    click_at((whole[0] + whole[2]) / 2, (whole[1] + whole[3]) / 2);
    chord("Control_L", "o");
    std::optional<unsigned long> chooser;
    ASSERT_TRUE(app().frames_until([&] { return (chooser = wm_->window_not_of(app().pid())).has_value(); },
                                   std::chrono::seconds(60)))
        << "no chooser window came";
    // Its hints are in before a hand could reach the window behind it: the program looks at the chooser as
    // it comes, and the window manager at the hints as they change.
    (void)app().frames_until([&] { return wm_->transient_for(*chooser).has_value(); }, std::chrono::seconds(20));
    ASSERT_TRUE(wm_->caught_up());
    std::vector<unsigned long> order = wm_->stacking();
    const auto above = [&](unsigned long top, unsigned long below) {
        const auto t = std::find(order.begin(), order.end(), top), b = std::find(order.begin(), order.end(), below);
        return t != order.end() && b != order.end() && t > b;
    };
    ASSERT_TRUE(above(*chooser, main)) << "the chooser opened behind the window";
    // A point of the program's window that the chooser (with its frame) leaves free: left of it, else right.
    const std::array<int, 4> dialog = *wm_->framed_rect(*chooser);
    const int x = dialog[0] - whole[0] > 40 ? (whole[0] + dialog[0]) / 2 : (dialog[2] + whole[2]) / 2;
    ASSERT_TRUE(x > whole[0] && x < whole[2] && (x < dialog[0] || x > dialog[2]))
        << "the chooser covers the whole window: " << dialog[0] << ".." << dialog[2];
    const int y = (whole[1] + whole[3]) / 2;
    input_->move(x, y);
    input_->click(1);
    ASSERT_TRUE(wm_->caught_up());
    app().settle();
    order = wm_->stacking();
    keep_screen("chooser-after-click");
    EXPECT_TRUE(above(*chooser, main)) << "a click on the window sent the chooser behind it";
    EXPECT_EQ(wm_->transient_for(*chooser), main);
    // Closed as its close button does: the program goes on, the chooser gone.
    EXPECT_TRUE(input_->request_close(*chooser));
    EXPECT_TRUE(app().frames_until([&] { return !wm_->window_not_of(app().pid()).has_value(); }, std::chrono::seconds(60)))
        << "the chooser stayed after it was closed";
}

}  // namespace
}  // namespace zelto::gui_test
