// The mapping hands paint and effect lists to the import as records; the same lists written out as
// REST JSON and read back must give the same document, warnings included.
#include <functional>

#include "../rest/rest_support.hpp"
#include "fig_writer_fixture.hpp"
#include "zelto/format/fig/fig_export.hpp"
#include "zelto/format/fig/fig_map.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/format/rest/rest_import.hpp"

namespace zelto {
namespace {

using namespace fig_test;
using rest_test::no_images;

// Every "fills" and "strokes" that names a record list, replaced by the list's JSON.
void expand_paints(FlatJson& t, FlatRef r, const RestMappedRecords& records) {
    // Depth-first walk: a scalar ends the descent at once, while objects and arrays have their
    // members visited in order. A replaced list is not entered again, because only the last branch
    // recurses.
    const FlatNode& n = t.node(r);
    if (n.kind != FlatKind::object && n.kind != FlatKind::array) return;
    for (FlatRef m = t.first(r); m != kFlatNone; m = t.next(m)) {
        const FlatNode& member = t.node(m);
        // A list is named by an unsigned integer standing as an object member. Array elements are
        // ruled out before key() is compared, and an unsigned number under another key falls
        // through to the recursion, which returns at once.
        const bool named = n.kind == FlatKind::object && member.kind == FlatKind::unsigned_integer;
        if (named && (member.key() == "fills" || member.key() == "strokes")) {
            const auto list = records.paint_list(member.unsigned_integer);
            // A fatal assertion leaves just this call; the outer levels of the recursion and the
            // caller carry on, so a failed lookup shows up as a test failure and not as a stop.
            ASSERT_TRUE(list);
            // The new value goes into m itself, so the loop can go on from m to its next sibling.
            t.assign(m, rest_paints_json(t, *list));
        } else if (named && member.key() == "effects") {
            const auto list = records.effect_list(member.unsigned_integer);
            ASSERT_TRUE(list);
            t.assign(m, rest_effects_json(t, *list));
        } else {
            expand_paints(t, m, records);
        }
    }
}

// Saved bytes and warnings of the two imports, side by side. Both byte vectors stay empty when a
// step fails early, so a caller must check for emptiness before trusting that they are equal.
struct BothPaths {
    // A placeholder until the records import succeeds; the JSON import never replaces it.
    Document document = doc_new_document("none");
    std::vector<std::uint8_t> records, json;
    std::vector<std::string> records_warnings, json_warnings;
};

// Exports and reads the file once, then maps and imports the same message twice. Any difference in
// the result therefore comes from how the paint and effect lists were handed over.
BothPaths import_both_ways(const Document& doc) {
    BothPaths out;
    const auto bytes = export_fig_file(doc, std::nullopt);
    EXPECT_TRUE(bytes);
    if (!bytes) return out;
    const auto file = fig_read_file(bytes->bytes);
    // error() is asked for only when the read failed, since a successful result holds none.
    EXPECT_TRUE(file) << (file ? "" : file.error());
    if (!file) return out;
    // The fatal assertions inside expand to a plain return, so the callable has to return void and
    // hands its results over through out.
    const std::function<void(bool)> run = [&](bool as_json) {
        // Mapped afresh in each run: the JSON run rewrites the tree, and the import takes over the
        // tree, networks, geometries and records by move.
        FigMapped m = map_fig_message(file->message.root, "Paints");
        // Without records both runs would take the same path and the comparison would prove
        // nothing.
        EXPECT_FALSE(m.records.paints.empty());
        if (as_json) {
            expand_paints(m.file, m.root, m.records);
            // With the record lists gone, the import can draw on nothing but the expanded JSON.
            m.records = {};
        }
        auto r = import_rest_tree(std::move(m.file), m.root, no_images(), nullptr, std::move(m.networks),
                                  std::move(m.geometries), std::move(m.records));
        ASSERT_TRUE(r) << r.error();
        // Comparing the saved native bytes covers everything the file format stores, without a
        // field-by-field comparison of two documents.
        auto saved = file_save_native(r->document, std::nullopt, {}, {});
        ASSERT_TRUE(saved);
        (as_json ? out.json : out.records) = std::move(*saved);
        (as_json ? out.json_warnings : out.records_warnings) = r->warnings;
        // Moving the document out has to come after the save above, which still reads it.
        if (!as_json) out.document = std::move(r->document);
    };
    run(false);
    run(true);
    return out;
}

// The handles span a real frame: to - from is (0.8, 0.5) and width - from is (0.2, 0.6), with
// determinant 0.48 - 0.10 = 0.38. Handles on one line would have no inverse. The three stops give
// the bindings below the stop indexes 0 to 2.
Gradient gradient(GradientKind kind) {
    Gradient g;
    g.kind = kind;
    g.from = {0.1, 0.2};
    g.to = {0.9, 0.7};
    g.width = {0.3, 0.8};
    g.stops = {{0, Color{1, 0, 0, 1}}, {0.4f, Color{0, 1, 0, 0.5f}}, {1, Color{0, 0, 1, 1}}};
    return g;
}

// Works on its own copy of the paint, so one base paint can be styled in several ways.
Paint styled(Paint p, float opacity, bool visible, BlendMode blend) {
    p.opacity = opacity;
    p.visible = visible;
    p.blend = blend;
    return p;
}

TEST(FigPaintRecords, EveryPaintAndEffectKindWithBindingsImportsAsFromItsJson) {
    PageDoc d;
    Variables vars = theme_with_brand();
    Variable radius;
    radius.id = "VR";
    radius.name = "radius";
    radius.collection = "C";
    radius.resolvedType = VariableType::number;
    radius.values = {{"m1", 4.0}, {"m2", 8.0}};
    vars.variables.push_back(radius);
    d.doc.variables = vars;

    ImagePaint stretched;
    stretched.image = "0123456789abcdef0123456789abcdef01234567";
    stretched.scale_mode = ScaleMode::crop;
    stretched.crop = Affine{{0.5, 0, 0, 0.5, 0.25, 0.25}};
    // The copies keep the image key and the crop, so a crop also travels with the tile and fit
    // modes, which are not crop modes.
    ImagePaint tiled = stretched;
    tiled.scale_mode = ScaleMode::tile;
    tiled.scale = 2;
    tiled.rotation = 1;
    ImagePaint fitted = stretched;
    fitted.scale_mode = ScaleMode::fit;

    // One rectangle of the test. bound maps a property path to a variable id:
    // "fills/1/stops/2/color" is the third stop of the second fill.
    struct Layer {
        const char* name;
        std::vector<Paint> fills, strokes;
        std::map<std::string, std::string> bound;
    };
    // The first row binds through the short keys "fill" and "stroke", the later ones through
    // indexed paths. Names must differ, because the checks at the end find the layers by name.
    const std::vector<Layer> layers = {
        {"one bound solid", {doc_solid_paint(Color{0.2f, 0.4f, 0.6f, 0.8f})}, {doc_solid_paint(Color{0, 0, 0, 1})},
         {{"fill", "VB"}, {"stroke", "VB"}}},
        {"solid and gradient bound by place",
         {doc_solid_paint(Color{1, 1, 0, 1}), Paint{gradient(GradientKind::linear)}},
         {},
         {{"fills/0/color", "VB"}, {"fills/1/stops/1/color", "VB"}, {"fills/1/stops/2/color", "VB"}}},
        {"every gradient",
         {Paint{gradient(GradientKind::radial)}, Paint{gradient(GradientKind::angular)},
          styled(Paint{gradient(GradientKind::diamond)}, 0.3f, false, BlendMode::multiply)},
         {Paint{gradient(GradientKind::linear)}},
         {{"strokes/0/stops/0/color", "VB"}}},
        {"images", {Paint{stretched}, styled(Paint{tiled}, 0.5f, true, BlendMode::screen)}, {Paint{fitted}}, {}},
        {"hidden and blended solids",
         {styled(doc_solid_paint(Color{0.5f, 0.5f, 0.5f, 1}), 0.25f, false, BlendMode::colorBurn),
          styled(doc_solid_paint(Color{0.1f, 0.2f, 0.3f, 1}), 1, true, BlendMode::luminosity)},
         {styled(doc_solid_paint(Color{1, 0, 1, 1}), 0.7f, true, BlendMode::overlay)},
         {{"fills/1/color", "VB"}, {"strokes/0/color", "VB"}, {"cornerRadius", "VR"}}},
        {"no paints", {}, {}, {}},
    };
    for (const Layer& l : layers) {
        const NodeId id = d.add(RectangleKind{}, l.name, 40, 30);
        d.mut(id).set_fills(l.fills);
        d.mut(id).set_strokes(l.strokes);
        d.mut(id).set_bound(l.bound);
    }
    DropShadow drop;
    drop.radius = 6;
    drop.spread = 2;
    drop.offset = {1, 3};
    drop.color = Color{0.1f, 0.2f, 0.3f, 0.4f};
    drop.blend = BlendMode::multiply;
    drop.show_behind = true;
    InnerShadow inner;
    inner.radius = 3;
    LayerBlur progressive;
    progressive.blur_type = BlurType::progressive;
    progressive.start_radius = 2;
    progressive.start = {0.2, 0.1};
    progressive.end = {0.8, 0.9};
    Noise duo;
    duo.mode = NoiseMode::duo;
    duo.size = 2;
    duo.size_y = 3;
    duo.density = 0.7;
    duo.secondary = Color{0.9f, 0.8f, 0.7f, 0.6f};
    Noise multi;
    multi.mode = NoiseMode::multi;
    Texture texture;
    texture.radius = 5;
    texture.clip_to_shape = true;
    const NodeId effects = d.add(RectangleKind{}, "effects", 40, 30);
    d.mut(effects).set_effects({Effect{drop, true}, Effect{inner, false}, Effect{progressive, true}, Effect{BackgroundBlur{}, true},
                                Effect{duo, true}, Effect{multi, true}, Effect{texture, true}, Effect{Glass{}, true}});
    // The number in each path is the position in the list just set: 0 is the drop shadow, 1 the
    // hidden inner shadow, 2 the progressive blur.
    d.mut(effects).set_bound({{"effects/0/radius", "VR"}, {"effects/0/color", "VB"}, {"effects/0/spread", "VR"},
                              {"effects/0/offsetX", "VR"}, {"effects/1/offsetY", "VR"}, {"effects/2/radius", "VR"}});

    TextData t;
    t.characters = "painted text";
    t.style.fills = std::vector<Paint>{doc_solid_paint(Color{0.3f, 0.2f, 0.1f, 1})};
    // Copied from the base style before t is moved into the node; only the fills differ. The run 0
    // to 7 puts the gradient on "painted" and leaves " text" solid.
    TextStyle gradient_run = t.style;
    gradient_run.fills = std::vector<Paint>{Paint{gradient(GradientKind::linear)}};
    t.runs = {StyleRun{0, 7, gradient_run}};
    const NodeId text = d.add(KindBox<TextData>(std::move(t)), "text", 80, 20);
    d.mut(text).set_strokes({doc_solid_paint(Color{0, 0.5f, 0, 1})});

    const BothPaths both = import_both_ways(d.doc);
    // Two failed imports would leave two empty vectors, which compare equal.
    ASSERT_FALSE(both.records.empty());
    EXPECT_EQ(both.records, both.json);
    EXPECT_EQ(both.records_warnings, both.json_warnings);
    // Not two equal losses: the paints and their bindings arrived.
    const auto layer = [&](std::string_view name) -> const Node* {
        for (auto [id, ref] : both.document.nodes)
            if (ref->name == name) return &*ref;
        return nullptr;
    };
    const Node* bound = layer("one bound solid");
    ASSERT_TRUE(bound);
    // Counts the bindings and leaves open under which keys the import stored them.
    EXPECT_EQ(bound->bound().size(), 2u);
    const Node* by_place = layer("solid and gradient bound by place");
    ASSERT_TRUE(by_place);
    ASSERT_EQ(by_place->fills().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<Gradient>(by_place->fills()[1].kind));
    EXPECT_TRUE(by_place->bound().contains("fills/1/stops/2/color"));
    const Node* images = layer("images");
    ASSERT_TRUE(images);
    ASSERT_EQ(images->fills().size(), 2u);
    // Index 1 is the tiled image, the one paint given a rotation; std::get throws if another paint
    // kind landed there.
    EXPECT_EQ(std::get<ImagePaint>(images->fills()[1].kind).rotation, 1);
    const Node* with_effects = layer("effects");
    ASSERT_TRUE(with_effects);
    // Eight effects were set and at least six must arrive. The checks below look at positions 0
    // and 1, so those two must keep their places.
    EXPECT_GE(with_effects->effects().size(), 6u);
    EXPECT_FALSE(with_effects->effects()[1].visible);
    EXPECT_TRUE(with_effects->bound().contains("effects/0/color"));
    // A binding on a hidden effect has to survive as well.
    EXPECT_TRUE(with_effects->bound().contains("effects/1/offsetY"));
    const Node* hidden = layer("hidden and blended solids");
    ASSERT_TRUE(hidden);
    ASSERT_EQ(hidden->fills().size(), 2u);
    EXPECT_FALSE(hidden->fills()[0].visible);
    EXPECT_EQ(hidden->fills()[1].blend, BlendMode::luminosity);
}

}  // namespace
}  // namespace zelto
