/*
 * Checks the JSON that the engine's state writers produce: each writer test fills a view record,
 * hands it to one of the json_ser functions and compares the result with a literal. Some
 * comparisons parse the expected text with J and use json_strict_eq, others compare dump() output,
 * where key order and number spelling count too. The last test goes the other way and reads an
 * enum back, including the wording of its errors. The tests share only the NaN constant, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <limits>

#include "normalized_json.hpp"
#include "zelto/codec/engine_state_codec.hpp"

namespace zelto {
namespace {

using test::J;

// JSON has no spelling for NaN, so a record holding this value must come out with null in that
// place and its key kept.
constexpr double kStateNaN = std::numeric_limits<double>::quiet_NaN();

// The engine keeps its own view record; the writer takes any record with the view's members.
struct TestView {
    // These are doubles even where the initialiser is a whole number, so 10 is expected back as
    // 10.0.
    double cx = 10, cy = -2.5, zoom = 1, vw = 1200, vh = 800;
    // The flags start with mixed values; outline_hidden is false while ui_hidden is true, and the
    // test reads both back, so mixing up these two would show.
    bool pixel_grid = true, layout_grids = true, rulers = false, outlines = false, outlines_selection = false,
         outline_hidden = false, outline_bounds = false, mask_outlines = false, pixel_preview = false;
    // A one-byte integer type, which must still be written as the number 2, not as a character or
    // as 2.0.
    std::uint8_t pixel_scale = 2;
    bool show_slices = false, comments = true, multiplayer_cursors = true, frame_outlines = false,
         proof_srgb = false, snap_geometry = true, snap_objects = true, snap_pixel = true, ui_hidden = true;
};

// The record here is a local type, so the writer depends only on member names; renaming a member
// above stops this from compiling.
TEST(EngineStateCodec, ViewportHasEveryKey) {
    TestView v;
    v.cy = kStateNaN;
    Json got = json_ser_viewport_e(v);
    // Five doubles, eighteen flags and pixel_scale make 24, so a member added to the record and
    // the writer needs this count raised.
    EXPECT_EQ(got.size(), 24u);
    EXPECT_TRUE(json_strict_eq(got["cx"], Json(10.0)));
    EXPECT_TRUE(got["cy"].is_null());
    EXPECT_TRUE(json_strict_eq(got["zoom"], Json(1.0)));  // a float, written with a fraction
    EXPECT_TRUE(json_strict_eq(got["pixel_scale"], Json(std::uint64_t{2})));
    EXPECT_EQ(got["ui_hidden"], true);
    EXPECT_EQ(got["outline_hidden"], false);
    // "comments" comes before "cx" because `o` sorts before `x`, although cx is declared first.
    EXPECT_EQ(got.begin().key(), "comments");  // byte order of the keys
}

// A missing preedit drops its key altogether, where a guide line's missing label is written as
// null; readers of the two records have to treat absence differently.
TEST(EngineStateCodec, TextEditStateLeavesOutMissingComposition) {
    // The values go in as id 7, caret 3, anchor 1 and created, so swapping caret and anchor in the
    // writer would be noticed.
    TextEditView s{7, 3, 1, true, std::nullopt};
    EXPECT_TRUE(json_strict_eq(json_ser_text_edit_state_e(s), J(R"({"anchor": 1, "caret": 3, "created": true, "id": 7})")));
    s.preedit = TextPreedit{"ka", 1};
    EXPECT_TRUE(json_strict_eq(json_ser_text_edit_state_e(s),
                               J(R"({"anchor": 1, "caret": 3, "created": true, "id": 7,
                                     "preedit": {"cursor": 1, "text": "ka"}})")));
}

// Comparing dump() text pins the key order and the `.0` on whole doubles as well as the values.
TEST(EngineStateCodec, GuideLinesWriteDashedOnlyWhenTrue) {
    // The order is x0, y0, x1, y1, so 0, 1, 2, 3 gives x1 = 2.0 and y1 = 3.0, while the output
    // sorts both x keys ahead of the y keys.
    GuideLine solid{0, 1, 2, 3, std::nullopt, false};
    EXPECT_EQ(json_ser_guide_line_e(solid).dump(), R"({"label":null,"x0":0.0,"x1":2.0,"y0":1.0,"y1":3.0})");
    // With the flag set, `dashed` appears and sorts first; the NaN in y1 becomes null without
    // affecting the other coordinates.
    GuideLine dashed{0, 1, 2, kStateNaN, "24", true};
    EXPECT_EQ(json_ser_guide_line_e(dashed).dump(), R"({"dashed":true,"label":"24","x0":0.0,"x1":2.0,"y0":1.0,"y1":null})");
}

// A cursor kind without data is written as a bare string, one with data as a one-entry map from
// the kind's name to its angle or pen state.
TEST(EngineStateCodec, Cursors) {
    struct Case {
        // Every cursor carries all three values, but only the one its kind uses is written: the
        // resize cases also hold PenCursor::new_, which leaves no trace in the output.
        ToolCursor cursor;
        // This is JSON text for J to parse, so a plain name needs its own quotes inside the raw
        // string.
        const char* want;
    };
    for (const auto& c : std::to_array<Case>({
             {{CursorKind::default_, 0, PenCursor::new_}, R"("Default")"},
             {{CursorKind::notAllowed, 0, PenCursor::new_}, R"("NotAllowed")"},
             {{CursorKind::resize, 90, PenCursor::new_}, R"({"Resize": 90.0})"},
             {{CursorKind::rotate, -45, PenCursor::new_}, R"({"Rotate": -45.0})"},
             {{CursorKind::resize, kStateNaN, PenCursor::new_}, R"({"Resize": null})"},
             {{CursorKind::pen, 0, PenCursor::add}, R"({"Pen": "Add"})"},
             {{CursorKind::pen, 0, PenCursor::close}, R"({"Pen": "Close"})"},
         }))
        EXPECT_TRUE(json_strict_eq(json_ser_cursor_e(c.cursor), J(c.want))) << c.want;
}

// Each alternative is written as a flat object whose `kind` names it, with its own fields beside
// that key rather than nested below it.
TEST(EngineStateCodec, TaggedHoversAndHandles) {
    EXPECT_EQ(json_ser_vector_hover_e(VectorHoverHandle{4, true}).dump(), R"({"kind":"handle","seg":4,"start":true})");
    // J parses the expected text first, so `kind` may be written ahead of `index` here; in the
    // dump() comparisons the keys must stand in byte order.
    EXPECT_TRUE(json_strict_eq(json_ser_vector_hover_e(VectorHoverVertex{2}), J(R"({"kind": "vertex", "index": 2})")));
    EXPECT_TRUE(json_strict_eq(json_ser_vector_hover_e(VectorHoverSegment{1, 0.5}),
                               J(R"({"kind": "segment", "seg": 1, "t": 0.5})")));
    EXPECT_EQ(json_ser_width_hover_e(WidthHoverPath{0.25, WidthSide::left}).dump(),
              R"({"kind":"path","side":"left","t":0.25})");
    EXPECT_TRUE(json_strict_eq(json_ser_width_hover_e(WidthHoverHandle{3, WidthSide::right}),
                               J(R"({"kind": "handle", "index": 3, "side": "right"})")));
    EXPECT_TRUE(json_strict_eq(json_ser_width_hover_e(WidthHoverPoint{0}), J(R"({"kind": "point", "index": 0})")));
    // An alternative with no fields is still an object holding just `kind`, unlike a cursor
    // without data, which shrinks to a string.
    EXPECT_TRUE(json_strict_eq(json_ser_shape_handle_e(ShapeHandleRatio{}), J(R"({"kind": "ratio"})")));
    // The handle keeps its tagged object inside the label, and the point {1, 2} turns into the
    // pair [1.0, 2.0].
    EXPECT_TRUE(json_strict_eq(json_ser_shape_label_e({ShapeHandleRadius{2}, 12.5, {1, 2}}),
                               J(R"({"handle": {"kind": "radius", "corner": 2}, "value": 12.5, "at": [1.0, 2.0]})")));
    // ArcHandle is a plain enum, so the handle here is a bare string instead of a tagged object.
    EXPECT_TRUE(json_strict_eq(json_ser_arc_label_e({ArcHandle::ratio, "50%", {0, 0}}),
                               J(R"({"handle": "ratio", "label": "50%", "at": [0.0, 0.0]})")));
}

// Both optional points keep their keys and become null when absent, each independently of the
// other.
TEST(EngineStateCodec, ArcHandlesOfWholeTurns) {
    ArcHandles full{9, {1, 2}, std::nullopt, std::nullopt};
    EXPECT_TRUE(json_strict_eq(json_ser_arc_handles_e(full), J(R"({"id": 9, "sweep": [1.0, 2.0], "start": null, "ratio": null})")));
    // Setting ratio alone leaves start null, so the writer can't treat the two as a pair.
    ArcHandles ring{9, {1, 2}, std::nullopt, Point{3, 4}};
    EXPECT_TRUE(json_strict_eq(json_ser_arc_handles_e(ring), J(R"({"id": 9, "sweep": [1.0, 2.0], "start": null, "ratio": [3.0, 4.0]})")));
}

// A default overlay still writes its full set of keys, so whoever reads it can tell a cleared
// value from an old one without merging records.
TEST(EngineStateCodec, ClearedToolOverlayKeepsEveryKey) {
    Json got = json_ser_tool_overlay_e(ToolOverlayView{});
    // Sixteen nullable keys, five lists, builder_remove and cursor add up to 23; a new field
    // belongs in one of the groups below as well as in this count.
    EXPECT_EQ(got.size(), 23u);
    for (const char* k : {"marquee", "rubber", "drop_target", "insert_line", "swap_target", "drop_cell", "vector_hover",
                          "vector_hover_on", "width_hover", "brush", "measure_box", "scale", "arc_hover", "arc",
                          "shape_hover", "shape"})
        EXPECT_TRUE(got.at(k).is_null()) << k;
    // Empty lists are written as [] and not as null, so they can be iterated without a check.
    for (const char* k : {"guides", "pen", "lasso", "face", "builder_regions"}) EXPECT_EQ(got.at(k), Json::array()) << k;
    EXPECT_EQ(got["builder_remove"], false);
    EXPECT_EQ(got["cursor"], "Default");
}

TEST(EngineStateCodec, FilledToolOverlay) {
    ToolOverlayView o;
    // The four numbers are written in the order given, with no sorting of corners, even though 5
    // is greater than 1.
    o.marquee = OverlayQuad{5, 6, 1, 2};
    // This guide is not dashed, so the nested record must leave out `dashed` just as a guide
    // written alone does.
    o.guides = {{0, 0, 10, 0, "10", false}};
    o.pen = {{1, 1}};
    o.drop_target = 12;
    o.vector_hover = VectorHoverVertex{3};
    o.brush = std::array<double, 3>{1, 2, 8};
    // Three levels deep: a list of outlines, each a list of points, each point a pair of numbers.
    o.face = {{{0, 0}, {1, 0}, {1, 1}}};
    // Region 0 is a real entry and must not be dropped as if it were empty.
    o.builder_regions = {0, 2};
    o.builder_remove = true;
    o.scale = ScaleOverlay{2, {5, 5}};
    o.arc_hover = ArcHandle::start;
    Json got = json_ser_tool_overlay_e(o);
    EXPECT_TRUE(json_strict_eq(got["marquee"], J("[5.0, 6.0, 1.0, 2.0]")));
    EXPECT_TRUE(json_strict_eq(got["guides"], J(R"([{"label": "10", "x0": 0.0, "x1": 10.0, "y0": 0.0, "y1": 0.0}])")));
    EXPECT_TRUE(json_strict_eq(got["drop_target"], Json(std::uint64_t{12})));
    EXPECT_TRUE(json_strict_eq(got["vector_hover"], J(R"({"kind": "vertex", "index": 3})")));
    EXPECT_TRUE(json_strict_eq(got["brush"], J("[1.0, 2.0, 8.0]")));
    EXPECT_TRUE(json_strict_eq(got["face"], J("[[[0.0, 0.0], [1.0, 0.0], [1.0, 1.0]]]")));
    EXPECT_TRUE(json_strict_eq(got["builder_regions"], J("[0, 2]")));
    EXPECT_TRUE(json_strict_eq(got["scale"], J(R"({"factor": 2.0, "pivot": [5.0, 5.0]})")));
    EXPECT_EQ(got["arc_hover"], "start");
}

// This overlay's keys are in camel case (`selectedVertices`), while the tool overlay's keep
// underscores.
TEST(EngineStateCodec, VectorEditOverlayAndWidthPoints) {
    VectorEditOverlay o;
    // A segment is four points, and a NaN coordinate nulls just its own slot: {3, NaN} gives [3.0,
    // null].
    o.segments = {{Point{0, 0}, Point{1, 0}, Point{2, 1}, Point{3, kStateNaN}}};
    o.vertices = {{0, 0}, {3, 1}};
    o.handles = {{0, false, {3, 1}, {2, 1}}};
    // Only the selection is empty here; segments, vertices and handles are already filled.
    Json empty = json_ser_vector_edit_overlay_e(o);
    EXPECT_TRUE(json_strict_eq(empty["segments"], J("[[[0.0, 0.0], [1.0, 0.0], [2.0, 1.0], [3.0, null]]]")));
    EXPECT_EQ(empty["selectedVertices"], Json::array());
    EXPECT_EQ(empty["selectedSegments"], Json::array());
    EXPECT_EQ(empty["selectedHandles"], Json::array());
    EXPECT_TRUE(empty["anchor"].is_null());
    EXPECT_TRUE(json_strict_eq(empty["handles"], J(R"([{"seg": 0, "start": false, "vertex": [3.0, 1.0], "handle": [2.0, 1.0]}])")));
    // A selected handle is written as a short pair such as [0, true], whereas an entry of
    // `handles` is an object with named keys.
    o.selected_handles = {{0, true}, {1, false}};
    o.selected_vertices = {1};
    // The anchor is an index, so it turns from null into the integer 1 rather than 1.0.
    o.anchor = 1;
    Json sel = json_ser_vector_edit_overlay_e(o);
    EXPECT_TRUE(json_strict_eq(sel["selectedHandles"], J("[[0, true], [1, false]]")));
    EXPECT_TRUE(json_strict_eq(sel["anchor"], Json(std::uint64_t{1})));

    WidthPointView w{2, {1, 1}, {Point{1, 0}, Point{1, 2}}, 4, true};
    EXPECT_TRUE(json_strict_eq(json_ser_width_point_views_e({w}),
                               J(R"([{"index": 2, "at": [1.0, 1.0], "sides": [[1.0, 0.0], [1.0, 2.0]],
                                      "width": 4.0, "oneSided": true}])")));
}

// Here a missing owner or expires is written as null with the key kept, the opposite of the
// preedit rule above.
TEST(EngineStateCodec, LiveSessionRecords) {
    PublishedFile keyed{"ws://h:1", "f1", "Plan", "e", "v", std::nullopt, std::nullopt};
    EXPECT_TRUE(json_strict_eq(json_ser_published_file_e(keyed),
                               J(R"({"server": "ws://h:1", "file": "f1", "name": "Plan", "edit": "e", "view": "v",
                                     "owner": null, "expires": null})")));
    PublishedFile owned = keyed;
    owned.owner = "tok";
    // The value has to stay an integer; as a double it would be written with a fraction.
    owned.expires = 1700000000;
    Json got = json_ser_published_file_e(owned);
    EXPECT_EQ(got["owner"], "tok");
    EXPECT_TRUE(json_strict_eq(got["expires"], Json(std::uint64_t{1700000000})));
    EXPECT_TRUE(json_strict_eq(json_ser_page_refs_e({{1, "Cover"}}), J(R"([{"id": 1, "name": "Cover"}])")));
    EXPECT_EQ(json_ser_enum_e(OnlineStatus::gone), "gone");
    EXPECT_EQ(json_ser_enum_e(BranchState::archived), "archived");
}

// A branch's state as the branch index holds it: a name, or a one-entry map whose value is null.
TEST(EngineStateCodec, BranchStateFromAValue) {
    EXPECT_EQ(json_de_enum_e<BranchState>(J(R"("merged")")), BranchState::merged);
    EXPECT_EQ(json_de_enum_e<BranchState>(J(R"({"archived": null})")), BranchState::archived);
    struct Case {
        const char* text;
        const char* want;
    };
    // Names are case-sensitive, so "Merged" is refused. A map needs exactly one entry with a null
    // value: {} in place of null fails as not being a unit, and a second entry fails even though
    // the first is valid.
    for (auto [text, want] : std::to_array<Case>({
             {R"({"merged": {}})", "invalid type: map, expected unit"},
             {R"({"merged": null, "active": null})", "invalid value: map, expected map with a single key"},
             {R"("Merged")", "unknown variant `Merged`, expected one of `active`, `merged`, `archived`"},
             {"1", "invalid type: integer `1`, expected string or map"},
         })) {
        auto r = json_de_enum_e<BranchState>(J(text));
        // This must stop the test on an unexpected success, because the next line reads the error,
        // which exists only after a failure.
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error().text, want) << text;
    }
}

}  // namespace
}  // namespace zelto
