// Effects: their text, defaults, second keys and blur type names, and what the readers take from the
// text, from buffered content and from a value tree.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "source_forms.hpp"
#include "zelto/codec/effect_codec.hpp"

namespace zelto {
namespace {

using namespace zelto::test;
using EffectC = ValueCodec<Effect>;

TEST(EffectValue, DefaultsFromTheTagAlone) {
    // The tag is enough: members left out take the defaults of the type, and visible is true
    // unless the text says otherwise.
    expect_reads<EffectC>(R"({"type": "dropShadow"})", Effect{DropShadow{}, true});
    // The tag need not come first when reading; members may stand before it.
    expect_reads<EffectC>(R"({"visible": false, "type": "innerShadow"})", Effect{InnerShadow{}, false});
    // A number may stand for the tag, counted from 0 in the order dropShadow, innerShadow,
    // layerBlur, backgroundBlur, noise, texture, glass. So 3 is the background blur.
    expect_reads<EffectC>(R"({"type": 3, "visible": true})", Effect{BackgroundBlur{}, true});
    expect_reads<EffectC>(R"({"type": "noise"})", Effect{Noise{}, true});
    expect_reads<EffectC>(R"({"type": "texture"})", Effect{Texture{}, true});
    expect_reads<EffectC>(R"({"type": "glass"})", Effect{Glass{}, true});
    // The values of those defaults, as the file names them.
    const Noise n;
    // The reads above compare with default-built effects and would still pass if a default
    // changed, so the numbers are pinned here.
    EXPECT_EQ(n.mode, NoiseMode::mono);
    EXPECT_EQ(n.size, 0.5);
    EXPECT_FALSE(n.size_y);
    EXPECT_EQ(n.color, (Color{0, 0, 0, 0.25f}));
    EXPECT_EQ(n.secondary, (Color{1, 1, 1, 0.25f}));
    EXPECT_EQ(n.opacity, 0.25f);
    EXPECT_EQ(n.blend, BlendMode::normal);
    // The fields are, in order, light angle, light intensity, refraction, depth, dispersion, frost
    // and splay, as the written form further down shows.
    EXPECT_EQ(Glass{}, (Glass{-45, 0.8, 0.8, 20, 0.5, 4, 0}));
}

TEST(EffectValue, WrittenTypeFirstVisibleLast) {
    // Members still at their defaults are written out in full, so the text does not depend on the
    // reader having the same defaults.
    EXPECT_EQ(text_of<EffectC>(Effect{DropShadow{}, true}),
              R"({"type":"dropShadow","color":{"r":0.0,"g":0.0,"b":0.0,"a":0.25},"offset":[0.0,4.0],"radius":4.0,)"
              R"("spread":0.0,"blend":"normal","show_behind":false,"visible":true})");
    EXPECT_EQ(text_of<EffectC>(Effect{LayerBlur{}, false}),
              R"({"type":"layerBlur","radius":4.0,"blur_type":"uniform","start_radius":0.0,"start":[0.5,0.0],"end":[0.5,1.0],"visible":false})");
    // The optional size_y is the exception: unset, it is left out, while the texture below, which
    // sets it to 2, writes "size_y":2.0 right after the size.
    EXPECT_EQ(text_of<EffectC>(Effect{Noise{}, true}),
              R"({"type":"noise","mode":"mono","size":0.5,"density":0.5,"color":{"r":0.0,"g":0.0,"b":0.0,"a":0.25},)"
              R"("secondary":{"r":1.0,"g":1.0,"b":1.0,"a":0.25},"opacity":0.25,"blend":"normal","visible":true})");
    Texture t;
    t.size_y = 2;
    EXPECT_EQ(text_of<EffectC>(Effect{t, true}),
              R"({"type":"texture","size":0.5,"size_y":2.0,"radius":4.0,"clip_to_shape":false,"visible":true})");
    EXPECT_EQ(text_of<EffectC>(Effect{Glass{}, true}),
              R"({"type":"glass","light_angle":-45.0,"light_intensity":0.8,"refraction":0.8,"depth":20.0,)"
              R"("dispersion":0.5,"frost":4.0,"splay":0.0,"visible":true})");
    // Every kind written reads back the same from each source and from its value form.
    DropShadow ds;
    // The values in these effects differ from the defaults, because a member that was dropped on
    // the way would otherwise come back with the right value by chance.
    ds.color = Color{0.5f, 0.25f, 1, 1};
    ds.offset = {-2, 3.5};
    ds.show_behind = true;
    ds.blend = BlendMode::multiply;
    BackgroundBlur bb;
    bb.blur_type = BlurType::progressive;
    bb.start_radius = 2;
    bb.end = {0.25, 0.75};
    Noise n;
    n.mode = NoiseMode::multi;
    n.size_y = 0.75;
    // 0.3 has no exact binary form, so the opacity comes back equal only if it is written with
    // enough digits to give the same float.
    n.opacity = 0.3f;
    for (const Effect& e : {Effect{ds, false}, Effect{bb, true}, Effect{n, true}, Effect{t, false},
                            Effect{Glass{10, 1, 2, 3, 4, 5, 6}, true}}) {
        const std::string text = text_of<EffectC>(e);
        expect_reads<EffectC>(text, e);
        // A second round trip, through a JSON value in place of text.
        auto back = json_de_effect_e(json_ser_effect_e(e));
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(*back, e) << text;
    }
}

TEST(EffectValue, SecondKeysAndBlurTypeNames) {
    // The fields are set to what the text says under its second keys. "startOffset" and
    // "endOffset" fill start and end, so the two sets of keys differ in more than their spelling.
    LayerBlur b;
    b.blur_type = BlurType::uniform;
    b.start_radius = 3;
    b.start = {0, 0};
    b.end = {1, 1};
    expect_reads<EffectC>(R"({"type": "layerBlur", "blurType": "NORMAL", "startRadius": 3, "startOffset": [0, 0], "endOffset": [1, 1]})",
                          Effect{b, true});
    // Four names mean uniform, and the result equals a default layer blur. The doubled braces are
    // how fmt writes a literal brace.
    for (const char* name : {"uniform", "UNIFORM", "normal", "NORMAL"})
        expect_reads<EffectC>(fmt::format(R"({{"type": "layerBlur", "blur_type": "{}"}})", name), Effect{LayerBlur{}, true});
    LayerBlur p;
    p.blur_type = BlurType::progressive;
    for (const char* name : {"progressive", "PROGRESSIVE"})
        expect_reads<EffectC>(fmt::format(R"({{"type": "layerBlur", "blur_type": "{}"}})", name), Effect{p, true});
    // An enum name may also be given as the single key of an object whose value is null.
    expect_reads<EffectC>(R"({"type": "layerBlur", "blur_type": {"PROGRESSIVE": null}})", Effect{p, true});
    // Written back with the written names only.
    EXPECT_NE(text_of<EffectC>(Effect{b, true}).find(R"("blur_type":"uniform","start_radius":3.0)"), std::string::npos);

    DropShadow ds;
    ds.show_behind = true;
    // "angle" and "density" are not members of a drop shadow. They are skipped whatever they hold,
    // even though density does belong to noise and would not take an array there.
    expect_reads<EffectC>(R"({"type": "dropShadow", "showBehind": true, "angle": 3, "density": [1]})", Effect{ds, true});
    Noise n;
    n.size_y = 2;
    expect_reads<EffectC>(R"({"type": "noise", "sizeY": 2})", Effect{n, true});
    // Null for the optional size means that it is unset, the same as leaving the key out.
    expect_reads<EffectC>(R"({"type": "noise", "size_y": null})", Effect{Noise{}, true});
    Texture t;
    t.size_y = 1;
    t.clip_to_shape = true;
    expect_reads<EffectC>(R"({"type": "texture", "sizeY": 1, "clipToShape": true})", Effect{t, true});
    Glass g;
    g.light_angle = 30;
    g.light_intensity = 0.1;
    expect_reads<EffectC>(R"({"type": "glass", "lightAngle": 30, "lightIntensity": 0.1})", Effect{g, true});
    // The noise mode accepts the same one-key object as the blur type does.
    Noise duo;
    duo.mode = NoiseMode::duo;
    expect_reads<EffectC>(R"({"type": "noise", "mode": {"duo": null}})", Effect{duo, true});
}

TEST(EffectValue, Refusals) {
    struct Case {
        const char* text;
        const char* error;
        // Which sources the refusal applies to. Cases with a repeated key use kNoTree, because an
        // object in a value tree holds one value per key and the repetition is gone before the
        // reader sees it.
        unsigned sources = kAll;
    };
    // Errors of the kind are placed at the effect's closing brace.
    for (const auto& c : std::to_array<Case>({
             {R"({"visible": true})", "missing field `type` at line 1 column 17"},
             {R"({"type": 7})", "invalid value: integer `7`, expected variant index 0 <= i < 7 at line 1 column 11"},
             {R"({"type": "DropShadow"})",
              "unknown variant `DropShadow`, expected one of `dropShadow`, `innerShadow`, `layerBlur`, `backgroundBlur`, "
              "`noise`, `texture`, `glass` at line 1 column 22"},
             {R"({"type": "dropShadow", "type": "glass"})", "duplicate field `type` at line 1 column 39", kNoTree},
             {R"({"type": "layerBlur", "start_radius": 1, "startRadius": 2})",
              "duplicate field `start_radius` at line 1 column 58", kNoTree},
             {R"({"type": "glass", "visible": true, "visible": false})", "duplicate field `visible` at line 1 column 44",
              kNoTree},
             {R"({"type": "noise", "mode": 1})", "invalid type: integer `1`, expected string or map at line 1 column 28"},
             {R"({"type": "noise", "mode": {"duo": null, "mono": null}})",
              "invalid value: map, expected map with a single key at line 1 column 54"},
             {R"({"type": "noise", "mode": "stereo"})",
              "unknown variant `stereo`, expected one of `mono`, `duo`, `multi` at line 1 column 35"},
             {R"({"type": "layerBlur", "blur_type": "Uniform"})",
              "unknown variant `Uniform`, expected one of `NORMAL`, `UNIFORM`, `normal`, `uniform`, `PROGRESSIVE`, "
              "`progressive` at line 1 column 45"},
             {R"({"type": "dropShadow", "blend": "Normal"})",
              "unknown variant `Normal`, expected one of `passThrough`, `normal`, `darken`, `multiply`, `plusDarker`, "
              "`colorBurn`, `lighten`, `screen`, `plusLighter`, `colorDodge`, `overlay`, `softLight`, `hardLight`, "
              "`difference`, `exclusion`, `hue`, `saturation`, `color`, `luminosity` at line 1 column 41"},
             {R"({"type": "dropShadow", "offset": [1]})", "invalid length 1, expected a tuple of size 2 at line 1 column 37"},
             {R"({"type": "dropShadow", "offset": [1, 2, 3]})",
              "invalid length 3, expected 2 elements in sequence at line 1 column 43"},
             {R"({"type": "dropShadow", "color": null})",
              "data did not match any variant of untagged enum ColorRepr at line 1 column 37"},
             {R"({"type": "dropShadow", "show_behind": 1})", "invalid type: integer `1`, expected a boolean at line 1 column 40"},
             {R"({"type": "noise", "size_y": "big"})", "invalid type: string \"big\", expected f64 at line 1 column 34"},
             {R"({"type": "dropShadow", "visible": null})", "invalid type: null, expected a boolean at line 1 column 38"},
             {R"([{"type": "dropShadow"}])", "invalid type: sequence, expected struct Effect at line 1 column 1"},
             {R"("dropShadow")", "invalid type: string \"dropShadow\", expected struct Effect at line 1 column 12"},
         })) {
        // The members "type" and "visible" are reported differently. A repeated "visible" is
        // placed right after its second key, column 44, and a null one at the end of the null,
        // column 38, while a repeated "type" waits for the closing brace at 39. "start_radius" and
        // "startRadius" fill one member, so giving both is a duplicate, reported under the written
        // name. Tag 7 is one past the last kind. An effect has to be an object: neither an array
        // nor a bare name will do.
        expect_refuses<EffectC>(c.text, c.error, c.sources);
    }
}

TEST(EffectValue, Lists) {
    // The second element puts visible ahead of a numeric tag, and 0 stands for the drop shadow.
    const std::string text = R"([{"type": "glass"}, {"visible": false, "type": 0}])";
    const std::vector<Effect> want{Effect{Glass{}, true}, Effect{DropShadow{}, false}};
    JsonReader r(text);
    // The list function reads straight from a JsonReader; the same text then goes through the list
    // codec and must give the same effects.
    auto list = json_de_vec_effect_f(r);
    ASSERT_TRUE(list) << list.error();
    EXPECT_EQ(*list, want);
    expect_reads<ValueCodec<std::vector<Effect>>>(text, want);
    // One bad element refuses the whole list. The position counts from the start of the list's
    // text: column 35 is the closing brace of the second element.
    expect_refuses<ValueCodec<std::vector<Effect>>>(R"([{"type": "glass"}, {"type": "fog"}])",
                                                    "unknown variant `fog`, expected one of `dropShadow`, `innerShadow`, "
                                                    "`layerBlur`, `backgroundBlur`, `noise`, `texture`, `glass` at line 1 "
                                                    "column 35");
}

}  // namespace
}  // namespace zelto
