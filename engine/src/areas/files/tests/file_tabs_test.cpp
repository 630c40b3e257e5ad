// Tab housekeeping through Engine::execute: closing with its guard, switching, cycling, listing,
// renaming, duplicating, reverting, recent files and the colour profile.
#include <gtest/gtest.h>

#include <filesystem>

#include "file_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;
using test::args_of;
using test::FileFixture;

// FileFixture's SetUp does nothing, so a test begins with no tab and opens what it needs. The
// helpers read the engine's tab list directly, which lets them check a command's result without
// relying on `doc.list`.
struct FileTabs : FileFixture {
    // Clean tabs named A, B, C …, the last one active.
    void tabs(std::initializer_list<const char*> names) {
        // Later code counts on letters matching indices: after `tabs({"A", "B", "C"})` on an empty
        // list, A is 0, B is 1 and C is 2. With tabs already open the new ones would follow them
        // and the indices would shift.
        for (const char* n : names) run("file.new", args_of({{"name", n}}));
    }
    // The names come in list order, so comparing the vector checks both which tabs are left and
    // where they stand.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const DocTab& t : e.tabs()) out.push_back(t.document->name);
        return out;
    }
    // Needs at least one open tab: with an empty list the current index is 0, and `at(0)` throws.
    std::string active_name() { return e.tabs().at(engine_current_index(e)).document->name; }
};

// Closing keeps the position of the active tab, not its document, and lowers it only when it would
// fall past the end. Each row drops all tabs and opens A, B and C anew, so the rows don't depend
// on one another.
TEST_F(FileTabs, ClosingKeepsTheActivePositionWithinTheList) {
    struct Case {
        std::size_t active;
        Json args;
        std::vector<std::string> left;
        std::string now_active;
    };
    // Row 1 closes the active tab C at 2, and position 2 drops to 1, which is B. In row 3 B is
    // active at 1; closing A leaves B, C, and position 1 now holds C. Row 4 shows -1 taken as 0,
    // so A goes. Row 5 shows 1.9 cut to 1, so B goes.
    for (const auto& c : std::to_array<Case>({
             {2, Json::object(), {"A", "B"}, "B"},
             {2, args_of({{"index", 0}}), {"B", "C"}, "C"},
             {1, args_of({{"index", 0}}), {"B", "C"}, "C"},
             {0, args_of({{"index", -1}}), {"B", "C"}, "B"},
             {0, args_of({{"index", 1.9}}), {"A", "C"}, "A"},
         })) {
        engine_drop_tabs(e);
        tabs({"A", "B", "C"});
        engine_show_tab(e, c.active);
        run("file.close", c.args);
        EXPECT_EQ(names(), c.left) << c.args.dump();
        EXPECT_EQ(active_name(), c.now_active) << c.args.dump();
    }
    engine_drop_tabs(e);
    tabs({"A"});
    // Only A at index 0 is open, so 1 is just past the end. Unlike a negative index, it is refused
    // rather than moved into range.
    EXPECT_EQ(fail("file.close", args_of({{"index", 1}})), "invalid parameters for `file.close`: no such document");
    // An index that is no number is refused before any tab closes, not taken for the active one.
    EXPECT_EQ(fail("file.close", args_of({{"index", "x"}})), "invalid parameters for `file.close`: `index` must be a number");
    // Closing the last tab is allowed and leaves an empty list. The current index then reads 0
    // although no tab has that index, so code has to check the list before using it.
    run("file.close");
    EXPECT_TRUE(e.tabs().empty());
    EXPECT_EQ(engine_current_index(e), 0u);
    EXPECT_EQ(fail("file.close"), "invalid parameters for `file.close`: no such document");
}

// The active tab B at index 1 gets an edit and is the one each call tries to close. A stays clean,
// which lets the last check tell that only B went.
TEST_F(FileTabs, UnsavedChangesGuardTheClose) {
    tabs({"A", "B"});
    make_rect();
    struct Case {
        Json force;
        bool closes;
    };
    // A value that is no flag is refused before anything, the tab and its question alike.
    e.trim_effects(0);
    EXPECT_EQ(test::error_text(e.execute("file.close", args_of({{"force", "nope"}}))),
              "invalid parameters for `file.close`: `force` must be true or false");
    EXPECT_TRUE(e.effects().empty());
    EXPECT_EQ(e.tabs().size(), 2u);
    // A null `force` counts as not given and `false` as a refusal to discard, so both keep the
    // tab; the text "yes" is read as true. The closing row has to come last, because B is gone
    // after it.
    for (const auto& c : std::to_array<Case>({{nullptr, false}, {false, false}, {"yes", true}})) {
        // Emptying the effect queue on every pass makes the count of one below stand for this call
        // alone.
        e.trim_effects(0);
        const auto r = e.execute("file.close", args_of({{"force", c.force}}));
        EXPECT_EQ(r.has_value(), c.closes) << c.force.dump();
        if (c.closes) break;
        EXPECT_EQ(cmd_error_fmt(r.error()),
                  "command `file.close` is not available right now: the document has unsaved changes (pass force: "
                  "true to discard)");
        // The question names the tab by its index, here 1 for B, so whoever shows the dialog knows
        // which document it is about.
        ASSERT_EQ(e.effects().size(), 1u);
        EXPECT_EQ(e.effects()[0].name, "dialog.unsaved");
        EXPECT_EQ(e.effects()[0].args, args_of({{"index", 1}}));
        EXPECT_EQ(e.tabs().size(), 2u);
    }
    EXPECT_EQ(names(), std::vector<std::string>{"A"});
}

// The open branches of a file go with it; an edit in one already made the file unsaved.
TEST_F(FileTabs, ClosingAFileClosesItsBranchTabs) {
    tabs({"Main", "Other"});
    // A branch links to its main file by tab id, not by index, so the link holds when tabs move
    // within the list.
    const std::uint64_t main_id = tab(0).id;
    for (const char* b : {"b1", "b2"}) {
        // The two branches land behind the others, giving Main, Other, b1, b2. Their documents are
        // separate ones, tied to Main only by the link set below.
        DocTab t = engine_tab_new(new_empty_document(b), std::nullopt, *e.context().services());
        t.branch = BranchLink{main_id, b};
        engine_add_tab(e, std::move(t));
    }
    engine_show_tab(e, 1);  // Other
    // Closing index 0 also takes b1 and b2 at 2 and 3. Other was active at 1 and is the sole tab
    // left, so the active position drops to 0.
    run("file.close", args_of({{"index", 0}}));
    EXPECT_EQ(names(), std::vector<std::string>{"Other"});
    EXPECT_EQ(active_name(), "Other");
    // A branch tab closes without the guard.
    DocTab lone = engine_tab_new(new_empty_document("lone"), std::nullopt, *e.context().services());
    lone.branch = BranchLink{12345, "b"};
    // With no saved document to match, the tab is set up as unsaved, and `force` isn't passed
    // below; the branch link is what lets the close through.
    lone.saved = nullptr;
    engine_add_tab(e, std::move(lone));
    run("file.close", args_of({{"index", 1}}));
    EXPECT_EQ(names(), std::vector<std::string>{"Other"});
}

TEST_F(FileTabs, SwitchingCyclingAndListing) {
    // Cycling needs a tab to go to and fails without one, while listing no tabs is a valid request
    // that gives an empty array.
    EXPECT_EQ(fail("doc.nextTab"), "no open document");
    EXPECT_EQ(fail("doc.previousTab"), "no open document");
    EXPECT_EQ(run("doc.list"), Json::array());
    tabs({"A", "B", "C"});
    // C is active here, so it is the only tab to get a path in the listing further down.
    run("file.saveAs", args_of({{"path", p("c.zelto")}}));
    run("doc.switch", args_of({{"index", 0}}));
    // Cycling wraps at both ends: back from 0 goes to 2, forward from 2 goes to 0, then on to 1.
    EXPECT_EQ(run("doc.previousTab"), args_of({{"index", 2}}));
    EXPECT_EQ(run("doc.nextTab"), args_of({{"index", 0}}));
    EXPECT_EQ(run("doc.nextTab"), args_of({{"index", 1}}));
    EXPECT_EQ(fail("doc.switch", args_of({{"index", 3}})), "invalid parameters for `doc.switch`: no such document");
    EXPECT_EQ(fail("doc.switch"), "invalid parameters for `doc.switch`: `index` must be a number");
    // A number written as text is accepted as an index. This makes C active again, so the
    // rectangle dirties the saved file: C lists with a path and `dirty` true at once.
    run("doc.switch", args_of({{"index", "2"}}));
    make_rect();
    // The dumped text is compared whole, so a new key in a `doc.list` entry would break this check
    // too.
    EXPECT_EQ(run("doc.list").dump(),
              fmt::format(R"([{{"active":false,"dirty":false,"index":0,"name":"A","path":null}},)"
                          R"({{"active":false,"dirty":false,"index":1,"name":"B","path":null}},)"
                          R"({{"active":true,"dirty":true,"index":2,"name":"C","path":"{}"}}])",
                          p("c.zelto")));
    // The queue is emptied first so that "home" is the only effect afterwards. The command is run
    // with no tab open to show that it needs no document.
    e.trim_effects(0);
    engine_drop_tabs(e);
    EXPECT_EQ(run("doc.home"), cmd_ok_value());
    EXPECT_EQ(effect_names(), std::vector<std::string>{"home"});
}

TEST_F(FileTabs, RenameAndDuplicate) {
    EXPECT_EQ(fail("file.rename", args_of({{"name", "X"}})), "no open document");
    EXPECT_EQ(fail("file.duplicate"), "no open document");
    tabs({"Plan"});
    EXPECT_EQ(fail("file.rename"), "invalid parameters for `file.rename`: `name` must be a string");
    // The name is stored with its outer spaces, untrimmed, and the change counts as one undo step.
    run("file.rename", args_of({{"name", " Plan "}}));
    EXPECT_EQ(doc().name, " Plan ");
    ASSERT_EQ(tab().undo.size(), 1u);
    EXPECT_EQ(tab().undo.back().label, "Rename file");
    // The plain name is put back so that the copy's name is built from "Plan".
    run("file.rename", args_of({{"name", "Plan"}}));
    EXPECT_EQ(run("file.duplicate"), args_of({{"index", 1}}));
    // The copy starts as a file of its own: active, clean, without a path and without versions.
    const Json list = run("doc.list");
    EXPECT_EQ(list[1]["name"], "Plan (Copy)");
    EXPECT_EQ(list[1]["dirty"], false);
    EXPECT_EQ(list[1]["path"], nullptr);
    EXPECT_EQ(list[1]["active"], true);
    EXPECT_TRUE(tab(1).version_list.empty());
}

TEST_F(FileTabs, RevertOpensTheSavedFileInTheTabsPlace) {
    tabs({"Plan"});
    EXPECT_EQ(fail("file.revert"), "command `file.revert` is not available right now: the file was never saved");
    // This rectangle is made before the save and so is in the file; `dropped` is made after it and
    // lives only in the open tab. The pair tells the saved design from the unsaved one.
    const NodeId kept = make_rect();
    run("file.saveAs", args_of({{"path", p("plan.zelto")}}));
    const NodeId dropped = make_rect();
    // The reverted tab gets a new id. The branch added below links to the old id and has to close
    // with the tab it belonged to.
    const std::uint64_t old_id = tab().id;
    DocTab b = engine_tab_new(new_empty_document("branch"), std::nullopt, *e.context().services());
    b.branch = BranchLink{old_id, "b"};
    engine_add_tab(e, std::move(b));
    const std::size_t steps = tab().undo.size();
    run("file.revert");
    ASSERT_EQ(e.tabs().size(), 1u);
    EXPECT_NE(tab().id, old_id);
    EXPECT_EQ(tab().file, p("plan.zelto"));
    EXPECT_FALSE(engine_tab_unsaved(tab()));
    EXPECT_NE(doc_node(doc(), kept), nullptr);
    EXPECT_EQ(doc_node(doc(), dropped), nullptr);
    // The revert is one undo step on top of the steps before it: the unsaved design comes back.
    ASSERT_EQ(tab().undo.size(), steps + 1);
    EXPECT_EQ(tab().undo.back().label, "Revert to saved");
    // Undo and redo move the unsaved mark along with the design: unsaved with `dropped` back,
    // saved again once it is gone.
    run("edit.undo");
    EXPECT_NE(doc_node(doc(), dropped), nullptr);
    EXPECT_TRUE(engine_tab_unsaved(tab()));
    run("edit.redo");
    EXPECT_EQ(doc_node(doc(), dropped), nullptr);
    EXPECT_FALSE(engine_tab_unsaved(tab()));
    // A file gone from disk: the tab stays as it was.
    make_rect();
    fs::remove(p("plan.zelto"));
    // Holding the document pointer lets the last check show that a failed revert leaves the same
    // document object in place, not an equal copy.
    const DocPtr before = tab().document;
    EXPECT_EQ(fail("file.revert"), p("plan.zelto") + ": No such file or directory");
    EXPECT_EQ(tab().document, before);
}

TEST_F(FileTabs, RecentFilesListOpenForgetAndDrop) {
    tabs({"A"});
    // Each save puts its path at the front, so two.zelto comes before one.zelto.
    run("file.saveAs", args_of({{"path", p("one.zelto")}}));
    run("file.saveAs", args_of({{"path", p("two.zelto")}}));
    // This goes straight into the preferences and so lands at the end. A path ending in a slash
    // has no last part to show, so its name is the whole path, and as nothing exists there it
    // lists as missing.
    engine_prefs(e).recent_files.push_back(p("dir/"));
    EXPECT_EQ(run("file.openRecent").dump(),
              fmt::format(R"({{"files":[{{"exists":true,"name":"two.zelto","path":"{0}"}},)"
                          R"({{"exists":true,"name":"one.zelto","path":"{1}"}},)"
                          R"({{"exists":false,"name":"{2}","path":"{2}"}}]}})",
                          p("two.zelto"), p("one.zelto"), p("dir/")));
    EXPECT_EQ(fail("file.openRecent", args_of({{"index", 3}})), "invalid parameters for `file.openRecent`: no such recent file");
    // Opening by index runs file.open: the entry moves to the front, and an open file is found again.
    EXPECT_EQ(run("file.openRecent", args_of({{"index", 1}})), args_of({{"index", 1}, {"repairs", Json::array()}}));
    EXPECT_EQ(e.prefs().recent_files.front(), p("one.zelto"));
    // The last save left the first tab on two.zelto, so its index 0 comes back, without `repairs`
    // since nothing is loaded. That path moves to the front, which puts one.zelto at index 1 for
    // the next call.
    EXPECT_EQ(run("file.openRecent", args_of({{"path", p("two.zelto")}})), args_of({{"index", 0}}));
    EXPECT_EQ(run("file.openRecent", args_of({{"index", 1}})), args_of({{"index", 1}}));
    fs::remove(p("two.zelto"));
    EXPECT_EQ(fail("file.openRecent", args_of({{"path", p("two.zelto")}})),
              fmt::format("invalid parameters for `file.openRecent`: {} no longer exists", p("two.zelto")));
    // The failed open removed the missing file's entry by itself. The folder's entry stays, though
    // it is missing too, because only the path asked for is checked.
    EXPECT_EQ(e.prefs().recent_files, (std::vector<std::string>{p("one.zelto"), p("dir/")}));
    run("file.openRecent", args_of({{"remove", p("dir/")}}));
    EXPECT_EQ(e.prefs().recent_files, std::vector<std::string>{p("one.zelto")});
    // A value that is no flag, or an index that is no number, is refused before the list changes.
    EXPECT_EQ(fail("file.openRecent", args_of({{"clear", "soon"}})),
              "invalid parameters for `file.openRecent`: `clear` must be true or false");
    // `clear` alone would be valid here, so this shows that all the arguments are checked before
    // the list is emptied.
    EXPECT_EQ(fail("file.openRecent", args_of({{"clear", true}, {"index", "first"}})),
              "invalid parameters for `file.openRecent`: `index` must be a number");
    EXPECT_EQ(e.prefs().recent_files.size(), 1u);
    EXPECT_EQ(run("file.openRecent", args_of({{"clear", true}})), args_of({{"files", Json::array()}}));
    EXPECT_TRUE(e.prefs().recent_files.empty());
}

TEST_F(FileTabs, ColorProfileConvertsOnceAndReportsTheChange) {
    e.trim_effects(0);
    // The command fails without a document, yet the dialog effect has been sent by then.
    EXPECT_EQ(fail("file.colorProfile"), "no open document");
    EXPECT_EQ(effect_names(), std::vector<std::string>{"dialog.colorProfile"});
    tabs({"A"});
    EXPECT_EQ(run("file.colorProfile"), (Json{{"changed", false}, {"profile", "srgb"}}));
    EXPECT_EQ(fail("file.colorProfile", args_of({{"profile", "cmyk"}})),
              "invalid parameters for `file.colorProfile`: profile: srgb or displayP3");
    const NodeId r = make_rect();
    run("node.set", args_of({{"id", r}, {"props", json_parse(R"({"fills":["#FF0000"]})")}}));
    // Several spellings name one profile: "Display P3" and "p3" both report as `displayP3`. So the
    // later "p3" call finds nothing to change and converts no colour a second time.
    EXPECT_EQ(run("file.colorProfile", args_of({{"profile", "Display P3"}})), (Json{{"changed", true}, {"profile", "displayP3"}}));
    const auto& red = std::get<SolidPaint>(node(r).fills()[0].kind).color;
    // Pure sRGB red lies inside the wider Display P3 gamut, where its red component is about 0.92.
    EXPECT_LT(red.r, 1.0f);  // converted to keep its look
    EXPECT_EQ(tab().undo.back().label, "Color profile");
    EXPECT_EQ(run("file.colorProfile", args_of({{"profile", "p3"}})), (Json{{"changed", false}, {"profile", "displayP3"}}));
    run("file.colorProfile", args_of({{"profile", "srgb"}, {"convert", "no"}}));
    const auto& kept = std::get<SolidPaint>(node(r).fills()[0].kind).color;
    EXPECT_EQ(kept.r, red.r);  // reinterpreted, not converted
}

}  // namespace
}  // namespace zelto
