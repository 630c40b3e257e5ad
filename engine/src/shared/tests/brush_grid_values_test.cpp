/*
 * Pins how loose JSON turns into brushes, width points, grid tracks, side values and fractions,
 * and where each reader clamps, fills in a default or refuses. Most tests are tables that feed one
 * converter directly. The `SetTrack` tests go further and run the layout command on a document
 * open in an engine, so they also cover argument checks, the growth of the track list and the
 * sizes taken from the current layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine_test_support.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "shared/props/brush_values.hpp"
#include "areas/layout/layout.hpp"
#include "shared/props/grid_track_values.hpp"
#include "shared/props/paint_values.hpp"
#include "zelto/layout/grid_layout.hpp"

namespace zelto {
namespace {

// `valid` is separate from `want` because null is a valid value that means no brush, which an
// empty result alone couldn't tell from unreadable input.
TEST(BrushValue, Forms) {
    struct Case {
        const char* json;
        bool valid;
        std::optional<Brush> want;
    };
    // The expected values run preset, spacing, size jitter, rotation jitter, scatter, seed.
    // Spacing defaults to 1.5 and is held to 0.1..100, so 500 becomes 100; a scatter of 9 becomes
    // 4 and -1 becomes 0. The seed isn't clamped: it must be a whole number written without a
    // fraction that fits 32 unsigned bits, so 2.0 and 4294967296 are refused. Unknown members such
    // as `extra` are ignored, but a known one of the wrong type refuses the brush.
    for (const auto& c : std::to_array<Case>({
             {R"("ink")", true, Brush{"ink", 1.5, 0, 0, 0, 0}},
             {R"("Ink")", false, {}},
             {R"({"preset": "dots", "spacing": 500})", true, Brush{"dots", 100, 0, 0, 0, 0}},
             {R"({"preset": "dots", "spacing": 0})", true, Brush{"dots", 0.1, 0, 0, 0, 0}},
             {R"({"preset": "stars", "scatter": -1})", true, Brush{"stars", 1.5, 0, 0, 0, 0}},
             {R"({"preset": "stars", "scatter": 9, "rotationJitter": 2})", true, Brush{"stars", 1.5, 0, 1, 4, 0}},
             {R"({"preset": "leaves", "sizeJitter": 0.5})", true, Brush{"leaves", 1.5, 0.5, 0, 0, 0}},
             {R"({"preset": "leaves", "size_jitter": 0.5})", true, Brush{"leaves", 1.5, 0.5, 0, 0, 0}},
             {R"({"preset": "taper", "seed": 4294967295, "extra": 1})", true, Brush{"taper", 1.5, 0, 0, 0, 4294967295u}},
             {R"({"spacing": 2})", false, {}},
             {R"({"preset": "taper", "seed": 1.5})", false, {}},
             {R"({"preset": "taper", "seed": 2.0})", false, {}},
             {R"({"preset": "taper", "seed": -1})", false, {}},
             {R"({"preset": "taper", "seed": 4294967296})", false, {}},
             {R"({"preset": "taper", "spacing": "2"})", false, {}},
             {R"({"preset": "taper", "spacing": null})", false, {}},
             {R"({"preset": 3})", false, {}},
             {R"(null)", true, std::nullopt},
             {R"(true)", false, {}},
             {R"(3)", false, {}},
             {R"(["ink"])", false, {}},
         })) {
        const BrushValue v = cmd_json_brush(json_parse(c.json));
        EXPECT_EQ(v.valid, c.valid) << c.json;
        if (c.valid) {
            EXPECT_EQ(v.brush, c.want) << c.json;
        }
    }
}

TEST(BrushValue, WidthPointsAsJson) {
    // A third value of 0 gives the short form with one width. Otherwise the two sides are written:
    // 2 * (1 - 0.5) = 1 and 2 * (1 + 0.5) = 3.
    EXPECT_EQ(cmd_width_point_to_json({0.5, 2, 0}), json_parse("[0.5, 2.0]"));
    EXPECT_EQ(cmd_width_point_to_json({0.5, 2, 0.5}), json_parse("[0.5, 1.0, 3.0]"));
    // JSON has no way to write NaN, so it comes out as null.
    EXPECT_EQ(cmd_width_point_to_json({std::numeric_limits<double>::quiet_NaN(), 2, 0}), json_parse("[null, 2.0]"));
    // What is written reads back to the same point.
    const WidthProfileValue back = cmd_json_width_profile(Json::array({cmd_width_point_to_json({0.25, 2, -0.5})}));
    // By the same rule the point was written with sides 3 and 1. Reading has to recover their
    // mean, 2, and the third value, (1 - 3) / (1 + 3) = -0.5.
    ASSERT_TRUE(back.valid && back.profile);
    EXPECT_EQ(back.profile->points, (std::vector<WidthPoint>{{0.25, 2, -0.5}}));
}

TEST(GridValues, SizingWords) {
    struct Case {
        Json v;
        std::optional<Sizing> want;
    };
    // Case is ignored and a few synonyms are taken, but spaces around the word are not trimmed and
    // a longer word such as "hugs" doesn't match.
    for (const auto& c : std::to_array<Case>({{"HUG", Sizing::hug},
                                              {"Fill Container", Sizing::fill},
                                              {"stretch", Sizing::fill},
                                              {"auto", Sizing::hug},
                                              {"Fixed", Sizing::fixed},
                                              {" hug", std::nullopt},
                                              {"hugs", std::nullopt},
                                              {1, std::nullopt},
                                              {nullptr, std::nullopt}}))
        EXPECT_EQ(cmd_json_sizing(c.v), c.want) << c.v.dump();
}

TEST(GridValues, Tracks) {
    using T = GridTrack;
    struct Case {
        const char* json;
        std::optional<GridTrack> want;
    };
    // Out-of-range sizes are clamped while malformed text is refused. A fixed size is held to
    // 0..1,000,000 and a share to at most 10,000, so "99999fr" gives 10,000. Fill without a value,
    // or with null, means one share; fixed has no such default and needs a size. Hug drops any
    // value it is given, so 50 becomes 0.
    for (const auto& c : std::to_array<Case>({
             {"120", T{Sizing::fixed, 120}},
             {"-5", T{Sizing::fixed, 0}},
             {"5e9", T{Sizing::fixed, 1'000'000}},
             {R"("120px")", T{Sizing::fixed, 120}},
             {R"("1fr")", T{Sizing::fill, 1}},
             {R"("2.5fr")", T{Sizing::fill, 2.5}},
             // A track's text has one form: a number's text, with "fr" or "px" after it.
             {R"(" 2.5FR ")", std::nullopt},
             {R"("3 fr")", std::nullopt},
             {R"("+3fr")", std::nullopt},
             {R"("1e2px")", std::nullopt},
             {R"(" 120 ")", std::nullopt},
             {R"("99999fr")", T{Sizing::fill, 10'000}},
             {R"("auto")", T{Sizing::hug, 0}},
             {R"("Fill")", T{Sizing::fill, 1}},
             {R"("fr")", std::nullopt},
             {R"("xfr")", std::nullopt},
             {R"("inffr")", std::nullopt},
             {R"("wide")", std::nullopt},
             {R"({"sizing": "fill"})", T{Sizing::fill, 1}},
             {R"({"sizing": "fill", "value": "abc"})", std::nullopt},
             {R"({"sizing": "fill", "value": null})", T{Sizing::fill, 1}},
             {R"({"type": "fixed", "size": 80})", T{Sizing::fixed, 80}},
             {R"({"sizing": "fixed"})", std::nullopt},
             {R"({"sizing": "hug", "value": 50})", T{Sizing::hug, 0}},
             {R"({"value": 50})", std::nullopt},
             {R"(null)", std::nullopt},
             {R"(true)", std::nullopt},
             {R"([1])", std::nullopt},
         }))
        EXPECT_EQ(cmd_json_grid_track(json_parse(c.json)), c.want) << c.json;
}

TEST(GridValues, ListsAndCountsStayBounded) {
    // An overlong list is cut to the limit, not refused.
    Json many = Json::array();
    for (int i = 0; i < 5000; ++i) many.push_back(10);
    auto tracks = cmd_json_grid_tracks(many);
    ASSERT_TRUE(tracks);
    EXPECT_EQ(tracks->size(), kMaxGridTracks);
    // One unreadable entry refuses the whole list; dropping it would shift the tracks after it to
    // the wrong positions.
    EXPECT_FALSE(cmd_json_grid_tracks(json_parse(R"([10, "wide"])")));
    EXPECT_FALSE(cmd_json_grid_tracks(Json(10)));

    struct Case {
        double v;
        std::uint32_t want;
    };
    // Fractions are cut off, so 2.9 counts as 2, and the result stays within 1..1000. Infinity
    // gives 1 and not the upper limit: values that aren't finite are handled apart from large
    // ones.
    for (auto c : std::to_array<Case>({{3, 3},
                                       {0, 1},
                                       {-7, 1},
                                       {2.9, 2},
                                       {4e9, 1000},
                                       {std::numeric_limits<double>::infinity(), 1},
                                       {std::numeric_limits<double>::quiet_NaN(), 1}}))
        EXPECT_EQ(cmd_grid_count_clamp(c.v), c.want) << c.v;
}

TEST(PaintValues, SidesAndFractions) {
    // One value covers all four sides, and two alternate, so [1, 2] becomes 1, 2, 1, 2. Three
    // values have no meaning here and are refused. Text is accepted only when it is a plain
    // number, without a unit.
    EXPECT_EQ(cmd_json_sides(Json(3)), (std::array<double, 4>{3, 3, 3, 3}));
    EXPECT_EQ(cmd_json_sides(json_parse("[3]")), (std::array<double, 4>{3, 3, 3, 3}));
    EXPECT_EQ(cmd_json_sides(json_parse(R"([1, "2"])")), (std::array<double, 4>{1, 2, 1, 2}));
    EXPECT_EQ(cmd_json_sides(json_parse(R"([1, "2px"])")), std::nullopt);
    EXPECT_EQ(cmd_json_sides(json_parse("[1, 2, 3, 4]")), (std::array<double, 4>{1, 2, 3, 4}));
    for (const char* bad : {"[]", "[1, 2, 3]", "[1, 2, 3, 4, 5]", R"([1, "x"])", "null", R"("wide")"})
        EXPECT_FALSE(cmd_json_sides(json_parse(bad))) << bad;

    struct Case {
        Json v;
        std::optional<double> want;
    };
    // Text with a percent sign is divided by 100; without one it is taken as it stands. Spaces are
    // refused both around the text and before the sign.
    for (const auto& c : std::to_array<Case>({{"1%", 0.01}, {"60%", 0.6}, {" 60% ", std::nullopt}, {"60 %", std::nullopt}, {"0.5", 0.5}, {0.25, 0.25}, {"half", std::nullopt}, {"%", std::nullopt}}))
        EXPECT_EQ(cmd_json_fraction(c.v), c.want) << c.v.dump();
}

// The document is built completely before `open` takes it over, and the two ids are kept to find
// the frames afterwards. `grid` has two columns and no stored tracks; `row_frame` has a default
// auto layout, to show that a layout which isn't a grid is refused.
struct SetTrack : test::EngineFixture {
    NodeId grid = 0, row_frame = 0;
    void SetUp() override {
        Document d = new_empty_document("Doc");
        grid = *doc_create_node(d, d.pages.front(), FrameKind{}, "Grid", 0, 0, 200, 100);
        AutoLayout al;
        al.mode = LayoutMode::grid;
        al.grid_columns = 2;
        doc_node_mut_opt(d, grid)->layout_mut() = al;
        row_frame = *doc_create_node(d, d.pages.front(), FrameKind{}, "Row", 300, 0, 200, 100);
        doc_node_mut_opt(d, row_frame)->layout_mut() = AutoLayout{};
        open(std::move(d));
    }
    // The layout is dereferenced unchecked, so this works only while `grid` has one.
    const AutoLayout& layout() { return *node(grid).layout(); }
    // Success comes back as the text "ok", so one string comparison covers both outcomes.
    std::string run(const Json& args) { return test::error_text(cmd_layout_set_track(test::on_current(e), args)); }
};

TEST_F(SetTrack, IndexesAndValues) {
    const std::string p = "invalid parameters for `layout.setTrack`: ";
    // A null `value` is left out of the arguments, which makes the default stand for a missing
    // member.
    auto args = [&](Json axis, Json index, Json sizing, Json value = nullptr) {
        Json a = Json::object();
        a["ids"] = Json::array({grid});
        a["axis"] = axis;
        a["index"] = index;
        a["sizing"] = sizing;
        if (!value.is_null()) a["value"] = value;
        return a;
    };
    // With two columns the accepted range ends at 2, one past the last index; 3 and -1 lie just
    // outside it.
    EXPECT_EQ(run(args("columns", 3, "fixed")), p + "`index` must be 0..2");
    EXPECT_EQ(run(args("columns", -1, "fixed")), p + "`index` must be 0..2");
    EXPECT_EQ(run(args("c", 0, "fixed")), p + "`axis` must be columns or rows");
    EXPECT_EQ(run(args("rows", "first", "fixed")), p + "`index` must be a number");
    EXPECT_EQ(run(args("rows", 0, "wide")), p + "`sizing` must be fixed, hug or fill");
    // None of the refused calls may have started a track list.
    EXPECT_TRUE(layout().column_tracks.empty());

    // The spans are taken before the command because it changes the layout they describe. Fixing a
    // column without a value must keep the width it had at that moment.
    const auto spans = layout_grid_resolve(*e.tabs()[0].document, grid)->columns;
    // The axis word ignores case, and the index 1.7 is cut to 1.
    ASSERT_EQ(run(args("Columns", 1.7, "fixed")), "ok");
    // Only column 1 was set, but the list is filled up to both columns, with the untouched one as
    // a single share.
    ASSERT_EQ(layout().column_tracks.size(), 2u);
    EXPECT_EQ(layout().column_tracks[0], (GridTrack{Sizing::fill, 1}));
    EXPECT_EQ(layout().column_tracks[1], (GridTrack{Sizing::fixed, spans[1].second - spans[1].first}));
    // `x` names the columns. The unreadable value falls back to one share here, whereas the track
    // reader tested above refuses such text.
    ASSERT_EQ(run(args("x", 0, "fill", "abc")), "ok");
    EXPECT_EQ(layout().column_tracks[0], (GridTrack{Sizing::fill, 1}));
    // 5e9 is held to the same limit of 1,000,000 as a track read from JSON.
    ASSERT_EQ(run(args("row", 1, "fixed", 5e9)), "ok");
    EXPECT_EQ(layout().row_tracks[1], (GridTrack{Sizing::fixed, 1'000'000}));

    Json other = args("columns", 0, "hug");
    other["ids"] = Json::array({row_frame});
    EXPECT_EQ(run(other), fmt::format("{}node {} is not a grid auto layout frame", p, row_frame));
}

TEST_F(SetTrack, AHugeStoredCountCannotGrowTheTrackList) {
    // The count is written straight into the document, bypassing the clamp on incoming counts, as
    // a stored document could carry it.
    doc_node_mut_opt(doc_mut(e.tabs()[0]), grid)->layout_mut()->grid_columns = 4'000'000'000u;
    Json a = json_parse(R"({"axis": "columns", "sizing": "fill"})");
    a["ids"] = Json::array({grid});
    // This index would fit the stored count of 4,000,000,000, so its refusal shows that the range
    // follows the limit of 1000 instead.
    a["index"] = 3'999'999'999.0;
    EXPECT_EQ(run(a), "invalid parameters for `layout.setTrack`: `index` must be 0..1000");
    a["index"] = 999;
    // Index 999 is the last of 1000 tracks, so the list is filled to that size and no further.
    ASSERT_EQ(run(a), "ok");
    EXPECT_EQ(layout().column_tracks.size(), 1000u);
}

}  // namespace
}  // namespace zelto
