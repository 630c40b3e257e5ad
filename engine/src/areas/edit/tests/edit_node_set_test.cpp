/*
 * Runs `node.set` and `node.get` through the engine on a small page of rectangles and one frame.
 * The `node.set` tests follow how targets and properties are picked from the arguments, that a
 * failure changes no target, and which point a rotation turns about. The rotation tests depend on
 * state in the tab, where a custom origin is stored with the layers it was set for. The last test
 * checks the shape of the description that `node.get` returns.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>

#include "engine_test_support.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

using test::add_rect;
using test::args_of;

// The five rectangles lie on the page, 40 by 20 each and 100 apart, so r[1] starts at x = 100 and
// r[3] at x = 300. `inner` is placed inside `frame` and its position is relative to it: (10, 10)
// there is (510, 510) on the page.
struct NodeSetFixture : test::EngineFixture {
    NodeId frame = 0, inner = 0, r[5] = {0, 0, 0, 0, 0};
    void SetUp() override {
        Document doc = new_empty_document("Doc");
        frame = *doc_create_node(doc, doc.pages.front(), FrameKind{}, "F", 500, 500, 100, 100);
        inner = add_rect(doc, 10, 10, 20, 20, frame);
        for (int i = 0; i < 5; ++i) r[i] = add_rect(doc, 100.0 * i, 0, 40, 20);
        open(std::move(doc));
    }
};

TEST_F(NodeSetFixture, PropsObjectAndTargets) {
    // With a layer selected there is a target, so the first error can only be about the
    // properties. Naming targets through `ids` doesn't count as giving a property either.
    engine_set_selection(e, {r[0]});
    EXPECT_EQ(fail("node.set", args_of({{"props", Json::object()}})),
              "invalid parameters for `node.set`: no properties given");
    EXPECT_EQ(fail("node.set", args_of({{"ids", ids({r[0]})}})),
              "invalid parameters for `node.set`: no properties given");
    engine_set_selection(e, {});
    EXPECT_EQ(fail("node.set", args_of({{"opacity", 0.5}})),
              "command `node.set` is not available right now: nothing is selected (pass `ids`)");
    // The id is wider than 32 bits: 5 * 2^32 + 7 = 21474836487. The message must show it whole,
    // since an id cut to 32 bits would become 7 and could refer to another layer.
    EXPECT_EQ(fail("node.set", args_of({{"id", 0x500000007ull}, {"opacity", 0.5}})), "no such node 21474836487");

    // Beside `props` a property is no argument, and is refused rather than dropped.
    EXPECT_EQ(fail("node.set", args_of({{"id", r[0]}, {"props", args_of({{"opacity", 0.3}})}, {"name", "N"}})),
              "invalid parameters for `node.set`: unknown key `name`");
    ASSERT_TRUE(engine_execute(e, "node.set", args_of({{"id", r[0]}, {"props", args_of({{"opacity", 0.3}})}})));
    EXPECT_FLOAT_EQ(node(r[0]).opacity, 0.3f);
    EXPECT_EQ(node(r[0]).name, "Rectangle");
    EXPECT_EQ(tab().undo.back().label, "Set properties");
    ASSERT_TRUE(engine_execute(e, "node.set", args_of({{"id", r[0]}, {"opacity", 0.4}, {"name", "N"}})));
    EXPECT_FLOAT_EQ(node(r[0]).opacity, 0.4f);
    EXPECT_EQ(node(r[0]).name, "N");

    // Only an object makes `props` the container for properties. As the number 5 it is read as a
    // property name like `opacity` beside it, and ends up in the list of unknown ones.
    auto msg = fail("node.set", args_of({{"id", r[0]}, {"props", 5}, {"opacity", 1}}));
    EXPECT_EQ(msg, fmt::format("invalid parameters for `node.set`: unknown properties: props (known: {})", kNodeSetHelp));
}

TEST_F(NodeSetFixture, AFailingTargetLeavesEveryLayerAsItWas) {
    // The applier writes the known keys before it refuses the unknown one: nothing of that stays.
    const DocPtr before = tab().document;
    // Several targets of two kinds are named, so the check covers layers handled before and after
    // the frame. Comparing the document pointer shows that the tab has its old version back, not a
    // copy with the names reset.
    auto res = engine_execute(e, "node.set", args_of({{"ids", ids({r[0], r[1], frame, r[3], r[4]})}, {"name", "X"},
                                              {"unknownKey", 1}}));
    ASSERT_FALSE(res);
    EXPECT_EQ(tab().document, before);
    for (NodeId id : {r[0], r[1], frame, r[3], r[4]}) EXPECT_NE(node(id).name, "X");
}

TEST_F(NodeSetFixture, RotationTurnsAboutTheCustomOrigin) {
    engine_set_selection(e, {r[1], r[2], frame, inner});
    // The origin lies at page (150, 50), given in the first selected layer's local coordinates.
    const Affine w = doc_node_world_transform(doc(), r[1]);
    tab().rotation_origin.custom = w.inverse()->apply({150, 50});
    // The origin is stored together with the layers it belongs to, in selection order. The
    // rotation below passes no `ids`, so its targets are these same layers in the same order and
    // the origin applies.
    tab().rotation_origin.ids = tab().selection;
    const Point origin{150, 50};
    auto local_of = [&](NodeId id) { return doc_node_world_transform(doc(), id).inverse()->apply(origin); };
    // These are taken before the rotation and name the same page point in each layer's own
    // coordinates: (50, 50) for r[1], (-50, 50) for r[2] and (-350, -450) for the frame. If a
    // layer turns about the origin, its local point still maps to (150, 50) afterwards.
    const Point l1 = local_of(r[1]), l2 = local_of(r[2]), lf = local_of(frame);
    const Point inner_local_centre = local_of(inner);

    ASSERT_TRUE(engine_execute(e, "node.set", args_of({{"rotation", 90}})));
    for (auto [id, l] : {std::pair{r[1], l1}, std::pair{r[2], l2}, std::pair{frame, lf}}) {
        const Point p = doc_node_world_transform(doc(), id).apply(l);
        EXPECT_NEAR(p.x, origin.x, 1e-9) << id;
        EXPECT_NEAR(p.y, origin.y, 1e-9) << id;
    }
    // A layer whose parent is also a target gets no correction of its own: it turns with its
    // parent and about its own centre inside it.
    const Point p = doc_node_world_transform(doc(), inner).apply(inner_local_centre);
    // Had `inner` merely been carried along by the frame, this point would still land on (150,
    // 50). It must have moved away, because `inner` also turns about its own centre.
    EXPECT_GT(std::hypot(p.x - origin.x, p.y - origin.y), 1.0);

    // Targets in another order than the selection: each turns about its own centre.
    const Point centre_before = doc_node_world_transform(doc(), r[3]).apply({20, 10});
    engine_set_selection(e, {r[3], r[4]});
    tab().rotation_origin.custom = Point{0, 0};
    tab().rotation_origin.ids = tab().selection;
    ASSERT_TRUE(engine_execute(e, "node.set", args_of({{"ids", ids({r[4], r[3]})}, {"rotation", 45}})));
    const Point centre_after = doc_node_world_transform(doc(), r[3]).apply({20, 10});
    EXPECT_NEAR(centre_after.x, centre_before.x, 1e-9);
    EXPECT_NEAR(centre_after.y, centre_before.y, 1e-9);
}

TEST_F(NodeSetFixture, GetDescribesALayerAndItsChildren) {
    // The frame now has two children: `inner`, a rectangle without children, and `sub`, a frame
    // holding one rectangle. That gives both kinds of child entry in one answer.
    Document& doc = doc_mut(tab());
    const NodeId sub = *doc_create_node(doc, frame, FrameKind{}, "Sub", 40, 40, 20, 20);
    add_rect(doc, 1, 1, 2, 2, sub);
    auto got = engine_execute(e, "node.get", args_of({{"id", frame}}));
    ASSERT_TRUE(got);
    EXPECT_EQ((*got)["id"], Json(static_cast<std::uint64_t>(frame)));
    EXPECT_EQ((*got)["type"], "FRAME");
    // The description goes one level down. A child that is a container reports how many children
    // it has but doesn't list them, and a rectangle has neither key.
    ASSERT_EQ((*got)["children"].size(), 2u);
    EXPECT_FALSE((*got)["children"][0].contains("childCount"));
    EXPECT_EQ((*got)["children"][1]["childCount"], Json(1u));
    EXPECT_FALSE((*got)["children"][1].contains("children"));
    // The id may also be given as decimal text.
    auto rect = engine_execute(e, "node.get", args_of({{"id", std::to_string(r[0])}}));
    ASSERT_TRUE(rect);
    EXPECT_EQ((*rect)["name"], "Rectangle");
    EXPECT_FALSE(rect->contains("children"));
    EXPECT_FALSE(rect->contains("childCount"));
    // An id that matches no layer gives null as a successful result, whereas `node.set` fails with
    // "no such node". A missing id is still an error.
    EXPECT_EQ(engine_execute(e, "node.get", args_of({{"id", 987654321}})), Json(nullptr));
    EXPECT_EQ(fail("node.get", Json::object()), "invalid parameters for `node.get`: `id` must be a node id");
}

}  // namespace
}  // namespace zelto
