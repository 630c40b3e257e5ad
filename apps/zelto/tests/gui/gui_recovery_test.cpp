// Crash recovery with a real kill: a saved file gets a branch, an edit and a version made with the
// keys on the branch tab, the program writes its recovery copy and is killed by its process id; the
// next start on the same config folder brings back both tabs, the file's name, its branch and the
// branch's version; Ctrl+S then saves the file's tab back to its file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui_window_fixture.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/format/native_file.hpp"

namespace zelto::gui_test {
namespace {

namespace fs = std::filesystem;

// Passes of the recovery copy come at most every 10 s of frame time; the wait allows several.
constexpr std::chrono::seconds kCopyWait{60};

class CrashRecovery : public ProgramOnScreen {
protected:
    void SetUp() override {
        ZELTO_REQUIRE_SCREEN(screen_->display());
        program_ = std::make_unique<GuiProgram>(screen_->display(), kTermsAcceptedState, appdata_.path);
        ASSERT_TRUE(program_->ready()) << "the program did not report its control port";
        input_ = std::make_unique<XInput>(screen_->display());
        ASSERT_TRUE(input_->connected());
        ASSERT_TRUE(input_->has_xtest());
    }

    void type(std::string_view letters) {
        for (char c : letters) {
            const char name[2] = {c, '\0'};
            tap(name);
        }
    }

    // The copies in the program's recovery folder that read, as it last wrote them.
    std::vector<NativeFile> copies_on_disk(int pid) {
        std::vector<NativeFile> out;
        std::error_code ec;
        const fs::path folder = appdata_.path / "Zelto" / "Recovery" / std::to_string(pid);
        for (fs::directory_iterator f(folder, ec); !ec && f != fs::directory_iterator(); f.increment(ec)) {
            if (f->path().extension() != ".zelto") continue;
            auto bytes = file_read(f->path().string());
            if (!bytes) continue;
            if (auto file = file_open_native(std::move(*bytes))) out.push_back(std::move(*file));
        }
        return out;
    }

    test::TempDir appdata_;
    test::TempDir files_;
};

TEST_F(CrashRecovery, AKilledProgramComesBackWithItsBranchTabsVersionsAndName) {
    if (!started()) return;
    const fs::path poster = files_.path / "Poster.zelto";
    app().execute("node.create", Json{{"type", "rectangle"}, {"name", "Saved"}, {"width", 200}, {"height", 100}});
    app().execute("file.save", Json{{"path", poster.string()}});
    app().execute("branch.create", Json{{"name", "Idea"}});
    inspect_until([](const Json& s) { return s["tabs"].size() == 2; });
    app().execute("node.create",
                  Json{{"type", "rectangle"}, {"name", "On the branch"}, {"x", 300}, {"width", 100}, {"height", 100}});
    settle();
    // Alt+Ctrl+S, a name typed and Enter: a version of the branch.
    save_version_keys();
    type("draft");
    tap("Return");
    inspect_until([&](const Json&) { return app().execute("version.list").size() == 1; });
    const Json before = app().execute("doc.list");
    ASSERT_EQ(before.size(), 2u) << before.dump();

    // The copy is written by the program's own passes, frame by frame: wait until it holds the lot.
    const int pid = app().pid();
    const auto deadline = std::chrono::steady_clock::now() + kCopyWait;
    bool whole = false;
    while (!whole && std::chrono::steady_clock::now() < deadline) {
        app().await_frames(1);
        // One copy, the file's, holding the branch with its version and its edit.
        const std::vector<NativeFile> copies = copies_on_disk(pid);
        whole = copies.size() == 1 && copies[0].branches.size() == 1 && copies[0].branches[0].versions.size() == 1 &&
                doc_node(*copies[0].branches[0].head, copies[0].branches[0].head->pages.front())->children.size() == 2;
    }
    ASSERT_TRUE(whole) << "no whole recovery copy within " << kCopyWait.count() << " s";
    (void)app().screenshot("recovery_before_kill");
    app().kill();

    // Started again on the same folder: the copy comes back as the file's tab and its branch tab.
    program_ = std::make_unique<GuiProgram>(screen_->display(), "", appdata_.path);
    ASSERT_TRUE(program_->ready()) << "the program did not start again";
    const Json s = inspect_until([](const Json& j) { return j["tabs"].size() == 2; });
    EXPECT_EQ(newest_toast(s), "Recovered an unsaved file after the app quit unexpectedly: save it to keep it") << s.dump();
    const Json tabs = app().execute("doc.list");
    ASSERT_EQ(tabs.size(), 2u) << tabs.dump();
    EXPECT_EQ(tabs[0]["name"], "Poster");
    EXPECT_EQ(tabs[1]["name"], "Idea");
    EXPECT_EQ(tabs[0]["path"], poster.string());  // it saves back to its file
    app().execute("doc.switch", Json{{"index", 0}});
    const Json branches = app().execute("branch.list");
    ASSERT_EQ(branches.size(), 1u) << branches.dump();
    EXPECT_EQ(branches[0]["name"], "Idea");
    EXPECT_EQ(branches[0]["index"], 1);
    app().execute("doc.switch", Json{{"index", 1}});
    const Json versions = app().execute("version.list");
    ASSERT_EQ(versions.size(), 1u) << versions.dump();
    EXPECT_EQ(versions[0]["name"], "draft");
    settle();
    (void)app().screenshot("recovery_after_restart");

    // Ctrl+S in the file's tab writes what came back into the file itself, its branch with it.
    app().execute("doc.switch", Json{{"index", 0}});
    ASSERT_TRUE(input_->focus("Zelto"));
    settle();
    chord({"Control_L"}, "s");
    inspect_until([](const Json& j) { return j["status"]["dirty"] == false; });
    auto bytes = file_read(poster.string());
    ASSERT_TRUE(bytes);
    auto saved = file_open_native(std::move(*bytes));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->branches.size(), 1u) << "the recovered branch did not reach the file";
    EXPECT_EQ(saved->branches[0].versions.size(), 1u);
    (void)app().screenshot("recovery_saved_back");
}

}  // namespace
}  // namespace zelto::gui_test
