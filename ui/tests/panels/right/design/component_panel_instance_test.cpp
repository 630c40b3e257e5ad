// The component panel's instances in whole frames: the local components are cached per revision, the
// swap picker swaps and the instance actions run their commands, override rows reset one group or
// all, and a slot is filled from its menu.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "zelto/engine/command_log.hpp"
#include "panels/right/design/component/panel.hpp"
#include "panels/right/design/component_panel_fixture.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

using test::ComponentFrames;

TEST_F(ComponentFrames, LocalComponentsAreCachedPerRevision) {
    // A component inside an instance's copy is not offered; one nested in a main component is.
    const NodeId nested = add(FrameKind{}, 0, 0, 10, 10, card);
    run("component.create", Json{{"ids", {nested}}});
    edit(nested).name = "Nested";
    const NodeId inside = add(FrameKind{}, 0, 0, 5, 5, inst);
    edit(inside).kind = ComponentKind{};
    const std::vector<LocalComponent> built = local_components_build(*tab().document);
    EXPECT_EQ(built, (std::vector<LocalComponent>{{card, "Card"}, {nested, "Nested"}}));

    started();
    const LocalComponents first = local_components(main_window_frame(ui), ctx, *tab().document);
    EXPECT_EQ(local_components(main_window_frame(ui), ctx, *tab().document), first) << "same revision: the same list";
    edit(card).name = "Renamed";
    EXPECT_EQ(local_components(main_window_frame(ui), ctx, *tab().document), first) << "no new revision, no walk";
    tab().revision += 1;
    const LocalComponents second = local_components(main_window_frame(ui), ctx, *tab().document);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->front().name, "Renamed");
}

TEST_F(ComponentFrames, TheSwapPickerSwapsAndTheActionsRunTheirCommands) {
    const NodeId badge = make_component("Badge", 600);
    show(inst);
    press_panel("Card");
    EXPECT_TRUE(find("✓ Card")) << "the current main carries the mark";
    const std::size_t before = engine_command_log(ui_engine(ui)).size();
    press("✓ Card");
    EXPECT_EQ(engine_command_log(ui_engine(ui)).size(), before) << "the current entry sends nothing";
    press_panel("Card");
    press_panel("Badge");
    EXPECT_EQ(last_id(), "instance.swap");
    EXPECT_EQ(args(), (Json{{"ids", {inst}}, {"component", badge}}));
    EXPECT_EQ(node(inst).as<InstanceKind>()->component, badge);

    frame();
    press("Reset all changes");
    EXPECT_EQ(last_id(), "component.resetInstance");
    EXPECT_EQ(args(), (Json{{"ids", {inst}}}));
    press("More instance actions");
    press("Go to main component", 1);
    EXPECT_EQ(last_id(), "component.goToMain");
    EXPECT_EQ(args(), (Json{{"id", inst}}));
}

TEST_F(ComponentFrames, OverrideRowsResetOneGroupOrAll) {
    const NodeId copy = node(inst).children.at(0);
    edit(copy).set_overrides({"name", "fills", "visible", "private"});
    show(copy);
    // Three rows: the unknown key has none; the first is the lowest key.
    EXPECT_TRUE(find("Reset this override", 2));
    EXPECT_FALSE(find("Reset this override", 3));
    press("Reset this override");
    EXPECT_EQ(args(), (Json{{"id", copy}, {"group", "fills"}}));
    EXPECT_FALSE(node(copy).overrides().contains("fills"));
    frame();
    press("Reset all overrides on this layer");
    EXPECT_EQ(args(), (Json{{"id", copy}}));
    EXPECT_TRUE(node(copy).overrides().empty());
    frame();
    EXPECT_FALSE(find("Reset this override")) << "no overrides left, no block";
}

TEST_F(ComponentFrames, ASlotOfAnInstanceIsFilledFromItsMenu) {
    const NodeId holder = add(FrameKind{}, 0, 0, 40, 40, card);
    edit(holder).name = "Holder";
    run("component.makeSlot", Json{{"id", holder}});
    const NodeId badge = make_component("Badge", 600);
    const NodeId slotted = place(card, 900);
    show(slotted);
    press("Empty");
    EXPECT_TRUE(find("Select slot"));
    EXPECT_FALSE(find("Reset slot")) << "an unfilled slot has nothing to reset";
    press_panel("Badge");
    EXPECT_EQ(last_id(), "instance.slotInsert");
    const NodeId frame_id = args().at("id").get<NodeId>();
    EXPECT_EQ(args().at("component"), badge);
    EXPECT_TRUE(node(frame_id).overrides().contains("slot"));
}

// A slot can't hold what holds it: a component around the instance is left out of the slot's menu.
TEST_F(ComponentFrames, TheSlotsMenuLeavesOutTheComponentsThatHoldIt) {
    const NodeId holder = add(FrameKind{}, 0, 0, 40, 40, card);
    run("component.makeSlot", Json{{"id", holder}});
    const NodeId outer = make_component("Outer", 600);
    (void)make_component("Badge", 800);
    const NodeId slotted =
        run("instance.create", Json{{"component", card}, {"x", 0}, {"y", 0}, {"parent", outer}})["id"].get<NodeId>();
    show(slotted);
    press("Empty");
    // Rows in the panel's menu, not the layer list's names.
    const auto offered = [&](std::string_view name) {
        for (std::size_t n = 0; auto r = find(name, n); ++n)
            if (r->x0 > 1300) return true;
        return false;
    };
    EXPECT_TRUE(offered("Badge"));
    EXPECT_FALSE(offered("Outer")) << "the component the instance lies in is offered for its own slot";
}

}  // namespace
}  // namespace zelto::shell
