/*
 * Checks how the layout data of a kiwi record becomes REST JSON: auto layout, grid tracks, child
 * sizing, layout grids and export settings. A test builds a record with the figtest builders,
 * sends it through layout() and compares what was written, often as a whole object so that an
 * unexpected extra member fails as well. Two track helpers are also called directly. The
 * FigMapContext holds the warnings and the record index, so calls that share a context also share
 * the warnings already given.
 */
#include <gtest/gtest.h>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {
namespace {

using namespace figtest;

// Maps a stack holding just this one record and returns the members written for it. The four
// erased keys belong to painting and placement; dropping them lets the expected literals name
// layout members alone. A null parent becomes an empty parent stack, not a stack with a null
// pointer in it.
Json layout(FigMapContext& ctx, const KiwiValue& own, std::string_view rest = "FRAME", const KiwiValue* parent = nullptr) {
    Json node = Json::object();
    const KiwiValue* stack[] = {&own};
    const KiwiValue* parents[] = {parent};
    fig_map_node_properties(ctx, node, stack, rest, FigAffine{}, parent ? FigLayerStack(parents) : FigLayerStack());
    for (const char* key : {"fills", "strokes", "relativeTransform", "constraints"}) node.erase(key);
    return node;
}

// Tracks are matched by id and ordered by their position string, so a test can list them out of
// order on purpose.
KiwiValue track(std::uint64_t local, std::string position) {
    return obj({{"id", guid(1, local)}, {"position", s(std::move(position))}});
}

KiwiValue sizing(std::vector<KiwiValue> tracks) { return obj({{"entries", arr(std::move(tracks))}}); }

// The two limits are given separately because either one alone can make a track count as sized.
KiwiValue sized(std::string_view min, std::string_view max) {
    return obj({{"trackSize", obj({{"minSizing", obj({{"type", en(min)}})}, {"maxSizing", obj({{"type", en(max)}})}})}});
}

TEST(FigMapLayout, ContainersClipAndLayOutTheirChildren) {
    FigMapContext ctx;
    // Stack fields are read for container types only: the same record that gives a frame its
    // layoutMode leaves a group and a rectangle empty.
    EXPECT_EQ(layout(ctx, obj({{"stackMode", en("HORIZONTAL")}}), "GROUP"), Json::object());
    EXPECT_EQ(layout(ctx, obj({{"stackMode", en("HORIZONTAL")}}), "RECTANGLE"), Json::object());
    EXPECT_EQ(layout(ctx, obj({})), Json::parse(R"({"clipsContent": true})"));
    // The mask flag is inverted into clipsContent, and its absence means clipping. A stackMode of
    // NONE also silences the other stack fields, so the spacing of 4 is not written.
    EXPECT_EQ(layout(ctx, obj({{"frameMaskDisabled", b(true)}, {"stackMode", en("NONE")}, {"stackSpacing", f(4)}})),
              Json::parse(R"({"clipsContent": false})"));

    // One horizontal and one vertical padding fill both of their sides, 8 left and right, 4 top
    // and bottom. NO_WRAP writes no layoutWrap, while alignment and sizing are written with their
    // defaults even though the record lacks them.
    const Json row = layout(ctx, obj({{"stackMode", en("HORIZONTAL")}, {"stackSpacing", f(6)}, {"stackHorizontalPadding", f(8)},
                                      {"stackVerticalPadding", f(4)}, {"stackWrap", en("NO_WRAP")}}),
                            "INSTANCE");
    EXPECT_EQ(row, Json::parse(R"({"clipsContent": true, "layoutMode": "HORIZONTAL", "itemSpacing": 6.0,
        "paddingLeft": 8.0, "paddingTop": 4.0, "paddingRight": 8.0, "paddingBottom": 4.0,
        "primaryAxisAlignItems": "MIN", "counterAxisAlignItems": "MIN",
        "primaryAxisSizingMode": "FIXED", "counterAxisSizingMode": "FIXED"})"));

    // Here only the right and bottom paddings exist, so left and top come out as 0. SPACE_AROUND
    // has no REST word of its own and becomes SPACE_BETWEEN. Of the two sizing words only the
    // resize-to-fit one gives AUTO; plain RESIZE stays FIXED. A false stackReverseZIndex is still
    // written.
    const Json column = layout(ctx, obj({{"stackMode", en("VERTICAL")}, {"stackCounterSpacing", f(2)}, {"stackWrap", en("WRAP")},
                                         {"stackCounterAlignContent", en("SPACE_BETWEEN")}, {"stackPaddingRight", f(1)},
                                         {"stackPaddingBottom", f(3)}, {"stackJustify", en("SPACE_AROUND")},
                                         {"stackAlign", en("BASELINE")}, {"stackPrimarySizing", en("RESIZE_TO_FIT_WITH_IMPLICIT_SIZE")},
                                         {"stackCounterSizing", en("RESIZE")}, {"bordersTakeSpace", b(true)},
                                         {"stackReverseZIndex", b(false)}}),
                               "COMPONENT");
    EXPECT_EQ(column, Json::parse(R"({"clipsContent": true, "layoutMode": "VERTICAL", "counterAxisSpacing": 2.0,
        "layoutWrap": "WRAP", "counterAxisAlignContent": "SPACE_BETWEEN",
        "paddingLeft": 0.0, "paddingTop": 0.0, "paddingRight": 1.0, "paddingBottom": 3.0,
        "primaryAxisAlignItems": "SPACE_BETWEEN", "counterAxisAlignItems": "BASELINE",
        "primaryAxisSizingMode": "AUTO", "counterAxisSizingMode": "FIXED",
        "strokesIncludedInLayout": true, "itemReverseZIndex": false})"));
}

TEST(FigMapLayout, AlignmentWordsAndTheFirstFieldDeciding) {
    struct Case {
        std::vector<KiwiEntry> fields;
        std::string primary, counter;
    };
    // The first field holding an enum decides, even when its value equals the default: MIN beats
    // the later MAX in the first row. In the second, STRETCH comes out as MIN and stackAlign is
    // not consulted. In the third, the number 3 is no enum, so stackJustify is used instead.
    const std::vector<Case> cases{
        {{{"stackPrimaryAlignItems", en("MIN")}, {"stackJustify", en("MAX")}}, "MIN", "MIN"},
        {{{"stackPrimaryAlignItems", en("CENTER")}, {"stackCounterAlignItems", en("STRETCH")}, {"stackAlign", en("MAX")}}, "CENTER", "MIN"},
        {{{"stackPrimaryAlignItems", u(3)}, {"stackJustify", en("MAX")}, {"stackCounterAlignItems", en("CENTER")}}, "MAX", "CENTER"},
        {{{"stackPrimaryAlignItems", en("SPACE_EVENLY_CSS")}, {"stackAlign", en("MAX")}}, "SPACE_BETWEEN", "MAX"},
        {{{"stackJustify", en("SPACE_EVENLY")}}, "SPACE_BETWEEN", "MIN"},
    };
    FigMapContext ctx;
    for (const auto& c : cases) {
        // The mode goes in front of the fields under test, since without a stack mode no alignment
        // would be written at all.
        std::vector<KiwiEntry> e{{"stackMode", en("HORIZONTAL")}};
        e.insert(e.end(), c.fields.begin(), c.fields.end());
        const Json n = layout(ctx, KiwiValue::object(std::move(e)), "SECTION");
        EXPECT_EQ(n["primaryAxisAlignItems"], c.primary) << c.primary;
        EXPECT_EQ(n["counterAxisAlignItems"], c.counter) << c.counter;
    }
}

TEST(FigMapLayout, GridsCountTracksAndWarnOnceForSizedTracks) {
    FigMapContext ctx;
    // Of three column tracks, two have an id, and the count is 2. The rows have a sizing entry but
    // no gridRows, and count 0. Neither FLEX tracks nor sizing entries without a trackSize cause a
    // warning.
    const KiwiValue flex = obj({{"stackMode", en("GRID")}, {"gridColumnGap", f(5)},
                                {"gridColumns", sizing({track(7, "b"), track(8, "a"), obj({{"position", s("c")}})})},
                                {"gridColumnsSizing", sizing({sized("FLEX", "FLEX"), obj({})})},
                                {"gridRowsSizing", sizing({obj({{"other", u(1)}})})}});
    const Json n = layout(ctx, flex);
    EXPECT_EQ(n["gridColumnCount"], 2u);
    EXPECT_EQ(n["gridRowCount"], 0u);
    EXPECT_EQ(n["gridColumnGap"], 5.0);
    EXPECT_FALSE(n.contains("gridRowGap"));
    EXPECT_TRUE(ctx.warnings.empty());

    // A FIXED maximum is enough, even beside a FLEX minimum. Mapping the grid twice with one
    // context must leave a single warning.
    const KiwiValue fixed = obj({{"stackMode", en("GRID")}, {"gridColumnsSizing", sizing({sized("FLEX", "FIXED")})}});
    layout(ctx, fixed);
    layout(ctx, fixed);
    EXPECT_EQ(ctx.warnings, std::vector<std::string>{"grid tracks of fixed or content size import as equal tracks"});
    // A sizing type that is a number says nothing about the track, and an entry that is no object
    // is passed over, so the HUG track behind it is still found.
    EXPECT_FALSE(fig_has_sized_track(std::vector<KiwiValue>{obj({{"trackSize", obj({{"minSizing", obj({{"type", u(1)}})}})}})}));
    EXPECT_TRUE(fig_has_sized_track(std::vector<KiwiValue>{u(1), sized("HUG", "FLEX")}));
}

TEST(FigMapLayout, ChildrenGrowStretchAndKeepSizeLimitsInRange) {
    FigMapContext ctx;
    // Limits count only above 0 and below 1e9, which drops the minimum height and the maximum
    // width here. The largest accepted value is passed as an integer because a 32-bit float would
    // round 999,999,999 up to 1e9 and push it out of range.
    const Json n = layout(ctx, obj({{"stackChildPrimaryGrow", f(1)}, {"stackChildAlignSelf", en("STRETCH")},
                                    {"stackPositioning", en("ABSOLUTE")},
                                    {"minSize", obj({{"value", obj({{"x", f(100)}, {"y", f(0)}})}})},
                                    {"maxSize", obj({{"value", obj({{"x", f(1e9f)}, {"y", u(999'999'999)}})}})}}),
                          "RECTANGLE");
    EXPECT_EQ(n, Json::parse(R"({"layoutGrow": 1.0, "layoutAlign": "STRETCH", "layoutPositioning": "ABSOLUTE",
        "minWidth": 100.0, "maxHeight": 999999999.0})"));
    // AUTO is the default for both words and is left out. Sizes without an x and y inside their
    // value give no limits.
    EXPECT_EQ(layout(ctx, obj({{"stackChildAlignSelf", en("AUTO")}, {"stackPositioning", en("AUTO")},
                               {"minSize", obj({{"value", f(3)}})}, {"maxSize", f(2)}}),
                     "RECTANGLE"),
              Json::object());
}

TEST(FigMapLayout, GridAnchorsAreIndexedInTheParentsTracks) {
    FigMapContext ctx;
    // Sorted by position the columns are 1:1, 1:2, 1:3, so the anchor 1:3 gets index 2 although it
    // is listed first. The row anchor 1:4 matches no track and is dropped, but the row span stays.
    const KiwiValue grid = obj({{"stackMode", en("GRID")},
                                {"gridColumns", sizing({track(3, "c"), track(1, "a"), track(2, "b")})},
                                {"gridRows", sizing({track(9, "a")})}});
    // This parent does list track 1:3, yet it is no grid, so anchors and spans are both ignored.
    const KiwiValue row = obj({{"stackMode", en("HORIZONTAL")}, {"gridColumns", sizing({track(3, "a")})}});
    const KiwiValue child = obj({{"gridColumnAnchor", guid(1, 3)}, {"gridRowAnchor", guid(1, 4)}, {"gridColumnSpan", f(2)},
                                 {"gridRowSpan", u(1)}});
    EXPECT_EQ(layout(ctx, child, "RECTANGLE", &grid),
              Json::parse(R"({"gridColumnAnchorIndex": 2, "gridColumnSpan": 2.0, "gridRowSpan": 1.0})"));
    EXPECT_EQ(layout(ctx, child, "RECTANGLE", &row), Json::object());
    EXPECT_EQ(layout(ctx, child, "RECTANGLE"), Json::object());
    EXPECT_EQ(fig_grid_track_ids(std::vector<const KiwiValue*>{&grid}, "gridColumns"),
              (std::vector<std::string>{"1:1", "1:2", "1:3"}));
}

KiwiValue alias(std::uint64_t local) {
    return obj({{"dataType", en("ALIAS")}, {"value", obj({{"alias", obj({{"guid", guid(1, local)}})}})}});
}

TEST(FigMapLayout, LayoutGridsKeepTheListsLength) {
    FigMapContext ctx;
    // Entries that can't be read become default column grids instead of vanishing, which keeps the
    // indexes of the list aligned. In the first, the infinite gutter is dropped, the unreadable
    // color turns opaque black, and only numSectionsVar, a real alias, is bound.
    const KiwiValue own = obj({{"layoutGrids",
                                arr({obj({{"pattern", en("STRIPES")}, {"axis", en("Y")}, {"numSections", u(12)},
                                          {"gutterSize", f(std::numeric_limits<float>::infinity())}, {"color", u(3)},
                                          {"visible", b(false)}, {"numSectionsVar", alias(40)}, {"offsetVar", f(1)}}),
                                     obj({{"pattern", en("GRID")}, {"axis", en("Y")}, {"type", en("MIN")}, {"sectionSize", f(8)},
                                          {"offset", f(2)}}),
                                     obj({{"axis", s("YY")}}), u(7)})}});
    const Json n = layout(ctx, own, "RECTANGLE");
    EXPECT_EQ(n["layoutGrids"], Json::parse(R"([
        {"pattern": "ROWS", "alignment": "STRETCH", "count": 12.0, "color": {"r": 0.0, "g": 0.0, "b": 0.0, "a": 1.0},
         "visible": false, "boundVariables": {"count": {"type": "VARIABLE_ALIAS", "id": "1:40"}}},
        {"pattern": "GRID", "alignment": "MIN", "sectionSize": 8.0, "offset": 2.0},
        {"pattern": "COLUMNS", "alignment": "STRETCH"},
        {"pattern": "COLUMNS", "alignment": "STRETCH"}])"));
    EXPECT_EQ(layout(ctx, obj({{"layoutGrids", arr({})}}), "RECTANGLE"), Json::object());
}

TEST(FigMapLayout, AGridStyleDecidesEvenWithoutGrids) {
    const KiwiValue style = node(60, "FRAME", kNoParent, "", {{"styleType", en("GRID")}, {"name", s("Columns")}});
    FigMapContext ctx;
    // The index holds a pointer to the style record, so the record has to outlive the mapping.
    ctx.records_index.nodes["1:60"] = &style;
    // The layer's own grid is suppressed although the style record brings none to replace it.
    const KiwiValue own = obj({{"styleIdForGrid", obj({{"guid", guid(1, 60)}})}, {"layoutGrids", arr({obj({})})}});
    const Json n = layout(ctx, own, "RECTANGLE");
    EXPECT_FALSE(n.contains("layoutGrids"));
    EXPECT_EQ(n["styles"], Json::parse(R"({"grid": "1:60"})"));
}

TEST(FigMapLayout, ExportSettingsWithTheirDefaults) {
    FigMapContext ctx;
    // A number in the list still yields a full PNG entry at scale 1. A missing or NaN value
    // becomes 1, while the constraint's type is kept: the last entry stays a WIDTH.
    const KiwiValue own = obj({{"exportSettings",
                                arr({u(1), obj({{"imageType", en("SVG")}, {"suffix", s("@2x")},
                                                {"constraint", obj({{"type", en("CONTENT_HEIGHT")}, {"value", f(64)}})}}),
                                     obj({{"imageType", en("PDF")}, {"constraint", obj({{"type", en("CONTENT_SCALE")}})}}),
                                     obj({{"constraint", obj({{"type", en("CONTENT_WIDTH")}, {"value", f(std::numeric_limits<float>::quiet_NaN())}})}})})}});
    EXPECT_EQ(layout(ctx, own, "RECTANGLE")["exportSettings"], Json::parse(R"([
        {"format": "PNG", "suffix": "", "constraint": {"type": "SCALE", "value": 1.0}},
        {"format": "SVG", "suffix": "@2x", "constraint": {"type": "HEIGHT", "value": 64.0}},
        {"format": "PDF", "suffix": "", "constraint": {"type": "SCALE", "value": 1.0}},
        {"format": "PNG", "suffix": "", "constraint": {"type": "WIDTH", "value": 1.0}}])"));
    EXPECT_EQ(layout(ctx, obj({{"exportSettings", arr({})}}), "RECTANGLE"), Json::object());
}

}  // namespace
}  // namespace zelto
