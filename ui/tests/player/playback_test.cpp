/*
 * Checks the parts of playback that need no window: scroll physics, paint blending, scrolling and
 * resizing applied to a document, layer order, matching of layers between frames, delay timers and
 * device geometry. Some tests call functions on plain numbers; others build a small tree in
 * PlaybackDoc and compare the positions, order or ids that come out. Scrolling returns a changed
 * copy of the document, while resizing, reordering fixed children and blending paints change what
 * they are given. NaN and infinity run through several of the tables and have to end in a fixed,
 * finite result.
 */
#include "zelto/ui/player/playback.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto::shell {
namespace {

// An input, not an expected value: NaN equals nothing, itself included, so a step result that
// contained one would fail its comparison.
constexpr double kPlaybackNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each row has to come back settled with velocity 0, so a caller that steps until settled cannot
// loop on bad numbers.
TEST(PlaybackScroll, DegenerateInputsStopAtOnce) {
    const struct {
        const char* what;
        // m is the largest offset and k the friction. Overscroll is allowed in the call, yet the
        // offset is still clamped to 0..m when the step cannot be computed: 120 with a maximum of
        // 100 and a NaN dt ends at 100. An infinite maximum counts as no range and gives 0, as
        // does a NaN offset.
        double offset, velocity, m, dt, k;
        ScrollStep want;
    } cases[] = {
        {"friction 0", 50, 900, 100, 0.016, 0, {50, 0, true}},
        {"maximum 0", 50, 900, 0, 0.016, 4, {0, 0, true}},
        {"negative offset clamps", -20, 900, 100, 0.016, 0, {0, 0, true}},
        {"offset not a number", kPlaybackNaN, 10, 100, 0.016, 4, {0, 0, true}},
        {"maximum infinite", 50, 10, kInf, 0.016, 4, {0, 0, true}},
        {"velocity infinite", 50, kInf, 100, 0.016, 4, {50, 0, true}},
        {"dt not a number", 120, 10, 100, kPlaybackNaN, 4, {100, 0, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(present_scroll_step(c.offset, c.velocity, c.m, c.dt, c.k, true), c.want) << c.what;
}

TEST(PlaybackScroll, FlingStopsAtTheEdgeOrSpringsBack) {
    // Without overscroll: exactly at the edge, at rest.
    ScrollStep s{90, 3000, false};
    // One frame of 1/60 s at speed 3000 covers up to 50, past the 10 that are left, so the offset
    // is cut to 100 and the velocity dropped. Each result is fed into the next step until it is
    // settled.
    for (int i = 0; i < 10 && !s.settled; ++i) s = present_scroll_step(s.offset, s.velocity, 100, 1.0 / 60, 4, false);
    EXPECT_EQ(s, (ScrollStep{100, 0, true}));

    // With overscroll it passes the edge, then comes back and settles on it.
    s = {90, 3000, false};
    // The peak is recorded because the final offset alone could not tell a bounce from a hard
    // stop.
    double furthest = 0;
    int frames = 0;
    // 600 frames are ten seconds of play, so a spring that does not come to rest fails the test
    // instead of hanging it.
    for (; frames < 600 && !s.settled; ++frames) {
        s = present_scroll_step(s.offset, s.velocity, 100, 1.0 / 60, 4, true);
        furthest = std::max(furthest, s.offset);
    }
    EXPECT_GT(furthest, 100);
    EXPECT_TRUE(s.settled);
    // Compared exactly: settling has to put the offset on the edge itself and leave no small
    // remainder.
    EXPECT_EQ(s.offset, 100);
    EXPECT_EQ(s.velocity, 0);
    EXPECT_LT(frames, 600);

    // A slow drift inside the range stops where it is.
    EXPECT_EQ(present_scroll_step(40, 5, 100, 1.0 / 60, 4, true).settled, true);
    // A long frame is cut to one second and at most 64 sub-steps: still finite.
    const ScrollStep long_frame = present_scroll_step(50, 1e9, 100, 30, 4, true);
    // The check is for finite numbers and not for a certain offset, because a spring stepped too
    // coarsely can grow without bound.
    EXPECT_TRUE(std::isfinite(long_frame.offset) && std::isfinite(long_frame.velocity));
}

// An excess of x past either end shows as (1 - 1 / (0.55 * x / c + 1)) * c, with c the viewport.
// In the first row x equals c, so 0.355 of 300 shows, about 106. Past the other end the same
// amount is added to m, so 800 shows as about 606, and 250 lies in range and comes back as it is.
TEST(PlaybackScroll, RubberBandAndClamp) {
    const struct {
        double offset, m, c, want;
    } cases[] = {
        {-300, 500, 300, -(1 - 1 / 1.55) * 300},  // one viewport of overscroll shows 35.5 %
        {800, 500, 300, 500 + (1 - 1 / 1.55) * 300},
        {250, 500, 300, 250},
        {-50, 0, 300, 0},  // nothing to scroll: clamped
        {-50, 500, 0, 0},  // no viewport: clamped
        {600, 500, kPlaybackNaN, 500},
        {kPlaybackNaN, 500, 300, 0},
        {10, kInf, 300, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(present_rubber_band(c.offset, c.m, c.c), c.want) << c.offset;
    // The fraction tends to 1, so the excess shown tends to the viewport, 300. At 1e12 it falls
    // short by about 1.6e-7, under the tolerance.
    EXPECT_NEAR(present_rubber_band(-1e12, 500, 300), -300, 1e-6);  // approaches, never passes

    // The first two arguments are the offsets in x and y, the last two their maxima. Each axis is
    // clamped by itself: -5 rises to 0 and 700 falls to 600. In the second call x has a bad offset
    // and y a bad maximum, and both give 0.
    EXPECT_EQ(present_clamp_scroll(-5, 700, 100, 600), (std::pair{0.0, 600.0}));
    EXPECT_EQ(present_clamp_scroll(kPlaybackNaN, 50, 100, kInf), (std::pair{0.0, 0.0}));
}

// Paints are paired by index and the result is written into the second list, which holds the
// target. Halfway from black to (1, 0.5, 0) is (0.5, 0.25, 0), and the opacity halfway from 0.2 to
// 1 is 0.6. Where one of a pair is a gradient, the target paint stays as it was.
TEST(PlaybackPaints, SolidPairsBlendOthersStay) {
    Paint gradient{Gradient{}, 1, true, BlendMode::normal};
    std::vector<Paint> a{doc_solid_paint({0, 0, 0, 1}), doc_solid_paint({1, 1, 1, 1}), gradient};
    a[0].opacity = 0.2f;
    std::vector<Paint> b{doc_solid_paint({1, 0.5f, 0, 1}), gradient, doc_solid_paint({0, 0, 1, 1})};
    b[0].opacity = 1;
    present_blend_paints(a, b, 0.5);
    EXPECT_EQ(std::get<SolidPaint>(b[0].kind).color, (Color{0.5f, 0.25f, 0, 1}));
    EXPECT_FLOAT_EQ(b[0].opacity, 0.6f);
    EXPECT_EQ(b[1], gradient);
    EXPECT_EQ(std::get<SolidPaint>(b[2].kind).color, (Color{0, 0, 1, 1}));
    // t beyond 1 is 1, and not a number is 0.
    std::vector<Paint> c{doc_solid_paint({1, 0, 0, 1})};
    // c is overwritten in place, so the second call starts from what the first left. That is still
    // red, as t = 7 gives the target whole; t = 0 then gives the black start.
    present_blend_paints({doc_solid_paint({0, 0, 0, 1})}, c, 7);
    EXPECT_EQ(std::get<SolidPaint>(c[0].kind).color, (Color{1, 0, 0, 1}));
    present_blend_paints({doc_solid_paint({0, 0, 0, 1})}, c, kPlaybackNaN);
    EXPECT_EQ(std::get<SolidPaint>(c[0].kind).color, (Color{0, 0, 0, 1}));
}

struct PlaybackDoc : ::testing::Test {
    Document doc = new_empty_document("Play");
    NodeId page = doc.pages.front();

    // The layer is created at 0, 0 and then placed by replacing its transform with a plain
    // translation, so x and y are relative to the parent. It throws on failure because a gtest
    // ASSERT cannot be used in a function that returns a value.
    NodeId add(NodeId parent, std::string name, double x, double y, double w, double h, NodeKind kind = RectangleKind{}) {
        auto id = doc_create_node(doc, parent, std::move(kind), std::move(name), 0, 0, w, h);
        if (!id) throw std::runtime_error(id.error().message());
        Node* n = *doc_node_mut(doc, *id);
        n->transform = Affine::translate(x, y);
        return *id;
    }
    Node& node(NodeId id) { return **doc_node_mut(doc, id); }
    // m[4] and m[5] are the translation of the affine matrix, that is the x and y given to add.
    std::pair<double, double> at(const Document& d, NodeId id) {
        const Node* n = doc_node(d, id);
        return {n->transform.m[4], n->transform.m[5]};
    }
};

TEST_F(PlaybackDoc, ScrollMovesChildrenByTheirPosition) {
    const NodeId frame = add(page, "Screen", 0, 0, 400, 800, FrameKind{});
    const NodeId body = add(frame, "Body", 0, 200, 400, 100);
    const NodeId header = add(frame, "Header", 0, 40, 400, 60);
    const NodeId bar = add(frame, "Bar", 0, 740, 400, 60);
    node(header).scroll_position = ScrollPosition::sticky;
    node(bar).scroll_position = ScrollPosition::fixed;
    // Ordinary children move up by the offset, 200 - 100 = 100. The sticky header does the same
    // until it meets the frame's top: 40 - 30 = 10, but 40 - 100 is held at 0. The fixed bar keeps
    // 740 in each row.
    const struct {
        double dy;
        double body_y, header_y;
    } cases[] = {
        {100, 100, 0},  // the sticky header stops at the frame's edge
        {30, 170, 10},
        {0, 200, 40},   // no offset: nothing moves
    };
    for (const auto& c : cases) {
        const Document out = present_apply_scroll(doc, {{frame, {0, c.dy}}});
        EXPECT_EQ(at(out, body), (std::pair{0.0, c.body_y})) << c.dy;
        EXPECT_EQ(at(out, header), (std::pair{0.0, c.header_y})) << c.dy;
        EXPECT_EQ(at(out, bar), (std::pair{0.0, 740.0})) << c.dy;
    }
    // The original is untouched; an offset that is no number moves nothing.
    EXPECT_EQ(at(doc, body), (std::pair{0.0, 200.0}));
    // Here x alone is NaN, yet the valid y of 10 is not applied either: the offset is taken whole
    // or not at all.
    EXPECT_EQ(at(present_apply_scroll(doc, {{frame, {kPlaybackNaN, 10}}}), body), (std::pair{0.0, 200.0}));
}

// The frame grows by 100 and 50. A child held to the right and bottom moves by the whole growth,
// 300 + 100 and 200 + 50, a centred one by half of it, 150 + 50 and 100 + 25, and default
// constraints keep the position.
TEST_F(PlaybackDoc, ResizeMovesConstrainedChildren) {
    const NodeId frame = add(page, "Screen", 0, 0, 400, 300, FrameKind{});
    const NodeId corner = add(frame, "Corner", 300, 200, 50, 50);
    const NodeId middle = add(frame, "Middle", 150, 100, 50, 50);
    const NodeId pinned = add(frame, "Pinned", 10, 10, 50, 50);
    const NodeId stretch = add(frame, "Stretch", 10, 10, 50, 50);
    node(corner).constraints = {HConstraint::right, VConstraint::bottom};
    node(middle).constraints = {HConstraint::center, VConstraint::center};
    node(stretch).constraints = {HConstraint::leftRight, VConstraint::scale};
    present_resize_frame(doc, frame, 500, 350);
    EXPECT_EQ(at(doc, corner), (std::pair{400.0, 250.0}));
    EXPECT_EQ(at(doc, middle), (std::pair{200.0, 125.0}));
    EXPECT_EQ(at(doc, pinned), (std::pair{10.0, 10.0}));
    // Stretched and scaled axes keep their position as well; a y scaled with the height would be
    // 10 * 350 / 300 = 11.67.
    EXPECT_EQ(at(doc, stretch), (std::pair{10.0, 10.0}));
    EXPECT_EQ(doc_node(doc, frame)->width, 500);
    EXPECT_EQ(doc_node(doc, frame)->height, 350);
    // A size that is no number changes nothing.
    present_resize_frame(doc, frame, kPlaybackNaN, 10);
    EXPECT_EQ(doc_node(doc, frame)->width, 500);
}

// Later children are drawn over earlier ones, so fixed layers moved to the end stay above the
// content that scrolls under them. The move is stable: a stays before c, and b before d.
TEST_F(PlaybackDoc, FixedChildrenDrawnLastInTheirOrder) {
    const NodeId frame = add(page, "Screen", 0, 0, 400, 300, FrameKind{});
    const NodeId a = add(frame, "A", 0, 0, 10, 10), b = add(frame, "B", 0, 0, 10, 10), c = add(frame, "C", 0, 0, 10, 10),
                 d = add(frame, "D", 0, 0, 10, 10);
    node(a).scroll_position = ScrollPosition::fixed;
    node(c).scroll_position = ScrollPosition::fixed;
    present_fixed_children_last(doc);
    EXPECT_EQ(doc_node(doc, frame)->children, (std::vector<NodeId>{b, d, a, c}));
}

// The result is the parent with its new child list, or nothing when the order already fits, so a
// caller can tell which parents need no change.
TEST_F(PlaybackDoc, FixedLayersLastGivesANewOrderOnlyWhenOneIsNeeded) {
    const NodeId frame = add(page, "Screen", 0, 0, 400, 300, FrameKind{});
    const NodeId a = add(frame, "A", 0, 0, 10, 10), b = add(frame, "B", 0, 0, 10, 10);
    const NodeId gone = 999999;
    node(a).scroll_position = ScrollPosition::fixed;
    // No node has the id in gone. It keeps its place before b and is not dropped, so the new list
    // holds the same ids as the old one.
    const auto moved = proto_fixed_layers_last(frame, {a, gone, b}, doc);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->first, frame);
    EXPECT_EQ(moved->second, (std::vector<NodeId>{gone, b, a})) << "a missing child counts as not fixed";
    EXPECT_EQ(proto_fixed_layers_last(frame, {b, a}, doc), std::nullopt) << "already fixed last";
    EXPECT_EQ(proto_fixed_layers_last(frame, {}, doc), std::nullopt);
}

TEST(PlaybackTimers, DueOnceTheirTimeIsReachedInInputOrder) {
    // Timer 4 lies a billionth of a second after the time asked for and has to wait, so there is
    // no tolerance. Timer 1, due at 5, stays ahead of timer 4 in the waiting half, which shows
    // that the halves are not sorted by time.
    const std::vector<PendingDelay> pending{{1, 0, 5.0}, {2, 0, 2.0}, {3, 1, 4.0}, {4, 0, 4.0 + 1e-9}};
    const auto [due, waiting] = proto_split_due_timers(pending, 4.0);
    EXPECT_EQ(due, (std::vector<PendingDelay>{{2, 0, 2.0}, {3, 1, 4.0}})) << "a timer due exactly now is due";
    EXPECT_EQ(waiting, (std::vector<PendingDelay>{{1, 0, 5.0}, {4, 0, 4.0 + 1e-9}}));
    EXPECT_TRUE(proto_split_due_timers({}, 0).first.empty());
}

// A layer is identified by the names on the way down from its frame, without the frame's own name,
// since "One" and "Two" differ. "Card/Title" occurs twice in each frame, and the first is paired
// with the first and the second with the second.
TEST_F(PlaybackDoc, MatchLayersByNamePathInOrder) {
    Document other = doc;
    const NodeId f1 = add(page, "One", 0, 0, 100, 100, FrameKind{});
    const NodeId card1 = add(f1, "Card", 0, 0, 10, 10, GroupKind{});
    const NodeId t1 = add(card1, "Title", 0, 0, 10, 10);
    const NodeId card2 = add(f1, "Card", 0, 0, 10, 10, GroupKind{});
    const NodeId t2 = add(card2, "Title", 0, 0, 10, 10);
    const NodeId lone = add(f1, "Lone", 0, 0, 10, 10);
    const NodeId f2 = add(page, "Two", 0, 0, 100, 100, FrameKind{});
    const NodeId card3 = add(f2, "Card", 0, 0, 10, 10, GroupKind{});
    const NodeId t3 = add(card3, "Title", 0, 0, 10, 10);
    const NodeId card4 = add(f2, "Card", 0, 0, 10, 10, GroupKind{});
    const NodeId t4 = add(card4, "Title", 0, 0, 10, 10);
    const NodeId extra = add(f2, "Title", 0, 0, 10, 10);  // "Title" alone is another path than "Card/Title"
    const auto pairs = present_match_layers(doc, f1, doc, f2);
    // Depth-first order decides the pairs; the lone and extra layers stay unmatched.
    std::set<std::pair<NodeId, NodeId>> got(pairs.begin(), pairs.end());
    // Compared as a set, so the order in which the pairs are returned is left open.
    const std::set<std::pair<NodeId, NodeId>> want{{card1, card3}, {t1, t3}, {card2, card4}, {t2, t4}};
    EXPECT_EQ(got, want);
    (void)lone, (void)extra, (void)other;
}

TEST_F(PlaybackDoc, NextDelayTriggerIsTheSoonestUnfired) {
    const NodeId frame = add(page, "Screen", 0, 0, 400, 300, FrameKind{});
    const NodeId a = add(frame, "A", 0, 0, 10, 10);
    const NodeId b = add(frame, "B", 0, 0, 10, 10);
    const auto delay = [](std::uint32_t ms) {
        Interaction i;
        i.trigger = TriggerAfterDelay{ms};
        return i;
    };
    // The index counts in the layer's whole interaction list, so a's delay is number 1, behind an
    // interaction that has no delay. Delays are given in milliseconds, while the clock and the
    // remaining time are in seconds.
    node(a).set_interactions({Interaction{}, delay(2000)});
    node(b).set_interactions({delay(500), delay(500)});
    PlaybackTiming timing;
    timing.start = 10;
    const auto expect_next = [&](double now, NodeId layer, std::size_t index, double remaining) {
        const auto next = present_next_delay_trigger(timing, doc, frame, now);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->layer, layer);
        EXPECT_EQ(next->index, index);
        EXPECT_NEAR(next->remaining, remaining, 1e-9);
    };
    // At 10.2 the frame has been up for 0.2 s, so b's delays have 0.5 - 0.2 = 0.3 left and a's has
    // 2 - 0.2 = 1.8.
    expect_next(10.2, b, 0, 0.3);
    // Fired ones are skipped; a tie keeps the first found.
    timing.fired.insert({b, 0});
    expect_next(10.2, b, 1, 0.3);
    timing.fired.insert({b, 1});
    // Entered later through the history: timed from then; overdue comes out negative.
    timing.history = {{frame, 20}};
    // The history entry takes over from timing.start: 2 - (23 - 20) = -1, where counting from 10
    // would give -11.
    expect_next(23, a, 1, -1);
    timing.fired.insert({a, 1});
    EXPECT_FALSE(present_next_delay_trigger(timing, doc, frame, 23));
}

// Insets depend on the device's name and the size of its screen. For the iPad 5 % of the width is
// 744 * 0.05 = 37.2. Turning the small screen swaps its 9 and 6. The rotated MacBook is measured
// by its 832, so 0.022 * 832 = 18.3 wins over the least value of 6. "iPa" is too short to be taken
// for an iPad and gets the same insets as the small upright screen.
TEST(PlaybackDevice, InsetsPerDevice) {
    const auto device = [](const char* name) { return std::optional(DevicePreset{name, {}, 0, 0, false}); };
    const struct {
        const char* what;
        std::optional<DevicePreset> device;
        float w, h;
        bool rotated;
        DeviceInsets want;
    } cases[] = {
        {"iPad mini upright", device("iPad mini"), 744, 1133, false, {40.2f, 37.2f, 37.2f}},
        {"Desktop", device("Desktop"), 1440, 900, false, {28.8f, 28.8f, 150}},
        {"small screen upright", device("Custom size"), 60, 120, false, {9, 6, 6}},
        {"small screen rotated", device("Custom size"), 120, 60, true, {6, 9, 9}},
        {"MacBook Air rotated uses the height", device("MacBook Air"), 1280, 832, true,
         {0.08f * 832 + 20.8f, 20.8f, std::max(0.022f * 832, 6.0f) + 20.8f}},
        {"no device: the defaults", std::nullopt, 100, 100, false, {1, 2, 3}},
        {"a name shorter than iPad", device("iPa"), 100, 100, false, {9, 6, 6}},
    };
    for (const auto& c : cases) {
        // {1, 2, 3} are the defaults handed in for the case of no device; a device with an unknown
        // name gets computed insets instead.
        const DeviceInsets got = ui_device_frame_insets(c.device, {1, 2, 3}, c.w, c.h, c.rotated);
        EXPECT_NEAR(got.side, c.want.side, 1e-3) << c.what;
        EXPECT_NEAR(got.top, c.want.top, 1e-3) << c.what;
        EXPECT_NEAR(got.bottom, c.want.bottom, 1e-3) << c.what;
    }
}

// Directions 0 to 3 are left, right, up and down. Other numbers take the way from the vector: the
// longer axis wins, so (1, -4) points up, and a tie goes to x, as (-3, 3) shows. The zero vector
// points right, but x = -0.0 points left, so the sign bit is read, which a test for x < 0 would
// miss.
TEST(PlaybackDevice, AxisUnit) {
    const struct {
        std::uint8_t dir;
        float x, y;
        std::pair<float, float> want;
    } cases[] = {
        {0, 0, 0, {-1, 0}}, {1, 0, 0, {1, 0}},   {2, 0, 0, {0, -1}},   {3, 0, 0, {0, 1}},
        {7, -3, 3, {-1, 0}}, {9, 1, -4, {0, -1}}, {200, 0, 0, {1, 0}}, {4, -0.0f, 0, {-1, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(ui_axis_unit(c.dir, c.x, c.y), c.want) << int(c.dir) << " " << c.x << "," << c.y;
}

}  // namespace
}  // namespace zelto::shell
