/*
 * Checks the document model's free functions by the values they return: key combo text and
 * matching, default tests and equality for layout records, the paints and flags a new node gets
 * from its kind, and code link and annotation lists. The tests build their own values and share no
 * state, so they can run in any order. Many checks sit on the edges of comparison, where NaN,
 * negative zero, element order or a change of number type decides the answer. Colours are compared
 * exactly, with no tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "zelto/base/json.hpp"
#include "zelto/document/key_names.hpp"
#include "zelto/document/kind_equality.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/document/stroke.hpp"

namespace zelto {
namespace {

// The four flags stand for Ctrl, Alt, Shift and Cmd, in that order, both as arguments and in
// KeyCombo.
TEST(Keys, ComposeAndParse) {
    EXPECT_EQ(doc_key_combo_text(true, false, true, true, "K"), "Ctrl+Shift+Cmd+K");
    // With no key the plus after the modifier stays, so the text is not a join of the non-empty
    // parts.
    EXPECT_EQ(doc_key_combo_text(true, false, false, false, ""), "Ctrl+");
    EXPECT_EQ(doc_key_combo_text(false, false, false, false, "Space"), "Space");

    struct Case {
        const char* text;
        KeyCombo want;
    };
    // Modifier names match in either case and may have spaces around them, but the key keeps its
    // case. A last plus can be the key itself, as in "Ctrl++". When a part before the key is no
    // known modifier, or no key follows, no flag is set and the whole trimmed text becomes the
    // key: "Ctrl+ " gives "Ctrl+", and "Hyper+Ctrl+K" loses even its valid Ctrl. Symbols are
    // modifiers only when plus signs separate them.
    for (const auto& [text, want] : std::to_array<Case>({
             {"ctrl+shift+k", {true, false, true, false, "k"}},
             {"Ctrl+Shift+K", {true, false, true, false, "K"}},
             {"Shift + K", {false, false, true, false, "K"}},
             {"Alt+Option+X", {false, true, false, false, "X"}},
             {"Win+E", {false, false, false, true, "E"}},
             {"+", {false, false, false, false, "+"}},
             {"Ctrl++", {true, false, false, false, "+"}},
             {"Ctrl+ ", {false, false, false, false, "Ctrl+"}},
             {"Hyper+Ctrl+K", {false, false, false, false, "Hyper+Ctrl+K"}},
             {"\u2318\u21e7K", {false, false, false, false, "\u2318\u21e7K"}},
             {"\u2318+\u21e7+K", {false, false, true, true, "K"}},
             {"Gamepad A+Shift", {false, false, false, false, "Gamepad A+Shift"}},
         }))
        EXPECT_EQ(doc_parse_key_combo(text), want) << text;
}

TEST(Keys, CanonicalNamesAndMatching) {
    EXPECT_EQ(doc_key_canonical_name("Up"), "ArrowUp");
    EXPECT_EQ(doc_key_canonical_name(" "), "Space");
    EXPECT_EQ(doc_key_canonical_name("RETURN"), "Enter");
    // The lookup ignores case but does not trim, since a single blank is itself a name for Space.
    // A plain letter has no canonical name and gives no value.
    EXPECT_FALSE(doc_key_canonical_name(" Up"));
    EXPECT_FALSE(doc_key_canonical_name("a"));

    KeyModifiers ctrl{true, false, false, false};
    KeyModifiers ctrl_shift{true, false, true, false};
    // Letters match without regard to case, but the modifiers must be equal as a set: an extra
    // Shift held down is enough to refuse the trigger.
    EXPECT_TRUE(doc_key_trigger_matches("ctrl+k", "K", ctrl));
    EXPECT_FALSE(doc_key_trigger_matches("ctrl+k", "K", ctrl_shift));
    EXPECT_TRUE(doc_key_trigger_matches("esc", "Escape", {}));
    EXPECT_TRUE(doc_key_trigger_matches("ESCAPE", "Escape", {}));
    EXPECT_FALSE(doc_key_trigger_matches("esc", "escape", {}));  // canonical names compare exactly
    EXPECT_FALSE(doc_key_trigger_matches(std::nullopt, "K", {}));

    // Blanks around the name and its case are ignored, but the whole text must name a known
    // button, so a combo that contains one is refused.
    EXPECT_TRUE(doc_key_is_gamepad_button("  gamepad a "));
    EXPECT_TRUE(doc_key_is_gamepad_button("GAMEPAD HOME"));
    EXPECT_FALSE(doc_key_is_gamepad_button("Gamepad A+Shift"));
    EXPECT_FALSE(doc_key_is_gamepad_button("Gamepad Z"));
}

TEST(LayoutRecords, DefaultTests) {
    // The record is reset before each change, so one field alone is responsible for each false
    // answer.
    StrokeProps s;
    EXPECT_TRUE(doc_stroke_props_is_default(s));
    s.align = StrokeAlign::Center;
    EXPECT_FALSE(doc_stroke_props_is_default(s));
    s = {};
    s.dashes = {10, 5};
    EXPECT_FALSE(doc_stroke_props_is_default(s));
    s = {};
    s.sides = std::array<double, 4>{1, 1, 1, 1};
    EXPECT_FALSE(doc_stroke_props_is_default(s));
    s = {};
    // NaN equals nothing, not even itself, so a NaN weight can never pass for the default.
    s.weight = NAN;
    EXPECT_FALSE(doc_stroke_props_is_default(s));
    s = {};
    s.brush = Brush{};
    EXPECT_FALSE(doc_stroke_props_is_default(s));

    ChildLayout c;
    EXPECT_TRUE(doc_child_layout_is_default(c));
    c.grid_column_span = 1;
    EXPECT_FALSE(doc_child_layout_is_default(c));
    c = {};
    // An explicit zero minimum is a setting of its own; writing 0 does not bring the field back to
    // its default.
    c.min_w = 0.0;
    EXPECT_FALSE(doc_child_layout_is_default(c));

    AutoLayout a;
    EXPECT_EQ(a.padding, (std::array<double, 4>{10, 10, 10, 10}));
    EXPECT_EQ(a.gap, 10);
    EXPECT_EQ(a.grid_columns, 2u);
    EXPECT_TRUE(a.strokes_included);
    AutoLayout b = a;
    // The same two tracks in reverse order: order is part of the value, as it decides which row
    // gets which size.
    a.row_tracks = {{Sizing::fixed, 10}, {Sizing::fill, 1}};
    b.row_tracks = {{Sizing::fill, 1}, {Sizing::fixed, 10}};
    EXPECT_FALSE(doc_auto_layout_eq(a, b));
    b.row_tracks = a.row_tracks;
    EXPECT_TRUE(doc_auto_layout_eq(a, b));
    // Negative and positive zero compare equal, so equality must be numeric; a comparison of raw
    // bytes would fail here.
    b.padding[0] = -0.0;
    a.padding[0] = 0.0;
    EXPECT_TRUE(doc_auto_layout_eq(a, b));

    LayoutGrid g;
    EXPECT_EQ(g.size, 10);
    EXPECT_EQ(g.count, 5u);
    EXPECT_EQ(g.gutter, 20);
    EXPECT_EQ(g.color, (Color{1, 0, 0, 0.1f}));
    EXPECT_TRUE(g.visible);
}

// Expects 0xRRGGBB and returns an opaque colour. Red is shifted but not masked, so bits above the
// low 24 would push it past 1. For 0x9747FF the channels are 151/255, 71/255 and 255/255.
Color rgb(std::uint32_t v) {
    return {static_cast<float>(v >> 16) / 255.f, static_cast<float>((v >> 8) & 255) / 255.f,
            static_cast<float>(v & 255) / 255.f, 1};
}

TEST(Nodes, PerKindDefaults) {
    // A negative width and a NaN height both become 0, so neither reaches the stored size.
    Node n = doc_node_new(1, RectangleKind{}, "R", -5, NAN);
    EXPECT_EQ(n.width, 0);
    EXPECT_EQ(n.height, 0);
    EXPECT_EQ(n.blend, BlendMode::normal);
    EXPECT_EQ(n.fills(), (std::vector<Paint>{doc_solid_paint(rgb(0xD9D9D9))}));
    EXPECT_TRUE(doc_stroke_props_is_default(n.stroke()));
    EXPECT_EQ(n.transform, Affine::identity());
    EXPECT_EQ(n.constraints, (Constraints{HConstraint::left, VConstraint::top}));

    Node set = doc_node_new(2, ComponentSetKind{}, "Set", 100, 100);
    EXPECT_TRUE(set.fills().empty());
    EXPECT_EQ(set.strokes(), (std::vector<Paint>{doc_solid_paint(rgb(0x9747FF))}));
    EXPECT_EQ(set.stroke().dashes, (std::vector<double>{10, 5}));
    EXPECT_EQ(set.corners().radii, (std::array<double, 4>{5, 5, 5, 5}));
    EXPECT_TRUE(set.clip);
    EXPECT_EQ(set.blend, BlendMode::passThrough);

    Node comp = doc_node_new(3, ComponentKind{}, "C", 1, 1);
    EXPECT_EQ(comp.fills(), (std::vector<Paint>{doc_solid_paint({1, 1, 1, 1})}));
    EXPECT_TRUE(comp.clip);

    Node line = doc_node_new(4, LineKind{}, "L", 10, 0);
    EXPECT_TRUE(line.fills().empty());
    EXPECT_EQ(line.strokes(), (std::vector<Paint>{doc_solid_paint({0, 0, 0, 1})}));
    EXPECT_EQ(line.stroke().align, StrokeAlign::Center);

    // A vector gets centred stroke alignment even though it starts with no stroke paint, so a
    // stroke added later is centred.
    Node vec = doc_node_new(5, VectorKind{}, "V", 10, 10);
    EXPECT_EQ(vec.fills(), (std::vector<Paint>{doc_solid_paint(rgb(0xD9D9D9))}));
    EXPECT_TRUE(vec.strokes().empty());
    EXPECT_EQ(vec.stroke().align, StrokeAlign::Center);

    Node text = doc_node_new(6, TextData{}, "T", 10, 10);
    EXPECT_EQ(text.fills(), (std::vector<Paint>{doc_solid_paint({0, 0, 0, 1})}));
    EXPECT_FALSE(text.clip);

    // These kinds start with no paint of their own. Among them only an instance clips its content,
    // which the loop checks against the kind itself.
    for (NodeKind k : {NodeKind{GroupKind{}}, NodeKind{BooleanOpKind{}}, NodeKind{PageKind{}},
                       NodeKind{InstanceKind{}}, NodeKind{SliceKind{}}}) {
        Node x = doc_node_new(7, k, "x", 1, 1);
        EXPECT_TRUE(x.fills().empty()) << doc_kind_name(k);
        EXPECT_TRUE(x.strokes().empty()) << doc_kind_name(k);
        EXPECT_EQ(x.clip, doc_kind_is<InstanceKind>(k)) << doc_kind_name(k);
    }

    Node sec = doc_section_new(8, "S", 100, 50);
    EXPECT_EQ(sec.fills(), (std::vector<Paint>{doc_solid_paint({1, 1, 1, 1})}));
    EXPECT_EQ(sec.strokes(), (std::vector<Paint>{doc_solid_paint(rgb(0xE6E6E6))}));
    EXPECT_EQ(sec.corners().radii, (std::array<double, 4>{2, 2, 2, 2}));
    EXPECT_FALSE(sec.clip);
    EXPECT_FALSE((*sec.as<SectionKind>()).contents_hidden);
}

TEST(Nodes, KindClasses) {
    // Container is the wider class: a section holds children without being frame-like, while an
    // instance is frame-like.
    EXPECT_TRUE(doc_kind_is_container(SectionKind{}));
    EXPECT_FALSE(doc_kind_is_frame_like(SectionKind{}));
    EXPECT_FALSE(doc_kind_is_container(TextData{}));
    EXPECT_TRUE(doc_kind_is_frame_like(InstanceKind{}));
    EXPECT_FALSE(doc_kind_is_frame_like(GroupKind{}));
    EXPECT_EQ(doc_kind_name(BooleanOpKind{}), "booleanOp");
    EXPECT_EQ(doc_kind_name(TextData{}), "text");
}

TEST(Nodes, Equality) {
    Node a = doc_node_new(1, FrameKind{}, "F", 10, 10);
    a.children = {2, 3};
    Node b = doc_node_clone(a);
    EXPECT_TRUE(doc_node_eq(a, b));
    // The same children in another order make a different node.
    b.children = {3, 2};
    EXPECT_FALSE(doc_node_eq(a, b));
    b = a;
    // A node holding NaN is unequal even to its exact copy, so code that looks for changes through
    // this equality will see one every time.
    b.opacity = NAN;
    Node c = b;
    EXPECT_FALSE(doc_node_eq(b, c));
    c = a;
    c.transform.m[4] = -0.0;
    EXPECT_TRUE(doc_node_eq(a, c));

    Node i1 = doc_node_new(4, InstanceKind{9, {{"on", Json(true)}, {"n", Json(1)}}}, "I", 1, 1);
    Node i2 = i1;
    EXPECT_TRUE(doc_node_eq(i1, i2));
    (*i2.as_mut<InstanceKind>()).props["n"] = Json(1.0);
    // Integer 1 and floating 1.0 count as different property values here, although nlohmann's own
    // == treats them as equal numbers.
    EXPECT_FALSE(doc_node_eq(i1, i2));
    Node t1 = doc_node_new(5, TextData{}, "T", 1, 1);
    Node t2 = t1;
    (*t2.as_mut<TextData>()).style.font_size = 13;
    EXPECT_FALSE(doc_node_eq(t1, t2));
}

// Vector payloads compared part by part in another order answer as ==: equal, each part changed alone
// (a point, a handle, a region, a count), and a NaN point, which equals nothing.
TEST(Nodes, VectorNetworksCompareAsEqualityDoes) {
    // Four points on a parabola, (0,0), (1,1), (2,4) and (3,9), joined into one loop: the modulo
    // makes segment 3 run from point 3 back to point 0. The region lists all four segments.
    VectorNetwork net;
    for (int i = 0; i < 4; ++i) net.vertices.push_back(Vertex{static_cast<double>(i), static_cast<double>(i * i), 0, {}, {}, {}});
    for (std::uint64_t i = 0; i < 4; ++i) net.segments.push_back(Segment{i, (i + 1) % 4, {}, {}});
    net.regions.push_back(Region{{{0, 1, 2, 3}}, WindingRule::nonZero});
    struct Case {
        const char* what;
        std::function<void(VectorNetwork&)> change;
    };
    const std::vector<Case> cases = {
        {"equal", [](VectorNetwork&) {}},
        {"a point moved", [](VectorNetwork& n) { n.vertices[2].x += 1; }},
        {"a point's radius", [](VectorNetwork& n) { n.vertices[1].radius = 2; }},
        {"a handle moved", [](VectorNetwork& n) { n.segments[3].ta = Point{1, 1}; }},
        {"a region's rule", [](VectorNetwork& n) { n.regions[0].winding = WindingRule::evenOdd; }},
        {"no region", [](VectorNetwork& n) { n.regions.clear(); }},
        {"a segment more", [](VectorNetwork& n) { n.segments.push_back(Segment{0, 2, {}, {}}); }},
        {"a point more", [](VectorNetwork& n) { n.vertices.push_back(Vertex{}); }},
        {"a NaN point", [](VectorNetwork& n) { n.vertices[0].y = NAN; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VectorNetwork other = net;
        c.change(other);
        const Node a = doc_node_new(1, VectorKind{net}, "V", 10, 10);
        const Node b = doc_node_new(1, VectorKind{other}, "V", 10, 10);
        // The plain == is the reference. The results for network, kind and node must all agree
        // with it, so wrapping the network in otherwise identical nodes may not change the answer.
        const bool want = net == other;
        EXPECT_EQ(doc_network_eq(net, other), want);
        EXPECT_EQ(doc_kind_eq(a.kind, b.kind), a.kind == b.kind);
        EXPECT_EQ(doc_kind_eq(a.kind, b.kind), want);
        EXPECT_EQ(doc_node_eq(a, b), a == b);
        EXPECT_EQ(doc_node_eq(a, b), want);
    }
    const Node text = doc_node_new(2, TextData{}, "T", 1, 1);
    const Node vector = doc_node_new(2, VectorKind{net}, "T", 1, 1);
    // Id, name and size are the same here; only the alternative held by the kind differs.
    EXPECT_FALSE(doc_kind_eq(text.kind, vector.kind));
    EXPECT_TRUE(doc_kind_eq(text.kind, text.kind));
}

TEST(Nodes, CodeLinksAndCategories) {
    std::vector<CodeLink> links{{"react", "a", "A", ""}, {"css", "b", "B", ""}, {"elm", "c", "C", ""},
                                {"react", "d", "D", ""}};
    // The react links stand first and last, so the removal has to scan the whole list, and the
    // links left keep their order.
    doc_remove_code_links(links, CodeLanguage::react);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].language, "css");
    EXPECT_EQ(links[1].language, "elm");
    // No language means remove every link, not none.
    doc_remove_code_links(links, std::nullopt);
    EXPECT_TRUE(links.empty());
    EXPECT_EQ(doc_parse_code_language("swiftui"), CodeLanguage::swiftui);
    EXPECT_FALSE(doc_parse_code_language("React"));

    auto cats = doc_default_annotation_categories();
    // Stops the test on a wrong count, before index 3 is read.
    ASSERT_EQ(cats.size(), 4u);
    EXPECT_EQ(cats[0].id, "development");
    EXPECT_EQ(doc_color_hex(cats[0].color), "#2F6FEB");
    EXPECT_EQ(cats[3].name, "Content");
    EXPECT_EQ(doc_color_hex(cats[3].color), "#D97A06");
}

// Arrow keys go by two spellings, from the editor and from typed or imported triggers: both fire.
TEST(Keys, ArrowSpellingsAreOneKey) {
    // Trigger text may use either spelling in any case, or the arrow sign; the pressed name is
    // tried in its two exact spellings.
    const char* triggers[] = {"ArrowUp", "Up", "up", "arrowup", "\u2191"};
    for (const char* t : triggers)
        for (const char* pressed : {"ArrowUp", "Up"}) EXPECT_TRUE(doc_key_trigger_matches(t, pressed, {})) << t << pressed;
    EXPECT_TRUE(doc_key_trigger_matches("Shift+ArrowLeft", "Left", {false, false, true, false}));
    EXPECT_TRUE(doc_key_trigger_matches("Right", "ArrowRight", {}));
    EXPECT_TRUE(doc_key_trigger_matches("ArrowDown", "Down", {}));
    EXPECT_FALSE(doc_key_trigger_matches("ArrowUp", "Down", {}));
    EXPECT_FALSE(doc_key_trigger_matches("ArrowUp", "up", {}));  // pressed names are the input's own spelling
    // Joining the spellings does not loosen the modifiers: a trigger with Shift stays silent when
    // Shift is not held.
    EXPECT_FALSE(doc_key_trigger_matches("Shift+Up", "ArrowUp", {}));

    EXPECT_TRUE(doc_trigger_matches_key(TriggerKeyPress{"Up"}, "ArrowUp", {}));
    EXPECT_TRUE(doc_trigger_matches_key(TriggerKeyPress{"ArrowUp"}, "Up", {}));
    // A click trigger carries no key, so no pressed key matches it.
    EXPECT_FALSE(doc_trigger_matches_key(TriggerOnClick{}, "ArrowUp", {}));
}

}  // namespace
}  // namespace zelto
