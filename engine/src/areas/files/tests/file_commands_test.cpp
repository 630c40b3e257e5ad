// The file area's catalogue rows, creating, saving and recovering documents, and the file record of
// a tab, all through Engine::execute.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>

#include <algorithm>
#include <set>

#include "areas/files/file.hpp"
#include "areas/files/file_bytes.hpp"
#include "file_test_support.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/engine/catalogue.hpp"
#include "core/command_modules.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/routines/text_routines.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::FileFixture;

TEST(FileRows, ThirtyTwoRowsInOrderWithTheirFlagsAndPolicies) {
    const std::vector<std::string_view> ids = {
        "file.new", "file.open", "file.openRecent", "file.save", "file.saveAs", "file.export", "file.exportLayers",
        "file.exportSvg", "file.exportFramesPdf", "file.import", "file.placeImage", "file.close", "file.recover",
        "file.rename", "file.colorProfile", "file.duplicate", "file.revert", "file.saveVersion",
        "file.versionHistory", "version.list", "version.restore", "version.rename", "version.delete",
        "version.preview", "version.autosave", "version.exitPreview", "version.duplicate", "doc.switch",
        "doc.nextTab", "doc.previousTab", "doc.list", "doc.home"};
    const auto rows = catalogue_group_rows(CatalogueGroup::file);
    ASSERT_EQ(rows.size(), ids.size());
    std::set<std::string_view> mutating, leaving;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, ids[i]);
        EXPECT_EQ(engine_command_lookup(rows[i].id), &*std::find_if(engine_commands().begin(), engine_commands().end(),
                                                                    [&](const CommandSpec& c) { return c.id == ids[i]; }));
        if (rows[i].mutates) mutating.insert(rows[i].id);
        if (rows[i].policy.leaves_version_preview) leaving.insert(rows[i].id);
    }
    EXPECT_EQ(mutating, (std::set<std::string_view>{"file.import", "file.placeImage", "file.rename",
                                                     "file.colorProfile", "version.restore"}));
    EXPECT_EQ(leaving, (std::set<std::string_view>{"file.save", "file.saveAs", "file.close", "file.duplicate",
                                                    "file.saveVersion", "file.revert", "version.restore"}));
    const CommandSpec* revert = engine_command_lookup("file.revert");
    EXPECT_TRUE(revert->policy.refused_in_live_session);
    EXPECT_EQ(revert->policy.live_session_reason, "leave the live session before reverting to the saved file");
    // A few titles and help texts as the catalogue shows them.
    EXPECT_EQ(rows[0].title, "New design file");
    EXPECT_EQ(rows[0].args_help, "{name?}");
    EXPECT_EQ(rows[12].args_help,
              "{path, source? (the file the copy was made of)}  open a recovery copy (written while the app runs, read "
              "back after a crash) as a document with unsaved changes that keeps `source` as its path: saving writes "
              "there, but asks first when that file changed on disk after the copy was made; without `source` saving "
              "asks where → {index}");
    EXPECT_EQ(rows[18].args_help, "{}  opens the panel; returns the versions like `version.list`");
    EXPECT_EQ(rows[10].title, "Place image");
}

// The host of plugins refuses these: they name files or folders to read or write.
TEST(FileRows, CommandsWithPathsArePinned) {
    const auto listed = file_commands_with_paths();
    EXPECT_EQ(std::vector<std::string_view>(listed.begin(), listed.end()),
              (std::vector<std::string_view>{"file.open", "file.openRecent", "file.save", "file.saveAs", "file.export",
                                             "file.exportLayers", "file.exportSvg", "file.exportFramesPdf",
                                             "file.import", "file.placeImage", "file.recover",
                                             "codeConnect.export", "codeConnect.import"}));
    // Every row of the file, version and doc areas whose help names a `path` or `dir` argument is
    // listed, and nothing else.
    for (auto rows : {file_rows(), version_rows(), doc_rows()})
        for (const CommandSpec& row : rows) {
            const std::string_view help = row.args_help;
            const bool takes =
                help.find("path") != std::string_view::npos || help.find("dir?") != std::string_view::npos;
            EXPECT_EQ(takes, std::find(listed.begin(), listed.end(), row.id) != listed.end()) << row.id;
        }
}

TEST_F(FileFixture, NewDocumentsTakeTheirNameAndTheThemesBackground) {
    struct Case {
        Json args;
        std::uint8_t theme;
        std::string name;
        float background;
    };
    for (const auto& c : std::to_array<Case>({
             {Json::object(), 0, "Untitled", 245.0f / 255},
             {args_of({{"name", "42"}}), 2, "42", 245.0f / 255},
             {args_of({{"name", "Plan"}}), 1, "Plan", 30.0f / 255},
         })) {
        e.set_dark_theme(c.theme);
        const Json r = run("file.new", c.args);
        EXPECT_EQ(r, args_of({{"index", e.tabs().size() - 1}}));
        EXPECT_EQ(engine_current_index(e), e.tabs().size() - 1);
        const DocTab& t = e.tabs().back();
        EXPECT_EQ(t.document->name, c.name);
        EXPECT_FALSE(t.file);
        EXPECT_FALSE(engine_tab_unsaved(t));
        const Node* page = doc_node(*t.document, t.document->pages.front());
        EXPECT_EQ(page->as<PageKind>()->background, (Color{c.background, c.background, c.background, 1})) << c.name;
    }
}

TEST_F(FileFixture, SaveAsAddsTheExtensionOnlyWhereTheNameHasNone) {
    run("file.new");
    struct Case {
        const char* given;
        const char* written;
    };
    for (const auto& [given, written] : std::to_array<Case>({
             {"plan", "plan.zelto"},
             {"plan.backup", "plan.backup"},
             {"plan.", "plan..zelto"},
             {".plan", ".plan.zelto"},
             {"Plan.ZELTO", "Plan.ZELTO"},
         })) {
        const Json r = run("file.saveAs", args_of({{"path", p(given)}}));
        EXPECT_EQ(r["path"], p(written)) << given;
        struct stat st {};
        ASSERT_EQ(::stat(p(written).c_str(), &st), 0) << written;
        EXPECT_EQ(r["bytes"], static_cast<std::uint64_t>(st.st_size));
        EXPECT_EQ(tab().file, p(written));
        EXPECT_FALSE(std::filesystem::exists(p(written) + ".tmp-zelto"));
    }
}

TEST_F(FileFixture, SavingWithoutAPathAsksForOne) {
    EXPECT_EQ(fail("file.save"), "no open document");
    run("file.new");
    EXPECT_EQ(fail("file.save"), "command `file.save` is not available right now: the file has no path yet: pass `path`");
    EXPECT_EQ(fail("file.saveAs"), "command `file.saveAs` is not available right now: pass `path`");
    EXPECT_EQ(effect_names(), (std::vector<std::string>{"dialog.saveAs", "dialog.saveAs"}));
    EXPECT_EQ(e.effects()[0].args, Json::object());
    // A save to a folder that does not exist names the file (not the temporary file the write went
    // through) and leaves nothing behind.
    const std::string missing = p("nowhere/plan.zelto");
    EXPECT_EQ(fail("file.save", args_of({{"path", missing}})), missing + ": No such file or directory");
    EXPECT_FALSE(tab().file);
    EXPECT_TRUE(e.prefs().recent_files.empty());
    // An explicit path on a saved file writes there and the tab follows it.
    run("file.save", args_of({{"path", p("a.zelto")}}));
    run("file.save", args_of({{"path", p("b.zelto")}}));
    EXPECT_EQ(tab().file, p("b.zelto"));
    EXPECT_EQ(run("file.save")["path"], p("b.zelto"));
}

// Unsaved is decided by identity: undoing back to the saved version is clean again.
TEST_F(FileFixture, UnsavedChangesFollowTheSavedVersionThroughUndo) {
    run("file.new");
    auto dirty = [&] { return run("doc.list")[0]["dirty"].get<bool>(); };
    EXPECT_FALSE(dirty());
    make_rect();
    EXPECT_TRUE(dirty());
    run("file.saveAs", args_of({{"path", p("plan")}}));
    EXPECT_FALSE(dirty());
    EXPECT_EQ(tab().revision > 1, true);
    run("edit.undo");
    EXPECT_TRUE(dirty());
    run("edit.redo");
    EXPECT_FALSE(dirty());
    tab().unsaved_extra = true;  // the version list changed
    EXPECT_TRUE(dirty());
    run("file.save");
    EXPECT_FALSE(dirty());
}

TEST_F(FileFixture, RecentFilesKeepTheTwentyNewestOnce) {
    run("file.new");
    for (int i = 0; i < 25; ++i) run("file.saveAs", args_of({{"path", p(fmt::format("f{}.zelto", i))}}));
    ASSERT_EQ(e.prefs().recent_files.size(), 20u);
    EXPECT_EQ(e.prefs().recent_files.front(), p("f24.zelto"));
    EXPECT_EQ(e.prefs().recent_files.back(), p("f5.zelto"));
    run("file.saveAs", args_of({{"path", p("f10.zelto")}}));
    EXPECT_EQ(e.prefs().recent_files.front(), p("f10.zelto"));
    EXPECT_EQ(std::count(e.prefs().recent_files.begin(), e.prefs().recent_files.end(), p("f10.zelto")), 1);
    EXPECT_EQ(e.prefs().recent_files.size(), 20u);
}

// A branch tab saves its main file with every branch; with the main file closed it saves itself.
TEST_F(FileFixture, ABranchTabSavesItsMainFile) {
    run("file.new", args_of({{"name", "Main"}}));
    run("file.saveAs", args_of({{"path", p("main.zelto")}}));
    const std::uint64_t main_id = tab(0).id;
    DocTab branch = engine_tab_new(new_empty_document("Branch"), std::nullopt, *e.context().services());
    branch.branch = BranchLink{main_id, "b1"};
    engine_add_tab(e, std::move(branch));
    engine_show_tab(e, 1);
    make_rect();
    tab(0).unsaved_extra = true;  // the branch record changed
    EXPECT_EQ(run("file.save")["path"], p("main.zelto"));
    EXPECT_FALSE(engine_tab_unsaved(tab(0)));
    EXPECT_FALSE(engine_tab_unsaved(tab(1)));
    EXPECT_FALSE(tab(1).file);
    // Closing the main file takes the branch tab with it; a lone branch tab saves as its own file.
    DocTab lone = engine_tab_new(new_empty_document("Lone"), std::nullopt, *e.context().services());
    lone.branch = BranchLink{9999, "b2"};
    engine_add_tab(e, std::move(lone));
    engine_show_tab(e, 2);
    EXPECT_EQ(run("file.save", args_of({{"path", p("lone.zelto")}}))["path"], p("lone.zelto"));
    EXPECT_EQ(tab(2).file, p("lone.zelto"));
    EXPECT_EQ(tab(0).file, p("main.zelto"));
}

TEST_F(FileFixture, TheFileOpensOnThePageTheTabShowed) {
    run("file.new");
    const NodeId third = run("page.add")["id"].get<NodeId>();
    run("page.add");
    run("page.select", args_of({{"id", third}}));
    run("file.saveAs", args_of({{"path", p("pages.zelto")}}));
    const std::string text = test::ScratchFolder::read(p("pages.zelto"));
    auto file = file_open_native(std::vector<std::uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->document.current_page, std::optional(third));
}

TEST(FileThumbnail, SizeFollowsTheFirstPagesContent) {
    struct Case {
        double w, h;
        std::uint32_t pw, ph;
    };
    for (const auto& c : std::to_array<Case>({{1000, 250, 400, 100}, {100, 50, 200, 100}, {0.1, 0.1, 1, 1}})) {
        Document d = new_empty_document("T");
        test::add_rect(d, 5, 5, c.w, c.h);
        auto png = file_thumbnail(d);
        ASSERT_TRUE(png) << c.w;
        ASSERT_GE(png->size(), 24u);
        auto be32 = [&](std::size_t at) {
            return std::uint32_t((*png)[at]) << 24 | std::uint32_t((*png)[at + 1]) << 16 |
                   std::uint32_t((*png)[at + 2]) << 8 | (*png)[at + 3];
        };
        EXPECT_EQ(be32(16), c.pw) << c.w;
        EXPECT_EQ(be32(20), c.ph) << c.h;
    }
    // Content on another page only: the first page is empty, so there is nothing to show.
    Document d = new_empty_document("T");
    auto second = doc_add_page(d, "Two");
    ASSERT_TRUE(second);
    test::add_rect(d, 0, 0, 50, 50, *second);
    EXPECT_FALSE(file_thumbnail(d));
}

// The thumbnail's drawing has a work budget: a page whose text would take long to lay out is saved
// without one; within it the thumbnail is made.
TEST(FileThumbnail, PastItsWorkBudgetThereIsNone) {
    auto text_page = [](std::size_t characters) {
        Document d = new_empty_document("T");
        TextData t = text_data_default();
        t.characters.assign(characters, 'w');
        t.auto_resize = AutoResize::none;
        test::add_node(d, std::move(t), "Long", 0, 0, 300, 200);
        return d;
    };
    EXPECT_TRUE(file_thumbnail(text_page(1000)));
    EXPECT_FALSE(file_thumbnail(text_page(600'000)));
}

TEST(FileErrors, FormatErrorsBecomeTheirMessages) {
    EXPECT_EQ(cmd_error_fmt(cmd_error_from_format(FormatError::newer_version(7))),
              "this file was saved by a newer Zelto (format version 7)");
    EXPECT_EQ(cmd_error_fmt(cmd_error_from_format(FormatError::invalid("bad zip"))), "not a valid Zelto file: bad zip");
    EXPECT_EQ(cmd_error_fmt(cmd_error_from_format(FormatError::plain("disk full"))), "disk full");
}

TEST_F(FileFixture, ARecoveryCopyOpensUnsavedWithoutAPath) {
    EXPECT_EQ(fail("file.recover"), "invalid parameters for `file.recover`: `path` must be a string");
    EXPECT_EQ(fail("file.recover", args_of({{"path", p("gone.zelto")}})), p("gone.zelto") + ": No such file or directory");
    run("file.new", args_of({{"name", "Lost work"}}));
    const NodeId rect = make_rect();
    run("file.saveAs", args_of({{"path", p("copy.zelto")}}));
    EXPECT_EQ(run("file.recover", args_of({{"path", p("copy.zelto")}})), args_of({{"index", 1}}));
    EXPECT_EQ(engine_current_index(e), 1u);
    const DocTab& t = tab(1);
    EXPECT_FALSE(t.file);
    EXPECT_EQ(t.document->name, "Lost work");
    EXPECT_NE(doc_node(*t.document, rect), nullptr);
    EXPECT_TRUE(engine_tab_unsaved(t));
    // Not a recent file, and the copy stays on disk.
    EXPECT_EQ(e.prefs().recent_files, std::vector<std::string>{p("copy.zelto")});
    EXPECT_TRUE(std::filesystem::exists(p("copy.zelto")));
    e.trim_effects(0);
    EXPECT_EQ(fail("file.save"), "command `file.save` is not available right now: the file has no path yet: pass `path`");
    EXPECT_EQ(effect_names(), std::vector<std::string>{"dialog.saveAs"});
    // Given the file it was copied from, the copy's tab saves back there.
    EXPECT_EQ(fail("file.recover", args_of({{"path", p("copy.zelto")}, {"source", 5}})),
              "invalid parameters for `file.recover`: `source` must be a file's path");
    run("file.recover", args_of({{"path", p("copy.zelto")}, {"source", p("back.zelto")}}));
    EXPECT_EQ(tab(engine_current_index(e)).file, p("back.zelto"));
    EXPECT_TRUE(engine_tab_unsaved(tab(engine_current_index(e))));
    run("file.save");
    EXPECT_FALSE(engine_tab_unsaved(tab(engine_current_index(e))));
    EXPECT_TRUE(std::filesystem::exists(p("back.zelto")));
    // Only native files are recovery copies.
    const std::string png = folder.write("img.png", std::string_view("\x89PNG\r\n\x1a\n"));
    EXPECT_TRUE(fail("file.recover", args_of({{"path", png}})).starts_with("not a valid Zelto file: "));
}

// A recovered document keeps its file's path; saving there asks first (a refusal that names the file,
// and the interface asked where) when the file changed on disk after the copy was made, and saves at
// once when it did not, when told to overwrite it, or when given the path.
TEST_F(FileFixture, ARecoveredFileChangedOnDiskSinceItsCopyIsNotOverwrittenWithoutALook) {
    namespace fs = std::filesystem;
    run("file.new", args_of({{"name", "Plan"}}));
    make_rect();
    run("file.saveAs", args_of({{"path", p("plan.zelto")}}));
    run("file.saveAs", args_of({{"path", p("copy.zelto")}}));
    const auto copied = fs::last_write_time(p("copy.zelto"));
    const std::string changed = fmt::format(
        "command `file.save` is not available right now: {} changed on disk after the recovery copy was made: pass "
        "force: true to overwrite it, or save the recovered document under another path",
        p("plan.zelto"));
    struct Case {
        const char* what;
        fs::file_time_type file_time;  // of the file the copy was made of
        Json save;
        bool asks;
    };
    for (const Case& c : std::vector<Case>{
             {"unchanged since the copy", copied - std::chrono::hours(1), Json::object(), false},
             {"changed after the copy", copied + std::chrono::minutes(1), Json::object(), true},
             {"changed, and told to overwrite", copied + std::chrono::minutes(1), args_of({{"force", true}}), false},
             {"changed, and given the path", copied + std::chrono::minutes(1), args_of({{"path", p("plan.zelto")}}), false},
         }) {
        fs::last_write_time(p("plan.zelto"), c.file_time);
        run("file.recover", args_of({{"path", p("copy.zelto")}, {"source", p("plan.zelto")}}));
        e.trim_effects(0);
        if (c.asks) {
            EXPECT_EQ(fail("file.save", c.save), changed) << c.what;
            EXPECT_EQ(effect_names(), std::vector<std::string>{"dialog.saveAs"}) << c.what;
            EXPECT_EQ(e.effects()[0].args, (Json{{"reason", "changedAfterRecovery"}, {"path", p("plan.zelto")}})) << c.what;
            EXPECT_EQ(fs::last_write_time(p("plan.zelto")), c.file_time) << c.what << ": the file stays as it was";
            EXPECT_TRUE(engine_tab_unsaved(tab(engine_current_index(e)))) << c.what;
            // Once saved the document is the file's again: the next save needs no look.
            run("file.save", args_of({{"force", true}}));
            fs::last_write_time(p("plan.zelto"), copied + std::chrono::hours(1));
        }
        run("file.save", c.save);
        EXPECT_FALSE(engine_tab_unsaved(tab(engine_current_index(e)))) << c.what;
        EXPECT_NE(fs::last_write_time(p("plan.zelto")), c.file_time) << c.what << ": saved";
        run("file.close");
    }
}

// A file written by another since this document was opened from it or saved to it is not overwritten
// by a plain save: the refusal names the file and the interface asks where. Bytes that are the same
// (a file touched, or saved back unchanged), a file gone, another path, force, and a revert that reads
// the new file all save.
TEST_F(FileFixture, AFileChangedOnDiskSinceItWasOpenedOrSavedIsNotOverwrittenUnasked) {
    namespace fs = std::filesystem;
    const std::string plan = p("plan.zelto");
    const std::string refusal = fmt::format(
        "command `file.save` is not available right now: {} changed on disk since it was opened or last saved "
        "here: save this document under another path (Save as), or pass force: true to overwrite the change",
        plan);
    // Another engine's save of the same file with its rectangle renamed: the same size, other bytes.
    int renames = 0;
    const auto saved_elsewhere = [&] {
        const std::string name = fmt::format("renamed elsewhere {}", ++renames);
        Engine other;
        ASSERT_TRUE(other.execute("file.open", args_of({{"path", plan}})));
        const NodeId id = doc_node(*other.active_tab()->document, other.active_tab()->page)->children.at(0);
        ASSERT_TRUE(other.execute("node.set", args_of({{"id", id}, {"name", name}})));
        ASSERT_TRUE(other.execute("file.save", Json::object()));
    };
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        Json save;
        bool refused;
    };
    for (const Case& c : std::vector<Case>{
             {"unchanged", [] {}, Json::object(), false},
             {"touched only", [&] { fs::last_write_time(plan, fs::last_write_time(plan) + std::chrono::hours(1)); },
              Json::object(), false},
             {"removed", [&] { fs::remove(plan); }, Json::object(), false},
             {"saved by another", [&] { saved_elsewhere(); }, Json::object(), true},
             {"saved by another, its own path given", [&] { saved_elsewhere(); },
              args_of({{"path", plan}}), true},
             {"saved by another, then force", [&] { saved_elsewhere(); }, args_of({{"force", true}}), false},
             {"saved by another, another path", [&] { saved_elsewhere(); },
              args_of({{"path", p("mine.zelto")}}), false},
         }) {
        run("file.new", args_of({{"name", "Plan"}}));
        make_rect();
        run("file.saveAs", args_of({{"path", plan}}));
        for (const bool reopened : {false, true}) {
            if (reopened) {
                run("file.close", args_of({{"force", true}}));
                run("file.open", args_of({{"path", plan}}));
            }
            make_rect();
            c.meanwhile();
            e.trim_effects(0);
            const auto before = fs::exists(plan) ? file_read(plan) : std::unexpected(std::string());
            if (c.refused) {
                EXPECT_EQ(fail("file.save", c.save), refusal) << c.what << (reopened ? ", reopened" : "");
                EXPECT_EQ(effect_names(), std::vector<std::string>{"dialog.saveAs"}) << c.what;
                // The interface says why it asks, naming the file.
                EXPECT_EQ(e.effects()[0].args, (Json{{"reason", "changedOnDisk"}, {"path", plan}})) << c.what;
                EXPECT_EQ(file_read(plan), before) << c.what << ": the other's save stays";
                EXPECT_TRUE(engine_tab_unsaved(tab(engine_current_index(e)))) << c.what;
                // Reverted, the document is what the file holds now, and saves again.
                run("file.revert");
                make_rect();
                run("file.save");
            } else {
                run("file.save", c.save);
                EXPECT_FALSE(engine_tab_unsaved(tab(engine_current_index(e)))) << c.what;
            }
            // Saved here, the next save needs no look.
            make_rect();
            run("file.save");
        }
        run("file.close", args_of({{"force", true}}));
        fs::remove(plan);
    }
}

}  // namespace
}  // namespace zelto
