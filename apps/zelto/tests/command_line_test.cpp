/*
 * Checks how start-up arguments become a control port, documents to open, a join link or a layer
 * to select, and how the named documents then open. The parsing tests run small tables of
 * arguments through the parser and compare the fields it fills. The last test drives a whole
 * interface state instead: opening a file there only starts a read, and its tab appears when a
 * later frame takes that read, so the test has to run frames before it looks at the tabs.
 */
#include "zelto/app/command_line.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "zelto/app/gui_app.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/ui/actions/file_read.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

using Args = std::vector<std::string>;
using Docs = std::vector<std::string>;

TEST(CommandLine, ControlPortAndDocuments) {
    struct Case {
        Args args;
        std::optional<std::uint16_t> port;
        Docs docs;
    };
    // The last --control decides, even when its value is bad: 9000 and then x leave no port. The
    // argument after it is used up as its value, so plan.zelto there isn't a document. A bare --
    // doesn't end the switches: --control=80 after it is still dropped, while -x and an empty
    // argument count as documents.
    const Case cases[] = {
        {{}, std::nullopt, {}},
        {{"--control", "9000", "a.zelto"}, 9000, {"a.zelto"}},
        {{"a.zelto", "--control"}, std::nullopt, {"a.zelto"}},
        {{"--control", "9000", "--control", "x"}, std::nullopt, {}},
        {{"--control", "+80"}, 80, {}},
        {{"--control", "65536"}, std::nullopt, {}},
        {{"--control", "plan.zelto"}, std::nullopt, {}},
        {{"--unrecognised", "--", "--control=80", "-x", ""}, std::nullopt, {"-x", ""}},
        {{"--control", "0"}, 0, {}},
    };
    for (const auto& c : cases) {
        CommandLine cl = parse_command_line(c.args);
        EXPECT_EQ(cl.control_port, c.port) << testing::PrintToString(c.args);
        EXPECT_EQ(cl.documents, c.docs) << testing::PrintToString(c.args);
    }
}

TEST(CommandLine, FileUrls) {
    struct Case {
        const char* arg;
        const char* want;
    };
    // The scheme matches in either case, the host localhost only in lower case. A drive path loses
    // its leading slash, so /C:/x.zelto becomes C:/x.zelto, and a plus stays a plus. One escape
    // that can't be used leaves the whole argument as written: %FF, for one, would make a byte
    // that is never valid in UTF-8.
    const Case cases[] = {
        {"file:///C:/My%20Designs/plan.zelto", "C:/My Designs/plan.zelto"},
        {"FILE:///C:/My%20Designs/plan.zelto", "C:/My Designs/plan.zelto"},
        {"file://localhost/C:/x.zelto", "C:/x.zelto"},
        {"file:///home/a%2Bb", "/home/a+b"},
        {"file:///home/a+b", "/home/a+b"},
        {"file:///C:/a%2b", "C:/a+"},
        {"file:///C:/a%+F", "C:/a\x0F"},
        {"file:///", "/"},
        {"file:///C:", "C:"},
        // Stay as written.
        {"file://server/share/x.zelto", "file://server/share/x.zelto"},
        {"file://LOCALHOST/C:/x.zelto", "file://LOCALHOST/C:/x.zelto"},
        {"file://localhost", "file://localhost"},
        {"file://", "file://"},
        {"file:///C:/50%", "file:///C:/50%"},
        {"file:///C:/a%zz", "file:///C:/a%zz"},
        {"file:///C:/a%FF", "file:///C:/a%FF"},
        {"file:///C:/a%-1", "file:///C:/a%-1"},
    };
    for (const auto& c : cases) {
        CommandLine cl = parse_command_line({c.arg});
        ASSERT_EQ(cl.documents.size(), 1u) << c.arg;
        EXPECT_EQ(cl.documents[0], c.want) << c.arg;
    }
}

TEST(CommandLine, InviteLinksAndVersion) {
    // An invite link goes to join_link and not to the documents.
    CommandLine cl = parse_command_line({"zelto://join?host=h&file=f&token=t", "a.zelto"});
    EXPECT_EQ(cl.join_link, "zelto://join?host=h&file=f&token=t");
    EXPECT_EQ(cl.documents, Docs{"a.zelto"});
    // The switch is found at a later place too, but only in its exact spelling: -v and --version=1
    // are not it.
    EXPECT_TRUE(has_version_switch({"--control", "80", "-V"}));
    EXPECT_TRUE(has_version_switch({"a", "--version"}));
    EXPECT_FALSE(has_version_switch({"-v", "--Version", "--version=1"}));
}

TEST(CommandLine, LayerLinksOpenTheirFileAtTheLayer) {
    struct Case {
        const char* arg;
        Docs documents;
        std::optional<LayerToSelect> select;
        std::optional<std::string> join;
    };
    // A layer is selected only when its file is named by an absolute path. The path comes out
    // decoded, %20 as a space, both in documents and in select.
    const Case cases[] = {
        {"zelto://node/225?file=/home/ann/Sign%20in.zelto", {"/home/ann/Sign in.zelto"},
         LayerToSelect{"/home/ann/Sign in.zelto", 225}, std::nullopt},
        // A document never saved: no file to open, and no live session to join either.
        {"zelto://node/225", {}, std::nullopt, std::nullopt},
        // No absolute path, or a broken escape: not a layer link, so it stays the join's to refuse.
        {"zelto://node/7?file=rel.zelto", {}, std::nullopt, "zelto://node/7?file=rel.zelto"},
        {"zelto://node/7?file=/a%2", {}, std::nullopt, "zelto://node/7?file=/a%2"},
        {"zelto://node/x?file=/a", {}, std::nullopt, "zelto://node/x?file=/a"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parse_command_line({c.arg});
        EXPECT_EQ(cl.documents, c.documents) << c.arg;
        EXPECT_EQ(cl.select, c.select) << c.arg;
        EXPECT_EQ(cl.join_link, c.join) << c.arg;
        // Expected true for the one link without a file and false in the other rows.
        EXPECT_EQ(cl.unsaved_link, std::string_view(c.arg) == "zelto://node/225") << "the user is told of it: " << c.arg;
    }
}

TEST(CommandLine, PortRule) {
    struct Case {
        const char* text;
        std::optional<std::uint16_t> want;
    };
    // One plus and leading zeros pass, then digits alone up to 65535. A larger number is refused
    // and not cut to 16 bits, where 70000 would become 4464.
    const Case cases[] = {{"+8080", 8080}, {"8080", 8080}, {"00080", 80}, {"65535", 65535}, {"70000", std::nullopt},
                          {"-1", std::nullopt}, {"80a", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt},
                          {"++1", std::nullopt}, {" 80", std::nullopt}, {"99999999999999999999", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(parse_port(c.text), c.want) << c.text;
}


// Files named at start-up open through file.open, each read beside the frame loop and installed by a
// later frame; a path that is not UTF-8 is refused as it stands, never opened under another name. A start
// that opened nothing is told so once every file has ended.
TEST(CommandLine, FilesOpenThroughTheOpenCommandReadBesideTheLoop) {
    const test::TempDir dir;
    const std::string good = (dir.path / "plan.svg").string();
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened.
    std::ofstream(good) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)";
    const std::string missing = "/nonexistent-folder/plan.zelto";
    auto ui = new_app_ui_state(Engine{}, nullptr);
    std::vector<std::string> failures;
    int none_open = 0;
    // Captures ui by reference, so it works on whichever state ui holds after the later resets.
    const auto open = [&](const std::vector<std::string>& docs) {
        open_command_line_files(
            *ui, docs, [&](shell::UiState&, const std::string& f) { failures.push_back(f); },
            [&](shell::UiState&) { ++none_open; });
    };
    // The frames that take the reads, until every read is in (the budget holds on a busy machine).
    const auto frames = [&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!ui->file_reads.empty() && std::chrono::steady_clock::now() < end) {
            shell::shell_take_file_reads(shell::main_window_frame(*ui));
            std::this_thread::yield();
        }
        return ui->file_reads.empty();
    };
    open({"plan\xff.zelto", missing});
    // The bad path fails inside the call; the other is known to be missing only once its read is
    // taken.
    EXPECT_EQ(failures, (std::vector<std::string>{"path is not valid UTF-8"}));
    EXPECT_EQ(none_open, 0) << "told before the missing file had been tried";
    ASSERT_TRUE(frames());
    EXPECT_EQ(failures, (std::vector<std::string>{"path is not valid UTF-8", missing + ": No such file or directory"}));
    // Two files failed, yet the notice comes once.
    EXPECT_EQ(none_open, 1);
    EXPECT_TRUE(ui->engine.tabs().empty());
    EXPECT_TRUE(ui->engine.prefs().recent_files.empty());

    open({good});
    EXPECT_TRUE(ui->engine.tabs().empty()) << "the file was opened on the loop";
    ASSERT_TRUE(frames());
    ASSERT_EQ(ui->engine.tabs().size(), 1u);
    EXPECT_EQ(ui->engine.tabs()[0].document->name, "plan");
    EXPECT_EQ(ui->engine.prefs().recent_files, (std::vector<std::string>{good}));
    EXPECT_EQ(none_open, 1);

    // Nothing named: told at once, unless a tab is open already (a recovered file).
    open({});
    // The plan tab is still open in this state, so there is no notice; the fresh state below has
    // no tab and adds one.
    EXPECT_EQ(none_open, 1);
    ui = new_app_ui_state(Engine{}, nullptr);
    open({});
    EXPECT_EQ(none_open, 2);

    // A start of a program used before, nothing named: the last file, a new one when it is gone.
    ui = new_app_ui_state(Engine{}, nullptr);
    engine_prefs(ui->engine).recent_files = {good};
    open_last_or_new(*ui);
    ASSERT_TRUE(frames());
    ASSERT_EQ(ui->engine.tabs().size(), 1u);
    EXPECT_EQ(ui->engine.tabs()[0].document->name, "plan");
    ui = new_app_ui_state(Engine{}, nullptr);
    // The missing file stands first and the good one second: the second isn't opened in its place,
    // and the new document has no file.
    engine_prefs(ui->engine).recent_files = {missing, good};
    open_last_or_new(*ui);
    ASSERT_TRUE(frames());
    ASSERT_EQ(ui->engine.tabs().size(), 1u) << "a last file that is gone left no document";
    EXPECT_FALSE(ui->engine.tabs()[0].file) << "not a new document";
    ui = new_app_ui_state(Engine{}, nullptr);
    open_last_or_new(*ui);
    EXPECT_EQ(ui->engine.tabs().size(), 1u) << "no recent file: a new document at once";
}

}  // namespace
}  // namespace zelto
