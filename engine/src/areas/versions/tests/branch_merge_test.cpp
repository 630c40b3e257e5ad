// Updating a branch from its main file and merging it back, by command against the collaborative
// store, and against a scripted comparison where the store's failures matter. A refused command
// leaves tabs, records, versions and a version preview as they were.
#include <gtest/gtest.h>
#include <span>

#include "areas/versions/branch_store.hpp"
#include "engine_test_support.hpp"
#include "zelto/engine/branches.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/services.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {
namespace {

using test::args_of;

// A resolutions object: conflict key texts to sides.
Json res(std::initializer_list<std::pair<std::string, Json>> members) {
    // Starting from an explicit object means an empty list still gives an object, not a null; a
    // key listed twice keeps its last side.
    Json o = Json::object();
    for (const auto& [k, v] : members) o[k] = v;
    return o;
}

// After SetUp, tab 0 is the main file and tab 1 the branch, which is active. Both layers exist
// before the branch is made, so each side knows them by the same ids.
struct BranchMerge : test::PageFixture {
    NodeId box = 0, other = 0;
    std::string branch;
    void SetUp() override {
        test::PageFixture::SetUp();
        box = rect(0, 0, 10, 10);
        other = rect(50, 0, 10, 10);
        // The names are given before the branch is created, so they belong to the common base and
        // count as a change on neither side.
        edit(box).name = "Box";
        edit(other).name = "Other";
        // Creating the branch opens it and makes its tab active, so a test that edits straight
        // after SetUp edits the branch and must call to_main() to edit the other side.
        branch = run("branch.create", args_of({{"name", "B"}}))["id"];
    }
    DocTab& main() { return tab(0); }
    // An ASSERT in a helper returns from the helper only: if the switch fails, the test is marked
    // failed but goes on with the old tab active.
    void to_main() { ASSERT_TRUE(e.execute("doc.switch", args_of({{"index", 0}}))); }
    void to_branch() { ASSERT_TRUE(e.execute("branch.open", args_of({{"id", branch}}))); }
    // This acts on the active tab, so the last to_main() or to_branch() decides which side gets
    // the name.
    void rename(NodeId id, const std::string& name) { run("node.set", args_of({{"id", id}, {"name", name}})); }
    // The result is null when the main file has no such layer. The document is looked up on each
    // call, so fetch the node again after a command that may have replaced it.
    const Node* in_main(NodeId id) { return doc_node(*main().document, id); }
    // Everything a refusal must leave alone.
    std::string state() {
        // Documents and branch records are printed by address, not by content, so even an equal
        // copy put in place of a document shows up as a change. Take the string right before the
        // command under test.
        std::string s = fmt::format("active {} unsaved {} preview {} |", engine_current_index(e), main().unsaved_extra,
                                    main().version_preview.has_value());
        for (const DocTab& t : e.tabs())
            s += fmt::format(" {}:{}:{}:{}", t.id, static_cast<const void*>(t.document.get()), t.undo.size(),
                             t.version_list.size());
        for (const BranchRecord& r : main().branches)
            s += fmt::format(" {}:{}:{}:{}", r.id, static_cast<int>(r.state), static_cast<const void*>(r.base.get()),
                             static_cast<const void*>(r.head.get()));
        return s;
    }
};

TEST_F(BranchMerge, UpdateWithNothingToBringMovesTheBaseAndRestartsTheTabsHistory) {
    // This gives the branch's tab an undo step, without which the check below that its history is
    // empty would prove nothing.
    rename(box, "In branch");
    ASSERT_FALSE(tab(1).undo.empty());
    const Json done = run("branch.updateFromMain");
    // The main file has not been edited since the branch was made, so there is nothing to bring.
    // Comparing the whole object also shows that the reply has no other members.
    EXPECT_EQ(done, json_parse(R"({"changes":0,"conflicts":0,"updated":true})"));
    EXPECT_TRUE(tab(1).undo.empty());
    EXPECT_TRUE(tab(1).redo.empty());
    const BranchRecord& r = main().branches[0];
    // The base must be the very document the main tab holds, while the head only has to equal the
    // branch's design in content.
    EXPECT_EQ(r.base, main().document);
    EXPECT_TRUE(engine_document_eq(*r.head, doc(1)));
    EXPECT_EQ(r.state, BranchState::active);
    // The branch's own edit outlives the update; only the steps for undoing it are gone.
    EXPECT_EQ(doc_node(doc(1), box)->name, "In branch");
}

TEST_F(BranchMerge, UpdateBringsTheMainFilesChangesIntoTheOpenBranch) {
    to_main();
    rename(other, "Main's");
    // This is read after the rename, so the later comparison covers the update alone and not the
    // edit that set it up.
    const std::size_t main_undo = main().undo.size();
    // The main file's tab is active here, so the branch has to be named by id. The update reaches
    // the branch's tab without switching to it, as the last check shows.
    const Json done = run("branch.updateFromMain", args_of({{"id", branch}}));
    EXPECT_EQ(done["changes"], 1);
    EXPECT_EQ(doc_node(doc(1), other)->name, "Main's");
    EXPECT_EQ(main().undo.size(), main_undo) << "the main file's history is not touched";
    EXPECT_EQ(engine_current_index(e), 0u);
}

TEST_F(BranchMerge, MergeIsOneUndoStepOnTheMainFileAndEndsTheBranch) {
    rename(box, "Merged name");
    // Holding the pointer keeps the design from before the merge alive, so it can be compared with
    // what undo gives back.
    const DocPtr before = main().document;
    // No id is passed: the branch is taken from the active tab.
    const Json done = run("branch.merge");
    EXPECT_EQ(done["merged"], true);
    EXPECT_EQ(done["index"], 0);
    EXPECT_EQ(done["conflicts"], 0);
    EXPECT_GE(done["changes"].get<int>(), 1);
    ASSERT_EQ(e.tabs().size(), 1u) << "the branch's tab closed";
    EXPECT_EQ(engine_current_index(e), 0u);
    EXPECT_EQ(in_main(box)->name, "Merged name");
    EXPECT_EQ(main().undo.back().label, "Merge branch");
    EXPECT_EQ(main().branches[0].state, BranchState::merged);
    EXPECT_TRUE(main().unsaved_extra);
    ASSERT_FALSE(main().version_list.empty());
    EXPECT_EQ(main().version_list.back().name, "Merged \u201cB\u201d");

    // The first merge closed the branch's tab and left the main file active, so from here on the
    // branch must be named by id.
    EXPECT_EQ(fail("branch.merge", args_of({{"id", branch}})),
              "command `branch.merge` is not available right now: the branch was merged or archived");
    EXPECT_EQ(fail("branch.updateFromMain", args_of({{"id", branch}})),
              "command `branch.updateFromMain` is not available right now: the branch was merged or archived");

    // One undo takes back the whole merge in the design. The branch's record is not part of that
    // step and stays merged, as the last check shows.
    run("edit.undo");
    EXPECT_EQ(in_main(box)->name, "Box");
    EXPECT_TRUE(engine_document_eq(*main().document, *before));
    EXPECT_EQ(run("branch.list")[0]["state"], "merged");
}

// Both layers are renamed on both sides, which gives two conflicts, one for each layer's name.
TEST_F(BranchMerge, ConflictsNeedAResolutionEach) {
    rename(box, "Branch name");
    rename(other, "Branch other");
    to_main();
    rename(box, "Main name");
    rename(other, "Main other");
    // A conflict key is the layer's id, a slash and the property, so a layer with id 5 would have
    // the key "5/name".
    const std::string box_key = fmt::format("{}/name", box), other_key = fmt::format("{}/name", other);
    const std::string unresolved = fmt::format(
        "command `branch.merge` is not available right now: resolve every conflict first (\"branch\" or \"main\" in "
        "`resolutions`): {}, {}",
        box_key, other_key);
    struct Case {
        Json resolutions;
        std::string error;
    };
    // Null and an empty object both count as no resolutions and list both keys; an array is
    // refused for its type. Sides must match exactly, so "Branch" and true are refused. In the
    // fifth case the unknown key "0/a" has a valid side and is passed over, and the error names
    // the box's key. The last case resolves one of two conflicts, so only the other key is listed.
    for (const auto& [resolutions, error] : std::to_array<Case>({
             {Json(nullptr), unresolved},
             {Json::object(), unresolved},
             {Json::array(), "invalid parameters for `branch.merge`: `resolutions` is an object: {<conflict key>: \"branch\" | \"main\"}"},
             {res({{box_key, "Branch"}}), fmt::format("invalid parameters for `branch.merge`: the resolution of `{}` is \"branch\" or \"main\"", box_key)},
             {res({{"0/a", "main"}, {box_key, true}}), fmt::format("invalid parameters for `branch.merge`: the resolution of `{}` is \"branch\" or \"main\"", box_key)},
             {res({{box_key, "main"}}), fmt::format("command `branch.merge` is not available right now: resolve every conflict first (\"branch\" or \"main\" in `resolutions`): {}", other_key)},
         })) {
        // The snapshot is taken anew for each case. Since a refusal changes nothing, every case
        // meets the same two conflicts, and so does the merge after the loop.
        const std::string before = state();
        EXPECT_EQ(fail("branch.merge", args_of({{"id", branch}, {"resolutions", resolutions}})), error) << resolutions.dump();
        EXPECT_EQ(state(), before) << resolutions.dump();
    }
    // A member that names no conflict is ignored; each side keeps what it won.
    const Json done = run("branch.merge", args_of({{"id", branch},
                                                  {"resolutions", res({{box_key, "main"}, {other_key, "branch"}, {"no/such", "main"}})}}));
    // The count is of the conflicts found, not of those left over or of the resolutions sent:
    // three members were passed, but only two name a conflict.
    EXPECT_EQ(done["conflicts"], 2);
    EXPECT_EQ(in_main(box)->name, "Main name");
    EXPECT_EQ(in_main(other)->name, "Branch other");
}

TEST_F(BranchMerge, ALayerTheMainFileDeletedComesBackOnlyWhenTheBranchWins) {
    for (const char* side : {"branch", "main"}) {
        // The merge ends the branch, so each side needs a new branch and new layers. SetUp also
        // refills `box`, `other` and `branch`, so nothing from the first pass may be used in the
        // second.
        SetUp();
        // The branch moves the box from x 0 to x 30 and the main file then deletes it. That is one
        // conflict over the whole layer, with a key ending in "/layer" and not in the property
        // that was moved.
        run("node.set", args_of({{"id", box}, {"x", 30}}));
        to_main();
        run("edit.delete", args_of({{"ids", ids({box})}}));
        const std::string key = fmt::format("{}/layer", box);
        EXPECT_EQ(run("branch.merge", args_of({{"id", branch}, {"resolutions", res({{key, side}})}}))["conflicts"], 1);
        // `side` is a C string, so it is wrapped to compare the text and not the pointers.
        if (std::string_view(side) == "branch") {
            ASSERT_NE(in_main(box), nullptr);
            // The layer comes back as the branch left it: at x 30, not at the x 0 of the base.
            EXPECT_EQ(doc_node_world_bounds(*main().document, box)->x0, 30);
        } else {
            EXPECT_EQ(in_main(box), nullptr);
        }
        EXPECT_NE(in_main(other), nullptr) << side;
    }
}

// A comparison that answers as scripted, to reach the store's own failures.
struct ScriptedStore {
    // These are static because the functions in the table are static and have no object to read
    // them from. While one is empty, its function passes the call on to the real comparison or
    // merge.
    static inline std::optional<CollabError> diff_error;
    static inline std::optional<CollabError> merge_error;
    static std::expected<ThreeWayDiff, CollabError> diff(const Document& base, const Document& b, const Document& m) {
        if (diff_error) return std::unexpected(*diff_error);
        return collab_three_way_diff(base, b, m);
    }
    static std::expected<MergeResult, CollabError> merge(const ThreeWayDiff& d, const Document& target, MergeSide side,
                                                         const ResolutionOf& of) {
        if (merge_error) return std::unexpected(*merge_error);
        return collab_apply_merge(d, target, side, of);
    }
    // Only the comparison and the merge can be scripted to fail; applying one side's changes is
    // the real function.
    static BranchStore table() { return BranchStore{diff, merge, collab_apply_side_changes}; }
};

TEST_F(BranchMerge, StoreFailuresAndRefusalsChangeNothingAndKeepAPreview) {
    rename(box, "Branch name");
    to_main();
    rename(box, "Main name");
    // The preview begins after both renames, so it stands over a main file that already conflicts
    // with the branch. state() prints whether it is still there after each refusal.
    engine_tab_begin_preview(main(), "v1", "First", 1, doc_share(new_empty_document("Old")));
    const BranchStore store = ScriptedStore::table();
    struct Case {
        std::optional<CollabError> diff, merge;
        Json resolutions;
        std::string error;
    };
    const std::string key = fmt::format("{}/name", box);
    // The cases fail at three points: comparing, merging, and finding the conflict unresolved. The
    // second passes a resolution for the only conflict, so the missing-resolution refusal can't be
    // what answers. A message from the store is expected word for word, while the missing node is
    // told in a sentence of its own.
    for (const auto& [diff_error, merge_error, resolutions, error] : std::to_array<Case>({
             {CollabMessage{"the base can't be read"}, std::nullopt, Json::object(), "the base can't be read"},
             {std::nullopt, CollabNoSuchNode{77}, res({{key, "branch"}}), "can't merge: no such node 77"},
             {std::nullopt, std::nullopt, Json::object(),
              fmt::format("command `branch.merge` is not available right now: resolve every conflict first (\"branch\" or \"main\" in `resolutions`): {}", key)},
         })) {
        ScriptedStore::diff_error = diff_error;
        ScriptedStore::merge_error = merge_error;
        const std::string before = state();
        // The function is called directly because this is where a store can be passed in. The main
        // file's tab is active, so the branch goes by id.
        auto r = branch_update_or_merge(CmdCtx(e, e.active_tab()), args_of({{"id", branch}, {"resolutions", resolutions}}), BranchDirection::merge, store);
        ASSERT_FALSE(r) << error;
        EXPECT_EQ(cmd_error_fmt(r.error()), error);
        EXPECT_EQ(state(), before) << error;
    }
    // The scripted errors are static and outlive this test. With both empty, the last call runs
    // the real comparison and merge.
    ScriptedStore::diff_error.reset();
    ScriptedStore::merge_error.reset();
    // Merging ends the preview: the merge lands on the real design.
    auto r = branch_update_or_merge(CmdCtx(e, e.active_tab()), args_of({{"id", branch}, {"resolutions", res({{key, "branch"}})}}),
                                    BranchDirection::merge, store);
    ASSERT_TRUE(r) << cmd_error_fmt(r.error());
    EXPECT_FALSE(main().version_preview);
    EXPECT_EQ(in_main(box)->name, "Branch name");
}

TEST_F(BranchMerge, UpdateAndMergeAreRefusedWhileTheMainFileIsLive) {
    rename(box, "Branch name");
    // This brings the branch's edit into its record before the snapshot. Otherwise a command that
    // only synced the record would change the head's address and look like a change made by the
    // refusal.
    branch_sync_heads(e);
    LiveSession live;
    // The session belongs to the main file's tab while the branch's tab is the active one, so the
    // refusal has to come from looking at the main file.
    live.tab = main().id;
    engine_live(e).sessions[1] = std::move(live);
    const std::string before = state();
    for (const char* cmd : {"branch.merge", "branch.updateFromMain"}) {
        EXPECT_EQ(fail(cmd), fmt::format("command `{}` is not available right now: branches aren't available in a live session", cmd));
        EXPECT_EQ(state(), before) << cmd;
    }
    EXPECT_EQ(in_main(box)->name, "Box");
}

// Each edit check refuses with its own reason; the library check also records the command it was
// asked about.
std::string g_checked_id;
// A returned text is the reason for refusing. The id is copied into a string, since the view need
// not outlive the call.
std::optional<std::string> refuse_protected(std::string_view id, const Document&, const Document&) {
    g_checked_id = std::string(id);
    return "library content";
}
std::optional<std::string> refuse_structure(const Document&, const Document&, std::span<const NodeId>, EngineCaches*) {
    return "instance structure";
}
std::optional<std::string> refuse_overrides(const Document&, const Document&, std::span<const NodeId>) {
    return "instance overrides";
}

TEST_F(BranchMerge, EveryEditCheckOfTheExecutorCanRefuseTheMerge) {
    rename(box, "Branch name");
    struct Case {
        void (*set)(EngineServices&);
        std::string reason;
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case. Each
    // replaces a single check.
    const Case cases[] = {
        {[](EngineServices& s) { s.lib_check_protected_edit = refuse_protected; }, "library content"},
        {[](EngineServices& s) { s.comp_check_instance_structure = refuse_structure; }, "instance structure"},
        {[](EngineServices& s) { s.comp_check_instance_overrides = refuse_overrides; }, "instance overrides"},
    };
    // This is a copy of the services as built. It is put back before each case, so one check at a
    // time refuses and the reason can only be its own.
    const EngineServices built = *e.context().services();
    branch_sync_heads(e);  // the record takes the branch's edit now, as the merge's first step would
    g_checked_id.clear();
    for (const Case& c : cases) {
        *engine_context(e).services() = built;
        c.set(*engine_context(e).services());
        const std::string before = state();
        // The branch's tab is active and the merge closes it: only the merge's own check stands.
        EXPECT_EQ(fail("branch.merge"), "command `branch.merge` is not available right now: " + c.reason);
        EXPECT_EQ(state(), before) << c.reason;
        EXPECT_EQ(in_main(box)->name, "Box") << c.reason;
    }
    // Only the first case installs the check that records an id, so this value comes from that
    // case: the check is asked about the merge command by name.
    EXPECT_EQ(g_checked_id, "branch.merge");
    *engine_context(e).services() = built;
    // With the built services back, the same merge goes through, so the three refusals left the
    // branch fit to be merged.
    EXPECT_EQ(run("branch.merge")["merged"], true);
    EXPECT_EQ(in_main(box)->name, "Branch name");
}

}  // namespace
}  // namespace zelto
