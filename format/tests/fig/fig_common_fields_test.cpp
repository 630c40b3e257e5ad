/*
 * Checks the fields that write_layer gives to layers of several kinds: their order, values and
 * omissions, and the warnings for what the target format can't hold. Each test builds a small page
 * through PageDoc, finishes its edits, then makes a FigWriter over that document and writes single
 * layers with it. The writer carries state from one layer to the next, such as the counter for
 * definition ids, the grid tracks by owner, and the warnings, so the order of writes matters
 * within a test. Tables filled by hand on the writer supply the ids and settings that a lone
 * layer's write looks up.
 */
#include <cmath>

#include "fig_writer_fixture.hpp"

namespace zelto {
namespace {

using namespace fig_test;

TEST(FigCommonFields, TheAlwaysWrittenFieldsInTheirOrder) {
    PageDoc d;
    const NodeId line = d.add(LineKind{}, "l", 20, 0);
    d.mut(line).opacity = 0.5f;
    d.mut(line).blend = BlendMode::plusDarker;
    // The six numbers run column by column while the fields run row by row, so 1, 2, 3, 4, 5, 6
    // becomes m00 1, m01 3, m02 5, m10 2, m11 4, m12 6. Six different values make a swapped pair
    // visible.
    d.mut(line).transform = Affine{{1, 2, 3, 4, 5, 6}};
    FigWriter w(d.doc);
    const FigFields f = write_layer(w, line);
    // The whole list is compared, so a field added for lines, or moved, fails here.
    EXPECT_EQ(names(f), (std::vector<std::string>{"type", "name", "visible", "locked", "opacity", "blendMode", "size",
                                                  "transform", "fillPaints", "strokePaints", "strokeWeight",
                                                  "strokeAlign", "strokeJoin", "strokeCap", "miterLimit",
                                                  "horizontalConstraint", "verticalConstraint", "strokeGeometry"}));
    EXPECT_EQ(dbg(field(f, "blendMode")), "Enum(\"LINEAR_BURN\")");
    EXPECT_EQ(dbg(field(f, "transform")),
              "Object([(\"m00\", Float(1.0)), (\"m01\", Float(3.0)), (\"m02\", Float(5.0)), (\"m10\", Float(2.0)), "
              "(\"m11\", Float(4.0)), (\"m12\", Float(6.0))])");
    // A layer without fills still writes the field, as an empty array.
    EXPECT_EQ(dbg(field(f, "fillPaints")), "Array([])");
    EXPECT_EQ(dbg(field(f, "strokeAlign")), "Enum(\"CENTER\")") << "a line's stroke is centred";
}

TEST(FigCommonFields, CornerRadiiByKind) {
    PageDoc d;
    struct Case {
        NodeKind kind;
        std::array<double, 4> radii;
        double smoothing;
        std::vector<std::string> fields;
    };
    const std::vector<std::string> four{"rectangleTopLeftCornerRadius", "rectangleTopRightCornerRadius",
                                        "rectangleBottomRightCornerRadius", "rectangleBottomLeftCornerRadius"};
    // Takes a by value and returns it extended, so the shared list of four names stays unchanged
    // between cases.
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Equal radii write the common radius and the four corners; unequal ones add the independent
    // flag. All zero writes the common radius alone. NaN never equals itself, so four NaNs count
    // as unequal. A star has no separate corners and keeps just cornerRadius, with smoothing when
    // it is set, and an ellipse writes nothing.
    const Case cases[] = {
        {RectangleKind{}, {8, 8, 8, 8}, 0, with({"cornerRadius"}, four)},
        {RectangleKind{}, {8, 8, 8, 0}, 0, with({"cornerRadius", "rectangleCornerRadiiIndependent"}, four)},
        {RectangleKind{}, {0, 0, 0, 0}, 0, {"cornerRadius"}},
        {RectangleKind{}, {NAN, NAN, NAN, NAN}, 0, with({"cornerRadius", "rectangleCornerRadiiIndependent"}, four)},
        {StarKind{}, {3, 1, 1, 1}, 0.6, {"cornerRadius", "cornerSmoothing"}},
        {EllipseKind{}, {3, 3, 3, 3}, 0, {}},
    };
    for (const auto& c : cases) {
        const NodeId id = d.add(c.kind, "x");
        d.mut(id).set_corners(Corners{c.radii, c.smoothing});
        FigWriter w(d.doc);
        const FigFields f = write_layer(w, id);
        std::vector<std::string> got;
        // The first letter is left off so that both cornerRadius and names with a capital Corner
        // match.
        for (const auto& n : names(f))
            if (n.find("orner") != std::string::npos) got.push_back(n);
        EXPECT_EQ(got, c.fields) << doc_kind_name(c.kind) << " " << c.radii[3];
    }
}

TEST(FigCommonFields, AutoLayoutAndThePlaceOfAChild) {
    PageDoc d;
    const NodeId frame = d.add(FrameKind{}, "f", 100, 100);
    AutoLayout layout;
    layout.mode = LayoutMode::vertical;
    layout.padding = {1, 2, 3, 4};
    d.mut(frame).set_layout(layout);
    // In a vertical layout the height is the primary axis, so hugging it gives stackPrimarySizing
    // RESIZE_TO_FIT while the untouched width stays FIXED as the counter axis.
    d.mut(frame).child_layout_mut().sizing_v = Sizing::hug;
    const NodeId child = d.add(RectangleKind{}, "c", 10, 10, frame);
    ChildLayout cl;
    // Filling both axes splits into two fields by the parent's direction: along the stack it
    // becomes a grow of 1, across it a stretched alignment.
    cl.sizing_h = cl.sizing_v = Sizing::fill;
    cl.max_h = 40;
    d.mut(child).set_child_layout(cl);
    FigWriter w(d.doc);
    const FigFields f = write_layer(w, frame);
    EXPECT_EQ(dbg(field(f, "stackMode")), "Enum(\"VERTICAL\")");
    EXPECT_EQ(dbg(field(f, "stackPrimarySizing")), "Enum(\"RESIZE_TO_FIT\")");
    EXPECT_EQ(dbg(field(f, "stackCounterSizing")), "Enum(\"FIXED\")");
    // Of the padding 1, 2, 3, 4, the horizontal field takes the fourth value and the vertical
    // field the first.
    EXPECT_EQ(dbg(field(f, "stackHorizontalPadding")), "Float(4.0)");
    EXPECT_EQ(dbg(field(f, "stackVerticalPadding")), "Float(1.0)");
    EXPECT_EQ(dbg(field(f, "stackCounterAlignContent")), "Enum(\"AUTO\")");
    EXPECT_FALSE(field(f, "gridColumns"));
    const FigFields c = write_layer(w, child);
    EXPECT_EQ(dbg(field(c, "stackChildPrimaryGrow")), "Float(1.0)");
    EXPECT_EQ(dbg(field(c, "stackChildAlignSelf")), "Enum(\"STRETCH\")");
    // With a maximum height but no maximum width, the missing side is written as 0. With neither
    // minimum set, minSize is left out.
    EXPECT_EQ(dbg(field(c, "maxSize")), "Object([(\"value\", Object([(\"x\", Float(0.0)), (\"y\", Float(40.0))]))])");
    EXPECT_FALSE(field(c, "minSize"));
}

TEST(FigCommonFields, GridTracksAreSharedByALayoutOwnerAndItsInstances) {
    PageDoc d;
    AutoLayout grid;
    grid.mode = LayoutMode::grid;
    grid.grid_columns = 3;
    grid.grid_rows = 2;
    const NodeId comp = d.add(ComponentKind{}, "c", 100, 100);
    d.mut(comp).set_layout(grid);
    const NodeId cell = d.add(RectangleKind{}, "cell", 10, 10, comp);
    // Cell positions count from 0, so column 2 is the third and last column, whose id is 3.
    d.mut(cell).child_layout_mut().grid_column = 2;
    d.mut(cell).child_layout_mut().grid_row = 5;
    d.mut(cell).child_layout_mut().grid_column_span = 2;
    const NodeId same = d.add(InstanceKind{comp, {}}, "same", 100, 100);
    d.mut(same).set_layout(grid);
    FigWriter w(d.doc);
    const FigFields fc = write_layer(w, comp);
    // Three columns and two rows take one id each: columns 1 to 3, then rows 4 and 5.
    EXPECT_EQ(w.definition_counter, 5u);
    EXPECT_EQ(dbg(field(fc, "gridColumns")->find("entries")->items()[2].find("id")),
              "Object([(\"sessionID\", Uint(2)), (\"localID\", Uint(3))])");
    // The component has to be written before the cell, because the anchor refers to the ids its
    // tracks were given.
    const FigFields fcell = write_layer(w, cell);
    EXPECT_EQ(dbg(field(fcell, "gridColumnAnchor")), "Object([(\"sessionID\", Uint(2)), (\"localID\", Uint(3))])");
    EXPECT_FALSE(field(fcell, "gridRowAnchor")) << "row 5 is past the two rows";
    EXPECT_EQ(dbg(field(fcell, "gridColumnSpan")), "Uint(2)");
    const FigFields fs = write_layer(w, same, true);
    EXPECT_EQ(dbg(field(fs, "gridColumns")), dbg(field(fc, "gridColumns")));
    // The instance's grid equals its component's, so the ids are used again and the counter
    // doesn't move.
    EXPECT_EQ(w.definition_counter, 5u);
    // Four columns: new ids, which then replace the component's.
    grid.grid_columns = 4;
    grid.column_tracks = {GridTrack{Sizing::hug, 0}};
    d.mut(same).set_layout(grid);
    // A new writer counts from the start: the component takes 1 to 5 again, and the instance's
    // four columns and two rows take 6 to 11.
    FigWriter w2(d.doc);
    write_layer(w2, comp);
    write_layer(w2, same, true);
    EXPECT_EQ(w2.definition_counter, 11u);
    // The tracks are filed under the component even when its instance wrote them, so the first
    // column id is now 6.
    EXPECT_EQ(w2.grid_tracks.at(comp).column_ids.front(), 6u);
    EXPECT_EQ(w2.warnings, std::vector<std::string>{"grid tracks of fixed or content size were written as equal tracks"});
}

TEST(FigCommonFields, AGridOfManyColumnsWritesAThousandTracks) {
    PageDoc d;
    AutoLayout grid;
    grid.mode = LayoutMode::grid;
    grid.grid_columns = 1500;
    grid.grid_rows = 1;
    const NodeId frame = d.add(FrameKind{}, "f", 100, 100);
    d.mut(frame).set_layout(grid);
    FigWriter w(d.doc);
    const FigFields f = write_layer(w, frame);
    // Positions are four characters counting in base 94 from "!". Index 2 ends in "#", two after
    // "!"; index 188 is 2 * 94 + 0, so the "#" moves one place left and the last character is "!"
    // again.
    const auto& entries = field(f, "gridColumns")->find("entries")->items();
    ASSERT_EQ(entries.size(), 1000u);
    EXPECT_EQ(entries[0].find("position")->as_str(), "!!!!");
    EXPECT_EQ(entries[2].find("position")->as_str(), "!!!#");
    EXPECT_EQ(entries[188].find("position")->as_str(), "!!#!");
}

TEST(FigCommonFields, StrokeDetailsAndTheirWarnings) {
    PageDoc d;
    const NodeId line = d.add(LineKind{}, "l", 20, 0);
    StrokeProps s;
    s.dashes = {4, 2};
    // Sides are given as four numbers, the last of which is the left one, so borderLeftWeight must
    // be 4.
    s.sides = std::array<double, 4>{1, 2, 3, 4};
    s.cap_start = StrokeCap::ReversedTriangle;
    s.cap_end = StrokeCap::None;
    s.brush = Brush{};
    WidthProfile profile;
    // Seventy points run downwards from 1.0 to 0.31, and a NaN one follows as the 71st. Only the
    // fourth has an uneven width, which is enough for the first warning.
    for (int i = 0; i < 70; ++i) profile.points.push_back({1.0 - i / 100.0, 2, i == 3 ? 0.5 : 0});
    profile.points.push_back({NAN, 1, 0});
    s.width_profile = profile;
    d.mut(line).set_stroke(s);
    FigWriter w(d.doc);
    const FigFields f = write_layer(w, line);
    EXPECT_EQ(dbg(field(f, "strokeCap")), "Enum(\"ARROW_EQUILATERAL\")");
    EXPECT_EQ(dbg(field(f, "dashPattern")), "Array([Float(4.0), Float(2.0)])");
    EXPECT_EQ(dbg(field(f, "borderLeftWeight")), "Float(4.0)");
    const auto& points = field(f, "variableWidthPoints")->items();
    ASSERT_EQ(points.size(), 64u);
    // The cut to 64 comes before the sort: points 0 to 63 are kept, so the smallest position is 1
    // - 63 / 100 = 0.37. Sorting first would have given 0.31.
    EXPECT_EQ(points.front().find("position")->as_float(), float(1.0 - 63 / 100.0)) << "the first 64, sorted";
    // A width of 2 is split evenly, leaving an ascent of 1.
    EXPECT_EQ(dbg(points.back().find("ascent")), "Float(1.0)");
    EXPECT_EQ(w.warnings, (std::vector<std::string>{
                              "strokes wider on one side of their path were written with that width on both sides",
                              "brush strokes were written as plain strokes",
                              "reversed triangle stroke ends were written as triangle arrows",
                              "lines with different stroke ends use the start's at both ends"}));
}

TEST(FigCommonFields, ExportsPrototypeStylesAndLeftOutData) {
    PageDoc d;
    const NodeId text = d.add(TextData{}, "t");
    {
        // The reference is confined to this block, so the edits end before a writer is made over
        // the document.
        Node& n = d.mut(text);
        ExportSetting e;
        e.size = ExportWidth{64};
        e.suffix = "@w";
        e.format = ExportFormat::webp;
        n.set_exports({e});
        n.overflow = Overflow::both;
        n.scroll_position = ScrollPosition::sticky;
        n.styles_mut().fill = "S:fill";
        // The same known style is used on purpose: its id can be found, so the missing field below
        // is due to the kind of layer.
        n.styles_mut().grid = "S:fill";
        n.as_mut<TextData>()->runs.push_back({0, 1, TextStyle{}});
        n.as_mut<TextData>()->runs.back().style.style_id = "S:text";
        n.set_guides({Guide{}});
        n.dev_status = DevStatus::completed;
        n.set_annotations({Annotation{"Use the brand spacing", {}, std::nullopt}});
        n.set_dev_resources({DevResource{"https://example.com", "Docs"}});
        n.set_plugin_data({{"k", "v"}});
    }
    FigWriter w(d.doc);
    // Style numbers are looked up here by style id; the 9 comes back as the local part of the
    // guid.
    w.style_ids.emplace("S:fill", 9);
    const FigFields f = write_layer(w, text);
    EXPECT_EQ(dbg(field(f, "exportSettings")),
              "Array([Object([(\"suffix\", Str(\"@w\")), (\"imageType\", Enum(\"PNG\")), (\"constraint\", "
              "Object([(\"type\", Enum(\"CONTENT_WIDTH\")), (\"value\", Float(64.0))]))])])");
    EXPECT_EQ(dbg(field(f, "scrollDirection")), "Enum(\"BOTH\")");
    EXPECT_EQ(dbg(field(f, "scrollBehavior")), "Enum(\"STICKY_SCROLLS\")");
    EXPECT_EQ(dbg(field(f, "styleIdForFill")),
              "Object([(\"guid\", Object([(\"sessionID\", Uint(1)), (\"localID\", Uint(9))]))])");
    EXPECT_FALSE(field(f, "styleIdForGrid")) << "a text has no grid slot";
    // The list is compared in order and whole, so a left-out feature that stopped warning, or
    // warned twice, would show.
    EXPECT_EQ(w.warnings,
              (std::vector<std::string>{
                  "WebP export settings were written as PNG",
                  "links to shared styles that aren't in the document were left out (their layers keep the values)",
                  "text styles applied to part of a text were written as their values", "ruler guides were left out",
                  "Dev Mode annotations were left out", "completed marks of Dev Mode were left out",
                  "developer resources were left out", "plugin data was left out"}));
}

TEST(FigCommonFields, FlowStartsAndOverlays) {
    PageDoc d;
    const NodeId frame = d.add(FrameKind{}, "f");
    FigWriter w(d.doc);
    // The 2 is the flow's place in the order and is written as a position string, "!!!#"; the name
    // goes out unchanged.
    w.flow_starts.emplace(frame, std::pair<std::size_t, std::string>{2, "Flow"});
    // The flag becomes closing on an outside click, and having a colour makes the background a
    // solid one.
    w.overlays.emplace(frame, FigOverlaySettings{OverlayPosition::bottomRight, true, Color{1, 0, 0, 1}});
    const FigFields f = write_layer(w, frame);
    EXPECT_EQ(dbg(field(f, "prototypeStartingPoint")), "Object([(\"name\", Str(\"Flow\")), (\"position\", Str(\"!!!#\"))])");
    EXPECT_EQ(dbg(field(f, "overlayPositionType")), "Enum(\"BOTTOM_RIGHT\")");
    EXPECT_EQ(dbg(field(f, "overlayBackgroundInteraction")), "Enum(\"CLOSE_ON_CLICK_OUTSIDE\")");
    EXPECT_EQ(dbg(field(f, "overlayBackgroundAppearance")->find("backgroundType")), "Enum(\"SOLID_COLOR\")");
}

}  // namespace
}  // namespace zelto
