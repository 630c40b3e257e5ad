/*
 * Checks how clicks, arrow keys and drags in the layers list turn into plans. The functions called
 * here return a value that says what to select, expand, collapse or move, and each table case
 * compares that value whole with the wanted one. Click cases run on hand-made flat rows, while
 * arrow and drop cases use a small document built anew by the fixture. There the list runs front
 * to back, the reverse of child order, and many of the expected rows and indexes follow from that.
 */
#include <gtest/gtest.h>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"
#include "panels/layers/select.hpp"

namespace zelto {
namespace {

LayerClickMods with(bool shift, bool command) {
    LayerClickMods m;
    m.shift = shift;
    m.command = command;
    return m;
}

// Only the id differs between these rows, the rest being zero or false, so the click cases depend
// on row order alone.
std::vector<LayerRow> flat(std::initializer_list<NodeId> ids) {
    std::vector<LayerRow> rows;
    for (NodeId id : ids) rows.push_back({id, 0, false, false, false});
    return rows;
}

TEST(LayerClick, ModifiersAnchorAndRanges) {
    const auto rows = flat({10, 11, 12, 13, 14});
    using Ids = std::vector<NodeId>;
    struct Case {
        const char* name;
        // Compared as a vector, so the order of selected ids is part of the result and not just
        // which ones are in it.
        Ids selection;
        // The anchor need not be selected, and removing a layer by a command click leaves it as
        // the anchor: {12, 10} with 12 clicked gives {10}, anchor 12. A later shift click then has
        // no selected anchor to start from and toggles instead.
        std::optional<NodeId> anchor;
        NodeId clicked;
        LayerClickMods mods;
        LayerSelectPlan want;
    };
    // Shift with command adds to what is there without moving it. With {14, 11} selected, anchor
    // 11 and 12 clicked, the range is 11 to 12; 14 and 11 keep their places and just 12 is
    // appended, giving {14, 11, 12}. Shift alone replaces the selection, and lists the range in
    // row order even when it was dragged upwards from the anchor.
    const Case cases[] = {
        {"plain click selects alone", {11, 12}, 11, 13, {}, {{13}, 13}},
        {"shift from the anchor, in row order", {11}, 11, 13, with(true, false), {{11, 12, 13}, 11}},
        {"shift upwards", {13}, 13, 10, with(true, false), {{10, 11, 12, 13}, 13}},
        {"shift with command keeps the selection first", {14, 11}, 11, 12, with(true, true),
         {{14, 11, 12}, 11}},
        {"shift after the anchor was deselected acts as command", {12}, 11, 14, with(true, false), {{12, 14}, 14}},
        {"shift without an anchor acts as command", {12}, std::nullopt, 14, with(true, false), {{12, 14}, 14}},
        {"command adds at the end", {12}, 12, 10, with(false, true), {{12, 10}, 10}},
        {"command on a selected layer removes it", {12, 10}, 12, 12, with(false, true), {{10}, 12}},
        {"command on the only selected layer empties", {12}, 12, 12, with(false, true), {{}, 12}},
        {"anchor without a row counts as no anchor", {99}, 99, 11, with(true, false), {{99, 11}, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layer_click_plan(rows, c.selection, c.anchor, c.clicked, c.mods), c.want);
    }
}

struct NavTree : ::testing::Test {
    Document doc = new_empty_document("Nav");
    NodeId page = doc.pages.front();
    NodeId a = 0, a1 = 0, a2 = 0, b = 0;
    void SetUp() override {
        // Creation order is child order, back to front. B comes after A, so it is listed above it,
        // and A2 is listed above A1 for the same reason.
        a = *doc_create_node(doc, page, FrameKind{}, "A", 0, 0, 10, 10);
        a1 = *doc_create_node(doc, a, RectangleKind{}, "A1", 0, 0, 1, 1);
        a2 = *doc_create_node(doc, a, RectangleKind{}, "A2", 0, 0, 1, 1);
        b = *doc_create_node(doc, page, RectangleKind{}, "B", 0, 0, 1, 1);
    }
    // The expanded set decides which rows exist: with nothing open the list is B, A, and with A
    // open it is B, A, A2, A1.
    std::vector<LayerRow> rows(const std::set<NodeId>& expanded) const {
        std::vector<LayerRow> out;
        ui_layer_rows(doc, page, 0, false, false, expanded, out);
        return out;  // B, A, [A2, A1]
    }
};

TEST_F(NavTree, ArrowsMoveExtendExpandAndCollapse) {
    using Ids = std::vector<NodeId>;
    // Sets just the select part of a plan. Since plans are compared whole, a case wanting a
    // selection also fails if the key expands or collapses something.
    auto sel = [](Ids ids, NodeId anchor) {
        LayerNavPlan p;
        p.select = LayerSelectPlan{std::move(ids), anchor};
        return p;
    };
    auto expand = [](NodeId id) {
        LayerNavPlan p;
        p.expand = id;
        return p;
    };
    auto collapse = [](NodeId id) {
        LayerNavPlan p;
        p.collapse = id;
        return p;
    };
    // A default plan stands for a key press without effect.
    const LayerNavPlan nothing;
    struct Case {
        const char* name;
        std::set<NodeId> expanded;
        Ids selection;
        std::optional<NodeId> anchor;
        LayerNav dir;
        bool extend;
        bool query;
        LayerNavPlan want;
    };
    const std::set<NodeId> open{a};
    // The extend case with anchor b and selection {a} shows the fallback: b is no longer selected,
    // so the range starts at a, the last selected layer, takes in a2 below it, and a becomes the
    // anchor. Left on B gives nothing because its parent is the page, which has no row to select.
    const Case cases[] = {
        {"down from nothing takes the first row", {}, {}, std::nullopt, LayerNav::Down, false, false, sel({b}, b)},
        {"up from nothing takes the last row", open, {}, std::nullopt, LayerNav::Up, false, false, sel({a1}, a1)},
        {"down moves to the next row", open, {a}, a, LayerNav::Down, false, false, sel({a2}, a2)},
        {"down on the last row does nothing", open, {a1}, a1, LayerNav::Down, false, false, nothing},
        {"up on the first row does nothing", open, {b}, b, LayerNav::Up, false, false, nothing},
        {"shift+down extends from the anchor", open, {b}, b, LayerNav::Down, true, false, sel({b, a}, b)},
        {"shift+down from a deselected anchor uses the last selected", open, {a}, b, LayerNav::Down, true, false,
         sel({a, a2}, a)},
        {"right expands a collapsed layer", {}, {a}, a, LayerNav::Right, false, false, expand(a)},
        {"right on an expanded layer goes to its first child", open, {a}, a, LayerNav::Right, false, false,
         sel({a2}, a2)},
        {"right does nothing while searching", {}, {a}, a, LayerNav::Right, false, true, nothing},
        {"left collapses an expanded layer", open, {a}, a, LayerNav::Left, false, false, collapse(a)},
        {"left on a child goes to its parent", open, {a1}, a1, LayerNav::Left, false, false, sel({a}, a)},
        {"left on a top-level layer does nothing", open, {b}, b, LayerNav::Left, false, false, nothing},
        {"left and right with nothing selected do nothing", open, {}, std::nullopt, LayerNav::Left, false, false, nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same expanded set shapes the rows and tells the plan whether A is open. The two must
        // agree, or Right could aim at a child that has no row.
        EXPECT_EQ(layer_nav_plan(doc, page, rows(c.expanded), c.selection, c.anchor, c.expanded, c.query, c.dir,
                                 c.extend),
                  c.want);
    }
}

TEST_F(NavTree, DropsTurnIntoReparentArguments) {
    const NodeId g = *doc_create_node(doc, page, GroupKind{}, "G", 0, 0, 10, 10);
    const NodeId inst = *doc_create_node(doc, page, InstanceKind{}, "I", 0, 0, 10, 10);
    // Children of the page now: A, B, G, I (back to front).
    struct Case {
        const char* name;
        std::vector<NodeId> ids;
        NodeId target;
        LayerDropAt at;
        // No value means that the drop sends nothing.
        std::optional<Json> want;
    };
    // Higher in the list means later among the children, so dropping above A, index 0, gives index
    // 1. Dropping B below G gives 2, G's own index counted with B still in its old place. Dropping
    // A beside A1 is refused because A1's parent is A, which would then hold itself.
    const Case cases[] = {
        {"above lands after the target in child order", {b}, a, LayerDropAt::Above,
         Json{{"ids", {b}}, {"parent", page}, {"index", 1}}},
        {"below lands at the target's index", {b}, g, LayerDropAt::Below, Json{{"ids", {b}}, {"parent", page}, {"index", 2}}},
        {"inside names the parent only", {a1, a2}, g, LayerDropAt::Inside, Json{{"ids", {a1, a2}}, {"parent", g}}},
        {"onto itself does nothing", {a}, a, LayerDropAt::Above, std::nullopt},
        {"into a dragged layer does nothing", {a}, a1, LayerDropAt::Below, std::nullopt},
        {"a target that is gone does nothing", {b}, 777777, LayerDropAt::Below, std::nullopt},
        {"a target without a parent does nothing", {b}, page, LayerDropAt::Below, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layer_drop_args(doc, c.ids, c.target, c.at), c.want);
    }
    // Where in the row the pointer is: the middle half of a container is inside, never for an instance.
    struct Zone {
        NodeId id;
        float f;
        LayerDropAt want;
    };
    // The inside zone includes 0.25 and excludes 0.75. Rows that accept nothing inside have just
    // two zones: 0.4 on the rectangle is above, and 0.5 on the instance is already below.
    const Zone zones[] = {{g, 0.1f, LayerDropAt::Above}, {g, 0.25f, LayerDropAt::Inside}, {g, 0.74f, LayerDropAt::Inside},
                          {g, 0.75f, LayerDropAt::Below}, {inst, 0.5f, LayerDropAt::Below}, {b, 0.4f, LayerDropAt::Above}};
    for (const Zone& z : zones) EXPECT_EQ(layer_drop_at(*doc_node(doc, z.id), z.f), z.want) << z.f;
    // A drag moves the selection when it holds the dragged layer, else that layer alone.
    EXPECT_EQ(layer_dragged_ids(a, {b, a}), (std::vector<NodeId>{b, a}));
    EXPECT_EQ(layer_dragged_ids(g, {b, a}), (std::vector<NodeId>{g}));
}

}  // namespace
}  // namespace zelto
