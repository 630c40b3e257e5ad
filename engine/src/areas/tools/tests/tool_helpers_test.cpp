// The canvas tools' small questions: kept children, the insertion line, guide arguments, boxes in
// the snap frame and ruler guides as snap targets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "engine_test_support.hpp"
#include "areas/tools/tool_helpers.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;

// A group, a boolean and an instance keep their children, and so does a plain frame once it sits
// inside an instance: "IF" and "F" are the same kind, yet the answers differ because of the
// parent. A main component answers false like an ordinary frame, and an id that names no node
// gives false rather than an error.
TEST(ToolHelpers, ParentsThatKeepTheirChildren) {
    Document doc = new_empty_document("k");
    const NodeId group = add_node(doc, GroupKind{}, "G", 0, 0, 10, 10);
    const NodeId boolean = add_node(doc, BooleanOpKind{}, "B", 0, 0, 10, 10);
    const NodeId frame = add_node(doc, FrameKind{}, "F", 0, 0, 10, 10);
    const NodeId main = add_node(doc, ComponentKind{}, "C", 0, 0, 10, 10);
    const NodeId inst = add_node(doc, InstanceKind{main, {}}, "I", 50, 0, 10, 10);
    const NodeId in_inst = add_node(doc, FrameKind{}, "IF", 0, 0, 5, 5, inst);
    const NodeId rect = add_rect(doc, 0, 0, 5, 5);
    struct Case {
        NodeId id;
        bool want;
    };
    for (const Case& c : std::vector<Case>{{group, true}, {boolean, true}, {inst, true}, {in_inst, true},
                                           {frame, false}, {main, false}, {rect, false}, {NodeId{999999}, false}})
        EXPECT_EQ(tool_keeps_children(doc, c.id), c.want) << c.id;
}

// The line stands before the joint box of the nodes, at half the gap, held between 3 and 24. From
// the left edge 100, gap 4 gives 2, raised to 3, so x is 97; gap 10 gives 95; gap 100 would give
// 50 but stops at 76. A negative or NaN gap also ends at 3. With `vertical` set the line lies
// above instead: both boxes join to 100..140 by 40..80, and gap 20 puts it at y 30, as wide as the
// joint box.
TEST(ToolHelpers, InsertionLine) {
    Document doc = new_empty_document("i");
    const NodeId a = add_rect(doc, 100, 50, 20, 30);
    const NodeId b = add_rect(doc, 130, 40, 10, 10);
    Engine e = engine_new_with_document(std::move(doc));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<NodeId> ids;
        bool vertical;
        double gap;
        std::optional<LineSeg> want;
    };
    for (const Case& c : std::vector<Case>{
             {{a}, false, 0, LineSeg{{97, 50}, {97, 80}}},
             {{a}, false, 4, LineSeg{{97, 50}, {97, 80}}},
             {{a}, false, 10, LineSeg{{95, 50}, {95, 80}}},
             {{a}, false, 100, LineSeg{{76, 50}, {76, 80}}},
             {{a}, false, nan, LineSeg{{97, 50}, {97, 80}}},
             {{a}, false, -50, LineSeg{{97, 50}, {97, 80}}},
             {{a, b}, true, 20, LineSeg{{100, 30}, {140, 30}}},
             {{NodeId{999999}, b}, true, 0, LineSeg{{130, 37}, {140, 37}}},  // only the second has a box
             {{NodeId{999999}}, true, 0, std::nullopt},
             {{}, true, 0, std::nullopt},
         }) {
        // An unknown id adds no box, and when no box is left, as with an empty list, there is no
        // line.
        const auto got = tool_insert_line(e.active_tab(), c.ids, c.vertical, c.gap);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.gap;
        if (got) {
            EXPECT_EQ(got->p0, c.want->p0) << c.gap;
            EXPECT_EQ(got->p1, c.want->p1) << c.gap;
        }
    }
    // A null tab gives no line, even for an id that has a box in the document above.
    EXPECT_EQ(tool_insert_line(nullptr, {a}, false, 0), std::nullopt);
}

// Two equal ids leave the arguments as they are; when they differ, the first is written in as
// `frame`. A `frame` already present is replaced, so 1 becomes 42 while the index stays 2.
TEST(ToolHelpers, GuideCommandArguments) {
    EXPECT_EQ(tool_guide_args_frame(5, 5, json_parse(R"({"index": 0})")), json_parse(R"({"index": 0})"));
    EXPECT_EQ(tool_guide_args_frame(42, 5, json_parse(R"({"index": 0})")), json_parse(R"({"frame": 42, "index": 0})"));
    EXPECT_EQ(tool_guide_args_frame(42, 5, json_parse(R"({"frame": 1, "index": 2})")),
              json_parse(R"({"frame": 42, "index": 2})"));
}

// The node's box is taken through its parents to the page and then through the given map. The
// inner rectangle lies at 10, 20 in a frame at 100, 100, so its page box is 110, 120 to 140, 160.
// The quarter turn sends (x, y) to (-y, x), which makes the x range -160..-120 and the y range
// 110..140; the corners have to be sorted again, as the turn reverses one axis.
TEST(ToolHelpers, BoxInTheSnapFrame) {
    Document doc = new_empty_document("b");
    const NodeId frame = add_node(doc, FrameKind{}, "F", 100, 100, 200, 200);
    const NodeId inner = add_rect(doc, 10, 20, 30, 40, frame);
    const NodeId flat = add_rect(doc, 5, 5, 0, 10);
    const Affine back = Affine::translate(-100, -100);
    struct Case {
        const char* what;
        Affine frame_map;
        NodeId id;
        std::optional<Rect> want;
    };
    for (const Case& c : std::vector<Case>{
             {"page frame", Affine{}, inner, Rect{110, 120, 140, 160}},
             {"into the frame", back, inner, Rect{10, 20, 40, 60}},
             {"turned a quarter", Affine{{0, 1, -1, 0, 0, 0}}, inner, Rect{-160, 110, -120, 140}},
             {"zero width is a box", Affine{}, flat, Rect{5, 5, 5, 15}},
             {"not finite", Affine{{std::numeric_limits<double>::infinity(), 0, 0, 1, 0, 0}}, inner, std::nullopt},
             {"missing", Affine{}, NodeId{999999}, std::nullopt},
         }) {
        const auto got = tool_node_box_in_frame(doc, c.frame_map, c.id);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
        if (got) test::expect_box(*got, *c.want, c.what);
    }
}

// A guide becomes a target on the axis it crosses, with its position mapped and its extent taken
// from the bounds. The quarter turn with offset 5, 7 maps (x, y) to (5 - y, 7 + x), so the guide
// at x 10 becomes a y target at 17 and the one at y 20 an x target at -15.
TEST(ToolHelpers, RulerGuidesAsSnapTargets) {
    Document doc = new_empty_document("g");
    const NodeId page = doc.pages.front();
    // A page holds its guides in its own kind, while the frame below takes them through
    // `set_guides`; both kinds of owner must yield targets.
    doc_node_mut_opt(doc, page)->as_mut<PageKind>()->guides = {Guide{true, 10}, Guide{false, 20}};
    const NodeId frame = add_node(doc, FrameKind{}, "F", 0, 0, 100, 100);
    doc_node_mut_opt(doc, frame)->set_guides({Guide{true, 10}, Guide{false, 20}});
    const NodeId bare = add_node(doc, FrameKind{}, "B", 0, 0, 100, 100);
    // Without bounds a target reaches this far both ways. With bounds 1, 2 to 3, 4 an x target
    // spans the y range 2..4, and a y target the x range 1..3.
    const double big = 10'000'000;
    const double nan = std::numeric_limits<double>::quiet_NaN();

    struct Target {
        double position, low, high;
    };
    struct Case {
        const char* what;
        NodeId owner;
        Affine map;
        std::optional<Rect> bounds;
        std::vector<Target> x, y;
    };
    // At 30 degrees no coefficient is near zero, so a turned guide is parallel to neither axis and
    // cannot be given as one position.
    const double c30 = std::cos(std::numbers::pi / 6), s30 = std::sin(std::numbers::pi / 6);
    for (const Case& c : std::vector<Case>{
             {"page, moved", page, Affine::translate(100, 50), std::nullopt, {{110, -big, big}}, {{70, -big, big}}},
             {"frame within bounds", frame, Affine{}, Rect{1, 2, 3, 4}, {{10, 2, 4}}, {{20, 1, 3}}},
             {"a quarter turn swaps the axes", frame, Affine{{0, 1, -1, 0, 5, 7}}, std::nullopt, {{-15, -big, big}},
              {{17, -big, big}}},
             {"30 degrees: no targets", frame, Affine{{c30, s30, -s30, c30, 0, 0}}, std::nullopt, {}, {}},
             {"tiny coefficients count as zero", frame, Affine{{1, 5e-8, -5e-8, 1, 0, 0}}, std::nullopt,
              {{10, -big, big}}, {{20, -big, big}}},
             {"positions that are no number are dropped", frame, Affine{{1, 0, 0, 1, nan, 0}}, std::nullopt, {},
              {{20, -big, big}}},
             {"no guides", bare, Affine{}, std::nullopt, {}, {}},
             {"missing owner", NodeId{999999}, Affine{}, std::nullopt, {}, {}},
         }) {
        SnapContext ctx;
        ctx.x_targets.push_back({-1, 0, 0});  // appended after what is there
        tool_guide_snap_targets(doc, c.owner, c.map, c.bounds, ctx);
        // The sizes are asserted before the loops index into the lists; the extra one on x is the
        // entry put there beforehand, which also shifts the x index by one.
        ASSERT_EQ(ctx.x_targets.size(), c.x.size() + 1) << c.what;
        ASSERT_EQ(ctx.y_targets.size(), c.y.size()) << c.what;
        EXPECT_EQ(ctx.x_targets[0].position, -1) << c.what;
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_NEAR(ctx.x_targets[i + 1].position, c.x[i].position, 1e-9) << c.what;
            EXPECT_EQ(ctx.x_targets[i + 1].low, c.x[i].low) << c.what;
            EXPECT_EQ(ctx.x_targets[i + 1].high, c.x[i].high) << c.what;
        }
        for (std::size_t i = 0; i < c.y.size(); ++i) {
            EXPECT_NEAR(ctx.y_targets[i].position, c.y[i].position, 1e-9) << c.what;
            EXPECT_EQ(ctx.y_targets[i].low, c.y[i].low) << c.what;
            EXPECT_EQ(ctx.y_targets[i].high, c.y[i].high) << c.what;
        }
    }
}

}  // namespace
}  // namespace zelto
