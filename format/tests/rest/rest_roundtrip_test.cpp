// Documents the project makes, written as REST file JSON and imported again: every layer comes back
// under its parent with the fields the file carries.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>

#include "layers_by_name.hpp"
#include "rest_json_writer.hpp"
#include "rest_support.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

using namespace rest_test;
using namespace test_layers;

// A solid's alpha travels as the paint's opacity.
std::vector<Paint> folded(std::vector<Paint> paints) {
    // The list is taken by value, so the caller's document stays as it was. Gradients pass through
    // unchanged, since the alpha of their stops is carried in the stops.
    for (Paint& p : paints)
        if (auto* s = std::get_if<SolidPaint>(&p.kind)) {
            // The multiplication has to come before the alpha is set to 1, or the alpha would be
            // lost. Alpha 0.5 at opacity 0.5 becomes alpha 1 at opacity 0.25.
            p.opacity *= s->color.a;
            s->color.a = 1;
        }
    return paints;
}

// Compares coefficient by coefficient, so a failure names the one that is off. The tolerance is
// needed because a rotation holds sines and cosines that need not come back to the last bit.
void expect_near(const Affine& got, const Affine& want, const std::string& where) {
    const double g[] = {got.a(), got.b(), got.c(), got.d(), got.e(), got.f()};
    const double w[] = {want.a(), want.b(), want.c(), want.d(), want.e(), want.f()};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(g[i], w[i], 1e-6) << where << " coefficient " << i;
}

// Each layer of `before` is in `after` with the same fields; instances point at the component of
// the same name.
void expect_same_layers(const Document& before, const Document& after) {
    // Fatal, because the loop below indexes both page lists with the same number. It leaves only
    // this function; the calling test goes on.
    ASSERT_EQ(after.pages.size(), before.pages.size());
    for (std::size_t i = 0; i < before.pages.size(); ++i) {
        const Node& a = *doc_node(before, before.pages[i]);
        const Node& b = *doc_node(after, after.pages[i]);
        EXPECT_EQ(b.name, a.name);
        // Names are compared as lists, so a change in the order of the children shows too.
        EXPECT_EQ(child_names(after, b), child_names(before, a)) << a.name;
        EXPECT_EQ(b.as<PageKind>()->background, a.as<PageKind>()->background) << a.name;
    }
    const auto was = layers_by_name(before);
    const auto now = layers_by_name(after);
    // Layers are paired by the key from layers_by_name, not by id. The loop goes over the layers
    // from before, so an extra layer in the result is noticed through the child names, not here.
    for (const auto& [key, seen] : was) {
        const Node* a = seen.node;
        // Pages were already compared by position above.
        if (a->is<PageKind>()) continue;
        const std::string where = key.first + "/" + key.second;
        const auto it = now.find(key);
        // Fatal, since the iterator is dereferenced next; the first missing layer ends the
        // comparison.
        ASSERT_NE(it, now.end()) << where;
        const Node& b = *it->second.node;
        EXPECT_EQ(doc_kind_name(b.kind), doc_kind_name(a->kind)) << where;
        EXPECT_EQ(child_names(after, b), child_names(before, *a)) << where;
        EXPECT_NEAR(b.width, a->width, 1e-6) << where;
        EXPECT_NEAR(b.height, a->height, 1e-6) << where;
        expect_near(b.transform, a->transform, where);
        EXPECT_EQ(b.visible, a->visible) << where;
        EXPECT_FLOAT_EQ(b.opacity, a->opacity) << where;
        EXPECT_EQ(b.blend, a->blend) << where;
        // Fills are not compared for groups, but strokes are, for every kind that reaches this
        // point.
        if (!a->is<GroupKind>()) {
            EXPECT_EQ(b.fills(), folded(a->fills())) << where;
        }
        EXPECT_EQ(b.strokes(), folded(a->strokes())) << where;
        // Without a stroke paint, weight and alignment have no visible effect, so a difference in
        // them is let through.
        if (!a->strokes().empty()) {
            EXPECT_DOUBLE_EQ(b.stroke().weight, a->stroke().weight) << where;
            EXPECT_EQ(b.stroke().align, a->stroke().align) << where;
        }
        if (a->is<RectangleKind>() || a->is<FrameKind>() || a->is<ComponentKind>()) {
            EXPECT_EQ(b.corners(), a->corners()) << where;
        }
        // Both sides must agree on having a layout before either is dereferenced. Of the layout,
        // mode, gap and padding are compared; a difference in another field would go unnoticed.
        ASSERT_EQ(b.layout().has_value(), a->layout().has_value()) << where;
        if (a->layout()) {
            EXPECT_EQ(b.layout()->mode, a->layout()->mode) << where;
            EXPECT_DOUBLE_EQ(b.layout()->gap, a->layout()->gap) << where;
            EXPECT_EQ(b.layout()->padding, a->layout()->padding) << where;
        }
        if (const auto* e = a->as<EllipseKind>()) {
            EXPECT_EQ(*b.as<EllipseKind>(), *e) << where;
        }
        if (const auto* p = a->as<PolygonKind>()) {
            EXPECT_EQ(*b.as<PolygonKind>(), *p) << where;
        }
        if (const auto* st = a->as<StarKind>()) {
            EXPECT_EQ(*b.as<StarKind>(), *st) << where;
        }
        if (const auto* t = a->as<TextData>()) {
            const auto* u = b.as<TextData>();
            ASSERT_TRUE(u) << where;
            EXPECT_EQ(u->characters, t->characters) << where;
            EXPECT_EQ(u->style.font_family, t->style.font_family) << where;
            EXPECT_EQ(u->style.font_style, t->style.font_style) << where;
            EXPECT_DOUBLE_EQ(u->style.font_size, t->style.font_size) << where;
            // The run counts must match before the loop uses one index for both lists.
            ASSERT_EQ(u->runs.size(), t->runs.size()) << where;
            for (std::size_t r = 0; r < t->runs.size(); ++r) {
                EXPECT_EQ(u->runs[r].start, t->runs[r].start) << where << " run " << r;
                EXPECT_EQ(u->runs[r].end, t->runs[r].end) << where << " run " << r;
                EXPECT_EQ(u->runs[r].style.font_style, t->runs[r].style.font_style) << where << " run " << r;
                EXPECT_DOUBLE_EQ(u->runs[r].style.font_size, t->runs[r].style.font_size) << where << " run " << r;
                EXPECT_EQ(u->runs[r].style.decoration, t->runs[r].style.decoration) << where << " run " << r;
                // A run may have no fills of its own, which is different from having an empty
                // list, so presence is compared before the contents.
                ASSERT_EQ(u->runs[r].style.fills.has_value(), t->runs[r].style.fills.has_value()) << where << " run " << r;
                if (t->runs[r].style.fills) {
                    // Solids inside a run are folded in the same way as those of a layer.
                    EXPECT_EQ(*u->runs[r].style.fills, folded(*t->runs[r].style.fills)) << where;
                }
            }
        }
        if (const auto* inst = a->as<InstanceKind>()) {
            const auto* got = b.as<InstanceKind>();
            ASSERT_TRUE(got) << where;
            // The two ids belong to different documents and need not be equal, so each is looked
            // up in its own document and the names are compared.
            EXPECT_EQ(doc_node(after, got->component)->name, doc_node(before, inst->component)->name) << where;
        }
    }
}

RestImported round_trip(const Document& doc) {
    // The import reads this string through a span, without a copy, so it has to stay alive until
    // the call returns.
    const std::string text = rest_file_json(doc).dump();
    auto r = import_rest_file(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), nullptr, no_images());
    // The result has two layers: an error if the import failed, and an empty optional if the bytes
    // were not recognised as this format. Both throw, since a function returning a value can't use
    // a fatal assertion, and GoogleTest reports the exception as a failure of the test.
    if (!r) throw std::runtime_error(r.error());
    if (!*r) throw std::runtime_error("not taken for REST file JSON");
    return std::move(**r);
}

Document built_document() {
    Document d = doc_new_document("Round trip");
    // A new document already has its first page, which is renamed here instead of adding one.
    const NodeId home = d.pages.at(0);
    doc_node_mut_opt(d, home)->name = "Home";
    doc_node_mut_opt(d, home)->as_mut<PageKind>()->background = Color{0.1f, 0.2f, 0.3f, 1};
    // The value() call throws when a layer can't be created, so a broken setup stops here and does
    // not end up as a smaller document that still compares equal.
    auto add = [&](NodeId parent, NodeKind kind, std::string name, double x, double y, double w, double h) {
        return doc_create_node(d, parent, std::move(kind), std::move(name), x, y, w, h).value();
    };
    auto mut = [&](NodeId id) -> Node& { return *doc_node_mut_opt(d, id); };

    const NodeId card = add(home, FrameKind{}, "Card", 40, 30, 320, 200);
    Gradient g;
    g.kind = GradientKind::linear;
    // The middle stop has an alpha of 0.5 and the paint an opacity of 0.75. As gradients are not
    // folded, the two must come back separately.
    g.stops = {ColorStop{0, Color{1, 0, 0, 1}}, ColorStop{0.25f, Color{0, 0.5f, 1, 0.5f}}, ColorStop{1, Color{0, 0, 0, 1}}};
    g.from = {0, 0.5};
    g.to = {1, 0.5};
    g.width = {0, 1};
    mut(card).set_fills({Paint{g, 0.75f, true, BlendMode::normal}});
    mut(card).set_corners(Corners{{12, 12, 12, 12}, 0});

    const NodeId badge = add(card, RectangleKind{}, "Badge", 20, 10, 60, 24);
    Node& b = mut(badge);
    // This replaces the transform made from x and y. The rotation by 30 degrees is applied first
    // and the shift after it, so the layer's origin stays at (20, 10).
    b.transform = Affine::translate(20, 10) * Affine::rotate(std::numbers::pi / 6);
    b.opacity = 0.8f;
    b.blend = BlendMode::multiply;
    // The half-transparent fill makes this the layer for which folded changes the expected value.
    b.set_fills({doc_solid_paint(Color{0.2f, 0.4f, 0.6f, 0.5f})});
    b.set_strokes({doc_solid_paint(Color{0, 0, 0, 1})});
    StrokeProps s;
    s.weight = 2;
    s.align = StrokeAlignment::Outside;
    b.set_stroke(s);
    // Unequal radii show whether the corners keep their order; four equal ones would hide a
    // mix-up.
    b.set_corners(Corners{{4, 4, 8, 8}, 0.6});

    const NodeId hidden = add(card, EllipseKind{}, "Dot", 100, 100, 16, 16);
    mut(hidden).visible = false;

    // A group's children are placed in the space of the frame around the group.
    const NodeId pair = add(card, GroupKind{}, "Pair", 0, 0, 10, 10);
    add(pair, RectangleKind{}, "Left", 150, 120, 30, 30);
    add(pair, RectangleKind{}, "Right", 200, 130, 30, 20);
    (void)doc_fit_to_children(d, pair);

    const NodeId stack = add(home, FrameKind{}, "Stack", 400, 30, 200, 300);
    AutoLayout layout;
    layout.mode = LayoutMode::vertical;
    layout.gap = 8;
    layout.padding = {1, 2, 3, 4};
    mut(stack).set_layout(layout);
    // The rows sit where the layout would put them, so its rules and the stored places agree: x is
    // the left padding 4, the first y is the top padding 1, and the second is 1 + 20 + 8 = 29.
    add(stack, RectangleKind{}, "Row 1", 4, 1, 100, 20);
    add(stack, RectangleKind{}, "Row 2", 4, 29, 100, 20);

    // Runs after a character beyond the BMP start where the model counts them.
    TextData text;
    text.characters = "Hi \U0001F600 there \xE6\x97\xA5 end";
    text.style.font_family = "Inter";
    text.style.font_style = "Regular";
    text.style.font_size = 18;
    // Both styles start as copies of the base style, so each run differs from it in one field:
    // bold in the font style, big in the size.
    TextStyle bold = text.style;
    bold.font_style = "Bold";
    TextStyle big = text.style;
    big.font_size = 30;
    // Counted by code point, the emoji is 3, "there" is 5 to 9 and the last non-Latin character is
    // 11. The ends are exclusive, so the first run covers the emoji through "there" and the second
    // that single character. In UTF-16 units the emoji takes two places and everything after it
    // would move by one.
    text.runs = {StyleRun{3, 10, bold}, StyleRun{11, 12, big}};
    add(home, KindBox<TextData>(std::move(text)), "Title", 40, 260, 300, 40);

    const NodeId button = add(home, KindBox<ComponentKind>(ComponentKind{}), "Button", 40, 340, 120, 40);
    mut(button).set_fills({doc_solid_paint(Color{0, 0.6f, 0.3f, 1})});
    add(button, RectangleKind{}, "Button bg", 0, 0, 120, 40);
    // The component has to exist first, because the instance stores its id. The fill and the child
    // of the instance are written out by hand to match the component.
    const NodeId copy = add(home, KindBox<InstanceKind>(InstanceKind{button, {}}), "Button copy", 200, 340, 120, 40);
    mut(copy).set_fills({doc_solid_paint(Color{0, 0.6f, 0.3f, 1})});
    const NodeId copy_bg = add(copy, RectangleKind{}, "Button bg", 0, 0, 120, 40);
    // Ties the copied layer to the component's layer it stands for. The component's child must
    // have been added by now, or at(0) throws.
    mut(copy_bg).source = doc_node(d, button)->children.at(0);

    const NodeId second = doc_add_page(d, "Second").value();
    add(second, PolygonKind{6}, "Hexagon", 10, 10, 50, 50);
    add(second, StarKind{5, 0.5}, "Star", 80, 10, 50, 50);
    // A line has zero height, so this also checks that a flat box comes back as it was.
    add(second, LineKind{}, "Rule", 10, 100, 200, 0);
    return d;
}

TEST(RestRoundTrip, ABuiltDocumentComesBackLayerByLayer) {
    const Document d = built_document();
    const RestImported back = round_trip(d);
    EXPECT_EQ(back.document.name, "Round trip");
    expect_same_layers(d, back.document);
    // The comparison covers a chosen set of fields; an empty warning list adds that the import
    // reported nothing as skipped.
    EXPECT_EQ(back.warnings, std::vector<std::string>{}) << "nothing of this document is left out";
}

// The project's own hand-written fixture: every layer back with its fields; its vector comes back as
// a vector of the same size.
TEST(RestRoundTrip, TheHandWrittenFixtureComesBackLayerByLayer) {
    std::ifstream in(std::filesystem::path(ZELTO_TEST_DATA_DIR) / "handwritten.json", std::ios::binary);
    // Braces still pick the constructor that takes two iterators, as these don't convert to bytes.
    // The stream is opened in binary mode so that the bytes arrive unchanged on every platform.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto native = file_open_native(bytes);
    ASSERT_TRUE(native) << native.error().text;
    const RestImported back = round_trip(native->document);
    // Warnings are not checked for this document, unlike for the built one.
    expect_same_layers(native->document, back.document);
}

}  // namespace
}  // namespace zelto
