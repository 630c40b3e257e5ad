// A document exported as a .fig file and opened again: the layers come back with their kinds, names,
// order, sizes, paints, text, auto layout, components and instances.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "fig_writer_fixture.hpp"
#include "layers_by_name.hpp"
#include "zelto/format/fig/fig_export.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/render/gradient_concentric.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

using namespace fig_test;
using namespace test_layers;

// The tests here build or load a document, export it to bytes, import those bytes and look the
// layers up again by parent and name, since node ids of the source are not relied on after the
// trip. This first one covers the basic kinds in one page: a frame with auto layout and children,
// a text, and a component with an instance. Exact values are compared throughout, so the inputs
// are chosen to survive the format's number types. The page gets a name other than the import's
// fallback, so the two can't be confused.
TEST(FigImportRoundTrip, ExportedLayersOpenAgain) {
    PageDoc d;
    doc_node_mut_opt(d.doc, d.doc.pages[0])->name = "Cover";
    const NodeId frame = d.add(FrameKind{}, "frame", 200, 100);
    AutoLayout layout;
    layout.mode = LayoutMode::vertical;
    layout.gap = 12;
    layout.padding = {1, 2, 3, 4};
    d.mut(frame).set_layout(layout);
    d.mut(frame).set_fills({doc_solid_paint(Color{0.25f, 0.5f, 0.75f, 1})});
    d.add(RectangleKind{}, "rect", 20, 30, frame);
    d.add(EllipseKind{}, "ellipse", 40, 40, frame);
    TextData text;
    text.characters = "Hello there";
    text.style.font_size = 18;
    d.add(text, "greeting", 100, 20);
    const NodeId comp = d.add(ComponentKind{}, "button", 50, 20);
    d.add(RectangleKind{}, "button bg", 50, 20, comp);
    // Nothing is added beneath the instance here, yet the table below expects a "button bg" under
    // "button copy" as well as under "button".
    d.add(InstanceKind{comp, {}}, "button copy", 50, 20);

    auto exported = export_fig_file(d.doc, std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    auto opened = import_fig_file(exported->bytes, "Fallback");
    ASSERT_TRUE(opened) << opened.error();
    const Document& back = opened->document;

    ASSERT_EQ(back.pages.size(), 1u);
    const Node& page = *doc_node(back, back.pages[0]);
    EXPECT_EQ(page.name, "Cover");
    // Compares the names as sequences, so a changed stacking order among the page's children fails
    // even when every layer is present.
    EXPECT_EQ(child_names(back, page), child_names(d.doc, d.get(d.doc.pages[0])));

    const auto seen = layers_by_name(back);
    struct Expect {
        std::string name, kind, parent;
        double w, h;
    };
    for (const Expect& e : std::vector<Expect>{{"frame", "frame", "Cover", 200, 100},
                                               {"rect", "rectangle", "frame", 20, 30},
                                               {"ellipse", "ellipse", "frame", 40, 40},
                                               {"greeting", "text", "Cover", 100, 20},
                                               {"button", "component", "Cover", 50, 20},
                                               {"button bg", "rectangle", "button", 50, 20},
                                               {"button copy", "instance", "Cover", 50, 20},
                                               {"button bg", "rectangle", "button copy", 50, 20}}) {
        // The key is the pair of parent and name. "button bg" appears twice in the table, under
        // "button" and under "button copy", and a lookup by name alone could not tell them apart.
        const auto it = seen.find(std::pair(e.parent, e.name));
        ASSERT_NE(it, seen.end()) << e.name;
        EXPECT_EQ(it->second.kind, e.kind) << e.name;
        EXPECT_EQ(it->second.parent, e.parent) << e.name;
        EXPECT_DOUBLE_EQ(it->second.node->width, e.w) << e.name;
        EXPECT_DOUBLE_EQ(it->second.node->height, e.h) << e.name;
    }

    // at() would throw on a missing key, but the loop above has already ended the test if one of
    // these layers was absent.
    const Node& f = *seen.at({"Cover", "frame"}).node;
    EXPECT_EQ(child_names(back, f), (std::vector<std::string>{"rect", "ellipse"}));
    ASSERT_TRUE(f.layout());
    EXPECT_EQ(f.layout()->mode, LayoutMode::vertical);
    EXPECT_DOUBLE_EQ(f.layout()->gap, 12);
    EXPECT_EQ(f.layout()->padding, (std::array<double, 4>{1, 2, 3, 4}));
    ASSERT_EQ(f.fills().size(), 1u);
    EXPECT_EQ(f.fills()[0], doc_solid_paint(Color{0.25f, 0.5f, 0.75f, 1}));

    const auto* t = seen.at({"Cover", "greeting"}).node->as<TextData>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->characters, "Hello there");
    EXPECT_DOUBLE_EQ(t->style.font_size, 18);

    const auto* inst = seen.at({"Cover", "button copy"}).node->as<InstanceKind>();
    ASSERT_TRUE(inst);
    // The component is compared with the id found in the reopened document, not with comp, which
    // belongs to the source document.
    EXPECT_EQ(inst->component, seen.at({"Cover", "button"}).node->id) << "the instance points at the imported component";
}

// The project's own hand-written fixture (frames, shapes, text, a component and its instance, paints,
// a prototype page) through the writers, the mapping to the file JSON and the tree import: every
// layer comes back under its parent with its kind, size, place among its siblings, visibility,
// opacity and fills.
// A vector network comes back as it was written: corners, handle mirroring, curved segments and
// both windings.
TEST(FigImportRoundTrip, VectorNetworksOpenAgain) {
    // Four corners of a 40 by 30 rectangle, the same size as the layer that will hold them. Two
    // corners have different non-zero radii, so a radius landing on the wrong vertex is noticed.
    VectorNetwork net;
    for (const auto& [x, y, radius] : {std::tuple{0.0, 0.0, 4.0}, {40.0, 0.0, 0.0}, {40.0, 30.0, 0.0}, {0.0, 30.0, 2.5}}) {
        Vertex v;
        v.x = x;
        v.y = y;
        v.radius = radius;
        net.vertices.push_back(v);
    }
    // Vertex 0 keeps its default mirroring while the other three each get a different setting, so
    // a shift by one vertex shows.
    net.vertices[1].mirror = HandleMirroring::angle;
    net.vertices[2].mirror = HandleMirroring::angleAndLength;
    net.vertices[3].mirror = HandleMirroring::none;
    // The modulo closes the outline: the segments run 0-1, 1-2, 2-3, and for i = 3 the end is (3 +
    // 1) % 4 = 0, giving 3-0.
    for (std::uint64_t i = 0; i < 4; ++i) net.segments.push_back({i, (i + 1) % 4, {}, {}});
    // Just the segment from vertex 1 to vertex 2 is curved, with unlike tangents at its two ends,
    // so swapped ends or a tangent moved to another segment would break the equality below.
    net.segments[1].ta = {4.5, 2};
    net.segments[1].tb = {-1.25, 3};
    // The diagonal must be added after the four sides: the regions refer to segments by position,
    // and this one has to be number 4.
    net.segments.push_back({0, 2, {}, {}});
    // Each region is a loop of segment indexes. Segments 0, 1, 4 enclose the triangle of vertices
    // 0, 1, 2, with the diagonal walked backwards from 2 to 0; segments 4, 2, 3 enclose 0, 2, 3,
    // with it walked forwards. The winding rules differ so that regions coming back in another
    // order, or with a shared rule, are caught.
    net.regions = {{{{0, 1, 4}}, WindingRule::evenOdd}, {{{4, 2, 3}}, WindingRule::nonZero}};
    PageDoc d;
    const NodeId shape = d.add(VectorKind{net}, "shape", 40, 30);
    d.mut(shape).set_fills({doc_solid_paint(Color{0.2f, 0.4f, 0.6f, 1})});

    auto exported = export_fig_file(d.doc, std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    auto opened = import_fig_file(exported->bytes, "Fallback");
    ASSERT_TRUE(opened) << opened.error();
    const auto seen = layers_by_name(opened->document);
    const auto it = seen.find({"Page 1", "shape"});
    ASSERT_NE(it, seen.end());
    const auto* kind = std::get_if<KindBox<VectorKind>>(&it->second.node->kind);
    ASSERT_TRUE(kind);
    // Equality of the whole network covers vertices, segments and regions at once, their order
    // included.
    EXPECT_EQ((*kind)->network, net);
    EXPECT_EQ(opened->warnings, std::vector<std::string>{});
}

// The format's radial gradients have one centre and start at a point: a focal gradient goes as its
// circles about one centre, its stops re-spread, and comes back so.
TEST(FigImportRoundTrip, FocalGradientsComeBackAsTheirConcentricCircles) {
    // The shared starting gradient has its centre at (0.5, 0.5) and no focal offset. Each case
    // below copies it and changes just the focal values, so differences in the results come from
    // those alone.
    const Gradient base{GradientKind::radial, {{0, Color{1, 0, 0, 1}}, {0.6f, Color{1, 1, 0, 1}}, {1, Color{0, 0, 1, 1}}},
                        {0.5, 0.5}, {1, 0.5}, {0.5, 1}, {}};
    const auto focused = [&](Point focal, double focal_radius) {
        Gradient g = base;
        g.focal = focal;
        g.focal_radius = focal_radius;
        return g;
    };
    // The focal point and the focal radius are tried separately and then together, since either
    // one alone must already trigger the rewriting.
    const std::vector<std::pair<std::string, Gradient>> cases{
        {"focal point", focused({0.5, -0.25}, 0)}, {"focal circle", focused({}, 0.3)}, {"both", focused({-0.4, 0}, 1.2)}};
    PageDoc d;
    for (const auto& [name, g] : cases) d.mut(d.add(RectangleKind{}, name, 80, 40)).set_fills({Paint{g}});
    // The control layer: its gradient already has one centre, so it must neither count towards the
    // export warning nor have its stops changed.
    d.mut(d.add(RectangleKind{}, "centred", 80, 40)).set_fills({Paint{base}});
    auto exported = export_fig_file(d.doc, std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    // Three rewritten gradients give one warning with a count, not three warnings. A count of 4
    // would mean the control layer had been rewritten too.
    EXPECT_EQ(exported->warnings,
              std::vector<std::string>{"radial gradients' focal points were written as circles about one centre (\u00d73)"});
    auto opened = import_fig_file(exported->bytes, "Fallback");
    ASSERT_TRUE(opened) << opened.error();
    const auto seen = layers_by_name(opened->document);
    const auto near_point = [](Point a, Point b) { return std::abs(a.x - b.x) < 1e-4 && std::abs(a.y - b.y) < 1e-4; };
    for (const auto& [name, g] : cases) {
        // The expected circles come from the renderer's own conversion, so this checks that the
        // exported gradient agrees with what is drawn instead of repeating the arithmetic here.
        const auto want = render_gradient_concentric(g);
        ASSERT_TRUE(want) << name;
        const auto it = seen.find({"Page 1", name});
        ASSERT_NE(it, seen.end()) << name;
        const auto* got = std::get_if<Gradient>(&it->second.node->fills().at(0).kind);
        ASSERT_TRUE(got) << name;
        // The focal offset must be gone after the trip, as it is now expressed by the moved centre
        // and re-spread stops. Stops are compared exactly, the three points within 1e-4 on each
        // axis.
        EXPECT_EQ(got->focal, Point{}) << name;
        EXPECT_EQ(got->stops, want->stops) << name;
        EXPECT_TRUE(near_point(got->from, want->from) && near_point(got->to, want->to) && near_point(got->width, want->width))
            << name << ": centre (" << got->from.x << ", " << got->from.y << "), wanted (" << want->from.x << ", "
            << want->from.y << ")";
    }
    const auto centred = seen.find({"Page 1", "centred"});
    ASSERT_NE(centred, seen.end());
    EXPECT_EQ(std::get<Gradient>(centred->second.node->fills().at(0).kind).stops, base.stops);
}

// Layers are matched from the source to the result, so a lost layer fails at the lookup. A layer
// added under a matched parent is caught by the comparison of child names, which also checks
// sibling order.
TEST(FigImportRoundTrip, TheHandWrittenFixtureOpensAgain) {
    std::ifstream in(std::filesystem::path(ZELTO_TEST_DATA_DIR) / "handwritten.json", std::ios::binary);
    const std::vector<std::uint8_t> text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto native = file_open_native(text);
    ASSERT_TRUE(native) << native.error().text;
    const Document& doc = native->document;
    auto exported = export_fig_file(doc, std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    auto opened = import_fig_file(exported->bytes, "Fallback");
    ASSERT_TRUE(opened) << opened.error();
    const Document& back = opened->document;

    ASSERT_EQ(back.pages.size(), doc.pages.size());
    const auto before = layers_by_name(doc);
    const auto after = layers_by_name(back);
    // Keeps the loop from passing on an empty or nearly empty map, which would make no comparisons
    // worth having.
    ASSERT_GT(before.size(), 3u);
    for (const auto& [key, was] : before) {
        const std::string where = key.first + "/" + key.second;
        const auto it = after.find(key);
        ASSERT_NE(it, after.end()) << where;
        const Node& a = *was.node;
        const Node& b = *it->second.node;
        EXPECT_EQ(it->second.kind, was.kind) << where;
        EXPECT_DOUBLE_EQ(b.width, a.width) << where;
        EXPECT_DOUBLE_EQ(b.height, a.height) << where;
        EXPECT_EQ(child_names(back, b), child_names(doc, a)) << where;
        EXPECT_EQ(b.visible, a.visible) << where;
        EXPECT_FLOAT_EQ(b.opacity, a.opacity) << where;
        // A page's fills are left out of the comparison; the checks above still apply to it.
        if (!a.is<PageKind>()) {
            EXPECT_EQ(b.fills(), a.fills()) << where;
        }
    }
}

// Returns the first variable with that name, or null. The pointer leads into the document's own
// list, so it is valid only while the document lives unchanged.
const Variable* variable_named(const Document& doc, std::string_view name) {
    for (const Variable& v : doc.variables.get().variables)
        if (v.name == name) return &v;
    return nullptr;
}

// The value of a variable in the mode of that name.
const VariableValue* value_in(const Document& doc, const Variable& v, std::string_view mode) {
    // Values are keyed by mode id, so the name is first resolved to an id within the variable's
    // own collection; a mode of the same name in another collection is not considered. Null means
    // that the mode doesn't exist or that the variable has no value for it.
    for (const Collection& c : doc.variables.get().collections)
        if (c.id == v.collection)
            for (const Mode& m : c.modes)
                if (m.name == mode) {
                    auto it = v.values.find(m.id);
                    return it == v.values.end() ? nullptr : &it->second;
                }
    return nullptr;
}

TEST(FigImportRoundTrip, VariablesBindingsAndInteractionsOpenAgain) {
    PageDoc d;
    Variables vars = theme_with_brand();
    // A copy, not a reference: the list it comes from is replaced below, and the two other
    // variables are made from it.
    const Variable brand = vars.variables[0];
    // Starting from brand keeps the new variable in the same collection, with the same modes; the
    // id, name, type and values are then replaced.
    Variable gap = brand;
    gap.id = "VG";
    gap.name = "gap";
    gap.resolvedType = VariableType::number;
    gap.values = {{"m1", 8.0}, {"m2", 16.0}};
    Variable accent = brand;
    accent.id = "VA";
    accent.name = "accent";
    // One mode points at brand and the other holds a plain colour, so alias and literal have to
    // survive side by side in a single variable.
    accent.values = {{"m1", VariableAlias{"VB"}}, {"m2", Color{0, 1, 0, 1}}};
    vars.variables = {brand, gap, accent};
    d.doc.variables = vars;

    const NodeId start = d.add(FrameKind{}, "start", 100, 100);
    const NodeId next = d.add(FrameKind{}, "next", 100, 100);
    const NodeId rect = d.add(RectangleKind{}, "swatch", 20, 20, start);
    d.mut(rect).set_fills({doc_solid_paint(Color{1, 0, 0, 1})});
    // One binding targets a colour inside a paint and the other a number on the layer itself, so
    // both variable types are used by a layer.
    d.mut(rect).set_bound({{"fills/0/color", "VB"}, {"cornerRadius", "VG"}});
    Interaction click;
    click.trigger = TriggerOnClick{};
    // The destination is a node id, so the "next" frame has to exist before this action can be
    // built.
    click.actions = {Action{ActionNavigate{next, false}}};
    click.transition = TransitionDissolve{};
    click.duration_ms = 500;
    click.easing = EasingLinear{};
    d.mut(start).set_interactions({click});
    Interaction back;
    back.trigger = TriggerOnClick{};
    back.actions = {Action{ActionBack{}}};
    d.mut(next).set_interactions({back});

    auto exported = export_fig_file(d.doc, std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    auto opened = import_fig_file(exported->bytes, "Fallback");
    ASSERT_TRUE(opened) << opened.error();
    const Document& doc = opened->document;

    ASSERT_EQ(doc.variables.get().collections.size(), 1u);
    const Collection& theme = doc.variables.get().collections[0];
    EXPECT_EQ(theme.name, "Theme");
    ASSERT_EQ(theme.modes.size(), 2u);
    EXPECT_EQ(theme.modes[0].name, "Light") << "the default mode stays first";
    EXPECT_EQ(theme.modes[1].name, "Dark");
    const Variable* b = variable_named(doc, "brand");
    const Variable* g = variable_named(doc, "gap");
    const Variable* a = variable_named(doc, "accent");
    // Must come before the table below, which reads b->id to state what accent's alias should
    // point at: the imported brand, whose id need not be the "VB" used in the source.
    ASSERT_TRUE(b && g && a);
    EXPECT_EQ(b->resolvedType, VariableType::color);
    EXPECT_EQ(g->resolvedType, VariableType::number);
    const struct {
        const Variable* var;
        const char* mode;
        VariableValue want;
    } values[] = {{b, "Light", Color{1, 0, 0, 1}}, {b, "Dark", Color{0, 0, 1, 1}}, {g, "Light", 8.0},
                  {g, "Dark", 16.0},             {a, "Light", VariableAlias{b->id}}, {a, "Dark", Color{0, 1, 0, 1}}};
    // Looks values up by mode name, so the check holds whatever ids the import gave the modes. For
    // example, gap was set to 16 under "m2" and is expected as 16 under "Dark".
    for (const auto& v : values) {
        const VariableValue* got = value_in(doc, *v.var, v.mode);
        ASSERT_TRUE(got) << v.var->name << " " << v.mode;
        EXPECT_EQ(*got, v.want) << v.var->name << " " << v.mode;
    }

    const auto seen = layers_by_name(doc);
    const Node& swatch = *seen.at({"start", "swatch"}).node;
    // The first fill's colour comes back under its short key.
    EXPECT_EQ(swatch.bound(), (TextMap{{"cornerRadius", g->id}, {"fill", b->id}}));

    const Node& s = *seen.at({"Page 1", "start"}).node;
    const Node& n = *seen.at({"Page 1", "next"}).node;
    ASSERT_EQ(s.interactions().size(), 1u);
    const Interaction& it = s.interactions()[0];
    EXPECT_TRUE(std::holds_alternative<TriggerOnClick>(it.trigger));
    // The sizes are asserted before the first element is used, so a missing interaction or action
    // ends the test instead of indexing an empty list.
    ASSERT_EQ(it.actions.size(), 1u);
    const auto* nav = std::get_if<ActionNavigate>(&it.actions[0].v);
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->dest, n.id) << "the destination is the imported frame";
    EXPECT_TRUE(std::holds_alternative<TransitionDissolve>(it.transition));
    EXPECT_EQ(it.duration_ms, 500u);
    EXPECT_TRUE(std::holds_alternative<EasingLinear>(it.easing));
    ASSERT_EQ(n.interactions().size(), 1u);
    ASSERT_EQ(n.interactions()[0].actions.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ActionBack>(n.interactions()[0].actions[0].v));
}

}  // namespace
}  // namespace zelto
