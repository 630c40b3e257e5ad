// The styles road as a control-channel script: a fill style made from a rectangle and applied to
// another, its colour bound to a Light/Dark variable (the layer in a Dark frame shows Dark and
// follows a value change while the style keeps Light), a fill edited away from the style, a text
// style on a range and on a whole text, a duplicate moved into a folder, the folder renamed, a style
// deleted with the looks kept, an image adjusted and a preset saved and deleted, and the document
// colours counted. Each edit is one undo step, and the runner answers the same lines identically.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.hpp"
#include "script_steps.hpp"
#include "zelto/document/text_data.hpp"

namespace zelto {
namespace {

using namespace test::script_words;

// Throws instead of returning null, so the checks below can use the result directly. The lookup
// takes an id as well as a name: the duplicate step passes the id from its reply. The reference
// points into the document given, so it is good only as long as that is.
const Style& style_named(const Document& d, std::string_view name) {
    const Style* s = doc_style_find(*d.styles, name);
    if (!s) throw std::runtime_error(fmt::format("missing style {}", name));
    return *s;
}
// Reads the first paint of the style itself, not of a layer that uses it. It throws if the style
// isn't a paint style, has no paints or starts with a paint that isn't solid.
Color style_color(const Document& d, std::string_view name) {
    return std::get<SolidPaint>(std::get<StylePaint>(style_named(d, name).kind).paints.at(0).kind).color;
}

constexpr const char* kPixel = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

TEST(StyleScript, StylesFromLayersBoundFoldersImagesAndColours) {
    constexpr Color kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1};
    // A step holds a command, a function that builds its arguments, a check on the document and
    // the reply, and, for a command that must fail, the error text. A word such as {src} stands
    // for the id that made stored under that name, so the step making a layer must come before
    // those that use it.
    const std::vector<ScriptStep> steps = {
        {"variable.createCollection", with(R"({"name":"Theme","modes":["Light","Dark"]})"), nullptr},
        {"variable.create", with(R"({"collection":"Theme","name":"Bg","type":"color","values":{"Light":"#FFFFFF","Dark":"#000000"}})"), nullptr},
        {"node.create", with(R"({"type":"rectangle","x":0,"y":0,"width":50,"height":50,"props":{"fills":["#FF0000"]}})"), made("src")},
        {"node.create", with(R"({"type":"frame","x":100,"y":0,"width":200,"height":200,"name":"Dark"})"), made("dark")},
        {"node.create", with(R"({"type":"rectangle","x":10,"y":10,"width":50,"height":50,"parent":{dark}})"), made("other")},
        {"variable.setMode", with(R"({"ids":[{dark}],"collection":"Theme","mode":"Dark"})"), nullptr},
        {"style.create", with(R"({"type":"fill","name":"Surface","from":{src}})"),
         [](const Document& d, const Json& r, Names& n) { EXPECT_EQ(at(d, n["src"]).styles().fill, r["id"]); }},
        {"style.apply", with(R"({"style":"Surface","ids":[{other}]})"),
         [&](const Document& d, const Json&, Names& n) { EXPECT_EQ(fill(d, n["other"]), kRed); }},
        {"style.bind", with(R"({"style":"Surface","field":"fill","variable":"Bg"})"),
         [&](const Document& d, const Json&, Names& n) {
             // One style gives two colours here: other lies in the Dark frame and src outside it.
             // The style's own paint takes the Light value, as src does.
             EXPECT_EQ(fill(d, n["other"]), kBlack);
             EXPECT_EQ(fill(d, n["src"]), kWhite);
             EXPECT_EQ(style_color(d, "Surface"), kWhite);
         }},
        {"variable.set", with(R"({"variable":"Bg","mode":"Dark","value":"#00FF00"})"),
         [&](const Document& d, const Json&, Names& n) {
             // Only the Dark value changed, so green must reach other alone. If a layer's resolved
             // colour were written back to the style, the style would turn green here.
             EXPECT_EQ(fill(d, n["other"]), kGreen);
             EXPECT_EQ(style_color(d, "Surface"), kWhite);
         }},
        {"node.set", with(R"({"ids":[{src}],"props":{"fills":["#0000FF"]}})"),
         [](const Document& d, const Json&, Names& n) { EXPECT_FALSE(at(d, n["src"]).styles().fill.has_value()); }},
        {"node.create", with(R"({"type":"text","x":0,"y":300,"text":"Hello world"})"), made("label")},
        {"style.create", with(R"({"type":"text","name":"Heading","value":{"font_family":"Inter","font_style":"Bold","font_size":32}})"), nullptr},
        {"style.apply", with(R"({"style":"Heading","ids":[{label}],"start":0,"end":5})"),
         [](const Document& d, const Json&, Names& n) {
             // The range 0 to 5 covers "Hello", so the first span has the style's size and the
             // last span keeps its own. With the text mixed, the layer itself gets no link.
             const auto spans = doc_text_style_spans(*at(d, n["label"]).as<TextData>());
             EXPECT_EQ(spans.front().style->font_size, 32);
             EXPECT_NE(spans.back().style->font_size, 32);
             EXPECT_FALSE(at(d, n["label"]).styles().text.has_value());
         }},
        {"style.apply", with(R"({"style":"Heading","ids":[{label}]})"),
         [](const Document& d, const Json&, Names& n) {
             // Without start and end the style covers the whole text, and now the layer holds the
             // link too.
             EXPECT_EQ(at(d, n["label"]).styles().text, style_named(d, "Heading").id);
         }},
        {"style.duplicate", with(R"({"style":"Surface"})"),
         [](const Document& d, const Json& r, Names&) { EXPECT_EQ(style_named(d, r["id"].get<std::string>()).name, "Surface copy"); }},
        {"style.move", with(R"({"styles":["Surface copy","Heading"],"folder":"Brand/Blog"})"), nullptr},
        {"style.renameFolder", with(R"({"folder":"Brand/Blog","name":"Brand/News"})"),
         [](const Document& d, const Json&, Names&) {
             // The copy was placed directly below Surface, ahead of Heading. The move names no
             // place, so both go to the end in list order, and the rename then changes their paths
             // but not their positions.
             std::vector<std::string> names;
             for (const Style& s : *d.styles) names.push_back(s.name);
             EXPECT_EQ(names, (std::vector<std::string>{"Surface", "Brand/News/Surface copy", "Brand/News/Heading"}));
         }},
        {"style.delete", with(R"({"style":"Brand/News/Heading"})"),
         [](const Document& d, const Json&, Names& n) {
             // The link goes but the size stays. It is read from the text's base style, which the
             // whole-text apply had set to 32, so the look no longer needs the style.
             EXPECT_FALSE(at(d, n["label"]).styles().text.has_value());
             EXPECT_EQ(at(d, n["label"]).as<TextData>()->style.font_size, 32);
         }},
        {"style.list", with("{}"), [](const Document&, const Json& r, Names&) { EXPECT_EQ(r.size(), 2u); }},
        {"image.place", [](const Names&) { return Json{{"data", kPixel}, {"x", 400}, {"y", 0}}.dump(); }, made("photo")},
        {"image.adjust", with(R"({"ids":[{photo}],"preset":"vivid"})"),
         [](const Document& d, const Json& r, Names& n) {
             // The placed image has one image paint, which gives a count of 1.
             EXPECT_EQ(r, (Json{{"changed", 1}}));
             EXPECT_EQ(std::get<ImagePaint>(at(d, n["photo"]).fills().at(0).kind).filters, *doc_image_filter_preset("vivid"));
         }},
        {"image.savePreset", with(R"({"name":"Mine","ids":[{photo}]})"),
         [](const Document& d, const Json&, Names&) { EXPECT_EQ(d.image_presets->size(), 1u); }},
        {"image.deletePreset", with(R"({"name":"Mine"})"),
         [](const Document& d, const Json&, Names&) { EXPECT_TRUE(d.image_presets->empty()); }},
        {"image.deletePreset", with(R"({"name":"Mine"})"), nullptr,
         "invalid parameters for `image.deletePreset`: no preset named `Mine`"},
        {"paint.documentColors", with(R"({"page":{dark}})"),
         [](const Document&, const Json& r, Names&) { EXPECT_EQ(r["colors"][0], (Json{{"color", "00FF00"}, {"count", 1}})); }},
    };

    // The steps run in order on one document, and later ones rely on what earlier ones left, so a
    // step can't be moved or dropped on its own. For example, the count of 00FF00 at the end needs
    // the Dark value set by variable.set, which other still shows.
    test::run_script_on_new_document(steps, "styles");
}

}  // namespace
}  // namespace zelto
