/*
 * Builds small page documents, writes single layers from them through a writer, and compares the
 * resulting fields with literal text and the binary blobs with hand-computed byte offsets. Fields
 * refer to path and network blobs by number, so a test looks up that number in the writer to reach
 * the bytes. A writer gathers blobs and warnings across calls: layers written earlier with it
 * affect the blob indices and the warning list a later check sees. Tests that compare the whole
 * warning list therefore depend on the order in which the layers are written.
 */
#include <bit>
#include <cmath>
#include <cstring>

#include "fig_writer_fixture.hpp"

namespace zelto {
namespace {

using namespace fig_test;

// Puts four bytes together lowest first, whatever the byte order of the machine: 01 02 00 00 reads
// as 1 + 2 * 256 = 513. There is no bounds check, so at + 4 must not pass the end; the tests
// assert the blob's size before reading fixed offsets.
std::uint32_t u32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(b[at + std::size_t(i)]) << (8 * i);
    return v;
}
float f32_at(const std::vector<std::uint8_t>& b, std::size_t at) { return std::bit_cast<float>(u32_at(b, at)); }

// The writer's blobs pair the bytes with their index, so finding one by index means scanning them.
// The result is a reference into the writer and must not outlive it.
const std::vector<std::uint8_t>& blob_of(const FigWriter& w, std::uint64_t index) {
    for (const auto& [bytes, i] : w.blobs)
        if (i == index) return bytes;
    // Static so that the reference returned for an unknown index stays valid after the call; the
    // caller then sees an empty blob.
    static const std::vector<std::uint8_t> none;
    return none;
}

TEST(FigNodeWriter, TypesAndKindFieldsPerKind) {
    PageDoc d;
    const NodeId group = d.add(GroupKind{}, "g");
    const NodeId section = d.add(SectionKind{true}, "s");
    // The second number is a sweep, not an end: 0.5 + 1.0 gives the endingAngle of 1.5 expected
    // below.
    const NodeId ellipse = d.add(EllipseKind{0.5, 1.0, 0.25}, "e");
    const NodeId polygon = d.add(PolygonKind{6}, "p");
    const NodeId star = d.add(StarKind{7, 0.5}, "st");
    const NodeId line = d.add(LineKind{}, "l");
    const NodeId slice = d.add(SliceKind{}, "sl");
    const NodeId boolean = d.add(BooleanOpKind{BoolOp::exclude}, "b");
    const NodeId set = d.add(ComponentSetKind{"variants"}, "cs");
    const NodeId comp = d.add(ComponentKind{}, "c");
    // A slot property on the component is what brings up the first of the two warnings checked at
    // the end.
    d.mut(comp).as_mut<ComponentKind>()->props.emplace("slot", PropSlot{});
    // An instance that names no component of this document, so it is expected as a plain FRAME
    // with a warning.
    const NodeId stray = d.add(InstanceKind{}, "i");
    FigWriter w(d.doc);
    struct Case {
        NodeId id;
        const char* type;
        std::vector<std::string> kind_fields;  // the fields after the shared ones, before geometry
        // Debug text of the first kind field only; later ones, such as starInnerScale, are checked
        // by name. Left empty and not compared when the kind adds no fields.
        std::string values;
    };
    const Case cases[] = {
        {group, "FRAME", {"resizeToFit"}, "Bool(true)"},
        {section, "SECTION", {"sectionContentsHidden"}, "Bool(true)"},
        {ellipse, "ELLIPSE", {"arcData"},
         "Object([(\"startingAngle\", Float(0.5)), (\"endingAngle\", Float(1.5)), (\"innerRadius\", Float(0.25))])"},
        {polygon, "REGULAR_POLYGON", {"count"}, "Uint(6)"},
        {star, "STAR", {"count", "starInnerScale"}, "Uint(7)"},
        {line, "LINE", {}, ""},
        {slice, "SLICE", {}, ""},
        {boolean, "BOOLEAN_OPERATION", {"booleanOperation"}, "Enum(\"XOR\")"},
        {set, "FRAME", {"isStateGroup", "symbolDescription"}, "Bool(true)"},
        {comp, "SYMBOL", {}, ""},
        {stray, "FRAME", {}, ""},
    };
    // One writer takes all the cases in table order, so the component's warning comes before the
    // stray instance's in the list compared below.
    for (const auto& c : cases) {
        const FigFields f = write_layer(w, c.id);
        SCOPED_TRACE(d.get(c.id).name);
        EXPECT_EQ(dbg(field(f, "type")), std::string("Enum(\"") + c.type + "\")");
        EXPECT_EQ(f[1].name, "name");
        // Kind fields follow the last shared field and come before the geometry.
        std::vector<std::string> all = names(f);
        // verticalConstraint marks the end of the shared fields. If the writer gains a shared
        // field after it, that field would be counted as a kind field here, and this marker has to
        // move.
        auto after = std::find(all.begin(), all.end(), "verticalConstraint");
        ASSERT_NE(after, all.end());
        ++after;
        while (after != all.end() && (*after == "frameMaskDisabled")) ++after;
        std::vector<std::string> kind(after, all.end());
        // Whether a layer has fill or stroke geometry depends on its kind, so both names are taken
        // out before the lists are compared.
        std::erase_if(kind, [](const std::string& n) { return n == "fillGeometry" || n == "strokeGeometry"; });
        EXPECT_EQ(kind, c.kind_fields);
        if (!c.kind_fields.empty()) {
            EXPECT_EQ(dbg(field(f, c.kind_fields[0])), c.values);
        }
    }
    // Comparing the whole list also shows that the other nine layers warn about nothing.
    EXPECT_EQ(w.warnings, (std::vector<std::string>{"slot properties were left out",
                                                    "instances of components that aren't in the file were written as frames"}));
}

TEST(FigNodeWriter, ProbeModeWritesNoTypeAndNoComponentFields) {
    PageDoc d;
    ComponentKind about;
    about.description = "about";
    const NodeId comp = d.add(about, "c");
    FigWriter w(d.doc);
    // The third argument turns on probe mode. With no type written, the name moves from second
    // place to first; the same layer is then written in full to show that the description was
    // there to be left out.
    const FigFields f = write_layer(w, comp, true);
    EXPECT_EQ(f.front().name, "name");
    EXPECT_FALSE(field(f, "type"));
    EXPECT_FALSE(field(f, "symbolDescription"));
    const FigFields full = write_layer(w, comp);
    EXPECT_EQ(dbg(field(full, "symbolDescription")), "Str(\"about\")");
}

TEST(FigNodeWriter, GroupsAndBooleansHaveNoOutlineGeometry) {
    PageDoc d;
    const NodeId group = d.add(GroupKind{}, "g");
    const NodeId boolean = d.add(BooleanOpKind{}, "b");
    const NodeId inner = d.add(RectangleKind{}, "r", 4, 4, boolean);
    // The operation is set on the child layer itself. The format text of the warning below says
    // what becomes of it: the group's own operation is used.
    d.mut(inner).bool_op = BoolOp::subtract;
    const NodeId rect = d.add(RectangleKind{}, "rect");
    FigWriter w(d.doc);
    EXPECT_FALSE(field(write_layer(w, group), "fillGeometry"));
    EXPECT_FALSE(field(write_layer(w, boolean), "fillGeometry"));
    EXPECT_EQ(w.warnings, std::vector<std::string>{"boolean groups whose layers combine in different ways use the group's operation"});
    const FigFields f = write_layer(w, rect);
    EXPECT_EQ(dbg(field(f, "fillGeometry")),
              "Array([Object([(\"windingRule\", Enum(\"NONZERO\")), (\"commandsBlob\", Uint(0)), (\"styleID\", Uint(0))])])");
    // A second layer with the same outline shares the blob.
    const NodeId twin = d.add(RectangleKind{}, "twin");
    // A fresh writer starts with no blobs, so the shared outline gets index 0 again, and the total
    // can be taken between the two writes.
    FigWriter w2(d.doc);
    write_layer(w2, rect);
    const std::uint64_t total = w2.blob_total;
    const FigFields g = write_layer(w2, twin);
    EXPECT_EQ(dbg(field(g, "fillGeometry")),
              "Array([Object([(\"windingRule\", Enum(\"NONZERO\")), (\"commandsBlob\", Uint(0)), (\"styleID\", Uint(0))])])");
    // The same index alone would not show that nothing was stored twice; the unchanged total does.
    EXPECT_EQ(w2.blob_total, total);
}

TEST(FigNodeWriter, PathBlobsHoldCommandsAndLittleEndianFloats) {
    BezPath p;
    p.move_to({1, 2});
    p.line_to({3, std::nan("")});
    p.quad_to({4, 5}, {6, 7});
    p.cubic_to({8, 9}, {10, 11}, {1e40, 13});
    p.close_path();
    const auto blob = fig_path_blob(p);
    ASSERT_EQ(blob.size(), 9u + 9u + 17u + 25u + 1u);
    EXPECT_EQ(blob[0], 1);
    EXPECT_EQ(f32_at(blob, 1), 1.0f);
    EXPECT_EQ(f32_at(blob, 5), 2.0f);
    EXPECT_EQ(blob[9], 2);
    EXPECT_EQ(f32_at(blob, 14), 0.0f) << "NaN goes through the float rule";
    EXPECT_EQ(blob[18], 3);
    EXPECT_EQ(blob[35], 4);
    // Past the command byte and two control points, 1 + 16 bytes, lies the end point's x. 1e40
    // doesn't fit a float and is held to 1e30 instead of becoming infinity.
    EXPECT_EQ(f32_at(blob, 35 + 17), 1e30f);
    EXPECT_EQ(blob.back(), 0);
}

TEST(FigNodeWriter, StrokeGeometryRingsAndCentreLines) {
    PageDoc d;
    // Gives a layer one visible opaque paint, so that alignment, weight, and whatever a case
    // changes afterwards decide whether stroke geometry is written.
    const auto stroked = [&](NodeId id, StrokeAlign align, double weight) {
        Node& n = d.mut(id);
        n.set_strokes({doc_solid_paint(Color{0, 0, 0, 1})});
        n.stroke_mut().align = align;
        n.stroke_mut().weight = weight;
    };
    const NodeId small = d.add(RectangleKind{}, "small");
    // An inside stroke of 6 takes 12 from the 10 wide default box, which leaves no room for an
    // inner edge.
    stroked(small, StrokeAlign::Inside, 6);
    const NodeId full = d.add(EllipseKind{}, "full");
    stroked(full, StrokeAlign::Inside, 2);
    // A sweep of 3 falls short of a full turn, so this ellipse is an open arc. It differs from the
    // next one only in stroke alignment.
    const NodeId arc = d.add(EllipseKind{0, 3, 0}, "arc");
    stroked(arc, StrokeAlign::Inside, 2);
    const NodeId arc_centre = d.add(EllipseKind{0, 3, 0}, "arc centre");
    stroked(arc_centre, StrokeAlign::Center, 2);
    const NodeId dashed = d.add(RectangleKind{}, "dashed");
    stroked(dashed, StrokeAlign::Center, 2);
    d.mut(dashed).stroke_mut().dashes = {2, 2};
    const NodeId hidden = d.add(RectangleKind{}, "hidden paint");
    stroked(hidden, StrokeAlign::Center, 2);
    d.mut(hidden).strokes_mut()[0].visible = false;

    FigWriter w(d.doc);
    const auto stroke_of = [&](NodeId id) { return field(write_layer(w, id), "strokeGeometry") != nullptr; };
    // Kept in a named variable because path below is a reference into these fields.
    const FigFields small_fields = write_layer(w, small);
    ASSERT_TRUE(field(small_fields, "strokeGeometry"));
    const KiwiValue& path = field(small_fields, "strokeGeometry")->items()[0];
    EXPECT_EQ(dbg(path.find("windingRule")), "Enum(\"ODD\")");
    // The inner box (-2 by -2) doesn't exist: the outline is the outer rectangle alone, one subpath.
    const auto& blob = blob_of(w, path.find("commandsBlob")->as_uint());
    // Counts the byte value 1 anywhere in the blob, not just at command positions. That works here
    // because the floats 0 and 10 contain no such byte; other sizes could upset the count.
    EXPECT_EQ(std::count(blob.begin(), blob.end(), std::uint8_t{1}), 1) << "one move-to";
    EXPECT_TRUE(stroke_of(full));
    // A full ellipse has an outer and an inner edge, and the odd rule leaves the hole between them
    // unfilled.
    EXPECT_EQ(dbg(field(write_layer(w, full), "strokeGeometry")->items()[0].find("windingRule")), "Enum(\"ODD\")");
    EXPECT_FALSE(stroke_of(arc)) << "an inside stroke on an open arc";
    EXPECT_TRUE(stroke_of(arc_centre));
    EXPECT_EQ(dbg(field(write_layer(w, arc_centre), "strokeGeometry")->items()[0].find("windingRule")), "Enum(\"NONZERO\")");
    EXPECT_FALSE(stroke_of(dashed));
    EXPECT_FALSE(stroke_of(hidden));
}

Vertex vert(double x, double y, double radius = 0) {
    Vertex v;
    v.x = x;
    v.y = y;
    v.radius = radius;
    return v;
}

// Tangents are offsets that default to zero, which makes a straight segment.
Segment seg(std::uint64_t a, std::uint64_t b, Point ta = {}, Point tb = {}) {
    Segment s;
    s.a = a;
    s.b = b;
    s.ta = ta;
    s.tb = tb;
    return s;
}

// Vertices 0, 1, 2 and so on along the x axis, each joined to the next, giving one segment fewer
// than vertices. Writing i + 1 < vertices keeps a count of 0 from wrapping round, as vertices - 1
// would.
VectorNetwork chain(std::size_t vertices) {
    VectorNetwork net;
    for (std::size_t i = 0; i < vertices; ++i) net.vertices.push_back(vert(double(i), 0));
    for (std::size_t i = 0; i + 1 < vertices; ++i) net.segments.push_back(seg(i, i + 1));
    return net;
}

TEST(FigNodeWriter, VectorNetworkBlobAndVertexStyles) {
    PageDoc d;
    // 0 - 1 - 2 with 1 also joined to 3: ends 0, 2 and 3; different layer caps go to the first and last.
    VectorNetwork net = chain(3);
    net.vertices.push_back(vert(1, 5, 2));
    net.vertices[1].radius = 2;
    net.segments.push_back(seg(1, 3, {0.5, 0}, {0, -0.5}));
    net.regions.push_back({{{0, 1}}, WindingRule::evenOdd});
    const NodeId v = d.add(VectorKind{net}, "v");
    d.mut(v).stroke_mut().cap_start = StrokeCap::Round;
    d.mut(v).stroke_mut().cap_end = StrokeCap::TriangleArrow;
    FigWriter w(d.doc);
    const FigFields f = write_layer(w, v);
    const KiwiValue* data = field(f, "vectorData");
    ASSERT_TRUE(data);
    // Vertices with the same radius and cap share a style, and numbering starts at 1 because 0 in
    // a vertex record means no override.
    EXPECT_EQ(dbg(data->find("styleOverrideTable")),
              "Array([Object([(\"styleID\", Uint(1)), (\"strokeCap\", Enum(\"ROUND\"))]), "
              "Object([(\"styleID\", Uint(2)), (\"cornerRadius\", Float(2.0))]), "
              "Object([(\"styleID\", Uint(3)), (\"cornerRadius\", Float(2.0)), (\"strokeCap\", Enum(\"ARROW_EQUILATERAL\"))])])");
    const auto& blob = blob_of(w, data->find("vectorNetworkBlob")->as_uint());
    // A header of three counts, 12 bytes a vertex with its style first, 28 a segment, then the
    // region: rule and loop count, the loop's length, and its two segment indices. That is 12 + 48
    // + 84 + 20 = 164 bytes.
    ASSERT_EQ(blob.size(), 12u + 4 * 12 + 3 * 28 + (8 + 4 + 8));
    EXPECT_EQ(u32_at(blob, 0), 4u);
    EXPECT_EQ(u32_at(blob, 4), 3u);
    EXPECT_EQ(u32_at(blob, 8), 1u);
    EXPECT_EQ(u32_at(blob, 12), 1u) << "vertex 0: the start cap";
    EXPECT_EQ(u32_at(blob, 24), 2u) << "vertex 1: radius only";
    EXPECT_EQ(u32_at(blob, 36), 0u) << "vertex 2 is an end but neither first nor last";
    EXPECT_EQ(u32_at(blob, 48), 3u) << "vertex 3: radius and the end cap";
    // Start of the third segment, 12 + 48 + 56 = 116. Its first vertex is at +4 with that end's
    // tangent at +8, its second vertex at +16 with the tangent at +20.
    const std::size_t seg2 = 12 + 48 + 2 * 28;
    EXPECT_EQ(u32_at(blob, seg2 + 4), 1u);
    EXPECT_EQ(f32_at(blob, seg2 + 8), 0.5f);
    EXPECT_EQ(u32_at(blob, seg2 + 16), 3u);
    EXPECT_EQ(f32_at(blob, seg2 + 24), -0.5f);
    const std::size_t region = 12 + 48 + 3 * 28;
    EXPECT_EQ(u32_at(blob, region), 0u) << "even-odd";
    EXPECT_EQ(u32_at(blob, region + 4), 1u);
    EXPECT_EQ(u32_at(blob, region + 8), 2u);
}

TEST(FigNodeWriter, VertexCapsOnlyWhenTheyDiffer) {
    PageDoc d;
    VectorNetwork closed = chain(3);
    // Closing the chain leaves no vertex on just one segment, so the differing caps have no end to
    // go to and the table stays empty.
    closed.segments.push_back(seg(2, 0));
    const NodeId ring = d.add(VectorKind{closed}, "ring");
    d.mut(ring).stroke_mut().cap_start = StrokeCap::Round;
    const NodeId same = d.add(VectorKind{chain(3)}, "same");
    d.mut(same).stroke_mut().cap_start = d.mut(same).stroke_mut().cap_end = StrokeCap::Round;
    VectorNetwork radii = chain(2);
    // Two vertices with equal radii must give one table entry, not two.
    radii.vertices[0].radius = radii.vertices[1].radius = 3;
    const NodeId shared = d.add(VectorKind{radii}, "shared");
    FigWriter w(d.doc);
    EXPECT_EQ(dbg(field(write_layer(w, ring), "vectorData")->find("styleOverrideTable")), "Array([])");
    EXPECT_EQ(dbg(field(write_layer(w, same), "vectorData")->find("styleOverrideTable")), "Array([])");
    EXPECT_EQ(dbg(field(write_layer(w, shared), "vectorData")->find("styleOverrideTable")),
              "Array([Object([(\"styleID\", Uint(1)), (\"cornerRadius\", Float(3.0))])])");
}

TEST(FigNodeWriter, ANetworkPastTheItemLimitKeepsOnlyItsOutline) {
    PageDoc d;
    // A chain of 99,996 vertices and a triangle filled by one region: 99,999 vertices, 99,998
    // segments and 3 loop indices, 200,000 items exactly.
    VectorNetwork net = chain(99'996);
    // Both are read before the triangle is added: its vertices start at 99,996 and its segments at
    // 99,995, since the chain has one segment fewer.
    const std::uint64_t base = net.vertices.size(), first = net.segments.size();
    net.vertices.push_back(vert(0, 0));
    net.vertices.push_back(vert(10, 0));
    net.vertices.push_back(vert(0, 10));
    net.segments.push_back(seg(base, base + 1));
    net.segments.push_back(seg(base + 1, base + 2));
    net.segments.push_back(seg(base + 2, base));
    net.regions.push_back({{{first, first + 1, first + 2}}, WindingRule::evenOdd});
    const NodeId at = d.add(VectorKind{net}, "at");
    // One more loop index makes 200,001 items, just over the limit. Its different winding rule
    // also causes the second warning. The layer added above holds its own copy of the network and
    // stays at the limit.
    net.regions.push_back({{{first}}, WindingRule::nonZero});
    const NodeId over = d.add(VectorKind{net}, "over");
    FigWriter w(d.doc);
    const FigFields f_at = write_layer(w, at);
    EXPECT_TRUE(field(f_at, "vectorData"));
    EXPECT_EQ(dbg(field(f_at, "fillGeometry")->items()[0].find("windingRule")), "Enum(\"ODD\")");
    // Checked before the larger layer is written, because the same writer collects the warnings of
    // both.
    EXPECT_TRUE(w.warnings.empty());
    const FigFields f = write_layer(w, over);
    EXPECT_FALSE(field(f, "vectorData"));
    EXPECT_TRUE(field(f, "fillGeometry")) << "the outline still goes";
    EXPECT_EQ(w.warnings, (std::vector<std::string>{
                              "vector networks too large for the format were written as outlines",
                              "vectors whose filled areas use different winding rules use the first one's in their outline"}));
}

}  // namespace
}  // namespace zelto
