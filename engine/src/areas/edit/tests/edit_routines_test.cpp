/*
 * Calls helper routines directly, for the most part without an engine: reading width points from
 * JSON, running a batch of commands, describing layers, searching comments and writing CSS
 * shadows. The tests share no state; each builds its own small input.
 */
#include "shared/batch_routines.hpp"
#include "areas/dev/dev_routines.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/routines/layer_entries.hpp"
#include "areas/proto/proto_routines.hpp"
#include "shared/props/width_points.hpp"

#include <gtest/gtest.h>

#include "zelto/document/tree_edit.hpp"

namespace zelto {
namespace {

TEST(EditRoutines, WidthPoints) {
    struct Case {
        Json v;
        std::optional<WidthPoint> want;
    };
    // Scale is the mean of the two sides and bias is (right - left) / (right + left): 1 and 3 give
    // 2 and 0.5. A negative side counts as 0, and two zero sides give bias 0 instead of dividing
    // by zero. An unreadable `scale` fails without falling back to `width`. In an array, a third
    // item that is no number leaves the second as the whole width.
    for (const auto& [v, want] : std::vector<Case>{
             {Json{{"t", 0.5}, {"left", 1}, {"right", 3}}, WidthPoint{0.5, 2, 0.5}},
             {Json{{"t", 0}, {"left", -2}, {"right", 2}}, WidthPoint{0, 1, 1}},
             {Json{{"t", 1}, {"left", 0}, {"right", 0}}, WidthPoint{1, 0, 0}},
             {Json{{"t", 0.2}, {"width", 2}}, WidthPoint{0.2, 2, 0}},
             {Json{{"t", "0.2"}, {"scale", true}}, WidthPoint{0.2, 1, 0}},
             {Json{{"t", 0.2}, {"scale", "x"}, {"width", 2}}, std::nullopt},
             {Json{{"width", 2}}, std::nullopt},
             {Json::array({0.5}), std::nullopt},
             {Json::array({0.5, 2, 4}), WidthPoint{0.5, 3, 1.0 / 3}},
             {Json::array({0.5, 2, "x", 9}), WidthPoint{0.5, 2, 0}},
             {Json("0.5"), std::nullopt},
         }) {
        auto got = cmd_width_point(v);
        ASSERT_EQ(got.has_value(), want.has_value()) << v.dump();
        if (got) {
            EXPECT_DOUBLE_EQ(got->t, want->t) << v.dump();
            EXPECT_DOUBLE_EQ(got->scale, want->scale) << v.dump();
            EXPECT_DOUBLE_EQ(got->bias, want->bias) << v.dump();
        }
    }
}

TEST(EditRoutines, BatchStopsAtFirstError) {
    Engine e = engine_new_with_document(doc_new_document("t"));
    const TabId tab = e.tabs().at(0).id;
    // Both commands are unknown, so the name in the error shows which one stopped the batch.
    auto r = cmd_batch_step(e, tab, {{"no.such.command", Json::object()}, {"no.such.other", Json::object()}});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, CmdError::Kind::UnknownCommand);
    EXPECT_EQ(r.error().command, "no.such.command");
    // An empty batch succeeds with an empty result list.
    auto empty = cmd_batch_step(e, tab, {});
    EXPECT_TRUE(empty.has_value() && empty->empty());
}

TEST(EditRoutines, LayerEntriesAndComments) {
    Document doc = doc_new_document("t");
    (void)doc_insert_node(doc, doc_node_new(10, FrameKind{}, "Checkout", 10, 10), doc.pages.at(0));
    // The depth is taken from the caller, not worked out: the layer sits directly on the page and
    // still reports 2.
    auto entry = select_layer_entry(10, 2, doc);
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, (Json{{"id", 10u}, {"name", "Checkout"}, {"type", "FRAME"}, {"depth", 2u}}));
    EXPECT_FALSE(select_layer_entry(99, 0, doc));
    EXPECT_EQ(layer_type_name(BooleanOpKind{}), "BOOLEAN_OPERATION");

    Comment c;
    c.message = {"Ann", "Looks good", 0, 0, {}};
    c.replies.push_back({"Bob Smith", "ok", 0, 0, {}});
    // The search gets the comment's frame from a function passed in. These two stand for a comment
    // without a frame and one on layer 10.
    auto no_frame = [](const Document&, const Comment&) { return std::optional<NodeId>(); };
    auto frame10 = [](const Document&, const Comment&) { return std::optional<NodeId>(10); };
    EXPECT_TRUE(proto_comment_matches_text(c, "", doc, no_frame));
    EXPECT_TRUE(proto_comment_matches_text(c, "good", doc, no_frame));
    // Matching ignores case and covers the authors of replies; the frame's name counts just when
    // the function finds a frame.
    EXPECT_TRUE(proto_comment_matches_text(c, "smith", doc, no_frame));
    EXPECT_FALSE(proto_comment_matches_text(c, "checkout", doc, no_frame));
    EXPECT_TRUE(proto_comment_matches_text(c, "checkout", doc, frame10));
}

TEST(EditRoutines, CssShadows) {
    DropShadow d;
    d.offset = {2, 4.5};
    d.radius = 8.256;
    d.spread = 0;
    d.color = Color{0, 0, 0, 1};
    auto css = dev_css_shadow(Effect{d, true});
    ASSERT_TRUE(css);
    // Compares the first 20 characters, up to the end of the lengths, and leaves the colour out.
    // 8.256 is rounded to two decimals.
    EXPECT_EQ(css->substr(0, 20), "2px 4.5px 8.26px 0px");
    InnerShadow i;
    // Copies the shared `Shadow` part, so the two results differ by the leading "inset ".
    static_cast<Shadow&>(i) = d;
    EXPECT_EQ(dev_css_shadow(Effect{i, true})->substr(0, 26), "inset 2px 4.5px 8.26px 0px");
    EXPECT_FALSE(dev_css_shadow(Effect{LayerBlur{}, true}));
    EXPECT_EQ(dev_code_number(INFINITY), "0");
    // -0.001 rounds to zero and must lose its sign, or the CSS would contain "-0".
    EXPECT_EQ(dev_code_number(-0.001), "0");
}

}  // namespace
}  // namespace zelto
