// Layers whose only visible paint is a stroke wider on one side become vectors filled with the
// stroke's outline, keeping the stroke as JSON; every other layer is written as it is.
#include <functional>
#include <limits>

#include "fig_writer_fixture.hpp"
#include "zelto/codec/original_codec.hpp"
#include "zelto/curves/stroke_outline.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/format/fig/fig_export.hpp"
#include "zelto/format/fig/fig_read.hpp"

namespace zelto {
namespace {

using namespace fig_test;

// Calls differ only in red and visibility, so when two paints sit in one list, comparing the lists
// also shows whether their order was kept.
Paint solid(float r, bool visible = true) {
    Paint p = doc_solid_paint(Color{r, 0.5f, 0.25f, 1});
    p.visible = visible;
    return p;
}

// A visible stroke with a width profile biased to one side and no fills.
void make_one_sided(Node& n, double bias = 0.5) {
    // The stroke starts from default properties and replaces the whole set on the node, so
    // anything a test wants to change in it has to be changed after this call.
    StrokeProps s;
    s.weight = 4;
    // The first point always has bias 0 and only the last one takes the argument, so a bias at a
    // single point is enough to make the stroke one-sided.
    s.width_profile = WidthProfile{{{0, 1, 0}, {1, 1, bias}}};
    n.set_stroke(s);
    n.set_strokes({solid(0.1f)});
    // The fill list has to be emptied because a visible fill keeps a layer from being converted.
    // Tests that need fills add them afterwards.
    n.set_fills({});
}

// Each row starts from the same layer, which qualifies for conversion, and changes one thing about
// it. A false row therefore names the single condition that stopped the conversion.
TEST(FigStrokeOutline, WhichLayersAreConverted) {
    struct Case {
        const char* what;
        NodeKind kind;
        std::function<void(Node&)> change;
        bool converted;
    };
    // Sets the bias of each width point, unlike make_one_sided, which leaves the first at 0. The
    // returned function captures the number by value because it is stored in the table and runs
    // long after this call has ended.
    const auto bias_all = [](double b) {
        return [b](Node& n) {
            StrokeProps s = n.stroke();
            for (WidthPoint& p : s.width_profile->points) p.bias = b;
            n.set_stroke(s);
        };
    };
    const auto weight = [](double v) {
        return [v](Node& n) {
            StrokeProps s = n.stroke();
            s.weight = v;
            n.set_stroke(s);
        };
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The bias rows fix the threshold: a magnitude of exactly 1e-6 still counts as centred, 1.5e-6
    // counts as one-sided, and -0.5 shows that the sign is ignored. The weight rows require a
    // finite number above zero, which rules out NaN as well. For paints, visibility decides rather
    // than presence: an invisible fill doesn't block the conversion, and an invisible stroke
    // doesn't earn it.
    const std::vector<Case> cases = {
        {"rectangle", RectangleKind{}, [](Node&) {}, true},
        {"ellipse", EllipseKind{}, [](Node&) {}, true},
        {"polygon", PolygonKind{5}, [](Node&) {}, true},
        {"star", StarKind{5, 0.4}, [](Node&) {}, true},
        {"line", LineKind{}, [](Node&) {}, true},
        {"bias 0 everywhere", RectangleKind{}, bias_all(0), false},
        {"bias exactly 1e-6", RectangleKind{}, bias_all(1e-6), false},
        {"bias 1.5e-6", RectangleKind{}, bias_all(1.5e-6), true},
        {"bias -0.5", RectangleKind{}, bias_all(-0.5), true},
        {"empty profile", RectangleKind{}, [](Node& n) { StrokeProps s = n.stroke(); s.width_profile = WidthProfile{}; n.set_stroke(s); }, false},
        {"with a brush", RectangleKind{}, [](Node& n) { StrokeProps s = n.stroke(); s.brush = Brush{}; n.set_stroke(s); }, false},
        {"weight 0", RectangleKind{}, weight(0), false},
        {"weight -1", RectangleKind{}, weight(-1), false},
        {"weight inf", RectangleKind{}, weight(inf), false},
        {"weight NaN", RectangleKind{}, weight(std::nan("")), false},
        {"strokes invisible", RectangleKind{}, [](Node& n) { n.set_strokes({solid(0.1f, false)}); }, false},
        {"no strokes", RectangleKind{}, [](Node& n) { n.set_strokes({}); }, false},
        {"a visible fill", RectangleKind{}, [](Node& n) { n.set_fills({solid(0.9f)}); }, false},
        {"invisible fills only", RectangleKind{}, [](Node& n) { n.set_fills({solid(0.9f, false)}); }, true},
        {"frame", FrameKind{}, [](Node&) {}, false},
        {"group", GroupKind{}, [](Node&) {}, false},
        {"boolean", BooleanOpKind{}, [](Node&) {}, false},
        {"component", ComponentKind{}, [](Node&) {}, false},
        {"text", TextData{}, [](Node&) {}, false},
    };
    for (const Case& c : cases) {
        PageDoc d;
        const NodeId id = d.add(c.kind, c.what, 40, 20);
        // This has to run before the row's change, because bias_all reaches into the width profile
        // without checking that there is one.
        make_one_sided(d.mut(id));
        c.change(d.mut(id));
        // Only the presence of a result is compared here; the tests below look at what it
        // contains.
        EXPECT_EQ(fig_outline_sided_stroke(d.get(id)).has_value(), c.converted) << c.what;
    }
}

// Follows one layer through the conversion and sorts its properties into three groups: those that
// move from stroke to fill, those that are dropped, and those that stay as they were.
TEST(FigStrokeOutline, TheConvertedLayerCarriesTheStrokeAsItsFill) {
    PageDoc d;
    const NodeId id = d.add(RectangleKind{}, "r", 40, 20);
    Node& n = d.mut(id);
    make_one_sided(n);
    // One visible stroke is enough to qualify. The invisible second one is there to show that the
    // paint list moves whole, without being filtered.
    n.set_strokes({solid(0.1f), solid(0.2f, false)});
    // The old fill is invisible, so it doesn't block the conversion, yet it must not turn up among
    // the new fills.
    n.set_fills({solid(0.9f, false)});
    n.opacity = 0.5;
    // Every style slot that matters has its own value, so the expected result shows where each
    // went: "S:stroke" moves into the fill slot, "S:fill" disappears and "S:fx" stays put.
    n.set_styles(StyleRefs{.fill = "S:fill", .stroke = "S:stroke", .effect = "S:fx", .grid = {}, .text = {}});
    // Bindings are keyed by property path, and after the conversion fill 0 is the former stroke 0.
    // Keeping "fills/0/color" would tie V:3 to a paint it was never meant for, so the fill and
    // stroke paths are dropped, strokeWeight included, while opacity, effects and grids keep
    // theirs.
    n.set_bound({{"fill", "V:1"}, {"fills", "V:2"}, {"fills/0/color", "V:3"}, {"stroke", "V:4"},
                 {"strokes/0/color", "V:5"}, {"strokeWeight", "V:6"}, {"opacity", "V:7"}, {"effects/0/radius", "V:8"},
                 {"grids/0/count", "V:9"}});
    const Node& in = d.get(id);
    auto out = fig_outline_sided_stroke(in);
    ASSERT_TRUE(out);
    const Node& c = out->node;
    const auto* v = c.as<VectorKind>();
    ASSERT_TRUE(v);
    ASSERT_FALSE(v->network.regions.empty());
    // An outline can overlap itself, for instance at sharp corners. Under the even-odd rule such
    // overlaps would become holes; under non-zero winding, parts running the same way stay filled.
    for (const Region& r : v->network.regions) EXPECT_EQ(r.winding, WindingRule::nonZero);
    EXPECT_EQ(c.fills(), in.strokes()) << "the strokes, invisible ones too, in order";
    EXPECT_TRUE(c.strokes().empty());
    // The stroke properties return to their defaults along with the emptied paint list, so no
    // weight or width profile stays behind on a layer whose shape already includes them.
    EXPECT_EQ(c.stroke(), StrokeProps{});
    EXPECT_EQ(c.styles(), (StyleRefs{.fill = "S:stroke", .stroke = {}, .effect = "S:fx", .grid = {}, .text = {}}));
    EXPECT_EQ(c.bound(), (TextMap{{"opacity", "V:7"}, {"effects/0/radius", "V:8"}, {"grids/0/count", "V:9"}}));
    EXPECT_EQ(c.id, in.id);
    EXPECT_EQ(c.name, in.name);
    EXPECT_EQ(c.opacity, in.opacity);
    EXPECT_EQ(c.parent, in.parent);
    // The layer keeps its own box although the outline can reach beyond it, so its size still
    // describes the former shape.
    EXPECT_DOUBLE_EQ(c.width, in.width);

    // Without a stroke style the layer ends with neither style.
    n.set_styles(StyleRefs{.fill = "S:fill", .stroke = {}, .effect = {}, .grid = {}, .text = {}});
    EXPECT_EQ(fig_outline_sided_stroke(d.get(id))->node.styles(), StyleRefs{});
}

// The kept text is compared by its bytes as well as its meaning: first the key order, spacing and
// number format, then a full decode back to the values it was made from.
TEST(FigStrokeOutline, TheKeptStrokeIsCompactSortedJsonOfTheFormerLayer) {
    PageDoc d;
    const NodeId id = d.add(EllipseKind{}, "e", 30, 30);
    make_one_sided(d.mut(id));
    // An invisible fill gives the fills list one element without preventing the conversion. With
    // an empty list the text couldn't start with the opening of a paint object, as checked below.
    d.mut(id).set_fills({solid(0.1f, false)});
    const Node& in = d.get(id);
    auto out = fig_outline_sided_stroke(in);
    ASSERT_TRUE(out);
    const std::string& t = out->kept;
    EXPECT_TRUE(t.starts_with("{\"fills\":[{")) << t;
    // The searches include the comma before each key and the colon and bracket after it. That
    // keeps the search for "stroke" from matching "strokes", and keeps keys of the same name in
    // other positions from being picked up by accident.
    const auto kind = t.find(",\"kind\":{"), stroke = t.find(",\"stroke\":{"), strokes = t.find(",\"strokes\":[");
    ASSERT_NE(kind, std::string::npos) << t;
    EXPECT_LT(kind, stroke);
    EXPECT_LT(stroke, strokes);
    EXPECT_EQ(t.find_first_of(" \n\t"), std::string::npos) << t;
    EXPECT_NE(t.find("\"weight\":4.0"), std::string::npos) << "integral floats keep a fraction: " << t;
    EXPECT_NE(t.find("\"opacity\":1.0"), std::string::npos) << t;
    EXPECT_NE(t.find("\"bias\":0.5"), std::string::npos) << t;
    // A paint's own members are in byte order too.
    const auto paint = t.substr(t.find("[{") + 1);
    EXPECT_LT(paint.find("\"blend\""), paint.find("\"opacity\"")) << t;
    EXPECT_LT(paint.find("\"opacity\""), paint.find("\"visible\"")) << t;

    // The decoded value holds the kind, both paint lists and the stroke properties, which are the
    // parts the conversion overwrites. Everything else about the layer is still on the converted
    // node and needs no copy.
    auto back = json_de_original_e(codec_parse_json(t).value());
    ASSERT_TRUE(back) << t;
    EXPECT_EQ(*back, (Original{in.kind, in.fills(), in.strokes(), in.stroke()}));
}

// The expected network is built separately from the node's geometry, with the alignment flag set
// by hand, and then compared whole with the converter's result. Picking the wrong flag for a kind
// would show up as different points.
TEST(FigStrokeOutline, AlignmentIsHonouredExceptForLinesAndOpenVectors) {
    struct Case {
        const char* what;
        bool closed_vector;
        NodeKind kind;
        bool honour;
    };
    BezPath polyline;
    polyline.move_to({0, 0});
    polyline.line_to({40, 10});
    polyline.line_to({40, 30});
    // The order matters: the open network is taken before close_path changes the same path. Both
    // therefore share the points (0,0), (40,10) and (40,30) and differ only in whether they
    // enclose a region.
    const VectorNetwork open = doc_network_from_path(polyline);
    polyline.close_path();
    const VectorNetwork closed = doc_network_from_path(polyline);
    ASSERT_TRUE(open.regions.empty());
    ASSERT_FALSE(closed.regions.empty());
    for (const Case& c : std::vector<Case>{{"rectangle", false, RectangleKind{}, true},
                                           {"star", false, StarKind{5, 0.4}, true},
                                           {"line", false, LineKind{}, false},
                                           {"open vector", false, VectorKind{open}, false},
                                           {"closed vector", true, VectorKind{closed}, true}}) {
        PageDoc d;
        const NodeId id = d.add(c.kind, c.what, 40, 30);
        make_one_sided(d.mut(id));
        StrokeProps s = d.get(id).stroke();
        // The stroke is moved to one side of the path so that honouring the alignment and ignoring
        // it can lead to different outlines.
        s.align = StrokeAlignment::Outside;
        d.mut(id).set_stroke(s);
        const Node& n = d.get(id);
        auto out = fig_outline_sided_stroke(n);
        ASSERT_TRUE(out) << c.what;
        const auto geometry = doc_node_geometry(n).value();
        const auto* vec = n.as<VectorKind>();
        // Only vectors have a stroke network. Other kinds pass a null pointer below, and the empty
        // value here just fills the variable. It is a named local because the outline call takes
        // its address.
        const StrokeNetwork sn = vec ? doc_network_stroke_network(vec->network) : StrokeNetwork{};
        const BezPath expect = path_node_stroke_outline(geometry, s, c.honour, vec ? &sn : nullptr);
        VectorNetwork net = doc_network_from_path(expect);
        // The converter makes each region non-zero, so the expected network gets the same rule
        // before the two are compared as wholes.
        for (Region& r : net.regions) r.winding = WindingRule::nonZero;
        EXPECT_EQ(out->node.as<VectorKind>()->network, net) << c.what;
    }
}

// Both limits are inclusive. The real sizes of one star are measured first, then each limit in
// turn is lowered by one while the other stays exact, so each refusal has a single cause.
TEST(FigStrokeOutline, LimitsHoldAtTheirEdges) {
    PageDoc d;
    const NodeId id = d.add(StarKind{7, 0.4}, "star", 40, 40);
    make_one_sided(d.mut(id));
    const Node& n = d.get(id);
    const BezPath outline = path_node_stroke_outline(doc_node_geometry(n).value(), n.stroke(), true, nullptr);
    const std::size_t elements = outline.elements().size();
    // More than one element is needed so that the limit of one less, used below, is still above
    // zero.
    ASSERT_GT(elements, 1u);
    // This call uses the default limits, which the star has to fit within, since the result is
    // read without a check.
    const std::string kept = fig_outline_sided_stroke(n)->kept;
    EXPECT_TRUE(fig_outline_sided_stroke(n, {.elements = elements, .text_bytes = kept.size()}));
    EXPECT_FALSE(fig_outline_sided_stroke(n, {.elements = elements - 1, .text_bytes = kept.size()}));
    EXPECT_FALSE(fig_outline_sided_stroke(n, {.elements = elements, .text_bytes = kept.size() - 1}));
    EXPECT_EQ(FigOutlineLimits{}.elements, 50'000u);
    EXPECT_EQ(FigOutlineLimits{}.text_bytes, 1'048'576u);
}

// Two layers with the same stroke go through the node writer, one without a fill and one with. The
// first comes out as an outline with the kept text, the second as an ordinary layer with width
// points, and each leads to its own warning.
TEST(FigStrokeOutline, TheNodeWriterWritesTheOutlineWithTheKeptStroke) {
    PageDoc d;
    const NodeId sided = d.add(RectangleKind{}, "sided", 40, 20);
    make_one_sided(d.mut(sided));
    const NodeId filled = d.add(RectangleKind{}, "filled", 40, 20);
    make_one_sided(d.mut(filled));
    // The visible fill is the only difference between the two layers, and it alone sends this one
    // down the ordinary path.
    d.mut(filled).set_fills({solid(0.9f)});
    FigWriter w(d.doc);
    const FigFields f = write_layer(w, sided);
    EXPECT_EQ(dbg(field(f, "type")), "Enum(\"VECTOR\")");
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f.back().name, "pluginData");
    const KiwiValue& list = f.back().value;
    ASSERT_EQ(list.items().size(), 1u);
    // The checks below read these entries by position, so their order is settled here first.
    EXPECT_EQ(names(list.items()[0]), (std::vector<std::string>{"pluginID", "value", "key"}));
    EXPECT_EQ(list.items()[0].entries()[0].value.as_str(), "zelto");
    EXPECT_EQ(list.items()[0].entries()[1].value.as_str(), fig_outline_sided_stroke(d.get(sided))->kept);
    EXPECT_EQ(list.items()[0].entries()[2].value.as_str(), "stroke");
    // The widths are already part of the outline's shape, so width points must not be written a
    // second time.
    EXPECT_EQ(field(f, "variableWidthPoints"), nullptr);
    EXPECT_EQ(w.warnings, (std::vector<std::string>{"strokes wider on one side of their path were written as filled "
                                                    "outlines (the stroke itself is kept for Zelto)"}));

    // Warnings collect in the writer, so the second layer gets a fresh one; otherwise its list
    // would still hold the outline warning from the first.
    FigWriter plain(d.doc);
    const FigFields g = write_layer(plain, filled);
    EXPECT_EQ(field(g, "pluginData"), nullptr);
    EXPECT_NE(field(g, "variableWidthPoints"), nullptr);
    EXPECT_EQ(plain.warnings, (std::vector<std::string>{"strokes wider on one side of their path were written with "
                                                        "that width on both sides"}));
}

// Export and import run back to back on a whole document, so the kept stroke has to survive the
// real file bytes and not just its own encoder and decoder.
TEST(FigStrokeOutline, TheStrokeComesBackThroughTheImport) {
    PageDoc d;
    const NodeId id = d.add(EllipseKind{}, "sided", 40, 40);
    // A negative bias also checks that the wider side doesn't swap on the way through.
    make_one_sided(d.mut(id), -0.75);
    const Node before = d.get(id);
    auto exported = export_fig_file(d.doc, std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    auto opened = import_fig_file(exported->bytes, "Fallback");
    ASSERT_TRUE(opened) << opened.error();
    const Document& back = opened->document;
    const Node& page = *doc_node(back, back.pages[0]);
    ASSERT_EQ(page.children.size(), 1u);
    const Node& n = *doc_node(back, page.children[0]);
    // The layer is written as a vector, so the ellipse can only come back from the kept text. The
    // outline's fill has to go too, or the layer would show both it and the restored stroke.
    EXPECT_TRUE(n.is<EllipseKind>());
    EXPECT_EQ(n.strokes(), before.strokes());
    EXPECT_TRUE(n.fills().empty());
    ASSERT_TRUE(n.stroke().width_profile);
    EXPECT_EQ(n.stroke().width_profile->points, before.stroke().width_profile->points);
    EXPECT_DOUBLE_EQ(n.stroke().weight, 4);
}

}  // namespace
}  // namespace zelto
