#include <cmath>

#include "fig_writer_fixture.hpp"
#include "zelto/base/sha256.hpp"
#include "zelto/format/fig/fig_export.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/format/fig/kiwi_encode.hpp"
#include "zelto/format/fig/schema_text.hpp"

namespace zelto {
namespace {

using namespace fig_test;

const KiwiValue* node_named(const KiwiValue& root, std::string_view name) {
    for (const auto& n : root.find("nodeChanges")->items())
        if (const auto* v = n.find("name"); v && v->as_str() == name) return &n;
    return nullptr;
}

// The same field names in the same order, each with the same value.
void expect_same_fields(const KiwiValue& a, const KiwiValue& b, const std::string& label) {
    ASSERT_EQ(names(a), names(b)) << label;
    for (std::size_t i = 0; i < a.entries().size(); ++i)
        EXPECT_EQ(kiwi_value_debug(a.entries()[i].value), kiwi_value_debug(b.entries()[i].value))
            << label << "." << a.entries()[i].name;
}

// Every kind with its appearance and layout, text with a run across an emoji, a component and an
// instance with one changed layer.
void add_every_kind(PageDoc& d) {
    const NodeId frame = d.add(FrameKind{}, "frame", 200, 100);
    AutoLayout layout;
    d.mut(frame).set_layout(layout);
    d.mut(frame).set_fills({doc_solid_paint(Color{0.2f, 0.4f, 0.6f, 1})});
    d.mut(frame).set_effects({Effect{DropShadow{}, true}});
    d.mut(frame).set_grids({LayoutGrid{}});
    Gradient g;
    g.to = {1, 0};
    g.width = {0, 1};
    g.stops = {{0, Color{1, 0, 0, 1}}, {1, Color{0, 1, 0, 1}}};
    const NodeId rect = d.add(RectangleKind{}, "rect", 20, 20, frame);
    d.mut(rect).set_fills({Paint{g}});
    d.mut(rect).set_strokes({doc_solid_paint(Color{0, 0, 0, 1})});
    d.mut(rect).set_corners(Corners{{4, 4, 4, 4}, 0});
    d.add(EllipseKind{}, "ellipse");
    d.add(StarKind{}, "star");
    d.add(PolygonKind{}, "polygon");
    d.add(LineKind{}, "line", 10, 0);
    VectorNetwork net;
    for (Point p : {Point{0, 0}, Point{10, 0}, Point{0, 10}}) {
        Vertex v;
        v.x = p.x;
        v.y = p.y;
        net.vertices.push_back(v);
    }
    for (std::uint64_t i = 0; i < 3; ++i) {
        Segment s;
        s.a = i;
        s.b = (i + 1) % 3;
        net.segments.push_back(s);
    }
    net.regions = {{{{0, 1, 2}}, WindingRule::nonZero}};
    d.add(VectorKind{net}, "vector");
    d.add(BooleanOpKind{}, "boolean");
    d.add(GroupKind{}, "group");
    d.add(SectionKind{}, "section");
    d.add(SliceKind{}, "slice");
    d.add(ComponentSetKind{std::string("set")}, "set");
    TextData text;
    text.characters = "Hi \U0001F600\nthere";
    text.runs = {{3, 4, TextStyle{}}};
    text.runs[0].style.font_size = 20;
    text.paragraphs = {{ListKind::numbered, 0}};
    d.add(text, "text");
    const NodeId comp = d.add(ComponentKind{}, "comp", 50, 50);
    const NodeId part = d.add(EllipseKind{}, "part", 10, 10, comp);
    const NodeId inst = d.add(InstanceKind{comp, {}}, "inst", 100, 100);
    const NodeId copy = d.add(EllipseKind{}, "part copy", 20, 20, inst);
    d.mut(copy).source = part;
    d.mut(copy).opacity = 0.25f;
}

// Every kind with its appearance and layout, written, encoded, read back and compared field by field.
TEST(FigWriterRoundTrip, EveryKindDecodesToTheFieldsWritten) {
    PageDoc d;
    add_every_kind(d);
    auto exported = export_fig_file(d.doc, std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    auto file = fig_read_file(exported->bytes);
    ASSERT_TRUE(file) << file.error();
    FigWriter w(d.doc);
    const KiwiValue written = fig_write_document(w);
    const KiwiValue& decoded = file->message.root;
    for (const char* name : {"frame", "rect", "ellipse", "star", "polygon", "line", "vector", "boolean", "group",
                             "section", "slice", "set", "text", "comp", "inst"}) {
        const KiwiValue* a = node_named(written, name);
        const KiwiValue* b = node_named(decoded, name);
        ASSERT_TRUE(a && b) << name;
        expect_same_fields(*a, *b, name);
    }
    EXPECT_FALSE(node_named(decoded, "part copy")) << "an instance's layers travel as its overrides";
    EXPECT_EQ(node_named(decoded, "inst")->find("symbolData")->find("symbolOverrides")->items().size(), 2u);
    EXPECT_EQ(written.find("blobs")->items().size(), decoded.find("blobs")->items().size());
    EXPECT_GE(decoded.find("blobs")->items().size(), 4u);
    auto again = export_fig_file(d.doc, std::nullopt);
    EXPECT_EQ(again->bytes, exported->bytes) << "the same document gives the same bytes";
}

// What a template adds to the layers: a component set of two variants with an instance of one that
// overrides a layer, a prototype link, a fill bound to a colour variable, a fill style, and the
// variables and styles on the internal canvas. Every node change of the message, written and read
// back, field by field.
TEST(FigWriterRoundTrip, VariantsInteractionsBindingsAndStylesDecodeToTheFieldsWritten) {
    PageDoc d;
    Variables vars = theme_with_brand();
    d.doc.variables = vars;
    d.doc.styles = std::vector<Style>{Style{"S:fill", "Brand fill", "", StylePaint{{doc_solid_paint(Color{0, 0.5f, 0, 1})}}, {}}};

    const NodeId set = d.add(ComponentSetKind{std::string("Button")}, "Button", 200, 100);
    const NodeId small = d.add(ComponentKind{}, "Size=Small", 80, 30, set);
    d.add(RectangleKind{}, "bg", 80, 30, small);
    const NodeId large = d.add(ComponentKind{}, "Size=Large", 120, 40, set);
    const NodeId large_bg = d.add(RectangleKind{}, "bg", 120, 40, large);
    const NodeId inst = d.add(InstanceKind{large, {}}, "Size=Large", 120, 40);
    const NodeId inst_bg = d.add(RectangleKind{}, "bg", 120, 40, inst);
    d.mut(inst_bg).source = large_bg;
    d.mut(inst_bg).set_fills({doc_solid_paint(Color{0.9f, 0.1f, 0.1f, 1})});
    d.mut(inst_bg).set_overrides({"fills"});

    const NodeId start = d.add(FrameKind{}, "start", 100, 100);
    const NodeId next = d.add(FrameKind{}, "next", 100, 100);
    const NodeId swatch = d.add(RectangleKind{}, "swatch", 20, 20, start);
    d.mut(swatch).set_fills({doc_solid_paint(Color{1, 0, 0, 1})});
    d.mut(swatch).set_bound({{"fills/0/color", "VB"}});
    const NodeId styled = d.add(RectangleKind{}, "styled", 20, 20, start);
    d.mut(styled).set_fills({doc_solid_paint(Color{0, 0.5f, 0, 1})});
    StyleRefs refs;
    refs.fill = "S:fill";
    d.mut(styled).set_styles(refs);
    Interaction click;
    click.trigger = TriggerOnClick{};
    click.actions = {Action{ActionNavigate{next, false}}};
    click.transition = TransitionDissolve{};
    click.duration_ms = 300;
    click.easing = EasingLinear{};
    d.mut(start).set_interactions({click});

    auto exported = export_fig_file(d.doc, std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    auto file = fig_read_file(exported->bytes);
    ASSERT_TRUE(file) << file.error();
    FigWriter w(d.doc);
    const KiwiValue written = fig_write_document(w);
    const auto& a = written.find("nodeChanges")->items();
    const auto& b = file->message.root.find("nodeChanges")->items();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) expect_same_fields(a[i], b[i], std::to_string(i));
    // The parts this test is about reached the file.
    const KiwiValue& root = file->message.root;
    EXPECT_TRUE(node_named(root, "Button")->find("isStateGroup"));
    const KiwiValue* copy = nullptr;
    for (const auto& n : b)
        if (n.find("name") && n.find("name")->as_str() == "Size=Large" && n.find("type")->enum_name() == "INSTANCE") copy = &n;
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->find("symbolData")->find("symbolOverrides")->items().empty());
    EXPECT_TRUE(node_named(root, "start")->find("prototypeInteractions"));
    ASSERT_FALSE(node_named(root, "swatch")->find("fillPaints")->items().empty());
    EXPECT_TRUE(node_named(root, "swatch")->find("fillPaints")->items()[0].find("colorVar"));
    EXPECT_TRUE(node_named(root, "styled")->find("styleIdForFill"));
    EXPECT_TRUE(node_named(root, "Brand fill")) << "the style's node on the internal canvas";
    EXPECT_TRUE(node_named(root, "brand")) << "the variable's node";
    EXPECT_TRUE(node_named(root, "Theme")) << "the collection's node";
    EXPECT_EQ(exported->warnings, std::vector<std::string>{});
}

// The encoded message of a fixed document is pinned by its digest: the bytes may not depend on the
// run, the machine or the order of any hash table (compressed files are not pinned, so the deflate
// library may change). A deliberate change of the writers changes this digest with it.
TEST(FigWriterRoundTrip, TheMessageOfAFixedDocumentHasFixedBytes) {
    PageDoc d;
    add_every_kind(d);
    const KiwiSchema schema = compile_schema_text(fig_export_schema_text()).value();
    const auto index = kiwi_find_definition(schema, "Message");
    ASSERT_TRUE(index);
    FigWriter w(d.doc);
    KiwiBytes bytes;
    ASSERT_TRUE(encode_kiwi_message(schema, *index, fig_write_document(w), bytes, 0));
    EXPECT_EQ(sha256_hex(bytes), "ef7e3c3b435078c1b51b19db38bff2a923de355a838838e0e32d3e9c770e7fdf") << bytes.size() << " bytes";
}

// Values no file should hold still export: they go through the float rule and the message decodes.
TEST(FigWriterRoundTrip, HostileValuesExportAndDecode) {
    PageDoc d;
    const NodeId a = d.add(RectangleKind{}, "\x01\x02\x7f", 1e300, 1e300);
    d.mut(a).opacity = NAN;
    d.mut(a).set_corners(Corners{{INFINITY, 1, NAN, -INFINITY}, INFINITY});
    d.mut(a).transform = Affine{{NAN, INFINITY, 0, 1, 1e300, -1e300}};
    d.mut(a).set_strokes({doc_solid_paint(Color{NAN, 0, 0, 1})});
    d.mut(a).stroke_mut().weight = INFINITY;
    d.mut(a).stroke_mut().align = StrokeAlign::Center;
    const NodeId e = d.add(EllipseKind{NAN, INFINITY, NAN}, "e", NAN, INFINITY);
    d.mut(e).set_effects({Effect{LayerBlur{}, true}});
    auto exported = export_fig_file(d.doc, std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    auto file = fig_read_file(exported->bytes);
    ASSERT_TRUE(file) << file.error();
    const KiwiValue* rect = node_named(file->message.root, "\x01\x02\x7f");
    ASSERT_TRUE(rect);
    EXPECT_EQ(kiwi_value_debug(*rect->find("opacity")), "Float(0.0)");
    EXPECT_EQ(kiwi_value_debug(*rect->find("size")), "Object([(\"x\", Float(1e+30)), (\"y\", Float(1e+30))])");
    EXPECT_EQ(kiwi_value_debug(*rect->find("cornerRadius")), "Float(0.0)");
}

// A chain nested ten thousand deep: the walks keep to their explicit stack and their depth limit.
TEST(FigWriterRoundTrip, ADeepFrameChainExports) {
    PageDoc d;
    NodeId parent = d.doc.pages[0];
    for (int i = 0; i < 10'000; ++i) parent = d.add(FrameKind{}, "f", 10, 10, parent);
    auto exported = export_fig_file(d.doc, std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    EXPECT_EQ(exported->warnings, std::vector<std::string>{"layers nested deeper than 256 levels were left out"});
    auto file = fig_read_file(exported->bytes);
    ASSERT_TRUE(file) << file.error();
}

}  // namespace
}  // namespace zelto
