// Image adjustments: presets (built-in and saved) and explicit values on the image paints of layers,
// the filter object's reading, saved presets with their limits, and the listing.
#include <gtest/gtest.h>

#include "style_fixture.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/document/image_presets.hpp"
#include "zelto/engine/doc_compare.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::StyleFixture;

// Everything but the filters is fixed, so two paints made here differ in their adjustments alone.
Paint image_paint(ImageFilters f = {}) {
    ImagePaint p;
    p.image = "00";
    p.filters = f;
    return Paint{p, 1, true, BlendMode::normal};
}

struct ImageAdjust : StyleFixture {
    NodeId photo = 0;  // image fills at 0 and 2, a solid fill at 1
    NodeId plain = 0;
    // The base set-up comes first because rect and edit work on the fixture's document.
    void SetUp() override {
        StyleFixture::SetUp();
        photo = rect(0, 0, 10, 10);
        plain = rect(20, 0, 10, 10);
        // Paint 0 has no adjustments and paint 2 has exposure 0.25, so a test can tell which of
        // the two a command read.
        edit(photo).set_fills({image_paint(), doc_solid_paint(Color{1, 0, 0, 1}), image_paint({.exposure = 0.25f})});
    }
    // An id of 0 stands for photo, since a default argument can't name a member. Asking for paint
    // 1 of photo throws, because that paint is solid.
    const ImageFilters& filters(std::size_t i, NodeId id = 0) {
        return std::get<ImagePaint>(node(id ? id : photo).fills().at(i).kind).filters;
    }
    // Keeps the document from before the command and compares contents after the failure, so a
    // partial write left behind is caught. Returns the error text for the caller to match.
    std::string refused(std::string_view cmd, const Json& args) {
        const DocPtr before = tab().document;
        const std::string text = fail(cmd, args);
        EXPECT_TRUE(engine_document_eq(*before, doc())) << cmd << ": " << text;
        return text;
    }
};

TEST_F(ImageAdjust, PresetsAndValues) {
    const ImageFilters vivid = *doc_image_filter_preset("vivid");
    // photo has two image paints and plain has none, which gives 2. A layer without image paints
    // is accepted beside one that has them; alone it is refused, as the next test shows.
    EXPECT_EQ(run("image.adjust", args_of({{"ids", ids({photo, plain})}, {"preset", "vivid"}})), (Json{{"changed", 2}}));
    EXPECT_EQ(filters(0), vivid);
    EXPECT_EQ(filters(2), vivid);
    EXPECT_EQ(node(photo).fills().at(1), doc_solid_paint(Color{1, 0, 0, 1}));
    // Values over the paint's own adjustments, limited to -1..1.
    struct Case { Json value; float want; };
    // Each row sets exposure alone on a paint that already has the vivid values, so contrast must
    // stay vivid's. A string is read as a number before the limit applies: "40" becomes 40, then
    // 1. true counts as 1.
    for (const auto& [value, want] : std::to_array<Case>({{0.5, 0.5f}, {3, 1}, {"40", 1}, {"-2", -1}, {true, 1}})) {
        run("image.adjust", args_of({{"ids", ids({photo})}, {"index", 2}, {"filters", {{"exposure", value}}}}));
        EXPECT_EQ(filters(2).exposure, want) << value.dump();
        EXPECT_EQ(filters(2).contrast, vivid.contrast) << value.dump();
    }
    // The preset is laid down first and the filters go over it, so contrast ends at 0 and the
    // other values stay those of fade.
    run("image.adjust", args_of({{"ids", ids({photo})}, {"preset", "fade"}, {"filters", {{"contrast", 0}}}}));
    ImageFilters fade = *doc_image_filter_preset("Fade");
    fade.contrast = 0;
    EXPECT_EQ(filters(0), fade);
    // Non-finite adjustments stored earlier become 0 on the next write.
    edit(photo).fills_mut()[0] = image_paint({.tint = NAN});
    // An empty object still counts as filters being passed, so the paint is rewritten although no
    // adjustment is named.
    run("image.adjust", args_of({{"ids", ids({photo})}, {"index", 0}, {"filters", Json::object()}}));
    EXPECT_EQ(filters(0).tint, 0);
}

TEST_F(ImageAdjust, SavedPresetsWinAndRefusalsChangeNothing) {
    // A saved preset may take a built-in's name and is then found first. The exact comparison
    // below shows that no value of the built-in vivid is mixed in.
    run("image.savePreset", args_of({{"name", "vivid"}, {"filters", {{"tint", 0.2}}}}));
    run("image.adjust", args_of({{"ids", ids({photo})}, {"preset", "vivid"}}));
    EXPECT_EQ(filters(0), (ImageFilters{.tint = 0.2f}));
    // Built-in names match whatever their case and separators: this spelling and "Black & white"
    // find the same preset.
    run("image.adjust", args_of({{"ids", ids({photo})}, {"preset", "BLACK_AND_WHITE"}}));
    EXPECT_EQ(filters(0), *doc_image_filter_preset("Black & white"));
    // A changed image fill drops the layer's fill style link.
    edit(photo).styles_mut().fill = std::string("S:1");
    // The stroke link is there to show that only the fill link goes, not every link of the layer.
    edit(photo).styles_mut().stroke = std::string("S:2");
    run("image.adjust", args_of({{"ids", ids({photo})}, {"preset", "cool"}}));
    EXPECT_FALSE(node(photo).styles().fill.has_value());
    EXPECT_EQ(node(photo).styles().stroke, std::string("S:2"));
    struct Case { Json args; const char* want; };
    // Null filters count as not passed, and the target is matched by exact case. In the last two
    // rows the first bad key decides the message: blur comes before contrast, and contrast before
    // zoom.
    for (const auto& [args, want] : std::to_array<Case>({
             {args_of({{"ids", ids({photo})}, {"preset", "vivid"}, {"index", 1}}), "no image paint at that index"},
             {args_of({{"ids", ids({plain})}, {"preset", "vivid"}}), "the layers have no image paints"},
             {args_of({{"ids", ids({photo})}, {"preset", "sepia"}}), "no preset named `sepia`"},
             {args_of({{"ids", ids({photo})}}), "pass `preset` or `filters`"},
             {args_of({{"ids", ids({photo})}, {"filters", nullptr}}), "pass `preset` or `filters`"},
             {args_of({{"ids", ids({photo})}, {"target", "Fill"}, {"preset", "vivid"}}), "target: fill|stroke"},
             {args_of({{"ids", ids({photo})}, {"index", -1}, {"preset", "vivid"}}), "`index` out of range"},
             {args_of({{"ids", ids({photo})}, {"filters", 3}}), "filters: an object of adjustments"},
             {args_of({{"ids", ids({photo})}, {"filters", {{"blur", 1}, {"contrast", "x"}}}}), "unknown adjustment `blur`"},
             {args_of({{"ids", ids({photo})}, {"filters", {{"contrast", "x"}, {"zoom", 1}}}}), "filters.contrast: a number"},
         }))
        EXPECT_EQ(refused("image.adjust", args), std::string("invalid parameters for `image.adjust`: ") + want) << args.dump();
    // A failure on a later layer puts the earlier ones back too.
    EXPECT_EQ(refused("image.adjust", args_of({{"ids", ids({photo, 9999})}, {"preset", "warm"}})), "no such node 9999");
}

TEST_F(ImageAdjust, SavingAndDeletingPresets) {
    auto saved = [&] {
        std::vector<std::string> names;
        for (const ImagePreset& p : *doc().image_presets) names.push_back(p.name);
        return names;
    };
    const Json r = run("image.savePreset", args_of({{"name", "  Mine  "}, {"filters", {{"tint", 0.2}}}}));
    EXPECT_EQ(r["name"], "Mine");
    // One adjustment was passed, yet the reply holds seven: those left out are filled in.
    EXPECT_EQ(r["filters"].size(), 7u);
    // The index 1.7 is cut to 1, not rounded to 2; rounding would have saved paint 2 with its
    // exposure of 0.25.
    run("image.savePreset", args_of({{"name", "Other"}, {"ids", ids({photo})}, {"index", 1.7}}));
    EXPECT_EQ(doc().image_presets->back().filters, ImageFilters{}) << "position 1 is solid: the first image paint";
    // plain has no image paint, so the preset is read from photo. Saving under a name in use
    // replaces that entry where it stands: Mine stays first and the list doesn't grow.
    run("image.savePreset", args_of({{"name", "Mine"}, {"ids", ids({plain, photo})}, {"index", 2}}));
    EXPECT_EQ(saved(), (std::vector<std::string>{"Mine", "Other"}));
    EXPECT_EQ(doc().image_presets->front().filters, (ImageFilters{.exposure = 0.25f}));
    // A name that is too long is cut to 100 characters, not refused.
    run("image.savePreset", args_of({{"name", std::string(150, 'n')}, {"filters", Json::object()}}));
    EXPECT_EQ(saved().back(), std::string(100, 'n'));
    EXPECT_EQ(refused("image.savePreset", args_of({{"name", "   "}})), "invalid parameters for `image.savePreset`: `name` is empty");
    EXPECT_EQ(refused("image.savePreset", args_of({{"name", "X"}, {"ids", ids({plain})}})),
              "invalid parameters for `image.savePreset`: pass `filters`, or select a layer with an image paint");
    {
        // The list holds three presets here, so p3 to p499 bring it to the limit of 500.
        auto& list = doc_mut(tab()).image_presets.mut();
        while (list.size() < 500) list.push_back({"p" + std::to_string(list.size()), {}});
    }
    EXPECT_EQ(refused("image.savePreset", args_of({{"name", "New"}, {"filters", Json::object()}})),
              "invalid parameters for `image.savePreset`: a file keeps at most 500 presets");
    // Works on a full list because it replaces Mine and the count stays at 500.
    EXPECT_EQ(err("image.savePreset", args_of({{"name", "Mine"}, {"filters", Json::object()}})), "ok");
    run("image.deletePreset", args_of({{"name", "Other"}}));
    EXPECT_EQ(saved().size(), 499u);
    // Deletion looks through saved presets only, so the built-in vivid isn't found.
    EXPECT_EQ(refused("image.deletePreset", args_of({{"name", "vivid"}})),
              "invalid parameters for `image.deletePreset`: no preset named `vivid`");
    const Json listed = run("image.presets");
    ASSERT_EQ(listed["builtIn"].size(), 7u);
    EXPECT_EQ(listed["builtIn"][4], (Json{{"id", "blackAndWhite"}, {"label", "Black & white"},
                                          {"filters", json_ser_image_filters_e(*doc_image_filter_preset("black-white"))}}));
    EXPECT_EQ(listed["saved"].size(), 499u);
    EXPECT_EQ(listed["saved"][0]["name"], "Mine");
}

}  // namespace
}  // namespace zelto
