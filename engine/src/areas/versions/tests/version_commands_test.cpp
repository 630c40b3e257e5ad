// The version history by command: saving and naming versions, autosaves and their pruning, naming
// a version by id or index, previews that refuse edits, restoring in one undo step, renaming,
// deleting and duplicating.
#include <gtest/gtest.h>

#include <memory>

#include "engine_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tabs.hpp"
#include "areas/versions/versions.hpp"
#include "zelto/format/version_history.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {
namespace {

using test::args_of;

// Drives the version commands on one open document and then looks inside the tab for their
// effects. Every test starts from an empty document under a clock stopped at this time, makes
// edits with `rect`, runs commands through `run`, `fail` or `e.execute`, and reads the tab's
// version list, preview, undo stack and `last_version_doc`. That last field links the commands:
// saving and restoring set it, and autosaves and restore checkpoints compare the design with it.
// `push_version` goes around the commands and leaves it alone, so versions it adds don't count as
// the design last saved.
constexpr std::int64_t kNow = 1'750'000'000;

struct Versions : test::EngineFixture {
    void SetUp() override {
        open(new_empty_document("Doc"));
        // A stopped clock lets the tests compare version times exactly.
        engine_set_unix_clock(e, [] { return kNow; });
    }
    // Besides giving a layer id, each call is the edit that makes the design differ from the last
    // version.
    NodeId rect(double x = 0) {
        return run("node.create", args_of({{"type", "rectangle"}, {"x", x}, {"y", 0}, {"width", 10}, {"height", 10}}))["id"]
            .get<NodeId>();
    }
    Json save(const Json& args = Json::object()) { return run("file.saveVersion", args); }
    Json list() { return run("version.list"); }
    // A version of the document as it stands, put straight into the list (set-up, not a command).
    void push_version(bool automatic, std::string name = "v") {
        VersionEntry v;
        // The id comes from the list's length, giving `id0`, `id1` and so on, so ids stay distinct
        // only while nothing is removed between pushes.
        v.id = fmt::format("id{}", tab().version_list.size());
        v.name = std::move(name);
        v.automatic = automatic;
        // The entry holds the same document object the tab shows at this moment; later edits put a
        // new one in the tab and leave this one as it was.
        v.content = tab().document;
        tab().version_list.push_back(std::move(v));
    }
    // Counts by the flag and not by the name, since an autosave can be renamed and thereby becomes
    // a named version.
    std::size_t autos() {
        return static_cast<std::size_t>(std::count_if(tab().version_list.begin(), tab().version_list.end(),
                                                      [](const VersionEntry& v) { return v.automatic; }));
    }
};

TEST_F(Versions, SavedVersionsAreNamedTrimmedAndCutInCharacters) {
    const std::string long_name(250, 'n');
    std::string wide;
    // Each of these characters takes two bytes in UTF-8, so the name is 250 characters but 500
    // bytes. The limit of 200 characters keeps 400 bytes; a limit counted in bytes would keep just
    // 100 characters.
    for (int i = 0; i < 250; ++i) wide += "\u00e9";
    struct Case {
        Json args;
        std::string name;
        std::string description;
    };
    // The rows share one document, so a row's position is also the index its version gets. The
    // second row's blank name trims to nothing and falls back to the default, which is `Version 2`
    // because one version is already there.
    const Case cases[] = {
        {Json::object(), "Version 1", ""},
        {args_of({{"name", "   "}}), "Version 2", ""},
        {args_of({{"name", " Draft\t"}, {"description", "  first pass "}}), "Draft", "first pass"},
        {args_of({{"name", "5"}, {"description", "true"}}), "5", "true"},
        {args_of({{"name", long_name}}), long_name.substr(0, 200), ""},
        {args_of({{"name", wide}}), wide.substr(0, 400), ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Json v = save(cases[i].args);
        EXPECT_EQ(v["name"], cases[i].name) << i;
        EXPECT_EQ(v["description"], cases[i].description) << i;
        EXPECT_EQ(v["index"], i) << i;
        EXPECT_EQ(v["time"], kNow) << i;
        // A named version leaves `auto` out of its JSON altogether instead of giving it as false.
        EXPECT_FALSE(v.contains("auto")) << i;
    }
    // The version shares the live design; saving it counts as an unsaved change of the file.
    EXPECT_TRUE(std::get<std::shared_ptr<const Document>>(tab().version_list.back().content)->nodes.same_tree(doc().nodes));
    EXPECT_TRUE(tab().unsaved_extra);
    EXPECT_TRUE(version_design_is_versioned(tab(), tab().document));
    // An autosave counts toward the next unnamed version's number.
    open(new_empty_document("Doc"));
    // Without an edit the autosave would keep nothing and the next default name would be `Version
    // 1`.
    rect();
    ASSERT_EQ(run("version.autosave")["saved"], true);
    EXPECT_EQ(save()["name"], "Version 2");
}

TEST_F(Versions, IdsAreTheMillisecondsInHexCountedUpPastTakenOnes) {
    std::vector<VersionEntry> list;
    // 255 is ff in hex, and an empty list has nothing to collide with.
    EXPECT_EQ(version_new_id(list, 255), "ff");
    for (const char* id : {"ff", "100"}) {
        VersionEntry v;
        v.id = id;
        list.push_back(std::move(v));
    }
    // 255 gives `ff`, which is taken, and 256 gives `100`, which is taken as well, so 257 is used:
    // `101`.
    EXPECT_EQ(version_new_id(list, 255), "101");
    EXPECT_EQ(version_new_id(list, 0x1a2b), "1a2b");
    // Versions saved one after another never share an id, even within one millisecond.
    const std::string a = save()["id"], b = save()["id"];
    // Compared as numbers, because as text `ff` would sort after `100`.
    EXPECT_GT(std::stoull(b, nullptr, 16), std::stoull(a, nullptr, 16)) << a << " " << b;
}

TEST_F(Versions, AddingPrunesAtMostOneAutosaveAndAFullHistoryRefuses) {
    struct Case {
        const char* what;
        std::size_t named, automatic;
        const char* command;
        std::string outcome;  // "ok", "saved", "not saved" or the error
        std::size_t size_after, autos_after;
    };
    const std::string full =
        "command `file.saveVersion` is not available right now: the version history is full (100 versions): delete old "
        "versions first";
    // Two limits act here: 20 autosaves and 100 versions in all. A twenty-first autosave replaces
    // the oldest, while a named version on top of 20 autosaves simply makes 21. At 100 in all, an
    // autosave may replace another autosave, but a named version never pushes one out and is
    // refused. With 100 named versions an autosave has nothing to replace, and answers `not saved`
    // instead of failing.
    const Case cases[] = {
        {"20 autosaves and an autosave", 0, 20, "version.autosave", "saved", 20, 20},
        {"20 autosaves and a named version", 0, 20, "file.saveVersion", "ok", 21, 20},
        {"99 named, 1 autosave and an autosave", 99, 1, "version.autosave", "saved", 100, 1},
        {"99 named, 1 autosave and a named version", 99, 1, "file.saveVersion", full, 100, 1},
        {"100 named and an autosave", 100, 0, "version.autosave", "not saved", 100, 0},
        {"100 named and a named version", 100, 0, "file.saveVersion", full, 100, 0},
    };
    for (const Case& c : cases) {
        open(new_empty_document("Doc"));
        // Autosaves go in first so that the front entry is the oldest of them, which is the one
        // pruning has to take.
        for (std::size_t i = 0; i < c.automatic; ++i) push_version(true, "Autosave");
        for (std::size_t i = 0; i < c.named; ++i) push_version(false);
        const std::string first = tab().version_list.front().id;
        // The edit makes the design differ, so `not saved` can only come from the limits.
        rect();
        // Cleared so that a true value afterwards can only come from the command under test.
        tab().unsaved_extra = false;
        auto r = e.execute(c.command, Json::object());
        std::string got = r ? "ok" : cmd_error_fmt(r.error());
        // An autosave succeeds as a command even when it keeps nothing, so its outcome is in
        // `saved`; a saved version's reply has no such field and stays `ok`.
        if (r && r->contains("saved")) got = (*r)["saved"] == true ? "saved" : "not saved";
        EXPECT_EQ(got, c.outcome) << c.what;
        EXPECT_EQ(tab().version_list.size(), c.size_after) << c.what;
        EXPECT_EQ(autos(), c.autos_after) << c.what;
        if (c.outcome == "saved") {
            // The oldest autosave made room, and the list counts as changed.
            EXPECT_NE(tab().version_list.front().id, first) << c.what;
            EXPECT_TRUE(tab().unsaved_extra) << c.what;
        }
    }
}

TEST_F(Versions, AutosaveSavesOnlyAChangedDesign) {
    Json out = run("version.autosave");
    EXPECT_EQ(out, json_parse(R"({"saved":false})")) << "a fresh tab without edits";
    rect();
    out = run("version.autosave");
    ASSERT_EQ(out["saved"], true);
    EXPECT_EQ(out["version"]["name"], "Autosave");
    EXPECT_EQ(out["version"]["auto"], true);
    EXPECT_EQ(out["version"]["description"], "");
    EXPECT_EQ(run("version.autosave")["saved"], false) << "nothing changed since the autosave";
    rect(20);
    save();
    EXPECT_EQ(run("version.autosave")["saved"], false) << "right after a saved version";
    // This edit is in no version, so the refusal to save below comes from the preview and not from
    // an unchanged design.
    rect(40);
    run("version.preview", args_of({{"index", 0}}));
    EXPECT_EQ(run("version.autosave")["saved"], false) << "while previewing";
    // One autosave and one named version: the calls that answered false added nothing.
    EXPECT_EQ(tab().version_list.size(), 2u);
}

TEST_F(Versions, TheTabRemembersTheDesignLastVersionedOrRestored) {
    EXPECT_FALSE(tab().last_version_doc) << "a new tab has none";
    rect();
    save();
    // Shared pointers compare by address, so the remembered design is the tab's own document
    // object.
    EXPECT_EQ(tab().last_version_doc, tab().document);
    // Deleting the version leaves what was remembered: the design is still the versioned one.
    run("version.delete", args_of({{"index", 0}}));
    ASSERT_TRUE(tab().version_list.empty());
    // The list is empty now, so the comparison has to be with the remembered design and not with
    // the newest entry.
    EXPECT_EQ(run("version.autosave")["saved"], false);
    // Edits that come back to the same content count as no change.
    run("file.rename", args_of({{"name", "Other"}}));
    run("file.rename", args_of({{"name", "Doc"}}));
    // Renaming there and back leaves equal content in a different object, so an autosave that
    // compared addresses alone would save a needless version.
    EXPECT_NE(tab().last_version_doc, tab().document);
    EXPECT_EQ(run("version.autosave")["saved"], false);
    rect(30);
    ASSERT_EQ(run("version.autosave")["saved"], true);
    // A restore remembers the restored design, so an autosave right after keeps nothing.
    // (The executor's after-edit pass may share a new value of equal content.)
    run("version.restore", args_of({{"index", 0}}));
    ASSERT_TRUE(tab().last_version_doc);
    EXPECT_TRUE(engine_document_eq(*tab().last_version_doc, doc()));
    EXPECT_EQ(run("version.autosave")["saved"], false);
}

TEST_F(Versions, AVersionIsNamedByIdOrIndex) {
    save(args_of({{"name", "a"}}));
    save(args_of({{"name", "b"}}));
    const std::string id = tab().version_list[1].id;
    struct Case {
        Json args;
        std::string outcome;  // the name found, or the error
    };
    // An `id` wins over an `index`, and an unknown id fails even beside a valid index. Numeric
    // text such as "1" is accepted as an index. With two versions, 2 is a proper index with
    // nothing there, while 1.5 and -1 are out of range. A null index or an id that isn't text
    // counts as not given.
    const Case cases[] = {
        {args_of({{"id", id}}), "b"},
        {args_of({{"id", id}, {"index", 0}}), "b"},
        {args_of({{"id", "nope"}, {"index", 0}}), "invalid parameters for `version.preview`: no version `nope`"},
        {args_of({{"index", 0}}), "a"},
        {args_of({{"index", "1"}}), "b"},
        {args_of({{"index", 2}}), "invalid parameters for `version.preview`: no version at index 2"},
        {args_of({{"index", 1.5}}), "invalid parameters for `version.preview`: `index` out of range"},
        {args_of({{"index", -1}}), "invalid parameters for `version.preview`: `index` out of range"},
        {args_of({{"index", "first"}}), "invalid parameters for `version.preview`: `index` must be a number"},
        {args_of({{"index", nullptr}}), "invalid parameters for `version.preview`: pass the version's `id` or `index`"},
        {args_of({{"id", Json::array()}}), "invalid parameters for `version.preview`: pass the version's `id` or `index`"},
    };
    for (const Case& c : cases) {
        // The successful rows follow one another without leaving the preview, so viewing one
        // version straight after another has to work too.
        auto r = e.execute("version.preview", c.args);
        EXPECT_EQ(r ? (*r)["name"].get<std::string>() : cmd_error_fmt(r.error()), c.outcome) << c.args.dump();
    }
}

TEST_F(Versions, APreviewShowsTheVersionAndRefusesEdits) {
    const NodeId first = rect();
    save(args_of({{"name", "one"}}));
    const NodeId second = rect(20);
    select({second});
    // Kept to check later that leaving the preview gives back this very object, not a rebuilt
    // copy.
    const DocPtr real = tab().document;
    const Json shown = run("version.preview", args_of({{"index", 0}}));
    EXPECT_EQ(shown["name"], "one");
    EXPECT_FALSE(shown.contains("previewing"));
    // While a version is shown the tab's document is the version's, so the layer added after the
    // save can't be found.
    EXPECT_FALSE(doc_node(doc(), second));
    EXPECT_TRUE(tab().selection.empty());
    // The mark for the version on show appears in the list, not in the reply of the preview
    // command.
    EXPECT_EQ(list()[0]["previewing"], true);

    EXPECT_EQ(fail("node.set", args_of({{"id", first}, {"props", args_of({{"name", "X"}})}})),
              "command `node.set` is not available right now: you're viewing an earlier version: restore it or go "
              "back to the current version to edit");
    // A refused edit must not end the preview as a side effect.
    ASSERT_TRUE(tab().version_preview);
    EXPECT_EQ(node(first).name, "Rectangle");

    EXPECT_EQ(run("version.exitPreview"), json_parse(R"({"ended":true})"));
    EXPECT_EQ(tab().document, real);
    // The preview cleared the selection because its layer isn't in the version; leaving brings it
    // back with the document.
    EXPECT_EQ(tab().selection, std::vector<NodeId>{second});
    // Leaving when nothing is previewed is no error; `ended` tells the two cases apart.
    EXPECT_EQ(run("version.exitPreview"), json_parse(R"({"ended":false})"));
    EXPECT_FALSE(list()[0].contains("previewing"));

    // Deleting the version shown ends its preview.
    run("version.preview", args_of({{"index", 0}}));
    EXPECT_EQ(run("version.delete", args_of({{"index", 0}})), cmd_ok_value());
    EXPECT_FALSE(tab().version_preview);
    // Deleting the previewed version has to put the real document back first, or the tab would go
    // on showing a design that is no longer listed.
    EXPECT_EQ(tab().document, real);
    EXPECT_TRUE(list().empty());
}

TEST_F(Versions, RestoringReplacesTheDesignInOneUndoStepAfterACheckpoint) {
    const NodeId kept = rect();
    save(args_of({{"name", "one"}}));
    const DocPtr version = tab().document;
    const NodeId later = rect(20);
    run("file.rename", args_of({{"name", "Renamed"}}));
    const std::uint64_t thread = run("comment.add", args_of({{"x", 1}, {"y", 2}, {"text", "hi"}}))["id"];
    // Pinned to a layer the version lacks: it keeps its place on the page.
    run("comment.add", args_of({{"x", 25}, {"y", 3}, {"text", "on the new one"}, {"anchor", later}}));
    ASSERT_EQ(doc().comments->back().anchor, std::optional<NodeId>(later));
    select({later});
    const DocPtr before = tab().document;
    // The stack already holds the earlier edits, so the restore is judged by how much it grows.
    const std::size_t undo = tab().undo.size();

    const Json restored = run("version.restore", args_of({{"index", 0}}));
    EXPECT_EQ(restored["name"], "one");
    // The checkpoint goes to the end of the list, so the restored version keeps its index.
    EXPECT_EQ(restored["index"], 0);
    // The design is the version's; the file's name and the comments stay.
    EXPECT_TRUE(doc_node(doc(), kept));
    EXPECT_FALSE(doc_node(doc(), later));
    EXPECT_EQ(doc().name, "Renamed");
    ASSERT_EQ(doc().comments->size(), 2u);
    EXPECT_EQ(doc().comments->front().id, thread);
    const Comment& pinned = doc().comments->back();
    // The layer it was pinned to is gone with the restore, so the anchor can't go on naming it;
    // the position below is what keeps the comment in place.
    EXPECT_NE(pinned.anchor, std::optional<NodeId>(later));
    EXPECT_DOUBLE_EQ(pinned.x, 25);
    EXPECT_DOUBLE_EQ(pinned.y, 3);
    EXPECT_TRUE(doc().changed.empty());
    EXPECT_TRUE(tab().selection.empty());
    // The design as it was went into the history first.
    ASSERT_EQ(tab().version_list.size(), 2u);
    EXPECT_TRUE(tab().version_list[1].automatic);
    EXPECT_TRUE(std::get<std::shared_ptr<const Document>>(tab().version_list[1].content)->nodes.same_tree(before->nodes));
    // The checkpoint adds no step of its own: the whole restore is a single undo.
    ASSERT_EQ(tab().undo.size(), undo + 1);
    EXPECT_EQ(tab().undo.back().label, "Restore version");

    // A second restore takes no second checkpoint, and changes nothing undo would step over.
    run("version.restore", args_of({{"index", 0}}));
    EXPECT_EQ(tab().version_list.size(), 2u);
    EXPECT_EQ(tab().undo.size(), undo + 1);
    run("edit.undo");
    // Undo gives back the same document object as before the restore, with the later layer and its
    // comments.
    EXPECT_EQ(tab().document, before);
    // Makes sure the undo check above means something: the two designs really were different
    // objects.
    EXPECT_NE(version, before);
}

TEST_F(Versions, RestoringWhilePreviewingLeavesThePreviewFirst) {
    rect();
    save(args_of({{"name", "one"}}));
    rect(20);
    const DocPtr before = tab().document;
    // From here the tab shows the version and the real design is set aside. The restore has to
    // bring it back first, or its undo step would record the previewed version and lose the second
    // rectangle.
    run("version.preview", args_of({{"index", 0}}));
    run("version.restore", args_of({{"index", 0}}));
    EXPECT_FALSE(tab().version_preview);
    EXPECT_TRUE(doc().nodes.same_tree(std::get<std::shared_ptr<const Document>>(tab().version_list[0].content)->nodes));
    run("edit.undo");
    EXPECT_EQ(tab().document, before);
}

TEST_F(Versions, RestoringThePrunedOldestAutosaveStillRestoresIt) {
    rect();
    // The list is now at the autosave limit, and each entry holds the design with one rectangle.
    for (int i = 0; i < 20; ++i) push_version(true, "Autosave");
    const DocPtr oldest = tab().document;
    rect(20);
    // The unsaved edit makes the restore take a checkpoint. That would be autosave 21, so the
    // oldest is pruned, and the oldest is the version being restored. Its content therefore has to
    // be held before the checkpoint is added.
    const Json out = run("version.restore", args_of({{"index", 0}}));
    // The restored version has left the list, so there is no entry to describe in the reply.
    EXPECT_TRUE(out.is_null());
    EXPECT_EQ(autos(), 20u);
    EXPECT_TRUE(doc().nodes.same_tree(oldest->nodes));
}

TEST_F(Versions, ABranchTabTakesNoCheckpoint) {
    rect();
    save();
    rect(20);
    // Marks the tab as a branch. The edit just made would otherwise bring a checkpoint, as it does
    // on an ordinary tab.
    tab().branch = BranchLink{999, "b1"};
    run("version.restore", args_of({{"index", 0}}));
    EXPECT_EQ(tab().version_list.size(), 1u);
}

TEST_F(Versions, AViewOnlySessionRefusesARestoreBeforeAnyCheckpoint) {
    rect();
    save();
    rect(20);
    LiveSession s;
    // The session concerns this tab through its id; the view-only flag is what makes the restore
    // refuse.
    s.tab = tab().id;
    s.view_only = true;
    engine_live(e).sessions[1] = std::move(s);
    EXPECT_EQ(fail("version.restore", args_of({{"index", 0}})),
              "command `version.restore` is not available right now: View only: the link you joined with lets you see "
              "this file, not change it");
    // The permission has to be checked before the checkpoint is taken, or a refused restore would
    // still add an autosave to the history.
    EXPECT_EQ(tab().version_list.size(), 1u);
}

TEST_F(Versions, RenamingChecksTheNameFirstAndMakesAnAutosaveNamed) {
    // The name is checked before the tab and the version.
    engine_drop_tabs(e);
    EXPECT_EQ(fail("version.rename", args_of({{"index", 0}})), "invalid parameters for `version.rename`: `name` must be a string");
    EXPECT_EQ(fail("version.rename", args_of({{"name", Json::object()}})),
              "invalid parameters for `version.rename`: `name` must be a string");
    EXPECT_EQ(fail("version.rename", args_of({{"name", "  "}})), "invalid parameters for `version.rename`: `name` can't be empty");
    EXPECT_EQ(fail("version.rename", args_of({{"name", "x"}})), "no open document");

    open(new_empty_document("Doc"));
    rect();
    run("version.autosave");
    // The design hasn't changed since the autosave, yet a version is added: asking for one by name
    // doesn't depend on there being changes.
    save(args_of({{"description", "kept"}}));
    tab().unsaved_extra = false;
    const Json renamed = run("version.rename", args_of({{"index", 0}, {"name", " Final "}, {"description", " why "}}));
    EXPECT_EQ(renamed["name"], "Final");
    EXPECT_EQ(renamed["description"], "why");
    // Giving it a title takes the automatic mark away, so later pruning of autosaves passes it by.
    EXPECT_FALSE(renamed.contains("auto"));
    EXPECT_EQ(autos(), 0u);
    EXPECT_TRUE(tab().unsaved_extra);
    // Text is required here and a number isn't converted, while the text "7" in the next call is
    // fine.
    EXPECT_EQ(fail("version.rename", args_of({{"index", 1}, {"name", 7}})), "invalid parameters for `version.rename`: `name` must be a string");
    // A description that isn't passed is left as it was, not emptied.
    EXPECT_EQ(run("version.rename", args_of({{"index", 1}, {"name", "7"}}))["description"], "kept");
}

TEST_F(Versions, DuplicatingOpensTheVersionAsANewCleanTab) {
    rect();
    save(args_of({{"name", "v1"}}));
    rect(20);
    const Json out = run("version.duplicate", args_of({{"index", 0}}));
    // This index is the new tab's place among the tabs, not a version's place in the history.
    EXPECT_EQ(out, json_parse(R"({"index":1})"));
    ASSERT_EQ(e.tabs().size(), 2u);
    EXPECT_EQ(engine_current_index(e), 1u);
    EXPECT_EQ(doc(1).name, "Doc (v1)");
    EXPECT_FALSE(tab(1).file);
    EXPECT_TRUE(tab(1).version_list.empty());
    // The copy belongs to no file and has no history, and still it doesn't start out as unsaved.
    EXPECT_FALSE(engine_tab_unsaved(tab(1)));
    EXPECT_EQ(tab(0).version_list.size(), 1u);
}

TEST_F(Versions, AStoredVersionThatCantBeReadFailsEachUse) {
    VersionEntry v;
    v.id = "1";
    v.name = "Old";
    // A version can be held as stored bytes, which are read when it is used. These two characters
    // aren't valid JSON, so the entry sits in the list without trouble and fails when a command
    // needs its design.
    v.content = HeldVersion{std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{'{', 'x'}), {}};
    tab().version_list.push_back(std::move(v));
    const DocPtr before = tab().document;
    for (const char* cmd : {"version.preview", "version.restore", "version.duplicate"}) {
        const std::string msg = fail(cmd, args_of({{"id", "1"}}));
        // Only the start is compared, since the reader's own reason follows the colon.
        EXPECT_TRUE(msg.starts_with("version \u201cOld\u201d can't be read: ")) << cmd << ": " << msg;
    }
    // The version has to be read before anything is switched: the document is the same object, no
    // tab was opened and the list is as it was.
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(e.tabs().size(), 1u);
    EXPECT_EQ(tab().version_list.size(), 1u);
}

TEST_F(Versions, TheHistoryCommandListsAndOpensThePanel) {
    save();
    rect();
    run("version.autosave");
    const Json listed = run("file.versionHistory");
    ASSERT_EQ(listed.size(), 2u);
    // The history command answers with the same list as `version.list`; opening the panel travels
    // separately, as an effect.
    EXPECT_EQ(listed, list());
    EXPECT_EQ(listed[1]["auto"], true);
    ASSERT_EQ(e.effects().size(), 1u);
    EXPECT_EQ(e.effects()[0].name, "panel.versionHistory");
    engine_drop_tabs(e);
    // One argument object serves all of these: `version.delete` is the one that uses the index,
    // and it too reports the missing document first.
    for (const char* cmd : {"file.saveVersion", "file.versionHistory", "version.list", "version.autosave",
                            "version.exitPreview", "version.delete"})
        EXPECT_EQ(fail(cmd, args_of({{"index", 0}})), "no open document") << cmd;
}

}  // namespace
}  // namespace zelto
