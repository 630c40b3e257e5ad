// Branch records and their tabs by command: making, listing, opening and archiving branches, the
// branch's own id space, and the records following their open tabs. Every refusal leaves the tabs and
// records as they were.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "engine_test_support.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/branches.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

using test::args_of;

// Tab 0 is the main file in these tests, with one layer, `box`, that a branch should share. The
// layer is edited directly on the document, not by command.
struct BranchCommands : test::PageFixture {
    NodeId box = 0;
    void SetUp() override {
        test::PageFixture::SetUp();
        box = rect(0, 0, 10, 10);
        edit(box).name = "Box";
        tab().saved = tab().document;  // a saved file, so a record change is what makes it unsaved
    }
    // Goes by position and not by the active tab, so it still gives the main file while a branch
    // tab is in front.
    DocTab& main() { return tab(0); }
    Json create(const Json& args = Json::object()) { return run("branch.create", args); }
    // The tabs' numbers and the active index, to see that a refusal left them alone.
    std::string tabs_state() {
        // Covers each tab's id and number of records, the active index and the main tab's unsaved
        // flag. A change inside a record, such as its state or name, doesn't show here.
        std::string s;
        for (const DocTab& t : e.tabs()) s += fmt::format("{}:{} ", t.id, t.branches.size());
        return s + fmt::format("active {} unsaved {}", engine_current_index(e), main().unsaved_extra);
    }
};

TEST_F(BranchCommands, CreateOpensTheBranchInItsOwnTabOverASharedBase) {
    // Held from before the command, so that the base can be compared by pointer: an equal copy
    // would not pass.
    const DocPtr before = main().document;
    const Json made = create(args_of({{"name", "Idea"}}));
    EXPECT_EQ(made["name"], "Idea");
    EXPECT_EQ(made["index"], 1);
    ASSERT_EQ(e.tabs().size(), 2u);
    EXPECT_EQ(engine_current_index(e), 1u);
    const BranchRecord& r = main().branches.at(0);
    EXPECT_EQ(made["id"], r.id);
    EXPECT_EQ(r.base, before) << "the base is the main file's document itself";
    EXPECT_EQ(r.head, tab(1).document) << "the open tab and the record hold one value";
    EXPECT_EQ(r.state, BranchState::active);
    EXPECT_TRUE(r.versions.empty());
    // The branch's client number is one above the larger of the two values. If the highest numeric
    // id is 4 and the document's client is 1, the branch gets 5, which neither of them uses yet.
    EXPECT_EQ(r.client, std::max(max_numeric_id(*before), before->client) + 1);
    EXPECT_TRUE(main().unsaved_extra);
    EXPECT_TRUE(engine_tab_unsaved(main()));
    EXPECT_EQ(tab(1).branch->file_tab, main().id);
    EXPECT_EQ(tab(1).branch->branch, r.id);
    EXPECT_EQ(doc(1).name, "Idea");
    EXPECT_EQ(doc(0).name, "Doc");
    // Layers made in the branch take ids from the branch's own space; the shared layer is one record.
    const NodeId made_there = run("node.create", args_of({{"type", "rectangle"}, {"x", 1}, {"y", 1}, {"width", 4}, {"height", 4}}))["id"].get<NodeId>();
    // The upper 32 bits of a layer id hold the client number. For client 5 the ids begin at 5 ·
    // 2^32 = 21474836480, and the shift gives 5 back.
    EXPECT_EQ(made_there >> 32, r.client);
    // Compares addresses: a layer the branch hasn't touched is the same object in both documents.
    // The new layer below must not be found in the main file.
    EXPECT_EQ(doc_node(doc(1), box), doc_node(doc(0), box));
    EXPECT_EQ(doc_node(doc(0), made_there), nullptr);
}

TEST_F(BranchCommands, NamesAreTrimmedDefaultedAndCutByCharacters) {
    // Each `create` brings the new branch tab to the front, and `branch.create` is refused there,
    // so the main tab has to be shown again before the next round.
    for (int i = 0; i < 3; ++i) {
        create();
        ASSERT_TRUE(e.execute("doc.switch", args_of({{"index", 0}})));
    }
    // No branch is left active, yet the first default name expected below is “Branch 4”: the
    // number counts all records, whatever their state.
    main().branches[0].state = BranchState::merged;
    main().branches[1].state = BranchState::merged;
    main().branches[2].state = BranchState::archived;
    const std::string long_name(250, 'n');
    std::string wide;
    // The letter takes two bytes in UTF-8, so the name has 210 characters in 420 bytes. The
    // expected cut keeps 200 characters, 400 bytes; a cut at 200 bytes would leave only 100 of
    // them.
    for (int i = 0; i < 210; ++i) wide += "\u00e9";
    struct Case {
        Json name;
        std::string want;
    };
    // Index of the next record, after the three made above. The order of the cases matters for the
    // default names: the last case finds 3 + 5 = 8 records and so expects “Branch 9”.
    std::size_t made = 3;
    for (const auto& [name, want] : std::to_array<Case>({
             {Json("   "), "Branch 4"},
             {Json(" \u3000Plan\u00a0 "), "Plan"},
             {Json(long_name), std::string(200, 'n')},
             {Json(wide), [] { std::string s; for (int i = 0; i < 200; ++i) s += "\u00e9"; return s; }()},
             {Json("7"), "7"},
             {Json(nullptr), "Branch 9"},
         })) {
        ASSERT_TRUE(e.execute("doc.switch", args_of({{"index", 0}})));
        EXPECT_EQ(create(args_of({{"name", name}}))["name"], want) << name.dump();
        EXPECT_EQ(main().branches.at(made++).name, want);
    }
}

TEST_F(BranchCommands, RefusalsLeaveTabsAndRecordsAsTheyWere) {
    const std::string refused_on_branch = "command `branch.create` is not available right now: this tab is a branch: make branches from the main file";
    // Leaves the branch tab active, which is what the first refusal needs.
    create();
    const std::string on_branch = tabs_state();
    EXPECT_EQ(fail("branch.create"), refused_on_branch);
    EXPECT_EQ(tabs_state(), on_branch);

    ASSERT_TRUE(e.execute("doc.switch", args_of({{"index", 0}})));
    // Creating the branch set this flag. Cleared, it lets the state text show a refusal that marks
    // the file unsaved by mistake.
    main().unsaved_extra = false;
    // A file with 100 records, archived or not, takes no more.
    while (main().branches.size() < kBranchMaxRecords) {
        // Copies the first record and gives each copy an id of its own by adding `x1`, `x2` and so
        // on from the current count.
        BranchRecord r = main().branches.front();
        r.id += "x" + std::to_string(main().branches.size());
        r.state = BranchState::archived;
        main().branches.push_back(r);
    }
    std::string state = tabs_state();
    EXPECT_EQ(fail("branch.create"),
              "command `branch.create` is not available right now: the file has the most branches it can keep (100)");
    EXPECT_EQ(tabs_state(), state);

    // Back to one record, so that the limit on records no longer answers first. Its client is the
    // largest 32-bit number, 4294967295, and one more would not fit.
    main().branches.resize(1);
    main().branches[0].client = std::numeric_limits<std::uint32_t>::max();
    state = tabs_state();
    EXPECT_EQ(fail("branch.create"), "command `branch.create` is not available right now: no id space left for a new branch");
    EXPECT_EQ(tabs_state(), state);

    // A small client number makes room again, which leaves the live session as the only reason to
    // refuse. The session is tied to the main file by the tab's id.
    main().branches[0].client = 2;
    LiveSession live;
    live.tab = main().id;
    engine_live(e).sessions[1] = std::move(live);
    EXPECT_EQ(fail("branch.create"), "command `branch.create` is not available right now: branches aren't available in a live session");
    EXPECT_EQ(tabs_state(), state);

    // An engine with no tab open, called directly because the fixture's helpers work on the
    // fixture's own engine.
    Engine bare;
    auto none = bare.execute("branch.create", Json::object());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), CmdError::no_document());
}

TEST_F(BranchCommands, ABranchOfAPreviewedFileStartsFromItsRealDesign) {
    // Kept before the preview starts, as the design that the branch must be based on. The
    // previewed document is new and empty, so finding `box` in the branch also shows which of the
    // two was taken.
    const DocPtr real = main().document;
    Document old = new_empty_document("Old");
    engine_tab_begin_preview(main(), "v1", "First", 1, doc_share(std::move(old)));
    create();
    EXPECT_EQ(main().branches.at(0).base, real);
    EXPECT_NE(doc_node(doc(1), box), nullptr);
}

TEST_F(BranchCommands, OpenSwitchesToAnOpenTabOrOpensTheHead) {
    const std::string first = create(args_of({{"name", "A"}}))["id"];
    ASSERT_TRUE(e.execute("doc.switch", args_of({{"index", 0}})));
    EXPECT_EQ(run("branch.open", args_of({{"id", first}})), json_parse(R"({"index":1})"));
    EXPECT_EQ(e.tabs().size(), 2u) << "an open branch gets no second tab";
    // Without `id` a branch tab names its own branch.
    EXPECT_EQ(run("branch.open"), json_parse(R"({"index":1})"));

    // Closed, then opened again: the head comes back with the branch's versions and id space.
    run("node.create", args_of({{"type", "rectangle"}, {"x", 1}, {"y", 1}, {"width", 4}, {"height", 4}}));
    // Put in by hand so that closing has a version to carry over to the record; reopening must
    // then bring it back into the new tab's list.
    tab(1).version_list.push_back(VersionEntry{});
    tab(1).unsaved_extra = true;
    ASSERT_TRUE(e.execute("file.close", args_of({{"index", 1}})));
    const BranchRecord& r = main().branches.at(0);
    ASSERT_EQ(r.versions.size(), 1u) << "closing synchronised the record first";
    // Keeps the head alive on its own, since opening the branch may put another document into the
    // record. The reopened tab is compared with it by content, and only afterwards with the
    // record's head by pointer.
    const DocPtr head = r.head;
    EXPECT_EQ(run("branch.open", args_of({{"id", first}})), json_parse(R"({"index":1})"));
    EXPECT_EQ(tab(1).version_list.size(), 1u);
    EXPECT_TRUE(engine_document_eq(doc(1), *head));
    EXPECT_EQ(main().branches.at(0).head, tab(1).document);
    EXPECT_EQ(doc(1).client, r.client);

    ASSERT_TRUE(e.execute("doc.switch", args_of({{"index", 0}})));
    struct Case {
        Json args;
        std::string error;
    };
    // The main tab is active here, so a missing `id` can't fall back on the tab's own branch. The
    // last case passes the name of an existing branch: the lookup goes by id only.
    for (const auto& [args, error] : std::to_array<Case>({
             {Json::object(), "invalid parameters for `branch.open`: pass the branch `id`"},
             {args_of({{"id", "nope"}}), "invalid parameters for `branch.open`: no branch `nope`"},
             {args_of({{"id", "A"}}), "invalid parameters for `branch.open`: no branch `A`"},
         })) {
        const std::string state = tabs_state();
        EXPECT_EQ(fail("branch.open", args), error) << args.dump();
        EXPECT_EQ(tabs_state(), state);
    }
}

TEST_F(BranchCommands, ListShowsTheMainFilesBranchesFromAnyOfItsTabs) {
    const std::string a = create(args_of({{"name", "A"}}))["id"];
    ASSERT_TRUE(e.execute("doc.switch", args_of({{"index", 0}})));
    const std::string b = create(args_of({{"name", "B"}}))["id"];
    // Replaces the clock's value with a fixed one, so that the whole entry can be compared with
    // literal JSON.
    main().branches[0].time = 1700000000;
    ASSERT_TRUE(e.execute("branch.archive", args_of({{"id", a}})));
    const Json listed = run("branch.list");
    ASSERT_EQ(listed.size(), 2u);
    // The archived entry has no `index` because its tab was closed. That moved B's tab from
    // position 2 to 1, the index expected for the second entry.
    EXPECT_EQ(listed[0], json_parse(fmt::format(R"({{"id":"{}","name":"A","time":1700000000,"state":"archived"}})", a)));
    EXPECT_EQ(listed[1]["id"], b);
    EXPECT_EQ(listed[1]["state"], "active");
    EXPECT_EQ(listed[1]["index"], 1);
    EXPECT_EQ(listed[1]["time"], main().branches[1].time);
    ASSERT_TRUE(e.execute("doc.switch", args_of({{"index", 0}})));
    EXPECT_EQ(run("branch.list"), listed);

    // A branch tab whose file tab is gone.
    (void)engine_take_tab(e, 0);
    // With the main tab taken out, the branch tab sits at index 0. It is shown so that the command
    // runs from a branch whose file can't be found.
    engine_show_tab(e, 0);
    EXPECT_EQ(fail("branch.list"), "command `branch.list` is not available right now: the branch's main file isn't open");
}

TEST_F(BranchCommands, ArchiveClosesTheBranchsTabsOnce) {
    const std::string a = create(args_of({{"name", "A"}}))["id"];
    ASSERT_TRUE(e.execute("doc.switch", args_of({{"index", 0}})));
    const std::string b = create(args_of({{"name", "B"}}))["id"];
    // The tabs are now the main file, A and B, with A at index 1 in front. Archiving A moves B
    // from index 2 to 1, so the active index stays 1 while the tab behind it changes.
    ASSERT_TRUE(e.execute("branch.open", args_of({{"id", a}})));
    main().unsaved_extra = false;
    // The active branch tab closes and the tab that moves into its place is active.
    EXPECT_EQ(run("branch.archive"), json_parse(R"({"archived":true})"));
    ASSERT_EQ(e.tabs().size(), 2u);
    EXPECT_EQ(engine_current_index(e), 1u);
    EXPECT_EQ(tab(1).branch->branch, b);
    EXPECT_EQ(main().branches[0].state, BranchState::archived);
    EXPECT_TRUE(main().unsaved_extra);
    const std::string state = tabs_state();
    // The id is passed because the active tab is now B's; without it the command would take B.
    EXPECT_EQ(fail("branch.archive", args_of({{"id", a}})),
              "command `branch.archive` is not available right now: the branch was already merged or archived");
    EXPECT_EQ(tabs_state(), state);
    // An archived branch still opens.
    EXPECT_EQ(run("branch.open", args_of({{"id", a}})), json_parse(R"({"index":2})"));
    // The last tab archived: the tab before it is active.
    ASSERT_TRUE(e.execute("doc.switch", args_of({{"index", 1}})));
    EXPECT_EQ(run("branch.archive", args_of({{"id", b}})), json_parse(R"({"archived":true})"));
    EXPECT_EQ(e.tabs().size(), 2u);
    EXPECT_EQ(engine_current_index(e), 1u);
    EXPECT_EQ(tab(1).branch->branch, a);
}

// The view a new tab gets when its page is measured from scratch.
Viewport fresh_page_fit(const DocTab& t) {
    // The view keeps its default size, so the comparison holds only for a branch tab whose view
    // has that size too.
    Viewport vp;
    if (auto b = doc_children_bounds(*t.document, t.page)) {
        engine_viewport_fit_rect(vp, *b, 1);
    } else {
        // A page without layers has no bounds to fit, so the centre is set from the view size
        // alone: a view 800 wide gives a `cx` of 300.
        vp.cx = vp.vw / 2 - 100;
        vp.cy = vp.vh / 2 - 100;
    }
    return vp;
}

// Takes the fixture as a parameter because the steps that call it are captureless lambdas without
// a `this`.
void move_x(BranchCommands& f, NodeId id, double x) { f.run("node.set", args_of({{"ids", Json::array({id})}, {"x", x}})); }

// The branch tab's first fit starts from the main tab's measured page box: whatever the main file
// went through since that measure, the branch shows its page as a fresh measure would.
TEST_F(BranchCommands, ABranchTabIsFittedToItsPageWhateverTheMainTabMeasuredLast) {
    struct Step {
        const char* what;
        // A plain function pointer, so a step can't capture anything and gets the fixture handed
        // in.
        void (*apply)(BranchCommands&);
    };
    // The steps run on one engine and build on each other, so their order matters: each finds the
    // layers, pages and last measure that the earlier ones left.
    for (const Step& step : std::to_array<Step>({
             {"a layer added since the main tab was opened", [](BranchCommands&) {}},
             {"the main tab fitted to this very design",
              [](BranchCommands& f) {
                  // The two corners stretch the page's box from -100 to 1010 on both axes. That is
                  // why the next steps count x 9000 as outside and x 20 as inside.
                  f.rect(-100, -100, 10, 10);
                  f.rect(1000, 1000, 10, 10);
                  f.run("view.zoomFit");
              }},
             {"a layer moved past the right edge since", [](BranchCommands& f) { move_x(f, f.box, 9000); }},
             {"that layer back inside", [](BranchCommands& f) { move_x(f, f.box, 20); }},
             {"more layers added than an update looks at",
              [](BranchCommands& f) {
                  f.run("view.zoomFit");
                  // Each layer lies one unit further left than the one before, the last at x
                  // -2299. A measure that stops early would put the left edge too far right.
                  for (int i = 0; i < 300; ++i) f.rect(-2000 - i, 40, 5, 5);
              }},
             {"a layer inside a frame",
              [](BranchCommands& f) {
                  f.run("view.zoomFit");
                  const NodeId frame = f.run("node.create", args_of({{"type", "frame"}, {"x", 0}, {"y", 0},
                                                                     {"width", 50}, {"height", 50}}))["id"];
                  f.rect(4000, 4000, 10, 10, frame);
                  move_x(f, frame, 7000);
              }},
             {"the main tab showing another page",
              [](BranchCommands& f) {
                  f.run("view.zoomFit");
                  const NodeId other = f.run("page.add")["id"];
                  f.run("page.select", args_of({{"id", other}}));
              }},
         })) {
        // The round before left its branch tab in front, and both the step and `create` are meant
        // for the main file.
        engine_show_tab(e, 0);
        step.apply(*this);
        engine_show_tab(e, 0);
        create();
        const DocTab& branch = e.tabs().back();
        // Measured from the branch's own document and page. The values are compared exactly, not
        // within a tolerance, so the tab's fit has to come to the very same numbers.
        const Viewport want = fresh_page_fit(branch);
        EXPECT_EQ(branch.viewport.zoom, want.zoom) << step.what;
        EXPECT_EQ(branch.viewport.cx, want.cx) << step.what;
        EXPECT_EQ(branch.viewport.cy, want.cy) << step.what;
    }
}

TEST_F(BranchCommands, RecordsFollowTheirTabsOnlyWhenTheyChanged) {
    create();
    // Creating the branch marked the file unsaved; cleared, the flag shows whether a later command
    // touches the record.
    main().unsaved_extra = false;
    // Nothing changed in the branch tab: commands leave the main file saved.
    run("branch.list");
    // Zooming changes the tab's view but not its document, so there is nothing to bring into the
    // record.
    run("view.zoomIn");
    EXPECT_FALSE(main().unsaved_extra);
    run("node.create", args_of({{"type", "rectangle"}, {"x", 1}, {"y", 1}, {"width", 4}, {"height", 4}}));
    EXPECT_FALSE(main().unsaved_extra) << "the edit reaches the record with the next command";
    run("branch.list");
    EXPECT_TRUE(main().unsaved_extra);
    EXPECT_EQ(main().branches[0].head, tab(1).document);
    main().unsaved_extra = false;
    // The record already holds the tab's document, so a second run must not mark the file again.
    run("branch.list");
    EXPECT_FALSE(main().unsaved_extra);
}

}  // namespace
}  // namespace zelto
