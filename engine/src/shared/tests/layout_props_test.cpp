/*
 * Exercises the layout keys of `node.set`: mode, gaps, padding, alignment, grid tracks, sizing,
 * size limits and grid cells. Most tests apply JSON straight to a document through the fixture and
 * read the node's layout or child layout back. These calls run in sequence on the same nodes, so a
 * later expectation often depends on what an earlier call left. The last test goes through
 * `Engine::execute` instead, where children are also placed and a refused call must leave nothing
 * behind.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "shared/props/layout_props.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto {
namespace {

// `child` lies inside `frame`, while `rect` lies directly on the page. The difference matters for
// sizing, which depends on the parent. Members are initialized in the order written, so `frame`
// has to come before `child`.
struct LayoutProps : test::PropsFixture {
    NodeId frame = *doc_create_node(doc, doc.pages.front(), FrameKind{}, "Frame", 0, 0, 300, 200);
    NodeId rect = test::add_rect(doc, 0, 0, 100, 50);
    NodeId child = test::add_rect(doc, 0, 0, 20, 20, frame);

    // Dereferences the optional layout, so it may only be called on a node that has one; otherwise
    // the behaviour is undefined.
    const AutoLayout& al(NodeId id) { return *n(id).layout(); }
};

constexpr std::string_view kBad = "invalid parameters for `node.set`: ";

TEST_F(LayoutProps, LayoutModeWordsObjectsAndKinds) {
    EXPECT_EQ(err(rect, R"({"layout": "horizontal"})"), std::string(kBad) + "auto layout needs a frame");
    // Even removing a layout is refused on a layer that isn't a frame.
    EXPECT_EQ(err(rect, R"({"layout": null})"), std::string(kBad) + "auto layout needs a frame");

    ASSERT_TRUE(apply(frame, R"({"layout": "ROW"})"));
    EXPECT_EQ(al(frame).mode, LayoutMode::horizontal);
    // Turning layout on with a word gives exactly the default layout, whose direction is
    // horizontal.
    EXPECT_EQ(al(frame), node_default_layout());
    EXPECT_EQ(al(frame).gap, 0);
    EXPECT_EQ(al(frame).cross_gap, 10);
    // `gap` and the mode arrive in one call, and the new direction must not reset the gap to its
    // default.
    ASSERT_TRUE(apply(frame, R"({"gap": 7, "layoutMode": "column"})"));
    EXPECT_EQ(al(frame).mode, LayoutMode::vertical);
    EXPECT_EQ(al(frame).gap, 7);  // a mode word keeps the other settings
    ASSERT_TRUE(apply(frame, R"({"layout": "NONE"})"));
    EXPECT_FALSE(n(frame).layout());
    // A layout is needed first, so that null has something to remove. It then does the same as the
    // word `NONE`.
    ASSERT_TRUE(apply(frame, R"({"layout": "grid"})"));
    ASSERT_TRUE(apply(frame, R"({"layout": null})"));
    EXPECT_FALSE(n(frame).layout());

    EXPECT_EQ(err(frame, R"({"layout": "diagonal"})"), std::string(kBad) + "layout: none|horizontal|vertical|grid");
    // An unknown word and a value of the wrong type give different messages; the second also
    // mentions the object form.
    EXPECT_EQ(err(frame, R"({"layout": true})"), std::string(kBad) + "layout: none|horizontal|vertical|grid|{...}");

    // An object replaces the whole layout; absent fields take the reader's defaults.
    ASSERT_TRUE(apply(frame, R"({"layout": {"mode": "vertical", "crossGap": 4, "mainAlign": "spaceBetween"}})"));
    // The expected value starts from a plain `AutoLayout` and not from `node_default_layout`, as
    // an object doesn't build on the node defaults. Comparing the whole struct also covers the
    // fields that weren't sent.
    AutoLayout want;
    want.mode = LayoutMode::vertical;
    want.cross_gap = 4;
    want.main_align = MainAlign::spaceBetween;
    EXPECT_EQ(al(frame), want);
    EXPECT_EQ(err(frame, R"({"layout": {"mode": "sideways"}})").rfind(std::string(kBad) + "layout: ", 0), 0u);
}

// Counts in the object form are limited to 1 to 1000 without an error: 0 becomes 1, and four
// thousand million becomes 1000.
TEST_F(LayoutProps, LayoutObjectGridCountsAreClamped) {
    ASSERT_TRUE(apply(frame, R"({"layout": {"mode": "grid", "gridColumns": 0, "gridRows": 4000000000}})"));
    EXPECT_EQ(al(frame).grid_columns, 1u);
    EXPECT_EQ(al(frame).grid_rows, 1000u);
}

TEST_F(LayoutProps, KeysCreateTheDefaultLayoutOnAnyLayer) {
    // A rectangle refuses the `layout` key, yet a single layout setting such as `gap` gives it a
    // default layout to hold the value.
    ASSERT_TRUE(apply(rect, R"({"gap": 8})"));
    AutoLayout want = node_default_layout();
    want.gap = 8;
    EXPECT_EQ(al(rect), want);
    // Other names for the two gaps. A negative gap is kept, and a number written as text is read
    // as a number.
    ASSERT_TRUE(apply(rect, R"({"itemSpacing": -3, "counterAxisSpacing": "6"})"));
    EXPECT_EQ(al(rect).gap, -3);
    EXPECT_EQ(al(rect).cross_gap, 6);
    // The message repeats the key as it was sent, not the name of the field behind it.
    EXPECT_EQ(err(rect, R"({"rowGap": "wide"})"), std::string(kBad) + "`rowGap` must be a number");
}

// Values are stored in the order top, right, bottom, left. One value fills all sides, two mean
// vertical and horizontal, and four name each side.
TEST_F(LayoutProps, Padding) {
    struct Case {
        const char* props;
        std::array<double, 4> want;
    };
    // The order of the cases matters, as they edit the same frame. The fourth leaves 1, 2, 3, 0,
    // with -4 raised to 0. The fifth sets top and left only, so 2 and 3 stay, and its -1 becomes 0
    // as well.
    for (auto c : std::to_array<Case>({{R"({"padding": 5})", {5, 5, 5, 5}},
                                       {R"({"padding": [8, 16]})", {8, 16, 8, 16}},
                                       {R"({"padding": [3]})", {3, 3, 3, 3}},
                                       {R"({"padding": [1, 2, 3, -4]})", {1, 2, 3, 0}},
                                       {R"({"paddingTop": 9, "paddingLeft": -1})", {9, 2, 3, 0}},
                                       {R"({"paddingVertical": 4, "paddingHorizontal": 0})", {4, 0, 4, 0}}})) {
        ASSERT_TRUE(apply(frame, c.props)) << c.props;
        EXPECT_EQ(al(frame).padding, c.want) << c.props;
    }
    // Three values are refused although one, two and four are accepted. One unreadable entry is
    // enough to refuse the whole list.
    for (const char* bad : {R"({"padding": [1, 2, 3]})", R"({"padding": "wide"})", R"({"padding": [1, "x"]})"})
        EXPECT_EQ(err(frame, bad), std::string(kBad) + "padding: n or [t,r,b,l]") << bad;
    // For a single side, null is not a way to reset it but an error.
    EXPECT_EQ(err(frame, R"({"paddingRight": null})"), std::string(kBad) + "`paddingRight` must be a number");
    EXPECT_EQ(err(frame, R"({"paddingHorizontal": "x"})"), std::string(kBad) + "`paddingHorizontal` must be a number");
}

TEST_F(LayoutProps, AlignmentsAndSwitches) {
    // Words match without regard to case, underscores or spaces, so `SPACE_BETWEEN` and `space
    // between` mean the same. The frame has no layout before this call; the keys create it.
    ASSERT_TRUE(apply(frame, R"({"primaryAxisAlignItems": "SPACE_BETWEEN", "crossAlign": "Baseline",
                                 "counterAxisAlignContent": "space between", "wrap": true, "strokesIncluded": null,
                                 "reverseZ": false})"));
    EXPECT_EQ(al(frame).main_align, MainAlign::spaceBetween);
    EXPECT_EQ(al(frame).cross_align, CrossAlign::baseline);
    EXPECT_EQ(al(frame).content_align, ContentAlign::spaceBetween);
    EXPECT_TRUE(al(frame).wrap);
    EXPECT_FALSE(al(frame).strokes_included);  // null turns a switch off
    EXPECT_FALSE(al(frame).reverse_z);
    // Anything else but a boolean was taken as off, with success: it is refused.
    for (const char* bad : {R"({"strokesIncluded": "yes"})", R"({"reverseZ": 1})", R"({"wrap": "Banana"})"})
        EXPECT_EQ(err(frame, bad).ends_with("must be a boolean"), true) << bad << ": " << err(frame, bad);
    // The refused `Banana` must not have switched wrapping off.
    EXPECT_TRUE(al(frame).wrap);
    EXPECT_EQ(err(frame, R"({"mainAlign": "stretch"})"),
              std::string(kBad) + "mainAlign: min|center|max|spaceBetween|spaceAround|spaceEvenly");
    // Unlike the number messages, this one names the main key `crossAlign`, even though
    // `counterAxisAlignItems` was sent.
    EXPECT_EQ(err(frame, R"({"counterAxisAlignItems": 2})"), std::string(kBad) + "crossAlign: min|center|max|baseline");
    EXPECT_EQ(err(frame, R"({"contentAlign": "spaceAround"})"), std::string(kBad) + "contentAlign: auto|spaceBetween");
}

TEST_F(LayoutProps, GridCountsAndTracks) {
    // Covers the accepted track forms in one list. A bare number is pixels and `fr` is a share of
    // the free space. In an object, `type` and `size` work like `sizing` and `value`. A fill track
    // without a value gets 1, a hug track drops its 50, and -5 becomes 0.
    ASSERT_TRUE(apply(frame, R"({"layout": "grid", "columnTracks": [120, "1fr", "2.5fr", "auto", "80px",
                                 {"sizing": "fill"}, {"type": "fixed", "size": 80}, {"sizing": "hug", "value": 50}, -5]})"));
    const std::vector<GridTrack> want{{Sizing::fixed, 120}, {Sizing::fill, 1},  {Sizing::fill, 2.5},
                                      {Sizing::hug, 0},     {Sizing::fixed, 80}, {Sizing::fill, 1},
                                      {Sizing::fixed, 80},  {Sizing::hug, 0},    {Sizing::fixed, 0}};
    EXPECT_EQ(al(frame).column_tracks, want);
    // Setting tracks also sets the count, here to the nine entries of the list.
    EXPECT_EQ(al(frame).grid_columns, 9u);
    // The fraction is cut off, so 2.9 gives 2 and not 3. Tracks beyond the new count are dropped
    // from the end, leaving the first two.
    ASSERT_TRUE(apply(frame, R"({"gridColumns": 2.9})"));
    EXPECT_EQ(al(frame).grid_columns, 2u);
    EXPECT_EQ(al(frame).column_tracks, (std::vector<GridTrack>{want[0], want[1]}));
    // Same limits as in the object form; the value is far beyond 32 bits and still ends at 1000.
    ASSERT_TRUE(apply(frame, R"({"gridColumns": 0, "gridRows": 1e12})"));
    EXPECT_EQ(al(frame).grid_columns, 1u);
    EXPECT_EQ(al(frame).grid_rows, 1000u);
    // An empty list removes the tracks, but the count can't fall below 1.
    ASSERT_TRUE(apply(frame, R"({"gridRowTracks": []})"));
    EXPECT_EQ(al(frame).grid_rows, 1u);
    EXPECT_TRUE(al(frame).row_tracks.empty());

    // A list longer than the grid can hold is cut to 1000 tracks.
    Json many = Json::object();
    // The list is built in code and handed to `cmd_apply_props` directly, because writing 1500
    // entries as a literal isn't practical.
    many["rowTracks"] = Json::array();
    for (int i = 0; i < 1500; ++i) many["rowTracks"].push_back(10);
    ASSERT_TRUE(cmd_apply_props("node.set", doc, frame, many, engine_build_services()));
    EXPECT_EQ(al(frame).grid_rows, 1000u);
    EXPECT_EQ(al(frame).row_tracks.size(), 1000u);

    const std::string tracks_msg =
        std::string(kBad) + R"(tracks: [px | "120px" | "1fr" | "auto" (hug) | {sizing: fixed|hug|fill, value}])";
    // Each entry fails for its own reason: `fr` without a number, a fixed track without a size, a
    // boolean, null, and an unknown word. All of them share one message.
    for (const char* bad : {R"({"rowTracks": ["fr"]})", R"({"rowTracks": [{"sizing": "fixed"}]})",
                            R"({"rowTracks": [true]})", R"({"rowTracks": [null]})", R"({"rowTracks": ["wide"]})"})
        EXPECT_EQ(err(frame, bad), tracks_msg) << bad;
    EXPECT_EQ(err(frame, R"({"gridColumnTracks": 3})"), std::string(kBad) + "`gridColumnTracks` must be an array of tracks");
    EXPECT_EQ(err(frame, R"({"gridRows": "many"})"), std::string(kBad) + "`gridRows` must be a number");
}

// Fill is possible only under a parent with auto layout, and hug only on a layer that has auto
// layout or is text. `rect` has neither, so both are refused.
TEST_F(LayoutProps, SizingNeedsItsContext) {
    EXPECT_EQ(err(rect, R"({"sizingH": "fill"})"), std::string(kBad) + "Fill needs an auto layout parent");
    EXPECT_EQ(err(rect, R"({"sizingV": "hug"})"), std::string(kBad) + "Hug needs auto layout or text");
    // Surrounding spaces aren't trimmed, so this fails as an unknown word before the context is
    // looked at.
    EXPECT_EQ(err(rect, R"({"sizingV": " hug"})"), std::string(kBad) + "sizing: fixed|hug|fill");
    EXPECT_EQ(err(rect, R"({"layoutSizingHorizontal": 1})"), std::string(kBad) + "sizing: fixed|hug|fill");

    // Inside a hugging row, a filling child turns the row's width to fixed.
    ASSERT_TRUE(apply(frame, R"({"layout": "row", "sizingH": "Hug Contents", "sizingV": "auto"})"));
    // Hug is accepted although the frame had no layout before the call: the `layout` key of the
    // same call has already taken effect.
    EXPECT_EQ(n(frame).child_layout().sizing_h, Sizing::hug);
    EXPECT_EQ(n(frame).child_layout().sizing_v, Sizing::hug);
    // A parent can't hug a child that in turn fills it, so the parent's width is fixed. Its height
    // still hugs until the child fills that axis too, which the word `stretch` does below.
    ASSERT_TRUE(apply(child, R"({"layoutSizingHorizontal": "FILL CONTAINER"})"));
    EXPECT_EQ(n(child).child_layout().sizing_h, Sizing::fill);
    EXPECT_EQ(n(frame).child_layout().sizing_h, Sizing::fixed);
    EXPECT_EQ(n(frame).child_layout().sizing_v, Sizing::hug);
    ASSERT_TRUE(apply(child, R"({"sizingV": "stretch"})"));
    EXPECT_EQ(n(frame).child_layout().sizing_v, Sizing::fixed);

    // absolute turns filling axes fixed.
    ASSERT_TRUE(apply(child, R"({"absolute": "yes"})"));
    EXPECT_TRUE(n(child).child_layout().absolute);
    EXPECT_EQ(n(child).child_layout().sizing_h, Sizing::fixed);
    EXPECT_EQ(n(child).child_layout().sizing_v, Sizing::fixed);
    // The switch takes more than booleans here: `yes` turns it on and 0 turns it off, unlike
    // `wrap` and `reverseZ`. The refusal for `maybe` names `absolute`, whichever key was sent.
    ASSERT_TRUE(apply(child, R"({"ignoreAutoLayout": 0})"));
    EXPECT_FALSE(n(child).child_layout().absolute);
    EXPECT_EQ(err(child, R"({"ignoreAutoLayout": "maybe"})"), std::string(kBad) + "`absolute` must be a boolean");
}

// For text, the two sizing words are turned into one resize mode. Fixed width with hugging height
// gives `height`, hugging on both axes gives `widthAndHeight`, and fixed on both gives `none`.
TEST_F(LayoutProps, SizingOfTextFollowsAutoResize) {
    TextData t;
    t.characters = "Hi";
    NodeId text = *doc_create_node(doc, frame, t, "Hi", 0, 0, 10, 10);
    // Looks the node up again on each call, so every check reads the current state.
    auto resize = [&] { return (*n(text).as<TextData>()).auto_resize; };
    ASSERT_TRUE(apply(text, R"({"sizingH": "fixed", "sizingV": "hug"})"));
    EXPECT_EQ(resize(), AutoResize::height);
    // Only the width is sent; the height still hugs from the call before, and together they give
    // `widthAndHeight`.
    ASSERT_TRUE(apply(text, R"({"sizingH": "hug"})"));
    EXPECT_EQ(resize(), AutoResize::widthAndHeight);
    ASSERT_TRUE(apply(text, R"({"sizingH": "fixed", "sizingV": "fixed"})"));
    EXPECT_EQ(resize(), AutoResize::none);
}

// The two limits can't cross, and the one set last wins. A minimum of 300 raises the maximum from
// 200 to 300, and a maximum of 100 then pulls the minimum down to 100.
TEST_F(LayoutProps, SizeBounds) {
    ASSERT_TRUE(apply(child, R"({"maxWidth": 200})"));
    ASSERT_TRUE(apply(child, R"({"minWidth": 300})"));
    EXPECT_EQ(n(child).child_layout().min_w, 300);
    EXPECT_EQ(n(child).child_layout().max_w, 300);
    ASSERT_TRUE(apply(child, R"({"maxWidth": 100})"));
    EXPECT_EQ(n(child).child_layout().min_w, 100);
    // Null removes one limit and leaves the other as it was.
    ASSERT_TRUE(apply(child, R"({"maxWidth": null})"));
    EXPECT_FALSE(n(child).child_layout().max_w);
    EXPECT_EQ(n(child).child_layout().min_w, 100);
    // Out-of-range limits are brought into range without an error: -4 becomes 0, and 1e9 becomes
    // ten million.
    ASSERT_TRUE(apply(child, R"({"minHeight": -4, "maxHeight": 1e9})"));
    EXPECT_EQ(n(child).child_layout().min_h, 0);
    EXPECT_EQ(n(child).child_layout().max_h, 10'000'000);
    EXPECT_EQ(err(child, R"({"minHeight": "tall"})"), std::string(kBad) + "`minHeight` must be a number or null");
}

TEST_F(LayoutProps, GridCells) {
    // Cell positions count from 0 and spans from 1. So 2.7 is cut to 2, -1 becomes 0, a span of 0
    // becomes 1, and a span of 5000 becomes 1000.
    ASSERT_TRUE(apply(child, R"({"gridRow": 2.7, "gridColumnAnchorIndex": -1, "gridColumnSpan": 0, "gridRowSpan": 5000})"));
    EXPECT_EQ(n(child).child_layout().grid_row, 2u);
    EXPECT_EQ(n(child).child_layout().grid_column, 0u);
    EXPECT_EQ(n(child).child_layout().grid_column_span, 1u);
    EXPECT_EQ(n(child).child_layout().grid_row_span, 1000u);
    // Both forms leave the cell without a fixed position, which is different from position 0.
    ASSERT_TRUE(apply(child, R"({"gridRow": "AUTO", "gridColumn": null})"));
    EXPECT_FALSE(n(child).child_layout().grid_row);
    EXPECT_FALSE(n(child).child_layout().grid_column);
    // The highest index is 999, one less than the largest count, because indexes start at 0.
    ASSERT_TRUE(apply(child, R"({"gridColumn": 5000})"));
    EXPECT_EQ(n(child).child_layout().grid_column, 999u);
    EXPECT_EQ(err(child, R"({"gridRowAnchorIndex": "first"})"),
              std::string(kBad) + R"(`gridRowAnchorIndex` must be a 0-based index, "auto" or null)");
    EXPECT_EQ(err(child, R"({"gridRowSpan": []})"), std::string(kBad) + "`gridRowSpan` must be a number");

    ASSERT_TRUE(apply(child, R"({"gridAlignH": "Center", "gridChildVerticalAlign": "MAX"})"));
    EXPECT_EQ(n(child).child_layout().grid_align_h, CellAlign::center);
    EXPECT_EQ(n(child).child_layout().grid_align_v, CellAlign::max);
    // `auto` and null both clear the alignment, so the optional is empty and holds no value of its
    // own.
    ASSERT_TRUE(apply(child, R"({"gridChildHorizontalAlign": "auto", "gridAlignV": null})"));
    EXPECT_FALSE(n(child).child_layout().grid_align_h);
    EXPECT_FALSE(n(child).child_layout().grid_align_v);
    EXPECT_EQ(err(child, R"({"gridAlignH": "stretch"})"), std::string(kBad) + "`gridAlignH`: min|center|max|auto");
}

TEST_F(LayoutProps, MissingLayerAndOverrideGroups) {
    // A missing node is reported without the usual opening, whichever key is sent.
    EXPECT_EQ(err(999999, R"({"gap": 1})"), "no such node 999999");
    EXPECT_EQ(err(999999, R"({"sizingH": "fixed"})"), "no such node 999999");
    // Inside an instance copy, gap and padding are remembered; layout switches are not.
    doc_node_mut_opt(doc, child)->source = rect;
    ASSERT_TRUE(apply(child, R"({"itemSpacing": 3, "paddingLeft": 1, "wrap": true, "mainAlign": "max", "sizingH": "fixed",
                                 "layoutSizingVertical": "fixed"})"));
    // Keys are recorded by group: `itemSpacing` as `gap`, `paddingLeft` as `padding`, `mainAlign`
    // as `alignment`. The two sizing keys share the one entry `size`, and `wrap` leaves none.
    EXPECT_EQ(n(child).overrides(), (std::set<std::string>{"alignment", "gap", "padding", "size"}));
}

TEST(LayoutCommand, NodeSetLaysOutAndFailsWholly) {
    Engine e = engine_new_with_document(new_empty_document("Doc"));
    Document& d = doc_mut(e.tabs()[0]);
    const NodeId row = *doc_create_node(d, d.pages.front(), FrameKind{}, "Row", 0, 0, 300, 100);
    const NodeId a = test::add_rect(d, 0, 0, 40, 40, row);
    const NodeId b = test::add_rect(d, 0, 0, 40, 40, row);
    // Gives `ok` or the formatted error, so success and refusal can be compared in the same way.
    auto set = [&](NodeId id, const char* props) {
        auto s = e.execute("node.set", test::args_of({{"id", id}, {"props", json_parse(props)}}));
        return s ? std::string("ok") : cmd_error_fmt(s.error());
    };
    // Reads from the tab's current document on each call, not through `d`, which was taken before
    // the commands ran.
    auto node = [&](NodeId id) { return doc_node(*e.tabs()[0].document, id); };
    ASSERT_EQ(set(row, R"({"layout": "row", "padding": 10, "itemSpacing": 20})"), "ok");
    ASSERT_EQ(set(b, R"({"sizingH": "fill"})"), "ok");
    // The post-edit pass places the children: b fills what a and the gap leave of the row.
    EXPECT_DOUBLE_EQ(node(a)->transform.e(), 10);
    // `a` starts at the padding of 10 and is 40 wide, and the gap adds 20, so `b` starts at 70. It
    // fills up to the right padding: 300 - 10 - 70 = 220.
    EXPECT_DOUBLE_EQ(node(b)->transform.e(), 70);
    EXPECT_DOUBLE_EQ(node(b)->width, 220);
    // A refused key leaves every key of the call unapplied.
    EXPECT_EQ(set(row, R"({"gap": 5, "mainAlign": "stretch"})"),
              "invalid parameters for `node.set`: mainAlign: min|center|max|spaceBetween|spaceAround|spaceEvenly");
    // `gap` is valid by itself and comes first in the call, so a value of 5 here would show a
    // half-applied edit.
    EXPECT_EQ(node(row)->layout()->gap, 20);
}

}  // namespace
}  // namespace zelto
