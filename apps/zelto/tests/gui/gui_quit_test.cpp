// Quitting while every background worker is busy: the canvas's render worker on a heavy page and the
// home view's recent-files reader on large pictures. A forced quit ends the program within 5 s, and
// the workers' failure counts are in the interface snapshot.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gui_window_fixture.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto::gui_test {
namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 12;
constexpr std::uint32_t kPictureSide = 1024;

// Large pictures of noise (nothing for the decoder to skip), written once and copied.
std::vector<std::string> write_pictures(const fs::path& dir) {
    fs::create_directories(dir);
    auto pix = Pixmap::create(kPictureSide, kPictureSide);
    if (!pix) return {};
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < pix->data.size(); i += 4) {
        seed = seed * 1664525u + 1013904223u;
        pix->data[i] = static_cast<std::uint8_t>(seed >> 24);
        pix->data[i + 1] = static_cast<std::uint8_t>(seed >> 16);
        pix->data[i + 2] = static_cast<std::uint8_t>(seed >> 8);
        pix->data[i + 3] = 255;
    }
    auto png = render_encode_png(*pix);
    if (!png) return {};
    std::vector<std::string> paths;
    for (int i = 0; i < kPictures; ++i) {
        const fs::path p = dir / ("picture-" + std::to_string(i) + ".png");
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png->data()),
                                                 static_cast<std::streamsize>(png->size()));
        paths.push_back(p.string());
    }
    return paths;
}

class QuitWhileBusy : public ProgramOnScreen {
protected:
    void SetUp() override {
        ZELTO_REQUIRE_SCREEN(screen_->display());
        paths_ = write_pictures(pictures_.path);
        ASSERT_EQ(paths_.size(), static_cast<std::size_t>(kPictures));
        Json state{{"prefs", {{"eula_accepted", true}, {"recent_files", paths_}}}};
        program_ = std::make_unique<GuiProgram>(screen_->display(), state.dump());
        ASSERT_TRUE(program_->ready()) << "the program did not report its control port";
        // A start with stored state reopens the last file beside the window: the page is built in it once open.
        const Json opened = program_->inspect_until([](const Json& s) {
            return s["status"]["documents"].is_number() && s["status"]["documents"] != 0 && s["fileReads"].empty();
        });
        ASSERT_NE(opened["status"]["documents"], 0) << opened["status"].dump();
    }

    // A page of large overlapping frames, each blurring what lies under it.
    void build_heavy_page() {
        Json ids = Json::array();
        for (int i = 0; i < 60; ++i) {
            Json node = app().execute("node.create", Json{{"type", "frame"},
                                                          {"x", (i % 10) * 40},
                                                          {"y", (i / 10) * 40},
                                                          {"width", 600},
                                                          {"height", 450}});
            ids.push_back(node["id"]);
        }
        for (const char* type : {"backgroundBlur", "layerBlur", "dropShadow", "glass"})
            app().execute("effect.add", Json{{"ids", ids}, {"type", type}});
    }

    // Frames drawn so far, from the snapshot.
    std::uint64_t frames() {
        const Json s = app().call("ui.inspect");
        return s.is_object() ? s.value("framesDrawn", std::uint64_t{0}) : 0;
    }

    test::TempDir pictures_;
    std::vector<std::string> paths_;
};

TEST_F(QuitWhileBusy, AForcedQuitEndsTheProgramBeforeItsDeadlineWhileEveryWorkerIsBusy) {
    build_heavy_page();
    // The main window's home view starts its reader on the large pictures; while it reads them, the
    // heavy page moves into a window of its own, whose canvas starts to render it.
    app().execute("doc.home");
    const Json home = inspect_until([](const Json& s) {
        for (const Json& f : s["homeRecents"]["files"])
            if (f["picture"] == "loading") return true;
        return false;
    });
    ASSERT_TRUE(home["home"].get<bool>());
    const Json window = app().call("window.new", Json{{"index", 0}});
    ASSERT_TRUE(window.contains("window")) << window.dump();
    const std::uint64_t seen = frames();
    const Json busy = inspect_until([&](const Json& s) { return s["framesDrawn"].get<std::uint64_t>() > seen + 2; });
    // Both workers answer in the snapshot, with what they failed at.
    for (const char* worker : {"render", "recents"}) {
        ASSERT_TRUE(busy["workers"].contains(worker)) << busy["workers"].dump();
        EXPECT_EQ(busy["workers"][worker]["failures"], 0) << busy["workers"].dump();
    }
    EXPECT_EQ(app().call("app.quit", Json{{"force", true}}), (Json{{"ok", true}}));
    // Exit status 1 with the deadline's line in the log: the program's own 4 s bound ended it because a
    // worker did not stop; no status at all: nothing ended it, the bound included. The wait is the budget of
    // a loaded machine, not the bound: the program's own clock says whether it was kept.
    const auto status = app().wait_exit(std::chrono::seconds(60));
    const std::string tail = app().stderr_tail();
    EXPECT_EQ(status, 0) << (tail.find("leaving without waiting longer") != std::string::npos
                                 ? "a worker did not stop: the exit deadline ended the program\n"
                                 : "the program did not end within a minute of the quit\n")
                         << tail;
}

}  // namespace
}  // namespace zelto::gui_test
