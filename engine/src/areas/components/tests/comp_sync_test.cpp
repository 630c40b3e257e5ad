// Instances kept in step through edits run as commands: overrides recorded and cleared, main
// changes carried into every copy, the locks that refuse edits of what the main owns.
#include <functional>

#include <gtest/gtest.h>

#include "comp_fixture.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "areas/components/comp_locks.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "areas/components/comp_sync.hpp"
#include "core/edit_checks.hpp"
#include "core/engine_caches.hpp"
#include "core/post_edit.hpp"
#include "core/post_edit_ids.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/services.hpp"
#include "zelto/engine/engine_build.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;
using test::args_of;

constexpr const char* kPositionLocked =
    "command `node.set` is not available right now: A layer's position comes from the main component in an "
    "instance: edit the main component, or detach the instance";

struct CompSync : test::CompFixture {};

TEST_F(CompSync, AnEditInsideAnInstanceIsAnOverrideUntilSetBack) {
    const NodeId inst = instance(card, 300, 0);
    const NodeId copy = copy_of(inst, bg);
    const std::vector<Paint> main_fills = node(bg).fills();
    set(copy, R"({"fills": "#00FF00"})");
    EXPECT_EQ(node(copy).overrides(), std::set<std::string>{"fills"});
    // The main's fill no longer reaches it; its opacity still does.
    set(bg, R"({"fills": "#0000FF", "opacity": 0.5})");
    EXPECT_NE(node(copy).fills(), node(bg).fills());
    EXPECT_EQ(node(copy).opacity, 0.5f);
    Json args = Json::object();
    args["ids"] = ids({copy});
    args["props"] = Json::object();
    args["props"]["fills"] = json_parse(R"(["#0000FF"])");
    run("node.set", args);
    EXPECT_EQ(node(copy).fills(), node(bg).fills());
    EXPECT_TRUE(node(copy).overrides().empty());
    (void)main_fills;
}

TEST_F(CompSync, OuterInstancesRecordOnlyTheirOwnGroups) {
    const NodeId inst = instance(card, 300, 0);
    set(inst, R"({"x": 320, "name": "Mine"})");
    EXPECT_EQ(node(inst).overrides(), std::set<std::string>{"name"});
    set(inst, R"({"name": "Card"})");
    EXPECT_TRUE(node(inst).overrides().empty());
}

TEST_F(CompSync, LockedChangesAreRefusedAndLeaveNothing) {
    const NodeId inst = instance(card, 300, 0);
    const NodeId copy = copy_of(inst, label);
    const DocPtr before = tab().document;
    EXPECT_EQ(set_err(copy, R"({"x": 30})"), kPositionLocked);
    EXPECT_EQ(tab().document, before);
    // The main's own layer moves, and its copy follows without being refused.
    set(label, R"({"x": 30})");
    EXPECT_EQ(node(copy).transform.m[4], 30);
    // Structure: removing a copied layer names the instance.
    Json args = Json::object();
    args["ids"] = ids({copy});
    EXPECT_EQ(fail("edit.delete", args),
              "command `edit.delete` is not available right now: layers can't be added, removed or reordered inside "
              "the instance \"Card\": edit its main component, or detach the instance first");
    EXPECT_TRUE(doc_node(doc(), copy));
}

TEST_F(CompSync, LockReasonsFollowTheTableOrder) {
    const NodeId box = test::add_node(doc_mut(tab()), FrameKind{}, "Box", 0, 0, 50, 50, card);
    const NodeId laid = test::add_node(doc_mut(tab()), FrameKind{}, "Laid", 50, 0, 50, 50, card);
    doc_node_mut_opt(doc_mut(tab()), laid)->set_layout(AutoLayout{});
    const NodeId inst = instance(card, 300, 0);
    const NodeId box_copy = copy_of(inst, box), laid_copy = copy_of(inst, laid), bg_copy = copy_of(inst, bg);
    struct Case {
        NodeId id;
        const char* props;
        const char* reason;  // null: allowed
    };
    for (const Case& c : std::to_array<Case>({
             {box_copy, R"({"layout": "vertical"})", "The auto layout direction"},
             {laid_copy, R"({"wrap": true})", "This auto layout setting"},
             {laid_copy, R"({"padding": 3, "itemSpacing": 4})", nullptr},
             {bg_copy, R"({"width": 70})", "A layer's size"},
             {bg_copy, R"({"y": 7})", "A layer's position"},
             {bg_copy, R"({"opacity": 0.3})", nullptr},
         })) {
        const std::string got = set_err(c.id, c.props);
        if (c.reason)
            EXPECT_EQ(got, fmt::format("command `node.set` is not available right now: {} comes from the main component "
                                       "in an instance: edit the main component, or detach the instance",
                                       c.reason))
                << c.props;
        else
            EXPECT_EQ(got, "ok") << c.props;
    }
    // Resizing the outer instance is free; its layers follow by their constraints.
    EXPECT_EQ(set_err(inst, R"({"width": 140})"), "ok");
    EXPECT_TRUE(node(inst).overrides().contains("size"));
}

TEST_F(CompSync, ChangeFollowsLayoutForTextThatSizesItself) {
    Document a = new_empty_document("a");
    const NodeId frame = add_node(a, FrameKind{}, "F", 0, 0, 100, 100);
    TextData t;
    t.auto_resize = AutoResize::height;
    const NodeId txt = add_node(a, KindBox<TextData>(t), "T", 0, 0, 50, 20, frame);
    struct Case {
        AutoResize mode;
        double w, h;
        bool follows;
    };
    for (const Case& c : std::to_array<Case>({{AutoResize::widthAndHeight, 60, 30, true},
                                               {AutoResize::height, 50, 30, true},
                                               {AutoResize::height, 60, 20, false},
                                               {AutoResize::none, 50, 30, false},
                                               {AutoResize::truncate, 50, 30, false}})) {
        Document b = a;
        Node& n = *doc_node_mut_opt(b, txt);
        n.as_mut<TextData>()->auto_resize = c.mode;
        n.width = c.w;
        n.height = c.h;
        EXPECT_EQ(comp_change_follows_layout(b, a, txt, "size"), c.follows) << static_cast<int>(c.mode) << " " << c.w;
    }
    // A resized parent moves and resizes its children.
    Document b = a;
    doc_node_mut_opt(b, frame)->width = 300;
    EXPECT_TRUE(comp_change_follows_layout(b, a, txt, "position"));
}

TEST_F(CompSync, MainChangesReachEveryInstance) {
    Document& d = doc_mut(tab());
    const NodeId row = add_node(d, FrameKind{}, "Row", 0, 600, 400, 100);
    doc_node_mut_opt(d, row)->set_layout(AutoLayout{});
    const NodeId a = instance(card, 300, 0);
    const NodeId b = instance(card, 0, 0, row);
    set(bg, R"({"fills": "#123456"})");
    set(label, R"({"text": "Changed"})");
    for (NodeId inst : {a, b}) {
        EXPECT_EQ(node(copy_of(inst, bg)).fills(), node(bg).fills());
        EXPECT_EQ(text(copy_of(inst, label)), "Changed");
    }
    // A rectangle added to the main is copied into both and goes again with it.
    Json args = Json::object();
    args["type"] = "rectangle";
    args["parent"] = card;
    const NodeId added = run("node.create", args)["id"].get<NodeId>();
    const NodeId copy_a = copy_of(a, added), copy_b = copy_of(b, added);
    EXPECT_EQ(node(a).children.back(), copy_a);
    EXPECT_EQ(node(b).children.back(), copy_b);
    args = Json::object();
    args["ids"] = ids({added});
    run("edit.delete", args);
    EXPECT_FALSE(doc_node(doc(), copy_a));
    EXPECT_FALSE(doc_node(doc(), copy_b));
}

TEST_F(CompSync, NestedMainsAreFollowedThroughEveryLevel) {
    Document& d = doc_mut(tab());
    const NodeId mid = add_node(d, ComponentKind{}, "Mid", 0, 300, 200, 100);
    const NodeId in_mid = *comp_instantiate(d, card, mid, 0, 0);
    const NodeId top = add_node(d, ComponentKind{}, "Top", 0, 600, 300, 200);
    const NodeId in_top = *comp_instantiate(d, mid, top, 0, 0);
    const NodeId inst = instance(top, 500, 600);
    const NodeId deep = copy_through(inst, bg);
    EXPECT_EQ(node(node(deep).parent.value()).parent, copy_of(inst, in_top));
    set(bg, R"({"opacity": 0.4})");
    EXPECT_EQ(node(deep).opacity, 0.4f);
    Json args = Json::object();
    args["type"] = "ellipse";
    args["parent"] = card;
    const NodeId added = run("node.create", args)["id"].get<NodeId>();
    const NodeId deep_added = copy_through(inst, added);
    EXPECT_EQ(node(deep_added).parent, node(deep).parent);
    // A renamed main rebuilds its instances: the default names follow.
    set(card, R"({"name": "Tile"})");
    EXPECT_EQ(node(copy_of(inst, in_top)).name, "Mid");
    EXPECT_EQ(node(in_mid).name, "Tile");
    EXPECT_EQ(node(node(deep).parent.value()).name, "Tile");
}

TEST_F(CompSync, PastedLayersAreLinkedOrUnlinked) {
    const NodeId inst = instance(card, 300, 0);
    const NodeId copy = copy_of(inst, bg);
    set(copy, R"({"fills": "#00FF00"})");
    // A layer copied out of the instance onto the page belongs to no main.
    select({copy});
    run("edit.copy");
    select({});
    const NodeId pasted = run("edit.paste")["ids"][0].get<NodeId>();
    EXPECT_FALSE(node(pasted).source);
    EXPECT_TRUE(node(pasted).overrides().empty());
    // A duplicated instance keeps its links and its override.
    Json args = Json::object();
    args["ids"] = ids({inst});
    const NodeId twin = run("edit.duplicate", args)["ids"][0].get<NodeId>();
    EXPECT_EQ(node(twin).source, card);
    EXPECT_EQ(node(copy_of(twin, bg)).overrides(), std::set<std::string>{"fills"});
}

TEST_F(CompSync, DeletingAMainLeavesItsInstances) {
    const NodeId inst = instance(card, 300, 0);
    const std::vector<NodeId> before = doc_subtree_ids(doc(), inst);
    Json args = Json::object();
    args["ids"] = ids({card});
    run("edit.delete", args);
    EXPECT_EQ(doc_subtree_ids(doc(), inst), before);
    EXPECT_EQ(node(inst).as<InstanceKind>()->component, card);
}

// A chain long enough that the check walks up from the target as well as down from the main: a
// cycle closed at its far end is refused by every edit that could close it, and an edit that
// closes none is taken.
TEST_F(CompSync, ACycleThroughALongChainOfMainsIsRefusedEveryWay) {
    std::vector<NodeId> mains;
    std::vector<NodeId> held;  // held[i]: the instance of mains[i] inside mains[i + 1]
    for (int i = 0; i < 60; ++i) {
        mains.push_back(add_node(doc_mut(tab()), ComponentKind{}, "C", 0, 200.0 + i * 20, 10, 10));
        if (i > 0)
            held.push_back(
                run("instance.create", args_of({{"component", mains[mains.size() - 2]}, {"parent", mains.back()}}))["id"]
                    .get<NodeId>());
    }
    const NodeId first = mains.front(), last = mains.back();
    const NodeId box = add_node(doc_mut(tab()), FrameKind{}, "Box", 900, 0, 50, 50);
    instance(last, 0, 0, box);
    const DocPtr before = tab().document;
    EXPECT_EQ(fail("instance.create", args_of({{"component", last}, {"parent", first}})),
              "an instance can't be placed inside its own main component");
    EXPECT_EQ(fail("instance.swap", args_of({{"ids", ids({held.front()})}, {"component", last}})),
              "invalid parameters for `instance.swap`: an instance can't show the component it is inside");
    EXPECT_EQ(fail("node.reparent", args_of({{"ids", ids({box})}, {"parent", first}})),
              "command `node.reparent` is not available right now: an instance can't be placed inside its own main "
              "component");
    EXPECT_EQ(tab().document, before);
    // The first main again inside the last, and the last inside a new main: no cycle.
    run("instance.create", args_of({{"component", first}, {"parent", last}}));
    const NodeId top = add_node(doc_mut(tab()), ComponentKind{}, "Top", 0, 0, 10, 10);
    run("instance.create", args_of({{"component", last}, {"parent", top}}));
    EXPECT_EQ(fail("instance.create", args_of({{"component", top}, {"parent", mains[30]}})),
              "an instance can't be placed inside its own main component");
}

// The instance itself moved, or a frame above it that takes it along while its own parent stays.
TEST_F(CompSync, PlacingAnInstanceInsideAMainItShowsIsRefused) {
    Document& d = doc_mut(tab());
    const NodeId holder = add_node(d, ComponentKind{}, "Holder", 0, 300, 200, 100);
    ASSERT_TRUE(comp_instantiate(d, card, holder, 0, 0));
    const NodeId inst = instance(holder, 400, 300);
    const NodeId box = add_node(doc_mut(tab()), FrameKind{}, "Box", 400, 600, 300, 200);
    const NodeId inner = add_node(doc_mut(tab()), FrameKind{}, "Inner", 0, 0, 250, 150, box);
    instance(holder, 0, 0, inner);
    instance(card, 0, 0, box);
    for (const NodeId moved : {inst, box, inner}) {
        SCOPED_TRACE(node(moved).name);
        Json args = Json::object();
        args["ids"] = ids({moved});
        args["parent"] = card;
        const DocPtr before = tab().document;
        EXPECT_EQ(fail("node.reparent", args),
                  "command `node.reparent` is not available right now: an instance can't be placed inside its own "
                  "main component");
        EXPECT_EQ(tab().document, before);
    }
    // Into a main none of them shows: allowed.
    const NodeId free = add_node(doc_mut(tab()), ComponentKind{}, "Free", 900, 0, 400, 300);
    Json args = Json::object();
    args["ids"] = ids({box});
    args["parent"] = free;
    run("node.reparent", args);
    EXPECT_EQ(node(box).parent, free);
}

// The record that an instance was built from its main's current state lets the sync skip
// rebuilding it; any write that changes the instance or its main must end it.
TEST_F(CompSync, TheBuiltRecordHoldsOnlyWhileTheInstanceAndItsMainAreAsBuilt) {
    const NodeId inst = instance(card, 300, 0);
    const NodeId copy = copy_of(inst, label);
    EngineCaches& caches = *engine_context(e).caches();
    struct Case {
        const char* what;
        std::function<void(Document&)> edit;
        bool current;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Document&) {}, true},
        {"a main layer written back as it was", [&](Document& d) { (void)doc_node_mut_opt(d, bg); }, true},
        {"a main layer's fill", [&](Document& d) { doc_node_mut_opt(d, bg)->set_fills({doc_solid_paint(Color{0, 1, 0, 1})}); }, false},
        {"a layer added to the main", [&](Document& d) { (void)add_rect(d, 0, 0, 5, 5, card); }, false},
        {"the main renamed", [&](Document& d) { doc_node_mut_opt(d, card)->name = "Tile"; }, false},
        {"a copied layer renamed", [&](Document& d) { doc_node_mut_opt(d, copy)->name = "Other"; }, false},
        {"the instance moved", [&](Document& d) { doc_node_mut_opt(d, inst)->transform = Affine::translate(310, 0); }, false},
    };
    const DocPtr start = tab().document;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tab().document = start;
        Document& d = doc_mut(tab());
        doc_mark_changed(d, card);
        comp_note_built(caches, d, inst);
        c.edit(d);
        EXPECT_EQ(comp_built_current(caches, d, inst), c.current);
        comp_built_forget(caches);
        EXPECT_FALSE(comp_built_current(caches, d, inst));
    }
    // A main the command did not write leaves nothing for the sync to skip.
    tab().document = start;
    Document& d = doc_mut(tab());
    d.changed.clear();
    comp_note_built(caches, d, inst);
    EXPECT_FALSE(comp_built_current(caches, d, inst));
    comp_built_forget(caches);
}

// A second instance of a main is a copy of the last one placed while the main is as it was then,
// and is what a fresh build makes: the same records under the same ids. A main with values to apply
// or one changed since is built again.
TEST_F(CompSync, ASecondInstanceIsWhatAFreshBuildWouldMake) {
    EngineCaches& caches = *engine_context(e).caches();
    struct Case {
        const char* what;
        // Sets up the main on the tab's document and gives it.
        std::function<NodeId(Document&)> main;
        // Runs between the first instance and the second.
        std::function<void()> between;
        bool copied;
    };
    const auto nothing = [] {};
    const std::vector<Case> cases = {
        {"a main without properties", [&](Document&) { return card; }, nothing, true},
        {"a main with properties",
         [&](Document& d) {
             doc_node_mut_opt(d, card)->as_mut<ComponentKind>()->props["Shown"] = PropBoolean{false};
             doc_node_mut_opt(d, bg)->prop_refs_mut()["visible"] = "Shown";
             return card;
         },
         nothing, false},
        {"nested instances",
         [&](Document& d) {
             const NodeId row = add_node(d, ComponentKind{}, "Row", 0, 200, 300, 60);
             (void)*comp_instantiate(d, card, row, 0, 0);
             (void)*comp_instantiate(d, card, row, 120, 0);
             (void)add_rect(d, 250, 0, 10, 10, row);
             return row;
         },
         nothing, true},
        {"a nested instance with a value to apply",
         [&](Document& d) {
             doc_node_mut_opt(d, card)->as_mut<ComponentKind>()->props["Shown"] = PropBoolean{true};
             doc_node_mut_opt(d, bg)->prop_refs_mut()["visible"] = "Shown";
             const NodeId row = add_node(d, ComponentKind{}, "Row", 0, 200, 300, 60);
             const NodeId inner = *comp_instantiate(d, card, row, 0, 0);
             doc_node_mut_opt(d, inner)->as_mut<InstanceKind>()->props["Shown"] = DocValue(Json(false));
             comp_rebuild_instance(d, inner);
             return row;
         },
         nothing, false},
        {"a variant",
         [&](Document& d) {
             const NodeId set = add_node(d, ComponentSetKind{}, "Chips", 0, 300, 200, 80);
             const NodeId on = add_node(d, ComponentKind{}, "State=On", 10, 10, 60, 30, set);
             (void)add_rect(d, 0, 0, 60, 30, on);
             return on;
         },
         nothing, true},
        {"the main edited between", [&](Document&) { return card; },
         [&] { set(bg, R"({"fills": "#00FF00"})"); }, false},
        {"a layer added to the main between", [&](Document&) { return card; },
         [&] { (void)add_rect(doc_mut(tab()), 5, 5, 5, 5, card); }, false},
        {"the main renamed between", [&](Document&) { return card; }, [&] { set(card, R"({"name": "Tile"})"); }, false},
    };
    const DocPtr start = tab().document;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tab().document = start;
        const NodeId main = c.main(doc_mut(tab()));
        (void)instance(main, 400, 0);
        c.between();
        // The same instance made on two copies of the document: built, and through the kept build.
        Document built = doc(), kept = doc();
        const std::uint64_t copies = comp_built_copies(caches);
        auto a = comp_instantiate(built, main, page, 500, 40);
        auto b = comp_instantiate_cached(caches, kept, main, page, 500, 40);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(comp_built_copies(caches) - copies, c.copied ? 1u : 0u);
        EXPECT_EQ(*a, *b);
        EXPECT_EQ(built.next_id, kept.next_id);
        for (NodeId id : doc_subtree_ids(built, *a)) {
            const Node* k = doc_node(kept, id);
            ASSERT_NE(k, nullptr) << id;
            EXPECT_EQ(*doc_node(built, id), *k) << id;
        }
        EXPECT_TRUE(engine_document_eq(built, kept));
        // The command takes the same way.
        const std::uint64_t before = comp_built_copies(caches);
        const NodeId second = instance(main, 600, 0);
        EXPECT_EQ(comp_built_copies(caches) - before, c.copied ? 1u : 0u);
        EXPECT_EQ(doc_subtree_ids(doc(), second).size(), doc_subtree_ids(built, *a).size());
    }
}

// A main on the page whose "Bg" is bound to a colour variable of two modes (Light first), a frame
// "Dark" choosing the second mode, and a main "Titled" whose text reads a text property whose
// default ("Hi") it doesn't show itself; brought into step as a command would leave them.
struct CompSettled : test::CompFixture {
    NodeId dark = 0, titled = 0, title = 0;
    void SetUp() override {
        CompFixture::SetUp();
        const Document before = doc();
        Document& d = doc_mut(tab());
        Variables& vars = d.variables.mut();
        vars.collections.push_back(Collection{"C:1", "Theme", {Mode{"M:1", "Light"}, Mode{"M:2", "Dark"}}, {}});
        Variable v;
        v.id = "V:1";
        v.name = "Brand";
        v.collection = "C:1";
        v.resolvedType = VariableType::color;
        v.values["M:1"] = Color{1, 0, 0, 1};
        v.values["M:2"] = Color{0, 0, 1, 1};
        vars.variables.push_back(std::move(v));
        doc_node_mut_opt(d, bg)->bound_mut()["fills/0"] = "V:1";
        dark = add_node(d, FrameKind{}, "Dark", 500, 0, 300, 300);
        doc_node_mut_opt(d, dark)->var_modes_mut()["C:1"] = "M:2";
        titled = add_node(d, ComponentKind{}, "Titled", 0, 200, 100, 50);
        title = test::add_text(d, "Title", "Main text", 0, 0, 80, 20, titled);
        doc_node_mut_opt(d, titled)->as_mut<ComponentKind>()->props["Title"] = PropText{"Hi"};
        doc_node_mut_opt(d, title)->prop_refs_mut()["characters"] = "Title";
        engine_doc_reconcile(d, before, engine_context(e));
        ASSERT_EQ(node(bg).fills(), std::vector<Paint>{doc_solid_paint(Color{1, 0, 0, 1})});
    }
};

// Which layers the pass may leave out after a new instance was built, and every later write that
// must keep them in.
TEST_F(CompSettled, OnlyTheLayersOfAnInstanceBuiltFromAMainTheEditLeftAloneAreSettled) {
    EngineCaches& caches = *engine_context(e).caches();
    struct Case {
        const char* what;
        NodeId main;
        NodeId parent;  // 0: the page
        std::function<void(Document&, NodeId)> edit;  // after the build, given the instance
        bool settled;
    };
    const std::vector<Case> cases = {
        {"nothing after", card, 0, [](Document&, NodeId) {}, true},
        {"the instance moved", card, 0, [](Document& d, NodeId i) { doc_node_mut_opt(d, i)->transform = Affine::translate(9, 9); }, false},
        {"a copy renamed", card, 0,
         [](Document& d, NodeId i) { doc_node_mut_opt(d, doc_node(d, i)->children.front())->name = "Mine"; }, false},
        {"a main layer written", card, 0, [&](Document& d, NodeId) { (void)doc_node_mut_opt(d, label); }, false},
        {"a mode chosen above the main", card, 0,
         [&](Document& d, NodeId) { doc_node_mut_opt(d, page)->var_modes_mut()["C:1"] = "M:2"; }, false},
        {"in a frame of another mode", card, dark, [](Document&, NodeId) {}, false},
        {"a main with a property", titled, 0, [](Document&, NodeId) {}, false},
    };
    const DocPtr start = tab().document;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document d = *start;
        d.changed.clear();
        auto inst = comp_instantiate(d, c.main, c.parent ? c.parent : page, 300, 0, std::nullopt);
        ASSERT_TRUE(inst);
        comp_note_built(caches, d, *inst);
        c.edit(d, *inst);
        const std::vector<NodeId> working = d.changed.ids();
        const std::vector<NodeId> got =
            comp_settled_layers(d, *start, working, post_edit_ids::records_of(d.nodes, working), caches);
        std::vector<NodeId> below = doc_subtree_ids(d, *inst);
        below.erase(below.begin());
        std::ranges::sort(below);
        EXPECT_EQ(got, c.settled ? below : std::vector<NodeId>{});
        EXPECT_EQ(comp_built_settled(caches, *inst), c.settled) << "the sync skips the structure check of a settled one";
        // An instance that was there before the edit is not one whose layers the edit wrote, and a
        // pass that finds it so no longer lets the sync take it as settled.
        EXPECT_TRUE(comp_settled_layers(d, d, working, post_edit_ids::records_of(d.nodes, working), caches).empty());
        EXPECT_FALSE(comp_built_settled(caches, *inst));
        comp_built_forget(caches);
    }
}

// Commands whose instances may or may not be settled: the document comes out as the whole pass
// makes it.
TEST_F(CompSettled, LeavingSettledLayersOutOfThePassChangesNothing) {
    struct Case {
        const char* what;
        std::string command;
        std::string params;
        std::function<void(const Document&)> check;  // of the instance's layers, given the document
    };
    const auto copy_in = [](const Document& d, NodeId main_layer) -> const Node& {
        for (const auto& [id, r] : d.nodes)
            if (r->source == main_layer && doc_node(d, *r->parent)->is<InstanceKind>()) return *r;
        throw std::runtime_error("no copy");
    };
    const std::vector<Case> cases = {
        {"on the page", "instance.create", fmt::format(R"({{"component":{},"x":300,"y":0}})", card),
         [&](const Document& d) { EXPECT_EQ(copy_in(d, bg).fills(), node(bg).fills()); }},
        {"in a frame of another mode", "instance.create",
         fmt::format(R"({{"component":{},"x":10,"y":10,"parent":{}}})", card, dark),
         [&](const Document& d) { EXPECT_EQ(copy_in(d, bg).fills(), std::vector<Paint>{doc_solid_paint(Color{0, 0, 1, 1})}); }},
        {"a main showing another text than its property's default", "instance.create",
         fmt::format(R"({{"component":{},"x":300,"y":200}})", titled),
         [&](const Document& d) { EXPECT_EQ(copy_in(d, title).as<TextData>()->characters, "Hi"); }},
        {"the main written first in the batch", "command.batch",
         fmt::format(R"({{"commands":[{{"command":"node.set","params":{{"ids":[{}],"props":{{"opacity":0.5}}}}}},)"
                     R"({{"command":"instance.create","params":{{"component":{},"x":300,"y":0}}}}]}})",
                     bg, card),
         [&](const Document& d) { EXPECT_EQ(copy_in(d, bg).opacity, 0.5f); }},
    };
    const DocPtr start = tab().document;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tab().document = start;
        run(c.command, json_parse(c.params));
        const DocPtr left_out = tab().document;
        c.check(*left_out);
        tab().document = start;
        engine_context(e).services()->comp_settled_layers = nullptr;
        run(c.command, json_parse(c.params));
        *engine_context(e).services() = engine_build_services();
        EXPECT_TRUE(engine_document_eq(*left_out, doc())) << "the whole pass makes another document";
    }
}

// The edit checks leave out only layers new in the edit below an instance built in it and left as
// built, and find what the whole checks find, a refusal included.
TEST_F(CompSettled, TheChecksLeaveOutOnlyNewLayersOfAnInstanceLeftAsBuilt) {
    EngineCaches& caches = *engine_context(e).caches();
    const NodeId earlier = instance(card, 600, 0);
    const NodeId earlier_bg = copy_of(earlier, bg);
    // A main holding an instance of the card, and a frame whose layers the version before has.
    NodeId outer = 0, old = 0;
    {
        const Document before = doc();
        Document& d = doc_mut(tab());
        outer = add_node(d, ComponentKind{}, "Outer", 0, 400, 200, 100);
        old = add_node(d, FrameKind{}, "Old", 0, 600, 100, 100);
        for (int i = 0; i < 3; ++i) add_rect(d, 0, 0, 10, 10, old);
        engine_doc_reconcile(d, before, engine_context(e));
    }
    instance(card, 0, 0, outer);
    const auto move = [](Document& d, NodeId id, NodeId parent) { ASSERT_TRUE(doc_move_node(d, id, parent)); };
    const auto nested_instance = [](const Document& d, NodeId root) {
        for (NodeId id : doc_subtree_ids(d, root))
            if (id != root && doc_node(d, id)->is<InstanceKind>()) return id;
        throw std::runtime_error("no nested instance");
    };
    const std::string position_locked =
        "A layer's position comes from the main component in an instance: edit the main component, or detach the "
        "instance";
    struct Case {
        const char* what;
        NodeId main;
        NodeId parent;  // 0: the page
        std::function<void(Document&)> prepare;  // before the build
        std::function<void(Document&, NodeId)> edit;  // after the build, given the instance
        bool apart;
        std::optional<std::string> refusal;
    };
    const auto none = [](Document&) {};
    const auto nothing = [](Document&, NodeId) {};
    const std::vector<Case> cases = {
        {"nothing after", card, 0, none, nothing, true, std::nullopt},
        {"the instance moved", card, 0, none,
         [](Document& d, NodeId i) { doc_node_mut_opt(d, i)->transform = Affine::translate(9, 9); }, false, std::nullopt},
        {"a copy renamed", card, 0, none,
         [](Document& d, NodeId i) { doc_node_mut_opt(d, doc_node(d, i)->children.front())->name = "Mine"; }, false,
         std::nullopt},
        // The copies are still the build's and new: the main's edit is the sync's to carry.
        {"a main layer written", card, 0, none, [&](Document& d, NodeId) { (void)doc_node_mut_opt(d, label); }, true,
         std::nullopt},
        {"a mode chosen above the main", card, 0, none,
         [&](Document& d, NodeId) { doc_node_mut_opt(d, page)->var_modes_mut()["C:1"] = "M:2"; }, true, std::nullopt},
        {"in a frame of another mode", card, dark, none, nothing, true, std::nullopt},
        {"a main with a property", titled, 0, none, nothing, false, std::nullopt},
        {"an earlier instance's copy moved", card, 0, none,
         [&](Document& d, NodeId) { doc_node_mut_opt(d, earlier_bg)->transform = Affine::translate(5, 5); }, true,
         position_locked},
        {"a nested instance moved into its own main", outer, 0, none,
         [&](Document& d, NodeId i) { move(d, nested_instance(d, i), card); }, false,
         std::string(kCompOwnMainMessage)},
        {"a nested instance left as built", outer, 0, none, nothing, true, std::nullopt},
        // A counter below stored ids hands out the ids of layers the edit removed.
        {"over ids the version before held", card, 0,
         [&](Document& d) {
             ASSERT_TRUE(doc_remove_node(d, old));
             d.next_id = old;
         },
         nothing, false, std::nullopt},
    };
    const DocPtr start = tab().document;
    const EngineServices& svc = *engine_context(e).services();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document d = *start;
        d.changed.clear();
        c.prepare(d);
        auto inst = comp_instantiate(d, c.main, c.parent ? c.parent : page, 300, 0, std::nullopt);
        ASSERT_TRUE(inst);
        comp_note_built(caches, d, *inst);
        c.edit(d, *inst);
        std::vector<NodeId> below = doc_subtree_ids(d, *inst);
        below.erase(below.begin());
        std::ranges::sort(below);
        EXPECT_EQ(comp_unchecked_layers(*start, d, caches), c.apart ? below : std::vector<NodeId>{});
        const std::optional<std::string> whole = engine_check_document_edit(svc, "node.set", *start, d);
        EXPECT_EQ(whole, c.refusal);
        EXPECT_EQ(engine_check_document_edit(svc, "node.set", *start, d, &caches), whole);
        comp_built_forget(caches);
    }
}

TEST_F(CompSync, ACopyWithoutAnIdFailsTheEdit) {
    instance(card, 300, 0);
    // One id left: the new rectangle's, none for its copy in the instance.
    doc_mut(tab()).next_id = std::numeric_limits<std::uint64_t>::max() - 1;
    const DocPtr before = tab().document;
    const std::string got = fail("node.create", json_parse(fmt::format(R"({{"type":"rectangle","parent":{}}})", card)));
    EXPECT_NE(got.find("no node ids are left in this id space"), std::string::npos) << got;
    EXPECT_EQ(tab().document, before);
}


// The steps are skipped while no side of an edit holds a component, an instance or a copy; what the
// engine remembers of that must not outlive the edit that makes one, nor undo and redo across it.
struct CompSyncFromNone : test::EngineFixture {
    NodeId frame = 0, inner = 0;
    std::vector<NodeId> loose;
    void SetUp() override {
        Document d = new_empty_document("Doc");
        frame = add_node(d, FrameKind{}, "Frame", 0, 0, 100, 50);
        inner = add_rect(d, 0, 0, 100, 50, frame);
        for (int i = 0; i < 3; ++i) loose.push_back(add_rect(d, 200.0 + 20 * i, 0, 10, 10));
        open(std::move(d));
    }
    void fill(NodeId id, const char* hex) {
        Json args = Json::object();
        args["ids"] = ids({id});
        args["props"] = Json::object();
        args["props"]["fills"] = hex;
        run("node.set", args);
    }
    NodeId copy_in(NodeId inst, NodeId main_layer) {
        for (NodeId id : doc_subtree_ids(doc(), inst))
            if (id != inst && node(id).source == main_layer) return id;
        return 0;
    }
};

TEST_F(CompSyncFromNone, AComponentMadeLaterKeepsItsInstancesInStepThroughUndoAndRedo) {
    // Edits with no component anywhere, one of them a removal.
    fill(inner, "#112233");
    run("edit.delete", test::args_of({{"ids", ids({loose[0], loose[1]})}}));
    run("component.create", test::args_of({{"ids", ids({frame})}}));
    ASSERT_TRUE(node(frame).is<ComponentKind>());
    const NodeId inst = run("instance.create", json_parse(fmt::format(R"({{"component":{},"x":300,"y":0}})", frame)))["id"].get<NodeId>();
    const NodeId copy = copy_in(inst, inner);
    ASSERT_NE(copy, 0u);
    fill(inner, "#00FF00");
    EXPECT_EQ(node(copy).fills(), node(inner).fills());
    // Back to before the component and forward again: the main's edits still reach the copy.
    for (int i = 0; i < 3; ++i) run("edit.undo");
    EXPECT_FALSE(node(frame).is<ComponentKind>());
    for (int i = 0; i < 3; ++i) run("edit.redo");
    fill(inner, "#0000FF");
    EXPECT_EQ(node(copy).fills(), node(inner).fills());
    // A layer removed from the main goes from its instance too; a new one arrives in it.
    const NodeId added = run("node.create", json_parse(fmt::format(R"({{"type":"rectangle","parent":{}}})", frame)))["id"].get<NodeId>();
    EXPECT_NE(copy_in(inst, added), 0u);
    run("edit.delete", test::args_of({{"ids", ids({inner})}}));
    EXPECT_EQ(doc_node(doc(), copy), nullptr);
    EXPECT_EQ(node(inst).children.size(), 1u);
}

// One batch makes the main, places an instance of it and then edits the main: the instance built
// before the edit must not be taken as up to date when the batch's changes are brought into step.
TEST_F(CompSyncFromNone, AnInstancePlacedInABatchFollowsTheMainsLaterEditsInIt) {
    struct Case {
        const char* what;
        const char* command;
        std::string params;
    };
    const std::vector<Case> cases = {
        {"nothing after", "", ""},
        {"a fill", "node.set", fmt::format(R"({{"ids":[{}],"props":{{"fills":"#00FF00"}}}})", inner)},
        {"a rename", "node.set", fmt::format(R"({{"ids":[{}],"props":{{"name":"Dot"}}}})", inner)},
        {"a new layer", "node.create", fmt::format(R"({{"type":"rectangle","parent":{}}})", frame)},
        {"a removed layer", "edit.delete", fmt::format(R"({{"ids":[{}]}})", inner)},
    };
    const DocPtr start = tab().document;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tab().document = start;
        Json steps = Json::array();
        steps.push_back(json_parse(fmt::format(R"({{"command":"component.create","params":{{"ids":[{}]}}}})", frame)));
        steps.push_back(json_parse(fmt::format(R"({{"command":"instance.create","params":{{"component":{},"x":300,"y":0}}}})", frame)));
        if (*c.command) {
            Json step = Json::object();
            step["command"] = c.command;
            step["params"] = json_parse(c.params);
            steps.push_back(std::move(step));
        }
        const Json out = run("command.batch", test::args_of({{"commands", steps}}));
        const NodeId inst = out.at(1).at("id").get<NodeId>();
        ASSERT_TRUE(node(inst).is<InstanceKind>());
        const Node& main = node(frame);
        ASSERT_EQ(node(inst).children.size(), main.children.size());
        for (std::size_t i = 0; i < main.children.size(); ++i) {
            const Node& copy = node(node(inst).children[i]);
            const Node& from = node(main.children[i]);
            EXPECT_EQ(copy.source, from.id);
            EXPECT_EQ(copy.name, from.name);
            EXPECT_EQ(copy.fills(), from.fills());
        }
    }
}

// A batch keeps what its steps found of each layer's main from step to step: a layer new in the batch
// whose frame is then made a main, or moved into one, must still carry its later edits into the
// main's instances.
TEST_F(CompSyncFromNone, ABatchLayerFollowsAMainItsFramesBecomeOrMoveIntoLaterInTheBatch) {
    const auto step = [](const char* command, const std::string& params) {
        return json_parse(fmt::format(R"({{"command":"{}","params":{}}})", command, params));
    };
    const auto green = [&](NodeId id) { return step("node.set", fmt::format(R"({{"ids":[{}],"props":{{"fills":"#00FF00"}}}})", id)); };
    struct Case {
        const char* what;
        bool main_before;  // `frame` is a main with an instance before the batch
    };
    const DocPtr start = tab().document;
    for (const Case& c : std::to_array<Case>({{"made a main", false}, {"moved into a main", true}})) {
        SCOPED_TRACE(c.what);
        tab().document = start;
        NodeId inst = 0;
        if (c.main_before) {
            run("component.create", test::args_of({{"ids", ids({frame})}}));
            inst = run("instance.create", json_parse(fmt::format(R"({{"component":{},"x":300,"y":0}})", frame)))["id"].get<NodeId>();
        }
        // Three layers new in the batch, each inside the one before, edited once so that the batch has
        // found the chain above the innermost before it changes.
        const NodeId outer = doc().next_id, middle = outer + 1, leaf = outer + 2;
        Json steps = Json::array({step("frame.create", R"({"x":400,"y":0,"width":100,"height":100})"),
                                  step("frame.create", fmt::format(R"({{"x":0,"y":0,"width":50,"height":50,"parent":{}}})", outer)),
                                  step("node.create", fmt::format(R"({{"type":"rectangle","parent":{}}})", middle)),
                                  step("node.set", fmt::format(R"({{"ids":[{}],"props":{{"fills":"#FF0000"}}}})", leaf))});
        if (c.main_before) {
            steps.push_back(step("node.reparent", fmt::format(R"({{"ids":[{}],"parent":{}}})", outer, frame)));
        } else {
            steps.push_back(step("component.create", fmt::format(R"({{"ids":[{}]}})", outer)));
            steps.push_back(step("instance.create", fmt::format(R"({{"component":{},"x":600,"y":0}})", outer)));
        }
        steps.push_back(green(leaf));
        const Json out = run("command.batch", test::args_of({{"commands", steps}}));
        ASSERT_EQ(out.at(2).at("id").get<NodeId>(), leaf);
        if (!c.main_before) inst = out.at(5).at("id").get<NodeId>();
        ASSERT_TRUE(node(inst).is<InstanceKind>());
        NodeId copy = 0;
        for (NodeId id : doc_subtree_ids(doc(), inst))
            if (id != inst && node(id).source == leaf) copy = id;
        ASSERT_NE(copy, 0u);
        EXPECT_EQ(node(copy).fills(), node(leaf).fills());
        EXPECT_EQ(node(leaf).fills(), std::vector<Paint>{doc_solid_paint(Color{0, 1, 0, 1})});
    }
}

TEST_F(CompSyncFromNone, AnInstanceEditStaysLockedAfterEditsWithoutComponents) {
    run("edit.delete", test::args_of({{"ids", ids({loose[2]})}}));
    run("component.create", test::args_of({{"ids", ids({frame})}}));
    const NodeId inst = run("instance.create", json_parse(fmt::format(R"({{"component":{},"x":300,"y":0}})", frame)))["id"].get<NodeId>();
    const NodeId copy = copy_in(inst, inner);
    const DocPtr before = tab().document;
    const std::string removed = err("edit.delete", test::args_of({{"ids", ids({copy})}}));
    EXPECT_NE(removed.find("can't be added, removed or reordered inside the instance"), std::string::npos) << removed;
    Json args = Json::object();
    args["ids"] = ids({copy});
    args["props"] = json_parse(R"({"x": 30})");
    EXPECT_EQ(err("node.set", args), kPositionLocked);
    EXPECT_EQ(tab().document, before);
}

}  // namespace
}  // namespace zelto
