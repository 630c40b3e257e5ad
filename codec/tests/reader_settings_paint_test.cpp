// The record readers in the settings the document names: paints and effects, buffered grids,
// flows, blocks and actions, guides and stops, and the preview of the nodes object.
#include "reader_settings.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// Checks paint, effect, flow, block, action, guide and colour stop records by handing tables of
// accepted and refused inputs to `run`. An accepted row is read in each source its mask selects
// and compared with a reference, which itself comes from text, or from buffered content when the
// mask leaves text out. A refused row must fail with the exact message, so rewording an error or
// changing which error comes first breaks a test. The last test goes outside these tables and
// drives the preview reader over raw text, where messages keep their line and column.
TEST(ReaderSettings, PaintsEffectsAndTheirNames) {
    // Left-out fields take defaults (alpha 1, opacity 1, visible, normal blend), while unknown
    // keys are skipped, so `Opacity` in capitals leaves the opacity at 1. Values are not clamped:
    // an opacity of 2 is kept. Buffered content also takes the type as an index: 3 gives a
    // pattern, and 4 is the first one refused. An empty stop reports `position`, not `color`,
    // since the first missing field is the one named.
    run<Paint>({{R"({"type":"solid","color":{"r":1,"g":0,"b":0,"hex":"f00"}})", R"({"type":"solid","color":[1,0,0,1],"opacity":1,"visible":true,"blend":"normal"})"},
                {R"({"type":3,"source":4})", R"({"type":"pattern","source":4})", kContent},
                {R"({"type":0,"color":[0,0,0]})", R"({"type":"solid","color":[0,0,0]})", kContent},
                {R"({"type":"solid","color":[0,0,0],"blend":{"multiply":{}}})", R"({"type":"solid","color":[0,0,0],"blend":"multiply"})", kContent},
                {R"({"type":"image","image":"h","Opacity":0.5,"zoom":2})", R"({"type":"image","image":"h"})"},
                {R"({"opacity":2,"type":"solid","color":[0,0,0]})", R"({"type":"solid","color":[0,0,0],"opacity":2})"}},
               {{R"({"type":4})", "invalid value: integer `4`, expected variant index 0 <= i < 4", kContent},
                {R"({"type":true})", "invalid type: boolean `true`, expected variant identifier"},
                {R"({"type":"solid","color":[0,0,0],"blend":{"multiply":{}}})", "invalid type: map, expected unit", kTextTree},
                {R"({"type":"solid","color":{"r":1,"g":0}})", "data did not match any variant of untagged enum ColorRepr"},
                {R"({"type":"solid","color":[1,0]})", "colour arrays have 3 or 4 components"},
                {R"({"type":"gradient","kind":"conic"})", "unknown variant `conic`, expected one of `linear`, `radial`, `angular`, `diamond`"},
                {R"({"type":"gradient","kind":"linear","stops":[[0.5]],"from":[0,0],"to":[1,1],"width":1})",
                 "invalid length 1, expected struct ColorStop with 2 elements"},
                {R"({"type":"gradient","kind":"linear","stops":[{"position":0}],"from":[0,0],"to":[1,1],"width":1})", "missing field `color`"},
                {R"({"type":"gradient","kind":"linear","stops":[{}],"from":[0,0],"to":[1,1],"width":1})", "missing field `position`"},
                {R"({"opacity":null,"type":"solid","color":[0,0,0]})", "invalid type: null, expected f32"},
                {R"({"visible":1,"visible":true})", "invalid type: integer `1`, expected a boolean", kNoTree},
                {R"([{"type":"solid"}])", "invalid type: sequence, expected struct Paint"}});
    // Both spellings, such as `show_behind` and `showBehind`, fill one field, so a record holding
    // both is a duplicate, reported under the snake case name. Blur names match only in the listed
    // spellings: `PROGRESSIVE` and `progressive` are in the list, `Progressive` is not. A bad
    // `visible` placed before a bad `type` is the error that surfaces, although the type decides
    // the variant.
    run<Effect>({{R"({"type":"dropShadow","showBehind":true})", R"({"type":"dropShadow","show_behind":true})"},
                 {R"({"type":"layerBlur","blurType":"NORMAL"})", R"({"type":"layerBlur","blur_type":"uniform"})"},
                 {R"({"type":"layerBlur","blur_type":"UNIFORM"})", R"({"type":"layerBlur"})"},
                 {R"({"type":"layerBlur","visible":false,"radius":4})", R"({"visible":false,"type":"layerBlur","radius":4})"},
                 {R"({"type":"noise","blend":{"multiply":{}}})", R"({"type":"noise","blend":"multiply"})", kContent}},
                {{R"({"type":"layerBlur","blur_type":"Progressive"})",
                  "unknown variant `Progressive`, expected one of `NORMAL`, `UNIFORM`, `normal`, `uniform`, `PROGRESSIVE`, `progressive`"},
                 {R"({"type":"dropShadow","show_behind":true,"showBehind":true})", "duplicate field `show_behind`", kNoTree},
                 {R"({"type":7})", "invalid value: integer `7`, expected variant index 0 <= i < 7", kContent},
                 {R"({"visible":0,"type":"nope"})", "invalid type: integer `0`, expected a boolean"},
                 {R"({"visible":true})", "missing field `type`"},
                 {R"([])", "invalid type: sequence, expected struct Effect"}});
}

TEST(ReaderSettings, BufferedGridsFlowsBlocksAndActions) {
    // The two number rows fail in different ways: -1 is an integer outside u64, hence an invalid
    // value, while 1.5 is not an integer at all, hence an invalid type.
    run<Flow>({{R"({"name":"f","start":3})", R"(["f",3,""])", kContent}},
              {{R"({"start":3})", "missing field `name`", kContent},
               {R"(["f"])", "invalid length 1, expected struct Flow with 3 elements", kContent},
               {R"({"name":"f","start":-1})", "invalid value: integer `-1`, expected u64", kContent},
               {R"({"name":"f","start":1.5})", "invalid type: floating point `1.5`, expected u64", kContent}});
    // A null condition equals an absent one, but `actions` may only be left out, not null.
    run<ConditionalBlock>({{"{}", R"({"condition":null,"actions":[]})", kContent}, {"[]", R"({"condition":null})", kContent}},
                          {{R"({"actions":null})", "invalid type: null, expected a sequence", kContent}});
    // In array form the type comes first and is not counted: `["navigate"]` has length 0, and
    // `["navigate",12,true,1]` has length 3 where 2 are expected. In object form the type may
    // follow other keys, and fields foreign to the variant are dropped, as `dest` is for `back`. A
    // null `value` in `setVariable` is a real value, while a missing one is an error.
    run<Action>({{R"({"dest":3,"type":"back"})", R"(["back"])", kContent},
                 {R"({"type":1})", R"({"type":"back"})", kContent},
                 {R"({"type":3,"dest":7})", R"({"type":"openOverlay","dest":7,"position":"center","close_on_outside":true,"background":null,"offset":null})", kContent},
                 {R"({"type":"conditional","blocks":[{"actions":[{"type":"closeOverlay"}]}]})",
                  R"(["conditional",[[null,[["closeOverlay"]]]]])", kContent},
                 {R"({"type":"navigate","dest":12,"preserveScroll":true})", R"(["navigate",12,true])", kContent},
                 {R"({"type":"setVariable","variable":"v","value":null})", R"(["setVariable","v",null,null])", kContent}},
                {{R"(["back",1])", "invalid length 1, expected 0 elements in sequence", kContent},
                 {R"({"type":11})", "invalid value: integer `11`, expected variant index 0 <= i < 11", kContent},
                 {R"({"type":"Back"})",
                  "unknown variant `Back`, expected one of `navigate`, `back`, `scrollTo`, `openOverlay`, `swapOverlay`, "
                  "`closeOverlay`, `openUrl`, `changeTo`, `setVariable`, `setVariableMode`, `conditional`", kContent},
                 {R"({"type":"back","type":"back"})", "duplicate field `type`", kContent},
                 {"null", "invalid type: null, expected internally tagged enum Action", kContent},
                 {"{}", "missing field `type`", kContent},
                 {R"(["navigate"])", "invalid length 0, expected struct variant Action::Navigate with 2 elements", kContent},
                 {R"(["navigate",12,true,1])", "invalid length 3, expected 2 elements in sequence", kContent},
                 {R"({"type":"navigate","dest":"12"})", "invalid type: string \"12\", expected u64", kContent},
                 {R"({"type":"scrollTo","dest":1,"offset":null})", "invalid type: null, expected an array of length 2", kContent},
                 {R"({"type":"scrollTo","dest":1,"offset":[1]})", "invalid length 1, expected an array of length 2", kContent},
                 {R"({"type":"openOverlay","dest":1,"position":7})", "invalid type: integer `7`, expected string or map", kContent},
                 {R"({"type":"setVariable","variable":"v"})", "missing field `value`", kContent},
                 {R"({"type":"setVariableMode"})", "missing field `collection`", kContent},
                 {R"({"type":"conditional"})", "missing field `blocks`", kContent}});
}

TEST(ReaderSettings, GuidesAndStops) {
    // The integer 10 reads as the offset 10.0, but the string "1" is not converted to a number.
    run<Guide>({{R"([true,10])", R"({"vertical":true,"offset":10.0})"}},
               {{R"({"offset":1})", "missing field `vertical`"},
                {R"({"vertical":true,"offset":"1"})", "invalid type: string \"1\", expected f64"},
                {R"([true])", "invalid length 1, expected struct Guide with 2 elements"},
                {R"([true,1,2])", "invalid length 3, expected 2 elements in sequence", kContent}});
    run<ColorStop>({{R"([0.5,[1,1,1]])", R"({"position":0.5,"color":[1,1,1,1]})"}},
                   {{R"({"color":[0,0,0]})", "missing field `position`"}, {R"([0.5])", "invalid length 1, expected struct ColorStop with 2 elements"}});
}

TEST(ReaderSettings, PreviewOfTheNodesObject) {
    using Nodes = std::map<std::string, PreviewNode>;
    // `finish` runs only after a successful read, so the reader's own error is returned first;
    // otherwise an error at the end of the input replaces the value.
    auto read = [](std::string_view text) {
        JsonReader r(text);
        auto v = json_de_preview_nodes_f(r);
        if (v) {
            if (auto e = r.finish(); !e) return CodecResult<Nodes>(std::unexpected(e.error()));
        }
        return v;
    };
    // Key "1" comes twice and the later entry wins, which leaves five nodes and the object
    // background in place of [1,1,1]. An array node holds the background as its single element, so
    // "x" gets "bg" and "4" gets none.
    auto ok = read(R"({"1":{"type":"page","background":[1,1,1]},"2":{"background":null},"3":{},"x":["bg"],"4":[],)"
                   R"("1":{"background":{"r":0,"g":0,"b":0}}})");
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(ok->size(), 5u);
    // The background stays plain JSON and is not turned into a colour, so it is compared with a
    // parsed value.
    EXPECT_EQ(ok->at("1").background, json_parse(R"({"r":0,"g":0,"b":0})"));
    EXPECT_FALSE(ok->at("2").background);
    EXPECT_FALSE(ok->at("3").background);
    EXPECT_EQ(ok->at("x").background, Json("bg"));
    EXPECT_FALSE(ok->at("4").background);
    // The columns show where reading stops: in `{"1":[1,2]}` column 9 is the 2, the first element
    // beyond the single one allowed, and in the duplicate row column 33 is the closing quote of
    // the second key.
    for (const auto& [text, error] : std::to_array<std::pair<const char*, const char*>>({
             {R"([])", "invalid type: sequence, expected a map at line 1 column 1"},
             {R"({"1":3})", "invalid type: integer `3`, expected struct Node at line 1 column 6"},
             {R"({"1":{"background":1,"background":2}})", "duplicate field `background` at line 1 column 33"},
             {R"({"1":[1,2]})", "trailing characters at line 1 column 9"},
         })) {
        SCOPED_TRACE(text);
        auto v = read(text);
        ASSERT_FALSE(v);
        EXPECT_EQ(v.error().text, error);
    }
}

}  // namespace
}  // namespace zelto
