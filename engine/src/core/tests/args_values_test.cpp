/*
 * Checks how arguments choose the layers a command acts on, and how JSON becomes colours and
 * paints. cmd_arg_target_ids answers a plain list, from `ids` first, then `id`, then the tab's
 * selection, and an unreadable value gives an empty one. cmd_target_ids answers an error where
 * there is nothing to act on, and also drops repeats and refuses ids the document lacks.
 */
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

using test::add_rect;
using test::args_of;

TEST(ArgsTargets, IdsThenIdThenSelection) {
    Document doc = new_empty_document("d");
    NodeId a = add_rect(doc, 0, 0, 1, 1);
    NodeId b = add_rect(doc, 0, 0, 1, 1);
    Engine e = engine_new_with_document(std::move(doc));
    engine_set_selection(e, {b});
    using V = std::vector<std::uint64_t>;
    EXPECT_EQ(cmd_arg_target_ids(e.active_tab(), args_of({{"ids", Json::array({a, "3"})}})), (V{a, 3}));
    EXPECT_EQ(cmd_arg_target_ids(e.active_tab(), args_of({{"ids", Json::array({a, "7:3"})}})), V{});
    // A list with an item that is no id, an `ids` that is no list or an `id` that is no id names no
    // layers: not the selection, and not the readable part of the list.
    EXPECT_EQ(cmd_arg_target_ids(e.active_tab(), args_of({{"ids", Json::array({a, "x", -1})}})), V{});
    // The malformed `ids` still wins: the readable `id` beside it is not used instead.
    EXPECT_EQ(cmd_arg_target_ids(e.active_tab(), args_of({{"ids", a}, {"id", "2"}})), V{});
    EXPECT_EQ(cmd_arg_target_ids(e.active_tab(), args_of({{"id", "bad"}})), V{});
    EXPECT_EQ(cmd_target_ids("c.t", e.active_tab(), args_of({{"ids", a}})).error(),
              CmdError::invalid_params("c.t", "`ids` must be an array of node ids"));
    EXPECT_EQ(cmd_arg_target_ids(e.active_tab(), Json::object()), (V{b}));

    // An empty list counts as given, so the selected b is not used.
    auto empty = cmd_target_ids("c.t", e.active_tab(), args_of({{"ids", Json::array()}}));
    EXPECT_EQ(empty.error(), CmdError::unavailable("c.t", "nothing is selected (pass `ids`)"));
    // Both 99 and 98 are unknown; the first in list order is reported.
    EXPECT_EQ(cmd_target_ids("c.t", e.active_tab(), args_of({{"ids", Json::array({a, 99, 98})}})).error(), CmdError::no_such_node(99));
    // A repeat is dropped, the first mention keeping its place.
    EXPECT_EQ(cmd_target_ids("c.t", e.active_tab(), args_of({{"ids", Json::array({b, a, b, std::to_string(a)})}})).value(), (V{b, a}));

    Engine none;
    EXPECT_EQ(cmd_target_ids("c.t", none.active_tab(), Json::object()).error().kind, CmdError::Kind::Unavailable);
    // With no document to look in, the id comes back without a check that it exists.
    EXPECT_EQ(cmd_target_ids("c.t", none.active_tab(), args_of({{"id", 5}})).value(), (V{5}));
}

TEST(ArgsColours, FormsAndClamping) {
    // Channels run from 0 to 1 and 255 is clamped, not divided: 2 below likewise gives 1.
    EXPECT_EQ(cmd_json_color(Json::array({255, 0, 0})), (Color{1, 0, 0, 1}));
    EXPECT_EQ(cmd_json_color(Json::array({0.5, 0.5})), std::nullopt);
    // The text is skipped and later numbers move up: 0.25 becomes green, 0 becomes blue, and alpha
    // falls back to 1.
    EXPECT_EQ(cmd_json_color(Json::array({0.5, "x", 0.25, 0})), (Color{0.5f, 0.25f, 0, 1}));
    EXPECT_EQ(cmd_json_color(Json::array({0, 0, 0, 0.5})), (Color{0, 0, 0, 0.5f}));
    // 1e300 is beyond a float's range and reads as 0, while 2 clamps to 1.
    EXPECT_EQ(cmd_json_color(Json::array({-1, 2, 1e300, 1})), (Color{0, 1, 0, 1}));
    EXPECT_EQ(cmd_json_color(args_of({{"r", 1}, {"g", 0}, {"b", 0}})), (Color{1, 0, 0, 1}));
    EXPECT_EQ(cmd_json_color(Json("#ff0000")), (Color{1, 0, 0, 1}));
    EXPECT_EQ(cmd_json_color(Json("nope")), std::nullopt);
    EXPECT_EQ(cmd_json_color(Json(3)), std::nullopt);
}

TEST(ArgsColours, PaintsFromColours) {
    auto p = cmd_json_paint(Json::array({1, 0, 0, 0.5}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->opacity, 0.5f);
    // The alpha of 0.5 moved into the paint's opacity, so the colour keeps alpha 1 and the
    // transparency is not applied twice.
    EXPECT_EQ(std::get<SolidPaint>(p->kind).color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(p->visible);
    EXPECT_EQ(p->blend, BlendMode::normal);
    EXPECT_EQ(cmd_json_paints(Json::array())->size(), 0u);
    // One unreadable item refuses the whole list, whereas an empty list is a valid result.
    EXPECT_EQ(cmd_json_paints(Json::array({"#000", "nope"})), std::nullopt);
    EXPECT_EQ(cmd_json_paints(Json("#fff"))->size(), 1u);
    // A paint object by its type; its opacity is clamped.
    auto obj = cmd_json_paint(args_of({{"type", "solid"}, {"color", "#00ff00"}, {"opacity", 2.0}}));
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->opacity, 1.0f);
    EXPECT_EQ(cmd_json_paint(args_of({{"type", "nonsense"}})), std::nullopt);
}

}  // namespace
}  // namespace zelto
