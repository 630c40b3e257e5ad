// Layers exported as SVG and imported back keep the effects the export writes as filters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "render_test_doc.hpp"
#include "svg_import_fixture.hpp"
#include "zelto/render/svg_export.hpp"

namespace zelto {
namespace {

using test::DocBuilder;

// Builds small documents with effects on a layer, exports them as SVG, imports the result and
// compares a text summary of the effects found with an expected string. The summary separates
// effects with a semicolon and layers with a bar, so order and layer boundaries count as well as
// values. Colour is written for drop shadows only. Both tests send their cases through the same
// export, import and compare helper, which also demands an import without warnings.
std::string describe_effects(const std::vector<Effect>& effects) {
    std::string out;
    for (const Effect& e : effects) {
        if (!out.empty()) out += "; ";
        if (const auto* d = std::get_if<DropShadow>(&e.kind))
            out += fmt::format("drop {:.3g},{:.3g},{:.3g},{:.3g} at {:g},{:g} r{:g} s{:g}{}", d->color.r, d->color.g,
                               d->color.b, d->color.a, d->offset.x, d->offset.y, d->radius, d->spread,
                               d->show_behind ? " behind" : "");
        else if (const auto* in = std::get_if<InnerShadow>(&e.kind))
            out += fmt::format("inner at {:g},{:g} r{:g}", in->offset.x, in->offset.y, in->radius);
        else if (const auto* b = std::get_if<LayerBlur>(&e.kind))
            out += fmt::format("blur r{:g}", b->radius);
        else
            out += "other";
    }
    return out.empty() ? "none" : out;
}

// The effects of every imported layer below the frame, in tree order.
void collect_effects(const svg_test::Imported& im, NodeId id, std::string& out) {
    const Node& n = im.node(id);
    // Layers without effects leave no trace here, so the summary does not tell how many plain
    // layers the import made.
    if (!n.effects().empty()) out += (out.empty() ? "" : " | ") + describe_effects(n.effects());
    for (NodeId c : n.children) collect_effects(im, c, out);
}

// Spread defaults to zero because only such shadows come back as drop shadows; the cases with 3
// and -3 return as blurred layers.
DropShadow drop_shadow_of(Point offset, double radius, Color color, bool behind, double spread = 0) {
    DropShadow d;
    d.offset = offset;
    d.radius = radius;
    d.color = color;
    d.show_behind = behind;
    d.spread = spread;
    return d;
}

LayerBlur layer_blur_of(double radius) {
    LayerBlur b;
    b.radius = radius;
    return b;
}

// Exports the layers, imports the SVG again and compares the effects that came back, with no warning.
void expect_effects_back(DocBuilder& b, const std::vector<NodeId>& ids, const char* what, const std::string& want) {
    // The region is fixed, not taken from the layers: a 100 by 50 layer at 20,20 lies inside it
    // with at least 20 units free on each side.
    const auto svg = svg_export_nodes(b.doc, ids, {.region = Rect{0, 0, 200, 120}});
    // A failed ASSERT returns from this helper only, so the caller's loop still goes on to its
    // next case.
    ASSERT_TRUE(svg) << what;
    const svg_test::Imported im = svg_test::import_ok(*svg);
    EXPECT_TRUE(im.warnings.empty()) << what << ": " << fmt::format("{}", fmt::join(im.warnings, "; "));
    std::string got;
    // The walk starts at the frame itself, so an effect that landed on it would show up too.
    collect_effects(im, im.frame, got);
    EXPECT_EQ(got.empty() ? "none" : got, want) << what << "\n" << *svg;
}

TEST(SvgRoundTrip, EffectsWrittenAsFiltersComeBack) {
    struct Case {
        const char* what;
        // True puts the effects on a frame node, false on a rectangle of the same place, size and
        // fill.
        bool frame;
        // The row that passes false as an Effect's second value expects only its other effect
        // back, the blur of 4.
        std::vector<Effect> effects;
        std::string want;
    };
    for (const auto& c : std::vector<Case>{
             {"a frame's drop shadow", true, {Effect{drop_shadow_of({0, 4}, 8, {0, 0, 0, 0.25f}, false)}},
              "drop 0,0,0,0.25 at 0,4 r8 s0"},
             {"a shadow showing behind", false, {Effect{drop_shadow_of({3, -2}, 6, {1, 0, 0, 0.5f}, true)}},
              "drop 1,0,0,0.5 at 3,-2 r6 s0 behind"},
             {"a sharp shadow", false, {Effect{drop_shadow_of({5, 5}, 0, {0, 0, 1, 1}, false)}}, "drop 0,0,1,1 at 5,5 r0 s0"},
             {"two shadows", false,
              {Effect{drop_shadow_of({0, 2}, 4, {0, 0, 0, 0.5f}, false)}, Effect{drop_shadow_of({0, 8}, 16, {0, 0, 0, 0.25f}, true)}},
              "drop 0,0,0,0.5 at 0,2 r4 s0; drop 0,0,0,0.25 at 0,8 r16 s0 behind"},
             {"a layer blur", false, {Effect{layer_blur_of(10)}}, "blur r10"},
             {"a shadow and a blur", true, {Effect{drop_shadow_of({0, 4}, 8, {0, 0, 0, 0.25f}, false)}, Effect{layer_blur_of(6)}},
              "drop 0,0,0,0.25 at 0,4 r8 s0; blur r6"},
             {"a hidden effect is not written", false,
              {Effect{drop_shadow_of({0, 4}, 8, {0, 0, 0, 0.25f}, false), false}, Effect{layer_blur_of(4)}}, "blur r4"},
         }) {
        DocBuilder b;
        const NodeId id = c.frame ? b.add(b.page, FrameKind{}, 20, 20, 100, 50, {1, 0, 0, 1})
                                  : b.rect(b.page, 20, 20, 100, 50, {1, 0, 0, 1});
        b.node(id).effects_mut() = c.effects;
        const std::vector<NodeId> ids{id};
        expect_effects_back(b, ids, c.what, c.want);
    }
}

// Inner shadows and spread shadows are written as clipped and masked geometry blurred by a filter,
// backdrop blurs as an image: they come back as layers that look the same, the blurs as layer blurs.
TEST(SvgRoundTrip, EffectsWrittenAsGeometryComeBackAsLayers) {
    InnerShadow inner;
    inner.offset = {2, 2};
    inner.radius = 4;
    inner.color = {0, 0, 0, 0.5f};
    BackgroundBlur backdrop;
    backdrop.radius = 8;
    struct Case {
        const char* what;
        std::vector<Effect> effects;
        // Only the radius survives as an effect: a shadow of radius 8, offset 4 and spread 3 comes
        // back as a blur of 8, its offset, spread and colour no longer part of any effect.
        std::string want;
    };
    for (const auto& c : std::vector<Case>{
             {"an inner shadow", {Effect{inner}}, "blur r4"},
             {"a spread shadow cut out under the layer", {Effect{drop_shadow_of({0, 4}, 8, {0, 0, 0, 0.25f}, false, 3)}}, "blur r8"},
             {"a shrunk shadow showing behind", {Effect{drop_shadow_of({0, 4}, 8, {0, 0, 0, 0.25f}, true, -3)}}, "blur r8"},
             {"a background blur", {Effect{backdrop}}, "none"},
         }) {
        DocBuilder b;
        const NodeId under = b.rect(b.page, 0, 0, 200, 120, {0, 0.5f, 0, 1});
        // Half transparent over an opaque layer, so what is drawn behind this rectangle also
        // reaches the picture.
        const NodeId id = b.rect(b.page, 20, 20, 100, 50, {1, 0, 0, 0.5f});
        b.node(id).effects_mut() = c.effects;
        const std::vector<NodeId> ids{under, id};
        expect_effects_back(b, ids, c.what, c.want);
    }
}

}  // namespace
}  // namespace zelto
