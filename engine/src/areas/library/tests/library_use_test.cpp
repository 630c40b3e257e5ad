/*
 * Checks how a document holds copies of library components, styles and variables: which ones stay
 * when a library is removed, and what updating, listing, importing from and swapping a library do
 * to them. The first group builds its copies by hand and calls the removal function directly on a
 * bare document. The other groups save small library files to a temporary folder, run engine
 * commands by name and then compare the returned JSON with the state of the open tab's document.
 * Several tests edit that document directly to set up a state, and keep a document pointer as a
 * snapshot to show that undo or a refused command leaves it equal.
 */
#include <gtest/gtest.h>

#include "areas/files/tests/file_test_support.hpp"
#include "areas/components/comp_sync.hpp"
#include "areas/library/library_updates.hpp"
#include "core/engine_caches.hpp"
#include "engine_test_support.hpp"
#include "library_fixture.hpp"
#include "library_kit_fixture.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto::test {
namespace {

// A file holding copies of library "L" by hand: components A (holding an instance of B) and B on the
// store page, a paint and a text style, a collection with a variable aliasing another.
struct UnusedCopies : ::testing::Test {
    Document d = new_empty_document("App");
    NodeId store = 0, a = 0, b = 0, b_in_a = 0;
    // Some tests call this again halfway, because a removal changes `d`. It therefore starts from
    // a fresh document and overwrites every id, so nothing from the earlier round carries over.
    void SetUp() override {
        d = new_empty_document("App");
        store = *doc_library_store_page(d);
        // B is added before A because the instance inside A needs B's id as its main component.
        b = lib_add(d, ComponentKind{}, "B", store);
        a = lib_add(d, ComponentKind{}, "A", store);
        b_in_a = lib_add(d, InstanceKind{b, {}}, "B", a);
        Libraries& libs = doc_libraries_make_mut(d);
        // These records tie each copy to its library. For example, style `S:1` of library `L` is
        // the local style `L:S:1`. A style or variable without such a record belongs to the file
        // itself.
        libs.components = {ImportedComponent{"L", 1, a, 1, {}}, ImportedComponent{"L", 2, b, 1, {}}};
        d.styles.mut() = {Style{"L:S:1", "Fill", "", StylePaint{}, {}}, Style{"L:S:2", "Body", "", StyleText{}, {}}};
        libs.styles = {ImportedRecord{"L", "S:1", "L:S:1", 1}, ImportedRecord{"L", "S:2", "L:S:2", 1}};
        Variables& vars = d.variables.mut();
        vars.collections = {Collection{"L:C:1", "Colors", {Mode{"M:1", "Light"}}, {}}};
        vars.variables.push_back(number_variable("L:V:1", "L:C:1", 1.0));
        // The value of `L:V:2` is an alias, so keeping it also means keeping `L:V:1`, although
        // nothing else refers to that one.
        vars.variables.push_back(number_variable("L:V:2", "L:C:1", VariableAlias{"L:V:1"}));
        libs.collections = {ImportedRecord{"L", "C:1", "L:C:1", 1}};
        libs.variables = {ImportedRecord{"L", "V:1", "L:V:1", 1}, ImportedRecord{"L", "V:2", "L:V:2", 1}};
    }
    // An ASSERT in a helper returns only from the helper. If the removal reports false, the test
    // is marked as failed but still runs its remaining checks.
    void remove() { ASSERT_TRUE(lib_remove_unused_copies(d, "L")); }
    bool has_style(std::string_view id) const {
        return std::ranges::any_of(*d.styles, [&](const Style& s) { return s.id == id; });
    }
    bool has_variable(std::string_view id) const {
        return std::ranges::any_of(d.variables->variables, [&](const Variable& v) { return v.id == id; });
    }
};

// Nothing uses anything: both component copies go (B only through the instance inside A, so in a
// second round), and every style, variable and the emptied collection with them.
TEST_F(UnusedCopies, NothingUsedLeavesNothing) {
    remove();
    EXPECT_FALSE(doc_node(d, a));
    EXPECT_FALSE(doc_node(d, b));
    EXPECT_TRUE(d.libraries->components.empty());
    EXPECT_TRUE(d.styles->empty());
    EXPECT_TRUE(d.libraries->styles.empty());
    EXPECT_TRUE(d.variables->variables.empty());
    EXPECT_TRUE(d.variables->collections.empty());
    EXPECT_TRUE(d.libraries->collections.empty());
}

TEST_F(UnusedCopies, AnInstanceOnTheCanvasKeepsItsCopyAndWhatThatUses) {
    // With no parent given, the instance lands outside the store page's components. It uses A, and
    // the instance of B inside A then keeps B as well.
    lib_add(d, InstanceKind{a, {}}, "A");
    remove();
    EXPECT_TRUE(doc_node(d, a));
    EXPECT_TRUE(doc_node(d, b)) << "used by the instance inside a kept copy";
    EXPECT_EQ(d.libraries->components.size(), 2u);
}

TEST_F(UnusedCopies, AnInstanceInsideItsOwnMainKeepsNothing) {
    // B now has two instances, one inside A, which is itself unused, and one inside B. Once A has
    // gone, only B's reference to itself is left, and that must not count as a use, or B could
    // never be removed.
    lib_add(d, InstanceKind{b, {}}, "Self", b);
    remove();
    EXPECT_FALSE(doc_node(d, b));
}

// A text style used only as a text's base style or by one of its runs is in use.
TEST_F(UnusedCopies, TextStylesOfBaseAndRunsCount) {
    for (const bool run : {false, true}) {
        SCOPED_TRACE(run ? "run" : "base");
        // The removal of the previous round has already dropped copies from `d`, so each variant
        // needs the full set again.
        SetUp();
        const NodeId t = lib_add(d, TextData{}, "Label");
        TextData& text = *(**doc_node_mut(d, t)).as_mut<TextData>();
        text.characters = "Hello";
        // The comma keeps both steps under the `if`. The run variant leaves the base style without
        // an id, so the two places a text can name a style are tested apart.
        if (run) text.runs.push_back(StyleRun{0, 2, TextStyle{}}), text.runs.back().style.style_id = "L:S:2";
        else text.style.style_id = "L:S:2";
        remove();
        EXPECT_TRUE(has_style("L:S:2"));
        // The paint style has no user in either round. Its removal shows that the text style
        // stayed because of its use, not because the library's styles are kept as a group.
        EXPECT_FALSE(has_style("L:S:1"));
        EXPECT_EQ(d.libraries->styles.size(), 1u);
    }
}

// A style of the file binding a library variable keeps it, and the variable it aliases; a layer
// binding through an alias chain does the same.
TEST_F(UnusedCopies, VariablesBoundByStylesOrThroughAliasesStay) {
    // `S:9` has no import record, so it is the file's own style. Its binding leads to `L:V:2`, the
    // alias there leads to `L:V:1`, and these two variables keep their collection.
    d.styles.mut().push_back(Style{"S:9", "Mine", "", StylePaint{}, {{"fills/0/color", "L:V:2"}}});
    remove();
    EXPECT_TRUE(has_variable("L:V:2"));
    EXPECT_TRUE(has_variable("L:V:1")) << "the alias target";
    EXPECT_EQ(d.variables->collections.size(), 1u);
    // Starting over drops `S:9`, so in the second half the layer's binding is the only thing that
    // can keep the variables.
    SetUp();
    const NodeId r = lib_add(d, RectangleKind{}, "R");
    (**doc_node_mut(d, r)).bound_mut()["opacity"] = "L:V:2";
    remove();
    EXPECT_TRUE(has_variable("L:V:1"));
}

// Setting a mode refers to a collection but to none of its variables. The variables go while the
// collection stays, so a collection must not be dropped just because it has become empty.
TEST_F(UnusedCopies, AModeSetOnALayerKeepsTheCollection) {
    const NodeId f = lib_add(d, FrameKind{}, "F");
    (**doc_node_mut(d, f)).var_modes_mut()["L:C:1"] = "M:1";
    remove();
    EXPECT_TRUE(d.variables->variables.empty());
    EXPECT_EQ(d.variables->collections.size(), 1u);
}

TEST_F(KitInUse, ListShowsEachLibraryWithItsVersionAndErrors) {
    Json list = run("library.list");
    ASSERT_EQ(list["libraries"].size(), 1u);
    const Json& kit_entry = list["libraries"][0];
    EXPECT_EQ(kit_entry["name"], "Kit");
    EXPECT_EQ(kit_entry["path"], path);
    EXPECT_EQ(kit_entry["server"], false);
    EXPECT_EQ(kit_entry["seenVersion"], 1u);
    EXPECT_EQ(kit_entry["version"], 1u);
    EXPECT_EQ(kit_entry["updates"], 0u);
    // Without the `assets` argument the listing holds only summary values. The component lists and
    // the `publishable` part appear once it is given, as further down.
    EXPECT_FALSE(kit_entry.contains("components"));
    EXPECT_TRUE(list["published"].is_null());
    EXPECT_FALSE(list.contains("publishable"));
    // A missing file and a file holding another library are errors of their entries only.
    const std::string other = (dir.path / "other.zelto").string();
    {
        // The scope ends the second engine once its library file is saved. Only the file on disk
        // is needed from here on.
        Document o = new_empty_document("Other");
        lib_add(o, ComponentKind{}, "X");
        Engine k = engine_new_with_document(std::move(o));
        ASSERT_TRUE(k.execute("library.publish", Json::object()));
        lib_save(other, *k.tabs().at(0).document);
    }
    // The links are written straight into the document, without going through `library.add`. The
    // third one pairs the id `moved` with a file that holds a different library, which is the
    // mismatch the listing has to report.
    Libraries& libs = doc_libraries_make_mut(doc_mut(tab()));
    libs.enabled.push_back(LibraryLink{"gone", "Gone", (dir.path / "gone.zelto").string(), 1});
    libs.enabled.push_back(LibraryLink{"moved", "Moved", other, 1});
    // The argument is the string `yes` rather than a boolean, and it still turns the asset lists
    // on. The entries keep the order of the links: the kit, then the missing file, then the
    // mismatched one.
    list = run("library.list", args_of({{"assets", "yes"}}));
    ASSERT_EQ(list["libraries"].size(), 3u);
    EXPECT_EQ(list["libraries"][0]["components"].size(), 1u);
    EXPECT_TRUE(list["libraries"][1]["error"].get<std::string>().starts_with((dir.path / "gone.zelto").string()));
    EXPECT_EQ(list["libraries"][2]["error"], "the file now holds another library (\"Other\")");
    EXPECT_FALSE(list["libraries"][2].contains("version"));
    EXPECT_TRUE(list["publishable"]["components"].empty()) << "the copies are not this file's to publish";
}

TEST_F(KitInUse, ListGivesThisFilesPublishedLibraryAndWhatItCanPublish) {
    // With the kit itself open, its own components are publishable. In a file that merely uses the
    // kit, they are copies and the list stays empty.
    open(kit);
    const Json list = run("library.list", args_of({{"assets", true}}));
    EXPECT_EQ(list["published"]["version"], 1u);
    // `components` is a count here, while the asset records themselves are under `assets`.
    EXPECT_EQ(list["published"]["components"], 1u);
    EXPECT_EQ(list["published"]["assets"]["components"][0]["name"], "Card");
    ASSERT_EQ(list["publishable"]["components"].size(), 1u);
    EXPECT_EQ(list["publishable"]["components"][0], (Json{{"id", card}, {"name", "Card"}, {"selected", true}}));
    EXPECT_EQ(list["publishable"]["styles"][0]["id"], "S:1");
}

// A changed component is an update; accepting it refreshes the copy in place, the instance keeps its
// own name, and nothing is left to update.
TEST_F(KitInUse, AcceptingAnUpdateRefreshesTheCopy) {
    run("node.set", args_of({{"id", instance}, {"props", args_of({{"name", "Mine"}})}}));
    // Renaming the instance is a change in this file only. Updates come from comparing with the
    // published library, so the count is still zero.
    EXPECT_EQ(run("library.updates")["count"], 0u);
    // The callback edits the kit in an engine of its own, and the kit is then published again.
    // That is what takes the version from 1 to 2 below.
    publish_kit([&](Engine& k) {
        ASSERT_TRUE(k.execute("node.set", args_of({{"id", bg}, {"props", args_of({{"name", "Backdrop"}})}})));
    });
    const Json updates = run("library.updates");
    EXPECT_EQ(updates["count"], 1u);
    ASSERT_EQ(updates["libraries"].size(), 1u);
    EXPECT_EQ(updates["libraries"][0]["version"], 2u);
    EXPECT_EQ(updates["libraries"][0]["components"][0]["key"], card);
    EXPECT_EQ(updates["libraries"][0]["components"][0]["name"], "Card");
    EXPECT_EQ(run("library.list")["libraries"][0]["updates"], 1u);
    // The main is noted before accepting. If it were read afterwards, the check could not tell a
    // refreshed copy from a new one that the instance had been pointed at.
    const NodeId copy = node(instance).as<InstanceKind>()->component;
    // `ids` may be a single string, and the library's name works as well as its id.
    const Json accepted = run("library.acceptUpdates", args_of({{"ids", "Kit"}}));
    EXPECT_EQ(accepted["components"], 1u);
    EXPECT_TRUE(accepted["skipped"].empty());
    EXPECT_EQ(node(instance).as<InstanceKind>()->component, copy) << "refreshed in place";
    EXPECT_EQ(node(instance).name, "Mine");
    EXPECT_EQ(node(node(copy).children.at(0)).name, "Backdrop");
    // Accepting also moves the version stored in the link from 1 to 2, which is why the next
    // update count is zero. Undo must take that back together with the copy, or the file would
    // claim a version whose layers it does not hold.
    EXPECT_EQ(doc().libraries->enabled[0].version, 2u);
    EXPECT_EQ(run("library.updates")["count"], 0u);
    run("edit.undo");
    EXPECT_EQ(doc().libraries->enabled[0].version, 1u) << "one undo step";
}

// Placing the copy again copies the instance placed first, until an accepted update gives the copy
// new layers: the next place builds from them, as a fresh build would.
TEST_F(KitInUse, APlaceAfterAnAcceptedUpdateIsBuiltFromTheUpdatedCopy) {
    EngineCaches& caches = *engine_context(e).caches();
    const NodeId copy = node(instance).as<InstanceKind>()->component;
    const auto place = [&] { return run("library.place", args_of({{"library", "Kit"}, {"component", "Card"}}))["id"].get<NodeId>(); };
    // The counter goes up when an instance is made by copying one built earlier, and stays the
    // same when it is built from the main's layers. Comparing it before and after a call shows
    // which way was taken.
    std::uint64_t copies = comp_built_copies(caches);
    const NodeId again = place();
    EXPECT_EQ(comp_built_copies(caches), copies + 1);
    EXPECT_EQ(node(again).as<InstanceKind>()->component, copy) << "the same copy, found in its record";
    publish_kit([&](Engine& k) {
        ASSERT_TRUE(k.execute("node.set", args_of({{"id", bg}, {"props", args_of({{"name", "Backdrop"}})}})));
    });
    run("library.acceptUpdates", args_of({{"ids", "Kit"}}));
    // Both builds start from equal documents and use the same page and position, so any difference
    // between the results can only come from the cached path.
    Document built = doc(), kept = doc();
    copies = comp_built_copies(caches);
    auto a = comp_instantiate(built, copy, built.pages.front(), 10, 10);
    auto b = comp_instantiate_cached(caches, kept, copy, kept.pages.front(), 10, 10);
    ASSERT_TRUE(a && b);
    // The cached call leaves the counter alone, so it did not reuse the instance made before the
    // update. Reusing it would have brought back the old layer name.
    EXPECT_EQ(comp_built_copies(caches), copies) << "the updated copy is built";
    EXPECT_TRUE(engine_document_eq(built, kept));
    // The same is checked through the command: the first layer of a newly placed card carries the
    // name from the accepted update.
    const NodeId after = place();
    EXPECT_EQ(node(node(after).children.at(0)).name, "Backdrop");
}

// Accepting an update keeps what the instance changed in its own layers, and a layer bound to the
// updated variable takes its new value.
TEST_F(KitInUse, AcceptingKeepsOverridesAndBoundLayersFollow) {
    const NodeId inner = node(instance).children.at(0);
    run("node.set", args_of({{"id", inner}, {"props", args_of({{"opacity", 0.5}})}}));
    // The stored value is read back instead of being assumed, and must differ from 1. Otherwise
    // the later check would also pass if the override had been lost.
    const float opacity = node(inner).opacity;
    ASSERT_NE(opacity, 1.0f);
    const std::string variable = run("library.importVariable", args_of({{"library", "Kit"}, {"variable", "V:1"}}))["variable"];
    // The rectangle starts green, so the red found after binding must come from the variable and
    // not from the fill it was created with.
    const NodeId r = run("node.create", json_parse(R"({"type":"rectangle","x":300,"y":0,"width":10,"height":10,"props":{"fills":["#00FF00"]}})"))["id"].get<NodeId>();
    run("variable.bind", args_of({{"ids", ids({r})}, {"field", "fill"}, {"variable", variable}}));
    const auto fill = [&](NodeId id) { return std::get<SolidPaint>(node(id).fills().at(0).kind).color; };
    EXPECT_EQ(fill(r), (Color{1, 0, 0, 1}));
    publish_kit([&](Engine& k) {
        ASSERT_TRUE(k.execute("node.set", args_of({{"id", bg}, {"props", args_of({{"name", "Backdrop"}})}})));
        ASSERT_TRUE(k.execute("variable.set", args_of({{"variable", "V:1"}, {"mode", "Light"}, {"value", "#0000FF"}})));
    });
    // Leaving out `ids` accepts the updates of all enabled libraries.
    run("library.acceptUpdates");
    // The layer is looked up again through the instance, so the checks do not rely on the refresh
    // keeping the id held in `inner`.
    const NodeId after = node(instance).children.at(0);
    EXPECT_EQ(node(after).name, "Backdrop") << "the update came in";
    EXPECT_EQ(node(after).opacity, opacity) << "the instance's own change stays";
    EXPECT_EQ(fill(r), (Color{0, 0, 1, 1}));
}

TEST_F(KitInUse, AcceptArgumentsAndSkippedLibraries) {
    struct Case {
        Json ids;
        std::string want;
    };
    // The three cases are a value of the wrong type, an unknown name given as a string, and the
    // same name inside an array. Both forms of the name must give the same message.
    for (const Case& c : std::vector<Case>{
             {Json(5), "invalid parameters for `library.acceptUpdates`: `ids` must be an array of library ids"},
             {Json("Nope"), "invalid parameters for `library.acceptUpdates`: no enabled library `Nope`"},
             {Json::array({"Nope"}), "invalid parameters for `library.acceptUpdates`: no enabled library `Nope`"},
         })
        EXPECT_EQ(err("library.acceptUpdates", args_of({{"ids", c.ids}})), c.want) << c.ids.dump();
    // An empty array selects no library and succeeds with nothing accepted, unlike a missing
    // `ids`, which selects them all.
    EXPECT_EQ(run("library.acceptUpdates", args_of({{"ids", Json::array()}}))["components"], 0u);
    doc_libraries_make_mut(doc_mut(tab())).enabled.push_back(LibraryLink{"gone", "Gone", (dir.path / "x").string(), 1});
    // When all libraries are updated, one that can't be read is reported under `skipped` and the
    // command still succeeds. Naming that library explicitly makes the same problem an error.
    const Json all = run("library.acceptUpdates");
    ASSERT_EQ(all["skipped"].size(), 1u);
    EXPECT_EQ(all["skipped"][0]["id"], "gone");
    EXPECT_NE(err("library.acceptUpdates", args_of({{"ids", Json::array({"gone"})}})), "ok");
}

// Removing keeps the copies in use; once the instance is gone the copies, the style, the variable
// and the collection go too. A library whose file is gone can still be removed.
TEST_F(KitInUse, RemovingDropsOnlyUnusedCopies) {
    // The id is read while the library is still enabled, because it is needed again after the
    // first removal.
    const std::string id = library_id();
    const DocPtr before = tab().document;
    EXPECT_EQ(run("library.remove", args_of({{"id", "Kit"}}))["removed"], id);
    EXPECT_TRUE(doc().libraries->enabled.empty());
    // The link has gone, but the placed instance still uses its main, so the component and its
    // style stay along with their records.
    EXPECT_EQ(doc().libraries->components.size(), 1u);
    EXPECT_EQ(doc().styles->size(), 1u);
    // Undo brings the link back, which the second removal needs. The comparison covers the whole
    // document, so the removal must have been a single step.
    run("edit.undo");
    EXPECT_TRUE(engine_document_eq(*before, doc()));
    run("edit.delete", args_of({{"ids", ids({instance})}}));
    // The library is now removed by id with its file gone. Deciding what is unused takes only the
    // document, so no file has to be read.
    std::filesystem::remove(path);
    run("library.remove", args_of({{"id", id}}));
    EXPECT_TRUE(doc().libraries->components.empty());
    EXPECT_TRUE(doc().styles->empty());
    EXPECT_TRUE(doc().variables->variables.empty());
    EXPECT_TRUE(doc().variables->collections.empty());
    EXPECT_EQ(err("library.remove", args_of({{"id", "Kit"}})), "invalid parameters for `library.remove`: no enabled library `Kit`");
    EXPECT_EQ(err("library.remove"), "invalid parameters for `library.remove`: `id` must be a string");
}

// A collection whose mode only an action sets, nested in conditionals, is in use as far down as every walk over
// actions reads (the one that finds the variables those actions use too): removing the library keeps it there,
// and only deeper, where no walk reads, does it count as unused.
TEST_F(KitInUse, RemovingKeepsACollectionAsDeepAsActionsAreRead) {
    const NodeId f = lib_add(doc_mut(tab()), FrameKind{}, "Screen");
    // Running the command brings a copy of the collection into the file and gives its local ids.
    // The mode is then cleared from the layer and the instance is deleted, so the action built
    // below is the only user left.
    const std::string collection =
        run("library.setVariableMode", args_of({{"library", "Kit"}, {"collection", "Colors"}, {"mode", "Light"}, {"ids", ids({f})}}))["collection"];
    const std::string mode = node(f).var_modes().at(collection);
    edit(f).var_modes_mut().clear();
    run("edit.delete", args_of({{"ids", ids({instance})}}));
    const DocPtr before = tab().document;
    for (int conditionals : {16, 17}) {
        SCOPED_TRACE(conditionals);
        // Each round starts from the snapshot, since the removal of the previous one took the
        // library away. This relies on later edits leaving the document held in `before` as it
        // was.
        tab().document = before;
        std::vector<Action> actions{Action{ActionSetVariableMode{collection, mode}}};
        // Each pass wraps the list so far in one more conditional, so the mode action ends up
        // under exactly `conditionals` levels, first 16 and then 17.
        for (int i = 0; i < conditionals; ++i)
            actions = {Action{ActionConditional{{ConditionalBlock{std::nullopt, std::move(actions)}}}}};
        bool read = false;
        // The expected outcome comes from the action walk itself: `read` becomes true only if the
        // walk, started at depth 0, reaches the mode action. It does so at 16 levels and not at
        // 17, and the removal has to stop at the same depth.
        doc_actions_visit(actions, [&](Action& a) { read = read || std::holds_alternative<ActionSetVariableMode>(a.v); }, 0);
        EXPECT_EQ(read, conditionals == 16);
        edit(f).interactions_mut() = {Interaction{.trigger = {}, .actions = actions}};
        run("library.remove", args_of({{"id", library_id()}}));
        // The variables go in both rounds, because the action names the collection and a mode but
        // no variable.
        EXPECT_TRUE(doc().variables->variables.empty());
        EXPECT_EQ(doc().variables->collections.size(), read ? 1u : 0u);
    }
}

TEST_F(KitInUse, StylesAndVariablesOfTheLibraryComeInAsOneCopyEach) {
    const NodeId r = lib_add(doc_mut(tab()), RectangleKind{}, "Mine");
    const NodeId f = lib_add(doc_mut(tab()), FrameKind{}, "Screen");
    const std::string style = run("library.applyStyle", args_of({{"library", "Kit"}, {"style", "Brand fill"}, {"ids", ids({r})}}))["style"];
    EXPECT_EQ(style, doc().styles->front().id) << "the copy the placed card brought is reused";
    EXPECT_EQ(node(r).styles().fill, style);
    const std::string variable = run("library.importVariable", args_of({{"library", "Kit"}, {"variable", "V:1"}}))["variable"];
    EXPECT_EQ(doc().variables->variables.size(), 1u);
    const std::string collection =
        run("library.setVariableMode", args_of({{"library", "Kit"}, {"collection", "Colors"}, {"mode", "Light"}, {"ids", ids({f})}}))["collection"];
    EXPECT_EQ(node(f).var_modes().size(), 1u);
    // A name of only spaces counts as no name. Both calls therefore start from the default `Colors
    // (extended)`, and the second, finding it taken, gets the suffix ` 2`.
    const Json first = run("library.extendCollection", args_of({{"library", "Kit"}, {"collection", "Colors"}, {"name", "   "}}));
    const Json second = run("library.extendCollection", args_of({{"library", "Kit"}, {"collection", "Colors"}}));
    EXPECT_TRUE(first["id"].get<std::string>().starts_with("VariableCollectionId:"));
    // An id that is missing or unknown gives an empty name, so a failed command shows up as a
    // failed comparison.
    const auto name_of = [&](const Json& id) {
        for (const Collection& c : doc().variables->collections)
            if (id.is_string() && c.id == id.get<std::string>()) return c.name;
        return std::string();
    };
    EXPECT_EQ(name_of(first["id"]), "Colors (extended)");
    EXPECT_EQ(name_of(second["id"]), "Colors (extended) 2");
    // A long name keeps its first 200 characters, counted as characters, not bytes.
    std::string long_name, cut;
    // Each character takes two bytes in UTF-8, so the name has 201 characters in 402 bytes.
    // Cutting at 200 bytes would leave only 100 of them.
    for (int i = 0; i < 201; ++i) long_name += "\xC3\xA9";
    for (int i = 0; i < 200; ++i) cut += "\xC3\xA9";
    // The leading space must be trimmed before the cut. Counted as one of the 200 characters, it
    // would leave only 199 of the others.
    const Json named = run("library.extendCollection", args_of({{"library", "Kit"}, {"collection", "Colors"}, {"name", " " + long_name}}));
    EXPECT_EQ(name_of(named["id"]), cut);
    // A local number variable can't alias the kit's colour; a library copy is not a local variable.
    doc_mut(tab()).variables.mut().variables.push_back(number_variable("V:50", collection, 4.0));
    // The snapshot is taken after the local variable is added, so the comparisons below see only
    // what the refused commands do.
    const DocPtr before = tab().document;
    struct Case {
        const char* command;
        Json args;
        std::string error;
    };
    for (const Case& c : std::vector<Case>{
             {"library.applyStyle", args_of({{"library", "Kit"}, {"style", "Nope"}}),
              "invalid parameters for `library.applyStyle`: \"Kit\" publishes no style `Nope`"},
             {"library.bindVariable", args_of({{"library", "Kit"}, {"variable", "Nope"}}),
              "invalid parameters for `library.bindVariable`: \"Kit\" publishes no variable `Nope`"},
             {"library.setVariableMode", args_of({{"library", "Kit"}, {"collection", "Colors"}, {"mode", "Dark"}}),
              "invalid parameters for `library.setVariableMode`: no such mode"},
             {"library.setVariableMode", args_of({{"library", "Kit"}, {"collection", "Nope"}, {"mode", "Light"}}),
              "invalid parameters for `library.setVariableMode`: \"Kit\" publishes no variable collection `Nope`"},
             {"library.aliasVariable", args_of({{"library", "Kit"}, {"variable", "V:50"}, {"alias", "V:1"}}),
              "invalid parameters for `library.aliasVariable`: the library variable has another type"},
             {"library.aliasVariable", args_of({{"library", "Kit"}, {"variable", variable}, {"alias", "V:1"}}),
              "invalid parameters for `library.aliasVariable`: no local variable `" + variable + "`"},
             {"library.usage", Json::object(),
              "invalid parameters for `library.usage`: name an enabled team library, or open this file from its server"},
             {"library.usage", args_of({{"library", "Kit"}}),
              "invalid parameters for `library.usage`: \"Kit\" is a library file, not a team library: only a server knows which files use it"},
         }) {
        EXPECT_EQ(err(c.command, c.args), c.error) << c.command << " " << c.args.dump();
        // A refused command must leave the document as it was, so an argument has to be checked
        // before a copy brought in for it can stay behind.
        EXPECT_TRUE(engine_document_eq(*before, doc())) << c.command;
    }
    // A bind the variable command refuses leaves no copy behind.
    EXPECT_NE(err("library.bindVariable", args_of({{"library", "Kit"}, {"variable", "V:1"}, {"ids", ids({r})}})), "ok");
    EXPECT_TRUE(engine_document_eq(*before, doc()));
}

// A second kit publishes a Card, a style and a variable of the same names: swapping re-points the
// instance, a local layer's style and binding, and the first kit, no longer used, leaves.
TEST_F(KitInUse, SwappingMovesToTheSameNamesOfAnotherLibrary) {
    const std::string second = (dir.path / "kit2.zelto").string();
    {
        Document k2 = new_empty_document("Kit 2");
        const NodeId c2 = lib_add(k2, ComponentKind{}, "Card");
        lib_add(k2, RectangleKind{}, "Other", c2);
        Variables& vars = k2.variables.mut();
        vars.collections.push_back(Collection{"C:7", "Colors", {Mode{"M:7", "Light"}}, {}});
        Variable v = number_variable("V:7", "C:7", Color{0, 0, 1, 1});
        // The id is `V:7` while the name is `V:1`, so this variable can be matched with the first
        // kit's only by name. The style likewise shares just its name, as its id is `S:7`.
        v.name = "V:1";
        // The helper is named for numbers but is given a colour here, so the type is set by hand
        // to agree with the value.
        v.resolvedType = VariableType::color;
        vars.variables.push_back(v);
        k2.styles.mut().push_back(Style{"S:7", "Brand fill", "", StylePaint{}, {}});
        Engine k = engine_new_with_document(std::move(k2));
        ASSERT_TRUE(k.execute("library.publish", Json::object()));
        lib_save(second, *k.tabs().at(0).document);
    }
    const std::string first_id = library_id();
    const std::string second_id = run("library.add", args_of({{"path", second}}))["id"].get<std::string>();
    const std::string style_copy = doc().styles->front().id;
    const std::string variable_copy = doc().variables->variables.begin()->id;
    const NodeId r = lib_add(doc_mut(tab()), RectangleKind{}, "Mine");
    (**doc_node_mut(doc_mut(tab()), r)).styles_mut().fill = style_copy;
    (**doc_node_mut(doc_mut(tab()), r)).bound_mut()["opacity"] = variable_copy;
    // One side is given as a path and the other as an id. Both must be resolved to a library
    // before they are compared, or this would pass as a swap between two different ones.
    EXPECT_EQ(err("library.swap", args_of({{"from", path}, {"to", first_id}})),
              "invalid parameters for `library.swap`: `from` and `to` are the same library");
    // An unknown `to` adds a hint on how to enable a library, while an unknown `from` gives only
    // the plain message.
    EXPECT_EQ(err("library.swap", args_of({{"from", "Kit"}, {"to", "Nope"}})),
              "invalid parameters for `library.swap`: no enabled library `Nope` (library.list shows them; library.add enables one)");
    EXPECT_EQ(err("library.swap", args_of({{"from", "Nope"}, {"to", "Kit"}})),
              "invalid parameters for `library.swap`: no enabled library `Nope`");
    const Json out = run("library.swap", args_of({{"from", "Kit"}, {"to", "Kit 2"}}));
    EXPECT_EQ(out["components"], 1u);
    EXPECT_EQ(out["styles"], 1u);
    EXPECT_EQ(out["variables"], 1u);
    EXPECT_TRUE(out["unmatched"].empty()) << out.dump();
    // Everything the file used had a match, so nothing refers to the first kit any more and its
    // link is dropped. The next test covers the case where something stays.
    EXPECT_EQ(out["removed"], true);
    ASSERT_EQ(doc().libraries->enabled.size(), 1u);
    EXPECT_EQ(doc().libraries->enabled[0].id, second_id);
    for (const ImportedComponent& c : doc().libraries->components) EXPECT_EQ(c.library, second_id);
    const NodeId main = node(instance).as<InstanceKind>()->component;
    // The instance keeps its id but has a new main. The layer `Other` exists only in the second
    // kit's card, so finding it proves whose copy is shown.
    EXPECT_EQ(node(node(main).children.at(0)).name, "Other");
    // The local id of a copy begins with the id of its library, so the prefix tells which kit the
    // style now comes from.
    EXPECT_TRUE(node(r).styles().fill->starts_with(second_id));
    EXPECT_TRUE(node(r).bound().at("opacity").starts_with(second_id));
    EXPECT_TRUE(std::ranges::none_of(*doc().styles, [&](const Style& s) { return s.id == style_copy; }));
}

// Two kits publish a card (a boolean and an icon-swap property), an icon, a set of chips and a
// collection "Colors" whose modes stand in another order; the second lacks the chip "State=Off" and
// the variable "Gone". A file using the first kit moves to the second as far as names match.
struct TwoKits : EngineFixture {
    TempDir dir;
    NodeId a_off = 0;
    std::string publish(const char* file, const char* name, bool first) {
        Document k = new_empty_document(name);
        const NodeId icon = lib_add(k, ComponentKind{}, "Icon");
        const NodeId card = lib_add(k, ComponentKind{}, "Card", 0, 50, 0);
        lib_add(k, RectangleKind{}, "Bg", card);
        auto& props = (**doc_node_mut(k, card)).as_mut<ComponentKind>()->props;
        // The default is true in both kits. The test sets false on its instance, so a swap that
        // fell back to the new main's default would be noticed.
        props["Shadow"] = PropBoolean{true};
        props["Icon"] = PropInstanceSwap{icon, {}};
        const NodeId set = lib_add(k, ComponentSetKind{}, "Chips", 0, 200, 0);
        lib_add(k, ComponentKind{}, "State=On", set);
        if (first) a_off = lib_add(k, ComponentKind{}, "State=Off", set, 20, 0);
        Variables& vars = k.variables.mut();
        // The collection has the same id in both kits, but the modes differ in id and order:
        // `Light`, `Dark` in the first and `Dark`, `Light` in the second. Matching modes by id
        // would find nothing, and matching by position would pick the wrong one.
        vars.collections.push_back(first ? Collection{"C:1", "Colors", {Mode{"M:1", "Light"}, Mode{"M:2", "Dark"}}, {}}
                                         : Collection{"C:1", "Colors", {Mode{"M:8", "Dark"}, Mode{"M:7", "Light"}}, {}});
        for (const char* v : {"Brand", "Gone"}) {
            if (!first && std::string_view(v) == "Gone") continue;
            Variable var = number_variable(v == std::string_view("Brand") ? "V:1" : "V:2", "C:1", Color{1, 0, 0, 1});
            var.name = v;
            var.resolvedType = VariableType::color;
            // Values are stored by mode id, so they are taken from the collection just added. The
            // first mode is red and the second blue, whatever their names are in that kit.
            var.values = {{vars.collections[0].modes[0].id, Color{1, 0, 0, 1}}, {vars.collections[0].modes[1].id, Color{0, 0, 1, 1}}};
            vars.variables.push_back(var);
        }
        Engine e2 = engine_new_with_document(std::move(k));
        // The function returns a path, and an ASSERT works only in functions returning void, so a
        // failed publish is thrown instead. The test stops there rather than using a file that was
        // never written.
        if (auto r = e2.execute("library.publish", Json::object()); !r) throw std::runtime_error(cmd_error_fmt(r.error()));
        const std::string path = (dir.path / file).string();
        lib_save(path, *e2.tabs().at(0).document);
        return path;
    }
    Node& mut(NodeId id) { return **doc_node_mut(doc_mut(tab()), id); }
};

TEST_F(TwoKits, SwappingKeepsValuesMatchesModesByNameAndListsWhatStays) {
    // The first call also sets `a_off`, which the placement of the chip needs below. The second
    // kit has no such chip and leaves the id alone.
    const std::string a = publish("a.zelto", "Kit", true), b = publish("b.zelto", "Kit 2", false);
    open(new_empty_document("App"));
    run("library.add", args_of({{"path", a}}));
    const NodeId card = run("library.place", args_of({{"library", "Kit"}, {"component", "Card"}, {"x", 100}, {"y", 100}}))["id"].get<NodeId>();
    const Json icon = run("library.place", args_of({{"library", "Kit"}, {"component", "Icon"}, {"x", 300}, {"y", 100}}));
    // The chip is chosen by its node id in the kit, whereas the card and the icon are chosen by
    // name.
    const Json off = run("library.place", args_of({{"library", "Kit"}, {"component", a_off}, {"x", 500}, {"y", 100}}));
    const NodeId a_icon = icon["component"].get<NodeId>();
    mut(card).as_mut<InstanceKind>()->props["Shadow"] = DocValue(Json(false));
    // The value is the id of the first kit's icon copy in this file. After the swap it has to be
    // translated to the second kit's icon, since keeping the number would go on showing the old
    // one.
    mut(card).as_mut<InstanceKind>()->props["Icon"] = DocValue(Json(a_icon));
    const std::string brand = run("library.importVariable", args_of({{"library", "Kit"}, {"variable", "V:1"}}))["variable"];
    const std::string gone = run("library.importVariable", args_of({{"library", "Kit"}, {"variable", "V:2"}}))["variable"];
    const NodeId r = lib_add(doc_mut(tab()), RectangleKind{}, "Branded");
    const NodeId g = lib_add(doc_mut(tab()), RectangleKind{}, "Gone");
    const NodeId f = lib_add(doc_mut(tab()), FrameKind{}, "Dark screen");
    mut(r).bound_mut()["opacity"] = brand;
    mut(g).bound_mut()["opacity"] = gone;
    doc_mut(tab()).styles.mut().push_back(
        Style{"S:9", "Mine", "", StylePaint{{doc_solid_paint(Color{1, 0, 0, 1})}}, {{"fills/0/color", brand}}});
    run("library.setVariableMode", args_of({{"library", "Kit"}, {"collection", "Colors"}, {"mode", "Dark"}, {"ids", ids({f})}}));
    run("library.extendCollection", args_of({{"library", "Kit"}, {"collection", "Colors"}}));
    const std::string b_id = run("library.add", args_of({{"path", b}}))["id"].get<std::string>();

    const Json out = run("library.swap", args_of({{"from", "Kit"}, {"to", "Kit 2"}}));
    // The list holds what could not move: the chip and the variable that the second kit lacks, and
    // the collection extended from the first kit's. Because they still depend on that kit, it is
    // not removed and both links stay.
    EXPECT_EQ(out["unmatched"], Json::array({"variant State=Off", "variable Colors/Gone", "extended collection Colors (extended)"}))
        << out.dump();
    EXPECT_EQ(out["components"], 3u);
    EXPECT_EQ(out["variables"], 1u);
    EXPECT_EQ(out["removed"], false);
    EXPECT_EQ(doc().libraries->enabled.size(), 2u);
    // The card shows the second kit's copy and keeps its values; the icon value follows the icon.
    const InstanceKind& k = *node(card).as<InstanceKind>();
    // The icon instance keeps its id through the swap, so reading its main again gives the second
    // kit's copy.
    const NodeId b_icon = node(icon["id"].get<NodeId>()).as<InstanceKind>()->component;
    EXPECT_NE(b_icon, a_icon);
    for (const ImportedComponent& c : doc().libraries->components) {
        if (c.root == b_icon || c.root == k.component) {
            EXPECT_EQ(c.library, b_id);
        }
    }
    ASSERT_TRUE(k.props.contains("Shadow") && k.props.contains("Icon")) << out.dump();
    EXPECT_EQ(k.props.at("Shadow").json(), Json(false));
    EXPECT_EQ(k.props.at("Icon").json(), Json(b_icon));
    EXPECT_EQ(node(off["id"].get<NodeId>()).as<InstanceKind>()->component, off["component"].get<NodeId>())
        << "a variant without a match keeps its old main";
    // Bindings of layers and of the file's own style follow the matched variable; the other stays.
    EXPECT_TRUE(node(r).bound().at("opacity").starts_with(b_id));
    // An unmatched binding keeps its full old id. Clearing it would lose the value the layer gets
    // from the first kit's variable, which is still in the file.
    EXPECT_EQ(node(g).bound().at("opacity"), gone);
    const Style& mine = *std::ranges::find_if(*doc().styles, [](const Style& s) { return s.id == "S:9"; });
    EXPECT_TRUE(mine.bound.at("fills/0/color").starts_with(b_id)) << mine.bound.at("fills/0/color");
    // The mode is the new collection's mode of the same name.
    ASSERT_EQ(node(f).var_modes().size(), 1u);
    const auto& [collection, mode] = *node(f).var_modes().begin();
    EXPECT_TRUE(collection.starts_with(b_id)) << collection;
    const auto c = std::ranges::find_if(doc().variables->collections, [&](const Collection& x) { return x.id == collection; });
    ASSERT_NE(c, doc().variables->collections.end());
    const auto m = std::ranges::find_if(c->modes, [&](const Mode& x) { return x.id == mode; });
    ASSERT_NE(m, c->modes.end());
    // `Dark` is the second mode in the first kit and the first in the second, so `M:2` becomes
    // `M:8`. Going by position would have ended at `M:7`, which is `Light`.
    EXPECT_EQ(m->name, "Dark");
}


}  // namespace
}  // namespace zelto::test
