// Swapping instances and their overrides by command: another main for an instance (also under a
// page point), one override or all given back, overrides pushed into the main, and a deleted main
// restored from one of its instances.
#include <gtest/gtest.h>

#include "comp_fixture.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/components/comp_ops.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;
using test::args_of;

// Runs the swap, reset, push and restore commands on a small document and checks the values an
// instance stores, the layers it shows and the exact error text. Mains are built directly through
// `doc_mut`, instances are placed from them and their copies are then edited, which is what gives
// the commands overrides to carry, drop or push. `refused` keeps the document handle from before a
// failing command and expects the same handle afterwards, so a refusal may not leave a new version
// behind. `inst_of` dereferences the kind pointer unchecked, so it needs the id of an instance.
struct CompOverrides : test::CompFixture {
    void refused(std::string_view cmd, const Json& args, const std::string& error) {
        const DocPtr before = tab().document;
        EXPECT_EQ(fail(cmd, args), error) << cmd;
        EXPECT_EQ(tab().document, before) << cmd;
    }
    std::set<std::string> overrides(NodeId id) { return node(id).overrides(); }
    const InstanceKind& inst_of(NodeId id) { return *node(id).as<InstanceKind>(); }
};

TEST_F(CompOverrides, SwapCarriesValuesByNameAndRefusesBeforeAnyChange) {
    Document& d = doc_mut(tab());
    const NodeId set = add_node(d, ComponentSetKind{}, "Size", 0, 300, 300, 100);
    // At x 20 against 140, with the same y, Small is the variant nearest the top-left. The swap to
    // the whole set further down depends on this placement.
    const NodeId small = add_node(d, ComponentKind{}, "Size=Small", 20, 20, 100, 40, set);
    const NodeId large = add_node(d, ComponentKind{}, "Size=Large", 140, 20, 100, 40, set);
    // The two mains share only Label: Old exists just on Small and New just on Large. One swap
    // therefore shows a value kept, a value dropped and a default added.
    edit(small).kind = KindBox<ComponentKind>(ComponentKind{"", {{"Label", PropText{"a"}}, {"Old", PropBoolean{true}}}});
    edit(large).kind = KindBox<ComponentKind>(ComponentKind{"", {{"Label", PropText{"b"}}, {"New", PropBoolean{false}}}});
    const NodeId i1 = instance(small, 400, 0), i2 = instance(small, 400, 100);
    run("instance.setProperties", args_of({{"ids", ids({i1})}, {"properties", json_parse(R"({"Label":"mine"})")}}));
    run("instance.swap", args_of({{"ids", ids({i1})}, {"component", large}}));
    EXPECT_EQ(inst_of(i1).component, large);
    // Label keeps "mine" instead of taking Large's "b", Old is gone and New starts at its default
    // false. Comparing the whole map also catches a stale entry left behind.
    EXPECT_EQ(inst_of(i1).props, (CompPropValues{{"Label", Json("mine")}, {"New", Json(false)}}));
    // The set stands for its default variant, the one nearest the top-left.
    run("instance.swap", args_of({{"ids", ids({i1})}, {"component", set}}));
    EXPECT_EQ(inst_of(i1).component, small);
    // A later target that fails leaves the earlier one as it was.
    refused("instance.swap", args_of({{"ids", ids({i2, bg})}, {"component", large}}),
            fmt::format("invalid parameters for `instance.swap`: {} is not an instance", bg));
    EXPECT_EQ(inst_of(i2).component, small);
    refused("instance.swap", args_of({{"ids", ids({i2})}, {"component", bg}}),
            "invalid parameters for `instance.swap`: `component` must be a component or component set");
    // An instance inside a main can't show that main.
    const NodeId inner = *comp_instantiate(doc_mut(tab()), small, card, 0, 0);
    refused("instance.swap", args_of({{"ids", ids({inner})}, {"component", card}}),
            "invalid parameters for `instance.swap`: an instance can't show the component it is inside");
}

TEST_F(CompOverrides, SwapRefusesAMainThatHoldsTheInstanceThroughNestedInstances) {
    // Outer holds an instance of Card; Holder holds an instance of Outer. Showing Holder in Outer's
    // Card instance would make Outer contain itself without end.
    Document& d = doc_mut(tab());
    const NodeId outer = add_node(d, ComponentKind{}, "Outer", 0, 300, 200, 100);
    const NodeId in_outer = *comp_instantiate(d, card, outer, 0, 0);
    const NodeId holder = add_node(d, ComponentKind{}, "Holder", 0, 600, 300, 200);
    const NodeId outer_in_holder = *comp_instantiate(d, outer, holder, 0, 0);
    refused("instance.swap", args_of({{"ids", ids({in_outer})}, {"component", holder}}),
            "invalid parameters for `instance.swap`: an instance can't show the component it is inside");
    // The routine beneath the command gives the cycle error as well, so a caller that goes around
    // `instance.swap` still meets the check.
    EXPECT_EQ(comp_swap_main(doc_mut(tab()), in_outer, holder).error(), kCompCycleMessage);
    // Filling a slot inside Holder with a main that holds Holder goes through the same check.
    const NodeId slot = add_node(doc_mut(tab()), FrameKind{}, "Body", 0, 60, 100, 30, outer);
    // Making the frame in Outer a slot gives the instance of Outer inside Holder a place named
    // Body to fill.
    run("component.makeSlot", args_of({{"id", slot}}));
    // Top holds Holder, and Holder holds the instance being filled, so putting Top in its slot
    // would close the loop Top, Holder, Outer's slot, Top. Slot insertion words its refusal
    // differently from a swap.
    const NodeId top = add_node(doc_mut(tab()), ComponentKind{}, "Top", 0, 900, 400, 300);
    ASSERT_TRUE(comp_instantiate(doc_mut(tab()), holder, top, 0, 0));
    refused("instance.slotInsert", args_of({{"id", outer_in_holder}, {"slot", "Body"}, {"component", top}}),
            "an instance can't be placed inside its own main component");
}

TEST_F(CompOverrides, SwapAtResetsOverridesButTextsAndKeepsTheSize) {
    Document& d = doc_mut(tab());
    const NodeId other = add_node(d, ComponentKind{}, "Other", 0, 300, 100, 50);
    const NodeId other_bg = add_rect(d, 0, 0, 100, 50, other);
    edit(other_bg).name = "Bg";
    test::add_text(d, "Label", "Other text", 10, 10, 80, 20, other);
    const NodeId inst = instance(card, 400, 0);
    set(copy_of(inst, bg), R"({"fills": "#00FF00"})");
    set(copy_of(inst, label), R"({"text": "Mine"})");
    // The point lies within the Other main, which covers x 0 to 100 and y 300 to 350; a main under
    // the point doesn't count as an instance.
    refused("instance.swapAt", args_of({{"component", other}, {"x", 10}, {"y", 310}}),
            "command `instance.swapAt` is not available right now: there is no instance at that point to swap");
    // The point is 50 right of and 20 below the instance's corner at (400, 0). The reply names the
    // instance itself, not the layer that was hit, and the id stays the same through the swap.
    const Json r = run("instance.swapAt", args_of({{"component", other}, {"x", 450}, {"y", 20}}));
    EXPECT_EQ(r, args_of({{"id", inst}, {"component", other}}));
    EXPECT_EQ(inst_of(inst).component, other);
    // The green fill set on the old copy is not carried over: the new copy looks like Other's own
    // layer.
    EXPECT_EQ(node(copy_of(inst, other_bg)).fills(), node(other_bg).fills());
    // Texts are found by kind, without relying on which main's layer they now come from. The
    // edited "Mine" has to win over "Other text".
    for (NodeId id : doc_subtree_ids(doc(), inst))
        if (node(id).is<TextData>()) {
            EXPECT_EQ(text(id), "Mine");
        }
    EXPECT_EQ(tab().selection, std::vector<NodeId>{inst});
}

TEST_F(CompOverrides, ResetOverrideOneGroupOrAll) {
    const NodeId inst = instance(card, 400, 0);
    const NodeId copy = copy_of(inst, bg);
    set(copy, R"({"fills": "#00FF00", "opacity": 0.5})");
    set(inst, R"({"width": 300})");
    EXPECT_EQ(overrides(copy), (std::set<std::string>{"fills", "opacity"}));
    // Resetting one group gives that group back to the main and leaves the opacity override alone.
    // The fill itself is compared too, since clearing only the mark would leave the copy green.
    EXPECT_EQ(run("component.resetOverride", args_of({{"id", copy}, {"group", "fills"}})), args_of({{"changed", true}}));
    EXPECT_EQ(overrides(copy), std::set<std::string>{"opacity"});
    EXPECT_EQ(node(copy).fills(), node(bg).fills());
    // With the group already given back there is nothing to drop; this is reported as `changed`
    // false, not as an error.
    EXPECT_EQ(run("component.resetOverride", args_of({{"id", copy}, {"group", "fills"}})), args_of({{"changed", false}}));
    // Without a group the outermost instance drops its size too, and its values go back to defaults.
    edit(card).as_mut<ComponentKind>()->props.emplace("On", PropBoolean{true});
    // The property is added to the main after the instance was placed, and the instance's false is
    // written by hand, so the reset has a value differing from the default true to put back.
    edit(inst).as_mut<InstanceKind>()->props["On"] = Json(false);
    EXPECT_EQ(run("component.resetOverride", args_of({{"id", inst}})), args_of({{"changed", true}}));
    EXPECT_TRUE(overrides(inst).empty());
    // The width of 300 set on the instance gives way to the main's 100.
    EXPECT_EQ(node(inst).width, 100);
    EXPECT_EQ(inst_of(inst).props.at("On"), Json(true));
    const std::string known = "fills, strokes, effects, opacity, visible, name, corners, characters, textStyle, padding, "
                              "gap, alignment, grids, exports, interactions, size, position, component, props, slot";
    // Group names are matched exactly: `Fills` is unknown although `fills` is in the list. The
    // message spells out the known groups in a fixed order, so a new group changes this text.
    refused("component.resetOverride", args_of({{"id", copy}, {"group", "Fills"}}),
            "invalid parameters for `component.resetOverride`: unknown group `Fills` (known: " + known + ")");
    refused("component.resetOverride", args_of({{"id", bg}}),
            "invalid parameters for `component.resetOverride`: not a layer of an instance");
    // An id that no layer has gets the same answer as a layer outside instances.
    refused("component.resetOverride", args_of({{"id", 987654}}),
            "invalid parameters for `component.resetOverride`: not a layer of an instance");
    // With neither an id nor a selection there is no target, and the message asks for one instead
    // of judging a layer.
    select({});
    refused("component.resetOverride", Json::object(),
            "invalid parameters for `component.resetOverride`: select a layer inside an instance");
}

TEST_F(CompOverrides, ResetInstanceKeepsTheOuterSizeAndResetsOnlyTheInstanceReached) {
    Document& d = doc_mut(tab());
    const NodeId outer = add_node(d, ComponentKind{}, "Outer", 0, 300, 300, 100);
    // Two levels are built: `top` shows Outer, `nested` is its copy of the Card instance in Outer,
    // and `deep_bg` is the background within that.
    const NodeId nested_main = *comp_instantiate(d, card, outer, 0, 0);
    const NodeId top = instance(outer, 400, 300);
    const NodeId nested = copy_of(top, nested_main);
    const NodeId deep_bg = copy_through(top, bg);
    set(top, R"({"width": 500, "opacity": 0.5})");
    set(deep_bg, R"({"fills": "#00FF00"})");
    // A target inside the nested instance: that instance only.
    EXPECT_EQ(run("component.resetInstance", args_of({{"ids", ids({deep_bg, deep_bg, page})}})),
              args_of({{"ids", ids({nested})}}));
    // The targets were `deep_bg` twice and the page. The repeat collapses into one reset of
    // `nested`, and the page is passed over because it belongs to no instance.
    EXPECT_TRUE(overrides(deep_bg).empty());
    EXPECT_EQ(overrides(top), (std::set<std::string>{"opacity", "size"}));
    run("component.resetInstance", args_of({{"ids", ids({top})}}));
    // Size is the one override the outermost instance keeps here, so the width stays 500, whereas
    // `component.resetOverride` without a group drops it.
    EXPECT_EQ(overrides(top), std::set<std::string>{"size"});
    EXPECT_EQ(node(top).width, 500);
    // When no target leads to an instance the command fails instead of answering with an empty
    // list.
    refused("component.resetInstance", args_of({{"ids", ids({page})}}),
            "command `component.resetInstance` is not available right now: select an instance");
}

TEST_F(CompOverrides, PushChangesMakesOverridesTheMainsOwn) {
    const NodeId a = instance(card, 400, 0), b = instance(card, 400, 100);
    // An instance without overrides pushes nothing and still succeeds, with a count of 0.
    EXPECT_EQ(run("component.pushChanges", args_of({{"id", a}})), args_of({{"layers", 0u}}));
    set(copy_of(a, bg), R"({"fills": "#00FF00"})");
    set(copy_of(a, label), R"({"name": "Caption"})");
    set(a, R"({"name": "Mine", "opacity": 0.5})");
    // The target is a layer inside the instance, and the command climbs to the instance. The count
    // is of layers, not groups: background, label and the instance's own root, whose opacity is
    // pushed, make 3.
    EXPECT_EQ(run("component.pushChanges", args_of({{"id", copy_of(a, label)}})), args_of({{"layers", 3u}}));
    EXPECT_EQ(node(bg).fills(), node(copy_of(a, bg)).fills());
    EXPECT_EQ(node(label).name, "Caption");
    // The instance's own name is not pushed: Card keeps its name and "Mine" remains the one
    // override on `a`. The label's name, on a layer below the root, does go into the main.
    EXPECT_EQ(node(card).name, "Card");
    EXPECT_EQ(node(card).opacity, 0.5f);
    EXPECT_EQ(overrides(a), std::set<std::string>{"name"});
    EXPECT_TRUE(overrides(copy_of(a, bg)).empty());
    // The other instance follows its main.
    EXPECT_EQ(node(copy_of(b, bg)).fills(), node(bg).fills());
    EXPECT_EQ(node(b).opacity, 0.5f);
    refused("component.pushChanges", args_of({{"id", bg}}), "invalid parameters for `component.pushChanges`: not an instance");
}

TEST_F(CompOverrides, RestoreMainBringsBackTheDeletedIds) {
    const NodeId a = instance(card, 400, 0), b = instance(card, 400, 100);
    // The property is defined before the deletion, so the restored main can only pass the later
    // check if its definitions outlive it.
    run("component.addProperty", args_of({{"id", card}, {"name", "On"}, {"type", "boolean"}}));
    refused("component.restoreMain", args_of({{"id", a}}),
            "command `component.restoreMain` is not available right now: the main component still exists");
    run("edit.delete", args_of({{"ids", ids({card})}}));
    refused("component.pushChanges", args_of({{"id", a}}),
            "command `component.pushChanges` is not available right now: the main component was deleted (use "
            "component.restoreMain)");
    refused("component.goToMain", args_of({{"id", a}}),
            "command `component.goToMain` is not available right now: the main component was deleted (use "
            "component.restoreMain)");
    // The place is read before restoring, because the command consumes `a`: the main returns under
    // its old id at that index and the instance is gone.
    const std::size_t at = *doc_parent_index(doc(), a);
    EXPECT_EQ(run("component.restoreMain", args_of({{"id", a}})), args_of({{"id", card}}));
    EXPECT_EQ(doc_node(doc(), a), nullptr);
    const Node& restored = node(card);
    EXPECT_TRUE(restored.is<ComponentKind>());
    // A main has no source layer; one left over from the instance would still mark it as a copy.
    EXPECT_FALSE(restored.source);
    EXPECT_EQ(*doc_parent_index(doc(), card), at);
    EXPECT_TRUE(std::holds_alternative<PropBoolean>(restored.as<ComponentKind>()->props.at("On")));
    // The children return under their old ids and in their old order, which lets the copies in `b`
    // find their sources again.
    EXPECT_EQ(restored.children, (std::vector<NodeId>{bg, label}));
    EXPECT_EQ(tab().selection, std::vector<NodeId>{card});
    // The other instance finds its main again and follows it.
    set(bg, R"({"opacity": 0.25})");
    EXPECT_EQ(node(copy_of(b, bg)).opacity, 0.25f);
    refused("component.restoreMain", args_of({{"id", bg}}),
            "invalid parameters for `component.restoreMain`: select an instance");
}

}  // namespace
}  // namespace zelto
