// Open, import and save through the host's dialogs, and the screen/page conversions.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixtures/shell_fixture.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/ui/actions/file_choice.hpp"
#include "zelto/ui/actions/file_read.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/base/json.hpp"

namespace zelto::shell {
namespace {

using test::ShellFixture;

// The file commands run for real, in a scratch folder of the test's own.
struct FilesFixture : ShellFixture {
    std::filesystem::path dir;
    void SetUp() override {
        ShellFixture::SetUp();
        dir = std::filesystem::path(::testing::TempDir()) / ("shell_files_" + std::string(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// A blue 80 x 40 square as SVG.
void write_svg(const std::filesystem::path& file, const char* fill = "#3366FF") {
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="40"><rect width="80" )"
                           R"(height="40" fill=")" << fill << R"("/></svg>)";
}

TEST_F(FilesFixture, AFileReadBesideTheLoopIsInstalledFromWhatWasReadOnALaterFrame) {
    host->read_later = true;
    const std::filesystem::path file = dir / "drawn.svg";
    write_svg(file);
    const std::size_t tabs = ui.engine.tabs().size();
    int opened = 0;
    shell_run_file_command_then(main_window_frame(ui), "file.open", Json{{"path", file.string()}},
                                [&](WindowFrame, const Json& result) { opened += result.contains("index") ? 1 : 100; });
    // A second open while the first is read waits its turn.
    const std::filesystem::path second = dir / "second.svg";
    write_svg(second);
    shell_run_file_command_then(main_window_frame(ui), "file.open", Json{{"path", second.string()}},
                                [&](WindowFrame, const Json&) { opened += 10; });
    EXPECT_EQ(host->reads, 1) << "two reads at once";
    shell_take_file_reads(main_window_frame(ui));
    EXPECT_EQ(ui.engine.tabs().size(), tabs) << "installed before the read came";
    // What was read is what opens: the file changed since is not read again.
    std::ofstream(file) << "not an SVG any more";
    host->read_ready = true;
    shell_take_file_reads(main_window_frame(ui));
    ASSERT_EQ(ui.engine.tabs().size(), tabs + 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(ui.engine.tabs().back().document->name, "drawn");
    EXPECT_EQ(host->reads, 2) << "the next read did not start";
    host->read_ready = true;
    shell_take_file_reads(main_window_frame(ui));
    EXPECT_EQ(ui.engine.tabs().size(), tabs + 2);
    EXPECT_EQ(opened, 11);
    EXPECT_TRUE(ui.file_reads.empty());
}

TEST_F(FilesFixture, AFileReadForAClosedWindowInstallsNothingAndAFailedOneIsReportedAsBefore) {
    host->read_later = true;
    const std::filesystem::path file = dir / "placed.svg";
    write_svg(file);
    const std::size_t layers = doc_node(*tab().document, page)->children.size();
    bool imported = false;
    shell_run_file_command_then(main_window_frame(ui), "file.import", Json{{"path", file.string()}},
                                [&](WindowFrame, const Json&) { imported = true; });
    ASSERT_EQ(ui.file_reads.size(), 1u);
    // Asked from a secondary window that has closed since: the read is told to stop, and the main window
    // takes what it hands over and drops it. A read queued behind it for that window is never started.
    shell_run_file_command_then(main_window_frame(ui), "file.import", Json{{"path", file.string()}},
                                [&](WindowFrame, const Json&) { imported = true; });
    ASSERT_EQ(ui.file_reads.size(), 2u);
    ui.file_reads[0].window = 7;
    ui.file_reads[1].window = 7;
    shell_take_file_reads(main_window_frame(ui));
    EXPECT_EQ(host->read_stops, 1) << "the read of a closed window went on";
    host->read_ready = true;
    shell_take_file_reads(main_window_frame(ui));
    EXPECT_TRUE(ui.file_reads.empty());
    EXPECT_EQ(host->reads, 1) << "a read for the closed window was started";
    EXPECT_FALSE(imported);
    EXPECT_EQ(doc_node(*tab().document, page)->children.size(), layers);

    // The import itself, then a file that is not there: its failure is the command's, reported as ever.
    shell_run_file_command_then(main_window_frame(ui), "file.import", Json{{"path", file.string()}},
                                [&](WindowFrame, const Json&) { imported = true; });
    host->read_ready = true;
    shell_take_file_reads(main_window_frame(ui));
    EXPECT_TRUE(imported);
    EXPECT_EQ(doc_node(*tab().document, page)->children.size(), layers + 1);
    imported = false;
    shell_run_file_command_then(main_window_frame(ui), "file.import", Json{{"path", (dir / "none.svg").string()}},
                                [&](WindowFrame, const Json&) { imported = true; });
    host->read_ready = true;
    shell_take_file_reads(main_window_frame(ui));
    EXPECT_FALSE(imported);
    ASSERT_TRUE(ui.last_error);
    EXPECT_NE(ui.last_error->find("none.svg"), std::string::npos) << *ui.last_error;
    EXPECT_EQ(doc_node(*tab().document, page)->children.size(), layers + 1);
}

// A large rasterize from the menu draws beside the loop, as a file is read: the window goes on meanwhile,
// and a later frame places the images as one undo step, the notice naming no file.
TEST_F(FilesFixture, ALargeRasterizeFromTheMenuIsDrawnBesideAndPlacedInALaterFrame) {
    host->read_later = true;
    auto made = ui.engine.execute("frame.create", Json{{"x", 0}, {"y", 0}, {"width", 600}, {"height", 400}});
    ASSERT_TRUE(made);
    const NodeId frame = (*made)["id"].get<NodeId>();
    const std::size_t steps = tab().undo.size();
    canvas_menu_action(main_window_frame(ui), "object.rasterize");
    EXPECT_EQ(host->reads, 1) << "drawn on the window's thread";
    ASSERT_EQ(ui.file_reads.size(), 1u);
    EXPECT_EQ(ui.file_reads.front().name, "");
    EXPECT_NE(doc_node(*tab().document, frame), nullptr);
    EXPECT_EQ(tab().undo.size(), steps);
    host->read_ready = true;
    shell_take_file_reads(main_window_frame(ui));
    EXPECT_TRUE(ui.file_reads.empty());
    EXPECT_EQ(doc_node(*tab().document, frame), nullptr) << "the frame stands in place of its image";
    EXPECT_EQ(tab().undo.size(), steps + 1);
}

// A chosen path goes on in the frame of the window that asked: at once when the host answers at once,
// else in that window's later frame (another window's frame leaves the answer waiting), and not at all
// once that window has closed.
TEST_F(FilesFixture, AChosenPathGoesOnInTheFrameOfTheWindowThatAsked) {
    SecondaryWindow& rec = ui.secondary_windows.emplace_back();
    rec.id = 5;
    std::vector<std::pair<std::uint64_t, const WindowUi*>> went_on;
    const auto then = [&](WindowFrame f, const std::filesystem::path&) { went_on.emplace_back(f.window, &f.win); };
    const FileChoice choice{FileChoice::Kind::open, "Open", {}, {"svg"}, std::nullopt};

    host->answers = {dir / "now.svg"};
    shell_choose_file(secondary_window_frame(ui, rec), choice, then);
    ASSERT_EQ(went_on.size(), 1u);
    EXPECT_EQ(went_on[0], (std::pair<std::uint64_t, const WindowUi*>{5, &*rec.ui}));

    host->choice_later = true;
    host->answers = {dir / "later.svg"};
    shell_choose_file(secondary_window_frame(ui, rec), choice, then);
    host->choice_ready = true;
    shell_take_file_choice(main_window_frame(ui));
    EXPECT_EQ(went_on.size(), 1u) << "the main window's frame took the other window's answer";
    shell_take_file_choice(secondary_window_frame(ui, rec));
    ASSERT_EQ(went_on.size(), 2u);
    EXPECT_EQ(went_on[1], (std::pair<std::uint64_t, const WindowUi*>{5, &*rec.ui}));
    EXPECT_FALSE(shell_file_choice_open(ui));

    host->answers = {dir / "closed.svg"};
    shell_choose_file(secondary_window_frame(ui, rec), choice, then);
    ui.secondary_windows.clear();
    host->choice_ready = true;
    shell_take_file_choice(main_window_frame(ui));
    EXPECT_EQ(went_on.size(), 2u) << "a closed window's answer went on";
    EXPECT_FALSE(shell_file_choice_open(ui));
}

TEST_F(FilesFixture, SaveAsProposesTheNameAndReportsTheFileSaved) {
    const std::filesystem::path target = dir / "Menu.zelto";
    host->answers.push_back(target);
    shell_save(main_window_frame(ui));  // never saved: save as
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_EQ(host->dialogs[0].title, "Save as");
    EXPECT_EQ(host->dialogs[0].suggested, "Menu.zelto");
    EXPECT_EQ(host->dialogs[0].extensions, (std::vector<std::string>{"zelto"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(target));
    EXPECT_EQ(tab().file, target.string());
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "Saved Menu.zelto");

    // With a path the save runs without a dialog.
    std::filesystem::remove(target);
    shell_save(main_window_frame(ui));
    EXPECT_EQ(host->dialogs.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(target));
    EXPECT_EQ(ui.status->text, "Saved");

    // No document: Untitled; a cancelled dialog does nothing.
    engine_show_tab(ui.engine, 9);
    ui.status.reset();
    shell_save(main_window_frame(ui));
    EXPECT_EQ(host->dialogs.back().suggested, "Untitled.zelto");
    EXPECT_FALSE(ui.status);
}

// A save refused because another program saved the file meanwhile says why, naming the file, while the
// dialog asks where: cancelled, the sentence stays and the other's save is on disk; answered, the work
// goes where the dialog said.
TEST_F(FilesFixture, ASaveOverAFileChangedOnDiskSaysWhyWhileItAsksWhere) {
    const std::filesystem::path file = dir / "changed.zelto";
    ASSERT_TRUE(ui.engine.execute("file.saveAs", Json{{"path", file.string()}}));
    {
        Engine other;
        ASSERT_TRUE(other.execute("file.open", Json{{"path", file.string()}}));
        ASSERT_TRUE(other.execute("node.create", Json{{"type", "rectangle"}, {"name", "theirs"}}));
        ASSERT_TRUE(other.execute("file.save", Json::object()));
    }
    std::ifstream in(file, std::ios::binary);
    const std::string theirs((std::istreambuf_iterator<char>(in)), {});
    const std::string why = "changed.zelto changed on disk since it was opened or saved here: save your version as "
                            "another file, so neither is lost";
    shell_save(main_window_frame(ui));
    ASSERT_EQ(host->dialogs.size(), 1u) << "the save asked nowhere";
    EXPECT_EQ(host->dialogs[0].title, "Save as");
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, why);
    std::ifstream again(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), theirs) << "the other's save was written over";
    // Answered, the document is saved where the dialog said and is that file's from then on.
    const std::filesystem::path mine = dir / "mine.zelto";
    host->answers.push_back(mine);
    shell_save(main_window_frame(ui));
    ASSERT_EQ(host->dialogs.size(), 2u);
    EXPECT_TRUE(std::filesystem::is_regular_file(mine));
    EXPECT_EQ(tab().file, mine.string());
    EXPECT_EQ(ui.status->text, "Saved mine.zelto");
}

TEST_F(FilesFixture, OpenAndImportOfferTheirTypesAndRefuseNonUtf8Paths) {
    const std::filesystem::path saved = dir / "Plan.zelto";
    ASSERT_TRUE(ui.engine.execute("file.saveAs", Json{{"path", saved.string()}}));
    ASSERT_TRUE(ui.engine.execute("file.close", Json::object()));
    const std::size_t tabs = ui.engine.tabs().size();
    ui.main_window.home_view.home = true;
    host->answers.push_back(saved);
    shell_open_dialog(main_window_frame(ui));
    EXPECT_EQ(host->dialogs[0].title, "Open");
    EXPECT_EQ(host->dialogs[0].extensions.front(), "zelto");
    EXPECT_EQ(host->dialogs[0].extensions.size(), 11u);
    EXPECT_FALSE(ui.main_window.home_view.home);
    EXPECT_EQ(ui.engine.tabs().size(), tabs + 1);

    shell_import_dialog(main_window_frame(ui), true);  // cancelled
    EXPECT_EQ(host->dialogs[1].title, "Place image");
    EXPECT_EQ(host->dialogs[1].extensions, shell_image_extensions());  // the image chooser's list too
    host->answers.push_back(dir / "b.png");
    shell_import_dialog(main_window_frame(ui), false);
    EXPECT_EQ(host->dialogs[2].title, "Import");
    EXPECT_EQ(host->dialogs[2].extensions.back(), "fig");
    EXPECT_TRUE(ui.last_error);  // the import's own failure is shown

    // A name that is not UTF-8 would become another file if repaired: refused, shown, nothing run.
    ui.main_window.home_view.home = true;
    host->answers.push_back(std::filesystem::path(std::string("/tmp/caf\xE9.zelto")));
    shell_open_dialog(main_window_frame(ui));
    EXPECT_EQ(ui.engine.tabs().size(), tabs + 1);
    EXPECT_TRUE(ui.main_window.home_view.home);
    EXPECT_EQ(ui.last_error, "path is not valid UTF-8");
    EXPECT_EQ(ui.status->text, "path is not valid UTF-8");
    host->answers.push_back(dir / std::string("\xFF.zelto"));
    ui.last_error.reset();
    shell_save_as(main_window_frame(ui));
    EXPECT_EQ(ui.last_error, "path is not valid UTF-8");
    EXPECT_FALSE(std::filesystem::exists(dir / std::string("\xFF.zelto")));
}

TEST_F(FilesFixture, DialogsStartBesideTheFileAndTheirErrorsOutlastTheWait) {
    // Never saved: an open dialog starts wherever the host starts it.
    shell_open_dialog(main_window_frame(ui));
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_TRUE(host->dialogs[0].folder.empty());
    host->dialogs.clear();

    // Saved once: the next save dialog proposes the name in that file's folder, and every open dialog
    // starts in it.
    const std::filesystem::path target = dir / "Menu.zelto";
    host->answers.push_back(target);
    shell_save_as(main_window_frame(ui));
    host->answers.push_back(std::nullopt);
    shell_save_as(main_window_frame(ui));
    ASSERT_EQ(host->dialogs.size(), 2u);
    EXPECT_EQ(host->dialogs[1].suggested, (dir / "Menu.zelto").string());
    EXPECT_EQ(shell_dialog_suggestion(main_window_frame(ui), "Cover.png"), (dir / "Cover.png").string());
    shell_open_dialog(main_window_frame(ui));
    shell_import_dialog(main_window_frame(ui), false);
    shell_import_dialog(main_window_frame(ui), true);
    ASSERT_EQ(host->dialogs.size(), 5u);
    for (std::size_t i = 2; i < 5; ++i) EXPECT_EQ(host->dialogs[i].folder, dir) << host->dialogs[i].title;
    host->dialogs.clear();

    // A failure after the dialog: shown for three seconds counted from the frame after the wait, not
    // from the input time of the frame that opened the dialog (which may be long past).
    host->answers.push_back(dir / "missing.zelto");
    ui.status.reset();
    shell_open_dialog(main_window_frame(ui));
    ASSERT_TRUE(ui.status);
    const std::string shown = ui.status->text;
    EXPECT_DOUBLE_EQ(*status_toast_tick(ui, 100.0), 3.0);  // the frame of the dialog, stale time
    EXPECT_DOUBLE_EQ(*status_toast_tick(ui, 160.0), 3.0);  // the first frame after it: the clock starts
    EXPECT_DOUBLE_EQ(*status_toast_tick(ui, 162.0), 1.0);
    EXPECT_EQ(ui.status->text, shown);
    EXPECT_FALSE(status_toast_tick(ui, 163.0));
}

TEST(LeftOutKinds, AWarningSplitsIntoItsKindAndCount) {
    struct Case {
        const char* warning;
        const char* text;
        std::uint64_t count;
    };
    for (const Case& c : std::to_array<Case>({
             {"STICKY effects are not supported and were skipped (\u00d73)", "STICKY effects are not supported and were skipped", 3},
             {"comments were left out", "comments were left out", 1},
             {"odd (\u00d7) text", "odd (\u00d7) text", 1},
             {"none (\u00d70)", "none (\u00d70)", 1},
             {"letters (\u00d7ab)", "letters (\u00d7ab)", 1},
             {"(\u00d712)", "(\u00d712)", 1},  // a count follows the kind's text after a space
         }))
        EXPECT_EQ(left_out_kind(c.warning), (LeftOutKind{c.text, c.count})) << c.warning;
}

// The File menu shows the last list again, with a count per kind, after its toast has gone; with
// nothing kept it says so instead of opening an empty list.
TEST_F(ShellFixture, TheFileMenuShowsWhatTheLastFileLeftOutAgain) {
    canvas_menu_action(main_window_frame(ui), "file.showLeftOut");
    EXPECT_FALSE(ui.main_window.dialogs.left_out_open);
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "No file opened, imported or exported has left anything out yet");

    set_status_left_out(ui, "Imported shop.json; 2 kinds of content were left out", "shop.json",
                        Json{{"warnings", {"images without data were skipped (\u00d74)", "comments were left out"}}});
    ui.status.reset();
    canvas_menu_action(main_window_frame(ui), "file.showLeftOut");
    EXPECT_TRUE(ui.main_window.dialogs.left_out_open);
    ASSERT_TRUE(ui.left_out);
    std::vector<LeftOutKind> kinds;
    for (const std::string& w : ui.left_out->kinds) kinds.push_back(left_out_kind(w));
    EXPECT_EQ(kinds, (std::vector<LeftOutKind>{{"images without data were skipped", 4}, {"comments were left out", 1}}));
}

TEST_F(ShellFixture, ScreenAndPagePointsConvertBothWays) {
    Viewport& v = tab().viewport;
    v.cx = 0;
    v.cy = 0;
    v.zoom = 2;
    v.vw = 800;
    v.vh = 600;
    ui.main_window.canvas.canvas_rect = {100, 50, 900, 650};
    struct Case {
        double sx, sy, px, py;
    };
    const Case cases[] = {{500, 350, 0, 0}, {520, 350, 10, 0}, {100, 50, -200, -150}, {900, 650, 200, 150}};
    for (const Case& c : cases) {
        EXPECT_EQ(screen_to_page(main_window_frame(ui), c.sx, c.sy), (std::pair{c.px, c.py})) << c.sx << "," << c.sy;
        EXPECT_EQ(page_to_screen(main_window_frame(ui), c.px, c.py), (std::pair{c.sx, c.sy})) << c.px << "," << c.py;
    }
    // Zoom 0 divides by the smallest zoom instead of zero; no document gives the origin.
    v.zoom = 0;
    auto p = screen_to_page(main_window_frame(ui), 101, 50);
    EXPECT_TRUE(std::isfinite(p.first));
    EXPECT_EQ(page_to_screen(main_window_frame(ui), 5, 5), (std::pair{100.0, 50.0}));
    engine_show_tab(ui.engine, 3);
    EXPECT_EQ(screen_to_page(main_window_frame(ui), 500, 350), (std::pair{0.0, 0.0}));
    EXPECT_EQ(page_to_screen(main_window_frame(ui), 10, 0), (std::pair{0.0, 0.0}));
}

}  // namespace
}  // namespace zelto::shell
