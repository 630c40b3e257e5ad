// The inspector's sections of a layer, its colour and number text, and inspect.properties.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "engine_test_support.hpp"
#include "zelto/codec/dev_result_codec.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::PageFixture;

// Channels are scaled to 255 and rounded: 0.5 gives 127.5, then 128, which is 80 in hex. An alpha
// of 0.9995 rounds to 100%, so the suffix is left out. CSS has no suffix and switches from rgb()
// to rgba() instead.
TEST(DevColorText, EveryNotationAndTheAlphaSuffix) {
    struct Case {
        ColorFormat format;
        Color color;
        const char* want;
    };
    // Not a number must print as 0 in a channel. The rgb form also clamps, so 1.2 gives 255 and -1
    // gives 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [format, color, want] : std::to_array<Case>({
             {ColorFormat::hex, {1, 0.5f, 0, 1}, "#FF8000"},
             {ColorFormat::hex, {1, 0.5f, 0, 0.5f}, "#FF8000 \u00b7 50%"},
             {ColorFormat::hex, {1, 0.5f, 0, 0.9995f}, "#FF8000"},
             {ColorFormat::rgb, {1, 0.5f, 0, 1}, "255, 128, 0"},
             {ColorFormat::rgb, {1.2f, nan, -1, 1}, "255, 0, 0"},
             {ColorFormat::css, {1, 0, 0, 0.25f}, "rgba(255, 0, 0, 0.25)"},
             {ColorFormat::css, {1, 0, 0, 1}, "rgb(255, 0, 0)"},
             {ColorFormat::hsl, {1, 0, 0, 1}, "0, 100%, 50%"},
             {ColorFormat::hsl, {1, 1, 1, 1}, "0, 0%, 100%"},
             {ColorFormat::hsl, {1, 0.5f, 0, 1}, "30, 100%, 50%"},
             {ColorFormat::hsl, {0, 0, 1, 0.5f}, "240, 100%, 50% \u00b7 50%"},
             {ColorFormat::hsb, {1, 0, 0, 1}, "0, 100%, 100%"},
             {ColorFormat::hsb, {0, 0, 0, 1}, "0, 0%, 0%"},
             // A channel past 1 still counts unclamped in the hue forms.
             {ColorFormat::hsb, {1.2f, 0, 0, 1}, "0, 100%, 120%"},
             {ColorFormat::hsl, {nan, 0, 0, 1}, "0, 0%, 0%"},
         }))
        EXPECT_EQ(dev_format_color(format, color), want) << want;
}

TEST(DevColorText, FormatNamesAndNumbers) {
    // Unlike a status word, a format name may have spaces around it, and its case does not matter.
    EXPECT_EQ(dev_parse_color_format(" Css "), ColorFormat::css);
    EXPECT_EQ(dev_parse_color_format("HSL "), ColorFormat::hsl);
    EXPECT_EQ(dev_parse_color_format("hsb"), ColorFormat::hsb);
    // The whole trimmed word has to match: a longer word, an empty string or a space inside gives
    // no format.
    for (const char* bad : {"hsv", "hexa", "", "he x"}) EXPECT_EQ(dev_parse_color_format(bad), std::nullopt) << bad;
    // At most two decimals are kept and trailing zeros are dropped, so 1234.567 becomes 1234.57
    // and 100 stays 100. Tiny values and NaN both read "0".
    const std::pair<double, const char*> numbers[] = {
        {0.005, "0.01"}, {-2.5, "-2.5"}, {1e-9, "0"}, {std::nan(""), "0"}, {1234.567, "1234.57"}, {100, "100"},
    };
    for (auto [v, want] : numbers) EXPECT_EQ(dev_format_number(v), want) << v;
}

// Takes and returns the paint by value, so it can wrap a paint inside a fill list.
Paint hidden(Paint p) {
    p.visible = false;
    return p;
}
// Sets the opacity of the paint as a whole, which is separate from the alpha in its colour.
Paint faded(Paint p, float opacity) {
    p.opacity = opacity;
    return p;
}
Effect hidden_effect(EffectKind k) {
    Effect e{std::move(k)};
    e.visible = false;
    return e;
}

// Fixture that flattens the inspector's sections into strings, so that one comparison covers
// label, value, colour and token together.
struct Sections : PageFixture {
    // "label=value" per row, with "[color]" and "{token}" when present, by section title.
    std::map<std::string, std::vector<std::string>> rows(NodeId id, ColorFormat f = ColorFormat::hex) {
        // Keyed by title, so the order of sections is lost, and asking for an absent section
        // yields an empty list. Checks of order or absence use `titles` instead.
        std::map<std::string, std::vector<std::string>> out;
        for (const InspectSection& s : dev_inspect_sections(doc(), id, f)) {
            auto& list = out[s.title];
            for (const InspectRow& r : s.rows)
                list.push_back(r.label + "=" + r.value + (r.color ? "[" + *r.color + "]" : "") +
                               (r.token ? "{" + *r.token + "}" : ""));
        }
        return out;
    }
    std::vector<std::string> titles(NodeId id) {
        std::vector<std::string> out;
        for (const InspectSection& s : dev_inspect_sections(doc(), id)) out.push_back(s.title);
        return out;
    }
    // Adds a variable that has only an id and a name, the two things a binding can refer to.
    void variable(const char* id, const char* name) {
        Variable v;
        v.id = id;
        v.name = name;
        doc_mut(tab()).variables.mut().variables.push_back(v);
    }
    // The same for styles, which a layer can also name by id or by name.
    void style(const char* id, const char* name) {
        Style s;
        s.id = id;
        s.name = name;
        doc_mut(tab()).styles.mut().push_back(s);
    }
    using Rows = std::vector<std::string>;
};

TEST_F(Sections, LayoutRowsFromTheFrameAroundTheLayer) {
    const NodeId r = rect(0, 0, 100, 50);
    // Clears the fills so that no Fills section can appear beside Layout.
    edit(r).set_fills({});
    EXPECT_EQ(rows(r)["Layout"], (Rows{"Width=100", "Height=50", "Top=0", "Left=0"}));
    EXPECT_EQ(titles(r), (std::vector<std::string>{"Layout"})) << "a bare rectangle has no paint sections";

    // Top and Left are counted from the surrounding frame: the inner layer reports 30 and 10,
    // without the frame's own 200 and 100.
    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "Frame", 100, 200, 300, 300);
    const NodeId inner = rect(10, 30, 20, 20, frame);
    EXPECT_EQ(rows(inner)["Layout"], (Rows{"Width=20", "Height=20", "Top=30", "Left=10"}));

    // `set` changes a fresh rectangle, and `extra` holds the rows expected beyond the four that
    // are always there.
    struct Case {
        std::function<void(Node&)> set;
        std::vector<std::string> extra;  // rows after Left
    };
    // Values that would display as neutral give no row: a turn of 0.005 degrees, an opacity of
    // 99.95%, normal blend and zero radii. The matrix with -1, -1 and offset 100, 50 is a half
    // turn about the middle of the 100 by 50 rectangle. Four equal radii shrink to one number.
    const std::vector<Case> cases = {
        {[](Node& n) { n.transform = Affine::rotate(-0.005 * std::numbers::pi / 180); }, {}},
        {[](Node& n) { n.transform = Affine{{-1, 0, 0, -1, 100, 50}}; }, {"Rotation=180\u00b0"}},
        {[](Node& n) { n.opacity = 0.5f; }, {"Opacity=50%"}},
        {[](Node& n) { n.opacity = 0.9995f; }, {}},
        {[](Node& n) { n.blend = BlendMode::colorDodge; }, {"Blend=Color dodge"}},
        {[](Node& n) { n.blend = BlendMode::normal; }, {}},
        {[](Node& n) { n.corners_mut().radii = {4, 4, 4, 4}; }, {"Radius=4"}},
        {[](Node& n) { n.corners_mut().radii = {0, 0, 0, 0}; }, {}},
        {[](Node& n) { n.corners_mut().radii = {4, 0, 4, 0}; }, {"Radius=4 0 4 0"}},
    };
    for (const Case& c : cases) {
        // A new rectangle per case keeps one change from leaking into the next.
        const NodeId id = rect(0, 0, 100, 50);
        c.set(edit(id));
        Rows got = rows(id)["Layout"];
        // Drops Width, Height, Top and Left, so only the rows caused by the case are compared.
        got.erase(got.begin(), got.begin() + 4);
        EXPECT_EQ(got, c.extra) << (c.extra.empty() ? "" : c.extra.front());
    }
    // The radii are set on the ellipse all the same, so the missing row comes from its kind and
    // not from empty data.
    const NodeId ellipse = test::add_node(doc_mut(tab()), EllipseKind{}, "E", 0, 0, 10, 10);
    edit(ellipse).corners_mut().radii = {4, 4, 4, 4};
    EXPECT_EQ(rows(ellipse)["Layout"].size(), 4u) << "an ellipse never has a Radius row";
    // An unknown id gives no sections rather than an error; the command is what turns it into a
    // message.
    EXPECT_TRUE(dev_inspect_sections(doc(), 999999).empty());
}

TEST_F(Sections, AutoLayoutRows) {
    struct Case {
        LayoutMode mode;
        bool wrap;
        MainAlign main;
        ContentAlign content;
        std::array<double, 4> padding;
        Rows want;
    };
    // A wrapped vertical layout adds a "Column gap" row, and automatic spacing replaces the number
    // in its gap row. The grid case sets `wrap` too, but shows neither ", wrap" nor a separate
    // column gap. Padding is shortened where sides repeat: 8 16 8 16 becomes "8 16", while 8 16 8
    // 12 stays in full.
    const std::vector<Case> cases = {
        {LayoutMode::vertical, true, MainAlign::min, ContentAlign::auto_, {8, 8, 8, 8},
         {"Direction=Vertical, wrap", "Gap=10", "Column gap=6", "Padding=8", "Align=start, center"}},
        {LayoutMode::vertical, true, MainAlign::min, ContentAlign::spaceBetween, {8, 16, 8, 16},
         {"Direction=Vertical, wrap", "Gap=10", "Column gap=Auto (space between)", "Padding=8 16",
          "Align=start, center"}},
        {LayoutMode::horizontal, false, MainAlign::spaceEvenly, ContentAlign::auto_, {8, 16, 8, 12},
         {"Direction=Horizontal", "Gap=Auto (space evenly)", "Padding=8 16 8 12", "Align=space evenly, center"}},
        {LayoutMode::grid, true, MainAlign::min, ContentAlign::auto_, {0, 0, 0, 0},
         {"Direction=Grid", "Grid=3 \u00d7 2", "Gap=10 6", "Padding=0", "Align=start, center"}},
    };
    for (const Case& c : cases) {
        const NodeId f = test::add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 100, 100);
        // The two gaps differ, as do columns and rows, so a swapped pair would show up in the
        // expected text.
        AutoLayout al;
        al.mode = c.mode;
        al.wrap = c.wrap;
        al.gap = 10;
        al.cross_gap = 6;
        al.main_align = c.main;
        al.cross_align = CrossAlign::center;
        al.content_align = c.content;
        al.padding = c.padding;
        al.grid_columns = 3;
        al.grid_rows = 2;
        edit(f).set_layout(al);
        EXPECT_EQ(rows(f)["Auto layout"], c.want) << c.want.front();
    }
}

TEST_F(Sections, TokensFromVariablesAndStyles) {
    variable("v1", "Brand/Primary");
    variable("v2", "Space/M");
    variable("v3", "Copy");
    style("s1", "Fill style");
    // Three fills with the middle one hidden, so that a fill's index in the list differs from its
    // row number.
    const NodeId r = rect(0, 0, 100, 50);
    edit(r).set_fills({doc_solid_paint({1, 0, 0, 1}), hidden(doc_solid_paint({0, 1, 0, 1})),
                       doc_solid_paint({0, 0, 1, 1})});
    // The hidden fill at 1 counts: the third fill's binding is found under index 2.
    edit(r).bound_mut() = {{"fills/2/color", "Brand/Primary"}, {"width", "v2"}, {"height", "nobody"}};
    // The hidden fill has no row, yet it keeps its index. The binding gives the variable's name
    // and `width` gives an id; both resolve, and the token always shows the name.
    EXPECT_EQ(rows(r)["Fills"], (Rows{"Solid=#FF0000[#FF0000]", "Solid=#0000FF[#0000FF]{Brand/Primary}"}));
    EXPECT_EQ(rows(r)["Layout"][0], "Width=100{Space/M}");
    EXPECT_EQ(rows(r)["Layout"][1], "Height=50") << "a binding to no variable gives no token";

    // A fill style beats the variable of the first visible fill.
    edit(r).bound_mut()["fills/0/color"] = "v1";
    // The style's token lands on the first fill row only, and replaces "Brand/Primary" there
    // although that binding is still present.
    edit(r).styles_mut().fill = "Fill style";
    EXPECT_EQ(rows(r)["Fills"][0], "Solid=#FF0000[#FF0000]{Fill style}");

    // Padding takes the first of its keys that names a variable.
    const NodeId f = test::add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 100, 100);
    edit(f).set_layout(AutoLayout{});
    edit(f).bound_mut() = {{"padding", "gone"}, {"paddingVertical", "v2"}};
    // Row 2 is Padding, after Direction and Gap. The key "padding" points at nothing, so the
    // lookup goes on to "paddingVertical" and finds Space/M.
    EXPECT_EQ(rows(f)["Auto layout"][2], "Padding=10{Space/M}");

    // Without visible paints the sections are absent, whatever the weight or style says.
    const NodeId bare = rect(0, 0, 10, 10);
    // The only fill is hidden, and a style and a stroke weight are set as well, so all that could
    // wrongly bring up a section is present.
    edit(bare).set_fills({hidden(doc_solid_paint({0, 1, 0, 1}))});
    edit(bare).styles_mut().fill = "s1";
    edit(bare).stroke_mut().weight = 4;
    EXPECT_EQ(titles(bare), (std::vector<std::string>{"Layout"}));

    // Strokes end with the weight row and its token.
    edit(bare).set_strokes({doc_solid_paint({0, 0, 0, 1})});
    edit(bare).stroke_mut().align = StrokeAlign::Outside;
    edit(bare).bound_mut()["strokeWeight"] = "v2";
    // The weight row carries the stroke's alignment in lower case after the number.
    EXPECT_EQ(rows(bare)["Strokes"], (Rows{"Solid=#000000[#000000]", "Weight=4 outside{Space/M}"}));
}

TEST_F(Sections, PaintRowsByKindAndFormat) {
    const NodeId r = rect(0, 0, 10, 10);
    Gradient g;
    g.kind = GradientKind::radial;
    // Each stop is a position and a colour. The second stop's alpha of 0.5 appears as its own
    // suffix ahead of its position.
    g.stops = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 0.5f}}};
    // One fill of each sort. Half opacity on an opaque red gives 50% in the text and 80 as the
    // last hex pair of the colour. A gradient's colour comes from its first stop, so the last
    // gradient, which has no stops, shows an empty value and no colour.
    edit(r).set_fills({faded(doc_solid_paint({1, 0, 0, 1}), 0.5f), Paint{g}, faded(Paint{ImagePaint{}}, 0.25f),
                       Paint{PatternPaint{}}, Paint{Gradient{}}});
    EXPECT_EQ(rows(r)["Fills"], (Rows{"Solid=#FF0000 \u00b7 50%[#FF000080]",
                                      "Radial=#FF0000 0%, #0000FF \u00b7 50% 100%[#FF0000]", "Image=25%",
                                      "Pattern=100%", "Linear="}));
    // The format changes the value text only; the row's colour stays in hex with its alpha.
    EXPECT_EQ(rows(r, ColorFormat::css)["Fills"][0], "Solid=rgba(255, 0, 0, 0.5)[#FF000080]");
}

TEST_F(Sections, EffectRows) {
    const NodeId r = rect(0, 0, 10, 10);
    // The row reads offset, radius, a fourth number left at its default of 0, then the colour. An
    // alpha of 0.25 is 63.75 of 255, rounded to 64, which is 40 in hex.
    DropShadow shadow;
    shadow.offset = {0, 4};
    shadow.radius = 8;
    shadow.color = {0, 0, 0, 0.25f};
    // A progressive blur shows its start and end radius, here 0 to 12, plus the two points it runs
    // between, which keep their defaults.
    LayerBlur progressive;
    progressive.blur_type = BlurType::progressive;
    progressive.start_radius = 0;
    progressive.radius = 12;
    BackgroundBlur uniform;
    uniform.radius = 3;
    Noise mono;
    mono.size = 2;
    // The second size is printed only where it differs, as in 2×3. Duo lists both colours, but the
    // row's own colour is the first.
    Noise duo;
    duo.mode = NoiseMode::duo;
    duo.size = 2;
    duo.size_y = 3;
    // A size of 0 is raised to 0.01 in the text. Multi noise has no colour of its own, so it ends
    // with a percentage and the row has no colour.
    Noise multi;
    multi.mode = NoiseMode::multi;
    multi.size = 0;
    Texture flat;
    flat.size = 4;
    flat.radius = 2;
    // A copy, so only the clip flag separates the two texture rows.
    Texture clipped = flat;
    clipped.clip_to_shape = true;
    // Ten effects give nine rows, because the hidden inner shadow is skipped.
    edit(r).set_effects({{shadow}, hidden_effect(InnerShadow{}), {progressive}, {uniform}, {mono}, {duo}, {multi}, {flat},
                         {clipped}, {Glass{}}});
    // Names no existing style, so no token may appear on the effect rows.
    edit(r).styles_mut().effect = "nope";
    EXPECT_EQ(rows(r)["Effects"],
              (Rows{"Drop shadow=0 4 8 0 #000000 \u00b7 25%[#00000040]", "Layer blur=Progressive 0 \u2192 12 from 50% 0% to 50% 100%",
                    "Background blur=3", "Noise=Mono 2 50% #000000 \u00b7 25%[#00000040]",
                    "Noise=Duo 2\u00d73 50% #000000 \u00b7 25% #FFFFFF \u00b7 25%[#00000040]", "Noise=Multi 0.01 50% 25%",
                    "Texture=4 2", "Texture=4 2 clipped",
                    "Glass=-45\u00b0 80% refraction 80% depth 20 dispersion 50% frost 4 splay 0%"}));
}

TEST_F(Sections, TypographyRows) {
    variable("v1", "Greeting");
    style("t1", "Body");
    TextData t;
    // 81 characters but 83 bytes, since each é takes two. Keeping 80 characters leaves the 79
    // letters and one whole é; a cut at 80 bytes would split that é.
    t.characters = std::string(79, 'a') + "\u00e9\u00e9";
    t.style.font_family = "Inter";
    t.style.font_style = "Bold";
    t.style.font_size = 14;
    t.style.decoration = TextDecoration::underline;
    // The look is optional and must be given a value before its style can be set through the
    // arrow.
    t.style.decoration_look = DecorationLook{};
    t.style.decoration_look->style = DecorationStyle::wavy;
    t.paragraph_spacing = 6;
    t.list_spacing = 2;
    t.leading_trim = LeadingTrim::capHeight;
    t.align_h = TextAlignH::justified;
    const NodeId id = test::add_node(doc_mut(tab()), KindBox<TextData>(t), "T", 0, 0, 100, 20);
    edit(id).styles_mut().text = "t1";
    // One binding uses the variable's id and the other its name, and both give the token Greeting.
    // The text style is found by id and its token goes on the Font row.
    edit(id).bound_mut() = {{"characters", "v1"}, {"fontSize", "Greeting"}};
    // Line height and letter spacing come from the engine's own text functions, so the expectation
    // follows the defaults of the style instead of fixing them here.
    const Rows want = {"Font=Inter{Body}", "Style=Bold", "Size=14{Greeting}",
                       "Line height=" + doc_line_height_text(t.style.line_height),
                       "Letter spacing=" + doc_letter_spacing_text(t.style.letter_spacing), "Paragraph spacing=6",
                       "Vertical trim=cap height to baseline", "Align=justified", "Decoration=underline, wavy",
                       "List spacing=2", "Content=" + std::string(79, 'a') + "\u00e9{Greeting}"};
    EXPECT_EQ(rows(id)["Typography"], want) << "the content is cut at 80 characters, not bytes";
}

TEST_F(Sections, InspectPropertiesCommand) {
    const NodeId r = rect(0, 0, 100, 50);
    edit(r).set_fills({doc_solid_paint({1, 0, 0, 1})});
    const std::string p = "invalid parameters for `inspect.properties`: ";
    // Neither an id nor a selection exists yet, so the command has no layer to describe. This
    // check must come before the layer is selected.
    EXPECT_EQ(fail("inspect.properties"), p + "select a layer or pass `id`");
    EXPECT_EQ(fail("inspect.properties", args_of({{"id", r}, {"colorFormat", "hsv"}})), p + "colorFormat: hex|rgb|css|hsl|hsb");
    EXPECT_EQ(fail("inspect.properties", args_of({{"id", 424242}})), p + "no such layer");
    select({r});
    // No id is passed, so the selection is used. The value follows the requested notation while
    // the `color` field stays hex.
    const Json got = run("inspect.properties", args_of({{"colorFormat", "HSL "}}));
    EXPECT_EQ(got["sections"][1], json_parse(R"({"title":"Fills","rows":[{"label":"Solid","value":"0, 100%, 50%","color":"#FF0000"}]})"));
    EXPECT_EQ(got["sections"][0]["rows"][0], json_parse(R"({"label":"Width","value":"100"})"))
        << "a row without colour or token has only label and value";
    // An id may also arrive as a decimal string, and a null format means the default, hex.
    EXPECT_EQ(run("inspect.properties", args_of({{"id", std::to_string(r)}, {"colorFormat", nullptr}}))["sections"][1]["rows"][0]["value"], "#FF0000");
    // Holds if nothing was logged or if the command is registered as one that does not change the
    // document; the lookup runs only when the log has entries.
    EXPECT_TRUE(engine_command_log(e).empty() || !engine_command_lookup("inspect.properties")->mutates);
    e = Engine{};
    // Once the document is gone, the answer is the missing document and not "no such layer".
    EXPECT_EQ(fail("inspect.properties", args_of({{"id", 1}})), "no open document");
}

}  // namespace
}  // namespace zelto
