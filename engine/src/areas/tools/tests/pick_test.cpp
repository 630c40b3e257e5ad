#include <gtest/gtest.h>

#include <set>

#include "engine_test_support.hpp"
#include "shared/pick_id_set.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tools/pick.hpp"
#include "areas/tools/pointer/widget_click.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {
namespace {

using test::add_node;

using test::kNaN;
using test::kInf;

// Page: frame F (0,0 200x200) holding frame N (20,20 100x100) holding rectangle n; rectangle r
// (300,0 50x50); group G (500,0) holding g1 and g2; empty group E (700,0); a subtract boolean B
// (900,0 100x100) of base and a hole (925,25 50x50).
struct PickFixture : test::PageFixture {
    NodeId f = 0, nested = 0, n = 0, r = 0, group = 0, g1 = 0, g2 = 0, empty = 0, boolean = 0, base = 0, hole = 0;
    void SetUp() override {
        test::PageFixture::SetUp();
        Document& d = doc_mut(tab());
        f = add_node(d, FrameKind{}, "F", 0, 0, 200, 200);
        nested = add_node(d, FrameKind{}, "N", 20, 20, 100, 100, f);
        n = add_node(d, RectangleKind{}, "n", 10, 10, 20, 20, nested);
        r = add_node(d, RectangleKind{}, "r", 300, 0, 50, 50);
        group = add_node(d, GroupKind{}, "G", 500, 0, 100, 50);
        g1 = add_node(d, RectangleKind{}, "g1", 0, 0, 40, 40, group);
        g2 = add_node(d, RectangleKind{}, "g2", 60, 0, 40, 40, group);
        empty = add_node(d, GroupKind{}, "E", 700, 0, 50, 50);
        BooleanOpKind sub;
        sub.op = BoolOp::subtract;
        boolean = add_node(d, sub, "B", 900, 0, 100, 100);
        base = add_node(d, RectangleKind{}, "base", 0, 0, 100, 100, boolean);
        hole = add_node(d, RectangleKind{}, "hole", 25, 25, 50, 50, boolean);
    }
    std::optional<NodeId> pick(double x, double y, double tol = 1) {
        return tool_pick_layer_at(e, e.active_tab(), doc(), page, x, y, tol);
    }
    std::vector<NodeId> marquee(Rect rect, bool deep = false, std::vector<NodeId> given = {}, bool toggle = false) {
        auto scope = tool_marquee_scope(e.active_tab(), rect.x0, rect.y0);
        EXPECT_TRUE(scope);
        auto out = tool_marquee_select(e, e.active_tab(), rect, *scope, deep, given, toggle);
        EXPECT_TRUE(out);
        return out ? *out : std::vector<NodeId>{};
    }
};

TEST_F(PickFixture, LayerUnderThePointer) {
    EXPECT_EQ(pick(40, 40), n);
    EXPECT_EQ(pick(310, 10), r);
    EXPECT_EQ(pick(305, 55, 6), r) << "within the tolerance";
    EXPECT_EQ(pick(-50, -50), std::nullopt);
    for (auto [x, y] : {std::pair{kNaN, 10.0}, {310.0, kInf}, {kNaN, kNaN}}) EXPECT_EQ(pick(x, y), std::nullopt);
    EXPECT_EQ(pick(310, 10, kNaN), r) << "a tolerance that is not a number counts as none";

    // Inside the cut-out the combined outline decides: nothing. Selected, its operands decide.
    EXPECT_EQ(pick(950, 50), std::nullopt);
    EXPECT_EQ(pick(910, 10), base);
    select({boolean});
    EXPECT_EQ(pick(950, 50), hole);
    // A selected layer inside the boolean takes its ancestors' outlines away too.
    select({r, hole});
    EXPECT_EQ(pick(950, 50), hole);

    // Hidden layers: only outline mode with hidden layers included picks them.
    edit(r).visible = false;
    EXPECT_EQ(pick(300, 25), std::nullopt);
    tab().viewport.outlines = true;
    EXPECT_EQ(pick(300, 25), std::nullopt);
    tab().viewport.outline_hidden = true;
    EXPECT_EQ(pick(300, 25), r);

    // A counting focus frame confines the pick; one on another page does not count.
    tab().viewport.outlines = false;
    tab().focused_frame = nested;
    EXPECT_EQ(pick(40, 40), n);
    EXPECT_EQ(pick(910, 10), std::nullopt);
    const NodeId other_page = *doc_add_page(doc_mut(tab()), "Other");
    const NodeId away = add_node(doc_mut(tab()), FrameKind{}, "Away", 0, 0, 10, 10, other_page);
    tab().focused_frame = away;
    EXPECT_EQ(pick(910, 10), base);
}

TEST_F(PickFixture, OutlineExclusionCoversAncestors) {
    const OutlineFn fn = tool_outline_fn(doc(), {hole});
    EXPECT_FALSE(fn(boolean, node(boolean))) << "an ancestor of an excluded layer";
    EXPECT_FALSE(fn(hole, node(hole)));
    EXPECT_TRUE(fn(base, node(base))) << "a sibling gives its outline";
    const OutlineFn open = tool_outline_fn(doc(), {});
    EXPECT_TRUE(open(boolean, node(boolean)));
    // A selection too large to walk every chain up: ancestors are recognised from below.
    std::vector<NodeId> many(300, r);
    const OutlineFn unrelated = tool_outline_fn(doc(), many);
    EXPECT_TRUE(unrelated(boolean, node(boolean)));
    many.push_back(hole);
    const OutlineFn large = tool_outline_fn(doc(), many);
    EXPECT_FALSE(large(boolean, node(boolean)));
    EXPECT_TRUE(large(base, node(base)));
}

TEST_F(PickFixture, MarqueeScope) {
    struct Case {
        const char* what;
        double x, y;
        MarqueeScope want;
    };
    const Case cases[] = {
        {"inside a top-level frame", 5, 5, {true, f}},
        {"inside a frame nested in it: not confined", 40, 40, {false, 0}},
        {"on empty canvas", -50, -50, {false, 0}},
        {"on the frame's far edge (excluded)", 200, 5, {false, 0}},
        {"not a number", kNaN, 5, {false, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(tool_marquee_scope(e.active_tab(), c.x, c.y), c.want) << c.what;
    tab().focused_frame = nested;
    EXPECT_EQ(tool_marquee_scope(e.active_tab(), -50, -50), (MarqueeScope{true, nested})) << "the focus frame wins";
}

TEST_F(PickFixture, MarqueeSelection) {
    struct Case {
        const char* what;
        Rect rect;
        bool deep;
        std::vector<NodeId> want;
    };
    const Case cases[] = {
        {"half a frame is not enough", {-10, -10, 100, 100}, false, {}},
        {"a whole frame", {-10, -10, 210, 210}, false, {f}},
        {"a rectangle only touched", {350, 50, 360, 60}, false, {r}},
        {"started in a frame: among its children", {10, 10, 30, 30}, false, {nested}},
        {"deep over a group: its children", {490, -10, 610, 60}, true, {g1, g2}},
        {"deep over an empty group: the group", {690, -10, 760, 60}, true, {empty}},
        {"deep into a boolean: the boolean", {890, -10, 1010, 60}, true, {boolean}},
        {"not a number", {kNaN, 0, 1000, 1000}, false, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(marquee(c.rect, c.deep), c.want) << c.what;

    // Given ids first, in their order; with the toggle a hit already given leaves.
    const Rect both{290, -10, 610, 60};
    struct Toggle {
        const char* what;
        std::vector<NodeId> given;
        bool toggle;
        std::vector<NodeId> want;
    };
    const Toggle toggles[] = {
        {"union", {hole, r}, false, {hole, r, group}},
        {"symmetric difference", {hole, r}, true, {hole, group}},
        {"a given id listed twice is kept once", {r, r}, false, {r, group}},
        {"nothing given", {}, true, {r, group}},
    };
    for (const Toggle& t : toggles) EXPECT_EQ(marquee(both, false, t.given, t.toggle), t.want) << t.what;

    // With a focus frame only it and what lies inside it remain, the frame itself included.
    tab().focused_frame = f;
    EXPECT_EQ(marquee({-1000, -1000, 2000, 2000}, true), (std::vector<NodeId>{n}));
    edit(nested).visible = false;
    EXPECT_EQ(marquee({-1000, -1000, 2000, 2000}, true), (std::vector<NodeId>{f}));
}

// The marquee keeps the children's boxes of one document version: after every kind of edit the
// answer equals a plain walk over the children's world boxes.
TEST_F(PickFixture, MarqueeAnswersStayRightAcrossEdits) {
    auto reference = [&](NodeId parent, const Rect& m, bool enclosed) {
        std::vector<NodeId> out;
        for (NodeId c : doc_node(doc(), parent)->children) {
            const Node& k = node(c);
            if (!k.visible || k.locked) continue;
            const Rect b = Rect::from_points({0, 0}, {k.width, k.height}).transformed(doc_node_world_transform(doc(), c));
            if (!(m.x1 >= b.x0 && b.x1 >= m.x0 && m.y1 >= b.y0 && b.y1 >= m.y0)) continue;
            const bool container = doc_kind_is_frame_like(k.kind) || k.is<SectionKind>();
            if (enclosed && container && !(m.x0 <= b.x0 && b.x1 < m.x1 && m.y0 <= b.y0 && b.y1 < m.y1)) continue;
            out.push_back(c);
        }
        return out;
    };
    const Rect rects[] = {{-10, -10, 1100, 300}, {250, -5, 320, 20}, {-10, -10, 100, 100}, {290, 40, 900, 41}};
    auto check = [&](const char* after) {
        for (const Rect& m : rects) {
            EXPECT_EQ(tool_marquee_select(e, e.active_tab(), m, MarqueeScope{}, false, {}, false).value(), reference(page, m, true))
                << after;
            EXPECT_EQ(tool_marquee_select(e, e.active_tab(), m, MarqueeScope{true, f}, false, {}, false).value(),
                      reference(f, m, false))
                << after << " inside the frame";
        }
    };
    check("at the start");
    edit(r).transform = test::turned(30, 300, 0);
    check("a turn");
    edit(r).width = 400;
    check("a new size");
    edit(group).visible = false;
    check("a hidden group");
    edit(boolean).locked = true;
    check("a locked boolean");
    edit(f).transform = test::turned(-10, 5, 5);
    check("the frame turned: its children move with it");
    const NodeId added = rect(310, 10, 5, 5);
    check("a new layer");
    run("edit.delete", test::args_of({{"ids", ids({added, r})}}));
    check("two layers deleted");
    run("edit.undo");
    check("undone");
    // Another document in a second tab: its own boxes.
    Document other = new_empty_document("Other");
    const NodeId far = test::add_rect(other, 5000, 5000, 10, 10);
    engine_add_tab(e, engine_tab_new(std::move(other), std::nullopt, *e.context().services()));
    engine_show_tab(e, 1);
    EXPECT_EQ(tool_marquee_select(e, e.active_tab(), {4990, 4990, 5020, 5020}, MarqueeScope{}, false, {}, false).value(),
              std::vector<NodeId>{far});
    engine_show_tab(e, 0);
    check("back in the first tab");
}

// The id set against a reference set: ids inside the bitmap's range, outside it, at the ends of
// the id space, with and without a range hint.
TEST(PickIdSet, AgreesWithAReferenceSet) {
    const NodeId top = ~NodeId{0};
    const std::vector<NodeId> dense{100, 101, 102, 163, 164, 227, 5000};
    const std::vector<NodeId> strays{0, 1, 99, 5001, 1u << 30, top, top - 1, 100, 5000, 0, top};
    for (bool hinted : {true, false}) {
        PickIdSet set = hinted ? PickIdSet(dense.size(), dense) : PickIdSet(2);
        std::set<NodeId> ref;
        for (const auto* list : {&dense, &strays, &dense})
            for (NodeId id : *list) {
                EXPECT_EQ(set.insert(id), ref.insert(id).second) << id << (hinted ? " hinted" : "");
                for (NodeId probe : {id, id + 1, id - 1, NodeId{42}})
                    EXPECT_EQ(set.contains(probe), ref.contains(probe)) << probe << (hinted ? " hinted" : "");
            }
    }
}

TEST(PickNoDocument, EveryQueryNeedsATab) {
    Engine e;
    EXPECT_EQ(tool_marquee_scope(e.active_tab(), 0, 0).error().kind, CmdError::Kind::NoDocument);
    EXPECT_EQ(tool_marquee_select(e, e.active_tab(), {0, 0, 1, 1}, {}, false, {}, false).error().kind, CmdError::Kind::NoDocument);
    const Document doc = new_empty_document("d");
    EXPECT_EQ(tool_pick_layer_at(e, e.active_tab(), doc, doc.pages.front(), 0, 0, 1), std::nullopt);
}

TEST_F(PickFixture, WidgetTargetsAndClicks) {
    Document& d = doc_mut(tab());
    const NodeId widget = add_node(d, FrameKind{}, "W", 0, 300, 100, 100);
    const NodeId button = add_node(d, RectangleKind{}, "button", 10, 10, 30, 30, widget);
    const NodeId label = add_node(d, RectangleKind{}, "label", 50, 10, 30, 30, widget);
    doc_node_mut_opt(d, widget)->plugin_data_mut()["zelto.widget"] = "{}";
    doc_node_mut_opt(d, button)->plugin_data_mut()[kWidgetTargetKey] = "press";
    const NodeId cover = add_node(d, RectangleKind{}, "cover", 0, 0, 30, 30, widget);
    doc_node_mut_opt(d, cover)->plugin_data_mut()[kWidgetTargetKey] = "cover";

    const std::vector<NodeId> all = doc_subtree_ids(doc(), widget);
    struct Case {
        const char* what;
        Point p;
        std::optional<std::string> want;
    };
    const Case cases[] = {
        {"on the button", {35, 335}, "press"},
        {"where two overlap the last listed wins", {20, 320}, "cover"},
        {"on a layer without a target", {60, 320}, std::nullopt},
        {"not a number", {kNaN, 320}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(engine_widget_target_at(doc(), all, c.p), c.want) << c.what;
    EXPECT_EQ(engine_widget_target_at(doc(), std::vector<NodeId>{label}, {35, 335}), std::nullopt) << "not listed";
    // Left and top edges belong to a target, right and bottom ones don't; a hidden layer never wins.
    EXPECT_EQ(engine_widget_target_at(doc(), all, {10, 335}), "press");
    EXPECT_EQ(engine_widget_target_at(doc(), all, {40, 335}), std::nullopt);
    EXPECT_EQ(engine_widget_target_at(doc(), all, {35, 340}), std::nullopt);
    doc_node_mut_opt(d, cover)->visible = false;
    EXPECT_EQ(engine_widget_target_at(doc(), all, {20, 320}), "press");
    doc_node_mut_opt(d, cover)->visible = true;
    // From any layer of the widget its root answers for the whole subtree; outside widgets, none.
    const NodeId outside = add_node(d, RectangleKind{}, "outside", 500, 300, 100, 100);
    EXPECT_EQ(tool_widget_target_at(doc(), {35, 335}, label), (WidgetTarget{widget, "press"}));
    EXPECT_EQ(tool_widget_target_at(doc(), {35, 335}, widget), (WidgetTarget{widget, "press"}));
    EXPECT_EQ(tool_widget_target_at(doc(), {60, 320}, label), std::nullopt);
    EXPECT_EQ(tool_widget_target_at(doc(), {35, 335}, outside), std::nullopt);

    // A click without a target runs nothing; one on a target calls the plugin back, and a failure
    // of that call is the notice while the click itself succeeds.
    e.take_notice();
    tool_widget_click_at(e, tab(), 60, 320, 1);
    EXPECT_FALSE(e.notice());
    tool_widget_click_at(e, tab(), 35, 335, 1);
    ASSERT_TRUE(e.notice());
    EXPECT_NE(e.notice()->find("widget.click"), std::string::npos) << *e.notice();
    e.take_notice();
    tool_widget_click_at(e, tab(), kNaN, 335, 1);
    EXPECT_FALSE(e.notice());
}

}  // namespace
}  // namespace zelto
