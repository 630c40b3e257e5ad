// Instances built from their mains: new instances, rebuilds that keep ids, overrides and slot
// content, layer paths, nested and swapped instances, and the faults a build must not have.
#include <gtest/gtest.h>

#include "comp_fixture.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "areas/components/comp_relink.hpp"
#include "zelto/engine/components/comp_structure.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;
using test::add_text;

struct CompBuild : test::CompFixture {
    // Rebuilds the instance on the tab's document as a command's post-edit pass would.
    void rebuild(NodeId inst) { comp_rebuild_instance(doc_mut(tab()), inst); }
};

TEST_F(CompBuild, NewInstanceCopiesTheMainUnrotatedWithDefaultValues) {
    edit(card).transform = test::turned(30, 0, 0);
    auto& props = edit(card).as_mut<ComponentKind>()->props;
    props["Title"] = PropText{"Hello"};
    props["Shown"] = PropBoolean{false};
    props["Body"] = PropSlot{};
    edit(label).prop_refs_mut()["characters"] = "Title";
    edit(bg).prop_refs_mut()["visible"] = "Shown";
    const NodeId inst = instance(card, 300, 20);
    const Node& n = node(inst);
    EXPECT_EQ(n.transform.m, (std::array<double, 6>{1, 0, 0, 1, 300, 20}));
    EXPECT_EQ(n.name, "Card");
    EXPECT_EQ(n.width, 100);
    EXPECT_EQ(n.source, card);
    EXPECT_EQ(n.as<InstanceKind>()->props,
              (CompPropValues{{"Shown", DocValue(Json(false))}, {"Title", DocValue(Json("Hello"))}}));
    ASSERT_EQ(n.children.size(), 2u);
    EXPECT_EQ(node(n.children[0]).source, bg);
    EXPECT_FALSE(node(n.children[0]).visible);
    EXPECT_EQ(text(n.children[1]), "Hello");
    EXPECT_TRUE(node(n.children[1]).prop_refs().empty());
    EXPECT_EQ(tab().selection, std::vector<NodeId>{inst});
}

TEST_F(CompBuild, RebuildOfAnUnchangedInstanceKeepsEveryRecord) {
    const NodeId inst = instance(card, 300, 0);
    set(copy_of(inst, bg), R"({"fills": "#00FF00"})");
    const DocPtr before = tab().document;
    Document& d = doc_mut(tab());
    d.changed.clear();
    comp_rebuild_instance(d, inst);
    EXPECT_TRUE(d.changed.empty());
    for (NodeId id : doc_subtree_ids(*before, inst)) EXPECT_EQ(doc_node(d, id), doc_node(*before, id)) << id;
}

TEST_F(CompBuild, RebuildFollowsAddedRemovedAndMovedMainLayers) {
    const NodeId inst = instance(card, 300, 0);
    const NodeId bg_copy = copy_of(inst, bg);
    set(bg_copy, R"({"opacity": 0.5})");
    // A group name this build doesn't know is kept as it is.
    edit(bg_copy).overrides_mut().insert("future");
    // A layer moved into a new frame of the main keeps its copy (found by its source) and overrides.
    Document& d = doc_mut(tab());
    const NodeId box = add_node(d, FrameKind{}, "Box", 0, 0, 50, 50, card);
    ASSERT_TRUE(doc_move_node(d, bg, box));
    const NodeId added = add_rect(d, 1, 1, 5, 5, card);
    ASSERT_TRUE(doc_remove_node(d, label));
    rebuild(inst);
    EXPECT_EQ(copy_of(inst, bg), bg_copy);
    EXPECT_EQ(node(bg_copy).opacity, 0.5f);
    EXPECT_EQ(node(bg_copy).overrides(), (std::set<std::string>{"future", "opacity"}));
    EXPECT_EQ(node(bg_copy).parent, copy_of(inst, box));
    const NodeId added_copy = copy_of(inst, added);
    EXPECT_EQ(node(inst).children.back(), added_copy);
    for (NodeId id : doc_subtree_ids(doc(), inst)) EXPECT_NE(node(id).source, label);
}

TEST_F(CompBuild, LayerPathsNumberRepeatedNames) {
    Document& d = doc_mut(tab());
    const NodeId twin = add_node(d, FrameKind{}, "Bg", 0, 0, 5, 5, card);
    const NodeId dot = add_rect(d, 0, 0, 5, 5, twin);
    doc_node_mut_opt(d, dot)->name = "Dot";
    EXPECT_EQ(comp_layer_paths(doc(), card, false),
              (std::map<NodeId, std::string>{{bg, "Bg"}, {label, "Label"}, {twin, "Bg#1"}, {dot, "Bg#1/Dot"}}));
    // Pairing by path: two copies that lost their sources find their layers again in place.
    const NodeId inst = instance(card, 300, 0);
    const NodeId first = copy_of(inst, bg), second = copy_of(inst, twin);
    Document& d2 = doc_mut(tab());
    doc_node_mut_opt(d2, first)->source.reset();
    doc_node_mut_opt(d2, second)->source.reset();
    rebuild(inst);
    EXPECT_EQ(node(first).source, bg);
    EXPECT_EQ(node(second).source, twin);
}

TEST_F(CompBuild, FilledSlotContentSurvivesRebuildsUntilTheSlotGoes) {
    Document& d = doc_mut(tab());
    doc_node_mut_opt(d, card)->as_mut<ComponentKind>()->props["Body"] = PropSlot{};
    const NodeId slot = add_node(d, FrameKind{}, "Slot", 0, 0, 50, 50, card);
    doc_node_mut_opt(d, slot)->prop_refs_mut()["slot"] = "Body";
    const NodeId main_content = add_rect(d, 0, 0, 5, 5, slot);
    const NodeId inst = instance(card, 300, 0);
    const NodeId slot_copy = copy_of(inst, slot);
    // Content put into the slot copy fills it.
    Json args = Json::object();
    args["type"] = "rectangle";
    args["parent"] = slot_copy;
    const NodeId mine = run("node.create", args)["id"].get<NodeId>();
    const NodeId mine2 = run("node.create", args)["id"].get<NodeId>();
    EXPECT_TRUE(node(slot_copy).overrides().contains("slot"));
    const std::vector<NodeId> content = node(slot_copy).children;
    rebuild(inst);
    EXPECT_EQ(node(slot_copy).children, content);
    EXPECT_TRUE(doc_node(doc(), mine) && doc_node(doc(), mine2));
    for (NodeId id : content) EXPECT_NE(node(id).source, main_content);
    // Once the main's frame is no slot frame, the main's content comes back instead.
    doc_node_mut_opt(doc_mut(tab()), slot)->prop_refs_mut().clear();
    rebuild(inst);
    EXPECT_FALSE(doc_node(doc(), mine));
    EXPECT_EQ(node(copy_of(inst, main_content)).parent, slot_copy);
}

TEST_F(CompBuild, ResizedInstancePlacesItsLayersByConstraints) {
    Document& d = doc_mut(tab());
    Node& b = *doc_node_mut_opt(d, bg);
    b.constraints.horizontal = HConstraint::leftRight;
    const NodeId inst = instance(card, 300, 0);
    set(inst, R"({"width": 200})");
    EXPECT_EQ(node(copy_of(inst, bg)).width, 200);
    EXPECT_TRUE(node(inst).overrides().contains("size"));
    rebuild(inst);
    EXPECT_EQ(node(copy_of(inst, bg)).width, 200);
}

// Mains that swap their nested instance to the next main by an instance-swap property: a chain
// built to 16 levels below the outermost instance, no further.
TEST_F(CompBuild, SwappedNestedInstancesAreBuiltSixteenLevelsDown) {
    Document& d = doc_mut(tab());
    const NodeId blank = add_node(d, ComponentKind{}, "Blank", 0, 500, 10, 10);
    const NodeId blank_leaf = add_rect(d, 0, 0, 1, 1, blank);
    std::vector<NodeId> mains;
    for (int i = 0; i < 19; ++i) mains.push_back(add_node(d, ComponentKind{}, fmt::format("M{}", i), 200.0 * i, 800, 10, 10));
    for (int i = 0; i < 19; ++i) {
        const NodeId m = mains[static_cast<std::size_t>(i)];
        add_rect(d, 0, 0, 1, 1, m);
        if (i == 18) break;
        PropInstanceSwap swap;
        swap.default_value = mains[static_cast<std::size_t>(i) + 1];
        doc_node_mut_opt(d, m)->as_mut<ComponentKind>()->props["Next"] = swap;
        auto nested = comp_instantiate(d, blank, m, 0, 0);
        ASSERT_TRUE(nested) << nested.error().message();
        doc_node_mut_opt(d, *nested)->prop_refs_mut()["mainComponent"] = "Next";
    }
    (void)blank_leaf;
    const NodeId top = instance(mains[0], 0, 2000);
    // Walk down the nested copies, counting the levels that show their swapped main.
    NodeId cur = top;
    int levels = 0;
    for (;;) {
        const Node& n = node(cur);
        auto it = std::ranges::find_if(n.children, [&](NodeId c) { return node(c).is<InstanceKind>(); });
        if (it == n.children.end()) break;
        cur = *it;
        if (node(cur).as<InstanceKind>()->component == blank) break;
        ++levels;
        const NodeId shown = node(cur).as<InstanceKind>()->component;
        const bool built = std::ranges::any_of(node(cur).children, [&](NodeId c) {
            return doc_node(doc(), *node(c).source) && node(*node(c).source).parent == shown;
        });
        if (!built) break;
    }
    EXPECT_EQ(levels, 17);
}

TEST_F(CompBuild, CyclesOfMainsAreRefused) {
    Document& d = doc_mut(tab());
    const NodeId other = add_node(d, ComponentKind{}, "Other", 0, 300, 50, 50);
    ASSERT_TRUE(comp_instantiate(d, card, other, 0, 0));
    // Other holds Card: Card can't hold Other, nor Other itself.
    struct Case {
        NodeId component, parent;
    };
    for (const Case& c : std::to_array<Case>({{other, card}, {other, other}, {card, bg}, {other, label}})) {
        auto r = comp_instantiate(d, c.component, c.parent, 0, 0);
        ASSERT_FALSE(r) << c.component << " in " << c.parent;
        EXPECT_EQ(r.error().message(), "an instance can't be placed inside its own main component");
    }
    EXPECT_EQ(comp_instantiate(d, 987654, page, 0, 0).error().message(), "no such node 987654");
    EXPECT_EQ(comp_instantiate(d, bg, page, 0, 0).error().message(), fmt::format("{} is not a component", bg));
}

TEST_F(CompBuild, SwapValueClosingACycleIsIgnored) {
    Document& d = doc_mut(tab());
    const NodeId holder = add_node(d, ComponentKind{}, "Holder", 0, 300, 50, 50);
    const NodeId nested = *comp_instantiate(d, card, holder, 0, 0);
    PropInstanceSwap swap;
    swap.default_value = holder;  // Holder would show itself
    doc_node_mut_opt(d, holder)->as_mut<ComponentKind>()->props["Pick"] = swap;
    doc_node_mut_opt(d, nested)->prop_refs_mut()["mainComponent"] = "Pick";
    const NodeId inst = instance(holder, 400, 300);
    const NodeId copy = copy_of(inst, nested);
    EXPECT_EQ(node(copy).as<InstanceKind>()->component, card);
    EXPECT_EQ(node(node(copy).children.front()).source, node(nested).children.front());
}

TEST_F(CompBuild, NoIdLeftFailsTheInstanceInsteadOfDroppingCopies) {
    // Room for the instance's own id only.
    doc_mut(tab()).next_id = std::numeric_limits<std::uint64_t>::max() - 1;
    const DocPtr before = tab().document;
    Json args = Json::object();
    args["component"] = card;
    args["x"] = 0;
    args["y"] = 0;
    EXPECT_EQ(fail("instance.create", args), "no node ids are left in this id space");
    EXPECT_EQ(tab().document, before);
}

TEST_F(CompBuild, TextStyleKeptOnShorterTextKeepsItsRunsInsideIt) {
    // The copy styles all of "Hello world" on its own; the main's text then becomes "Hi", once
    // through the copy of the changed value and once through a rebuild.
    for (const bool rebuilt : {false, true}) {
        SetUp();
        const NodeId inst = instance(card, 300, 0);
        const NodeId copy = copy_of(inst, label);
        Node& c = edit(copy);
        TextStyle big = c.as<TextData>()->style;
        big.font_size = 30;
        c.as_mut<TextData>()->runs = {StyleRun{0, 11, big}};
        c.overrides_mut().insert("textStyle");
        if (rebuilt) {
            edit(label).as_mut<TextData>()->characters = "Hi";
            rebuild(inst);
        } else {
            set(label, R"({"text": "Hi"})");
        }
        EXPECT_EQ(text(copy), "Hi") << rebuilt;
        ASSERT_EQ(node(copy).as<TextData>()->runs.size(), 1u) << rebuilt;
        EXPECT_EQ(node(copy).as<TextData>()->runs[0].end, 2u) << rebuilt;
    }
}

TEST_F(CompBuild, CraftedTreesEndInTheirLimits) {
    Document& d = doc_mut(tab());
    // An instance holding a chain of 100,000 frames: the deepest one's walks stop at their limits.
    const NodeId inst = add_node(d, InstanceKind{card, {}}, "Card", 400, 0, 100, 50);
    doc_node_mut_opt(d, inst)->source = card;
    NodeId at = inst;
    for (int i = 0; i < 100'000; ++i) at = add_node(d, FrameKind{}, "F", 0, 0, 10, 10, at);
    EXPECT_EQ(comp_ancestor_chain_to_slot(d, at).size(), 10'002u);
    EXPECT_FALSE(comp_is_locked_instance_layer(d, at));
    EXPECT_FALSE(comp_enclosing_slot_frame(d, at));
    // Sources that point at each other end too.
    const NodeId first = doc_node(d, inst)->children.front();
    const NodeId second = doc_node(d, first)->children.front();
    doc_node_mut_opt(d, first)->source = second;
    doc_node_mut_opt(d, second)->source = first;
    EXPECT_FALSE(comp_slot_prop_of_frame(d, second));
    comp_relink_instance(d, inst);
    EXPECT_FALSE(doc_node(d, first)->source);
    // The rebuild puts the main's layers in place of the chain.
    comp_rebuild_instance(d, inst);
    EXPECT_EQ(doc_node(d, inst)->children.size(), 2u);
    // A main holding an instance of itself: that instance is never built, and edits of the main
    // still reach the others.
    const NodeId loop = add_node(d, InstanceKind{card, {}}, "Loop", 0, 0, 10, 10, card);
    comp_rebuild_instance(d, loop);
    EXPECT_TRUE(doc_node(d, loop)->children.empty());
    d.changed.clear();
    set(bg, R"({"opacity": 0.5})");
    EXPECT_EQ(node(copy_of(inst, bg)).opacity, 0.5f);
}

}  // namespace
}  // namespace zelto
