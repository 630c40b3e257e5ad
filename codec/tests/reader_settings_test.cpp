// The record readers in the settings the document names: straight from the text, from buffered
// content (inside tagged and flattened records) and from value trees (outside imports). Each case
// reads an input and either gives the same value as a fully written reference or fails with one
// message; the few texts that differ by setting have one case per setting.
#include <gtest/gtest.h>

#include <string>

#include "source_forms.hpp"
#include "zelto/codec/comment_codec.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/export_codec.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/node_kind_codec.hpp"
#include "zelto/codec/original_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/preview_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/stroke_codec.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/codec/vector_codec.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// `input` read in each source of `which` equals `reference` read from the text (or, for records
// only ever buffered, from its content).
template <class T>
void same(std::string_view input, std::string_view reference, unsigned which = kAll) {
    SCOPED_TRACE(std::string(input));
    auto want = (which & kText) ? from_text<T>(reference) : from_content<T>(reference);
    ASSERT_TRUE(want) << "reference: " << want.error();
    if (which & kText) {
        auto v = from_text<T>(input);
        ASSERT_TRUE(v) << "text: " << v.error();
        EXPECT_TRUE(*v == *want) << "text";
    }
    if (which & kContent) {
        auto v = from_content<T>(input);
        ASSERT_TRUE(v) << "content: " << v.error();
        EXPECT_TRUE(*v == *want) << "content";
    }
    if (which & kTree) {
        auto v = from_tree<T>(input);
        ASSERT_TRUE(v) << "tree: " << v.error();
        EXPECT_TRUE(*v == *want) << "tree";
    }
}

// Every source of `which` refuses `input` with `message` (the text's place left aside).
template <class T>
void refuses(std::string_view input, std::string_view message, unsigned which = kAll) {
    SCOPED_TRACE(std::string(input));
    if (which & kText) {
        auto v = from_text<T>(input);
        ASSERT_FALSE(v) << "text read";
        EXPECT_EQ(without_place(v.error()), message) << "text";
    }
    if (which & kContent) {
        auto v = from_content<T>(input);
        ASSERT_FALSE(v) << "content read";
        EXPECT_EQ(v.error(), message) << "content";
    }
    if (which & kTree) {
        auto v = from_tree<T>(input);
        ASSERT_FALSE(v) << "tree read";
        EXPECT_EQ(v.error(), message) << "tree";
    }
}

struct Same {
    const char* input;
    const char* reference;
    unsigned which = kAll;
};
struct Refusal {
    const char* input;
    const char* message;
    unsigned which = kAll;
};

template <class T>
void run(std::initializer_list<Same> ok, std::initializer_list<Refusal> bad) {
    for (const auto& c : ok) same<T>(c.input, c.reference, c.which);
    for (const auto& c : bad) refuses<T>(c.input, c.message, c.which);
}

constexpr unsigned kTextTree = kText | kTree;
constexpr unsigned kContentTree = kContent | kTree;

TEST(ReaderSettings, VariableStore) {
    constexpr const char* kVar =
        R"({"id":"v","name":"n","collection":"c","resolvedType":"number","values":{},"description":"","scopes":null,)"
        R"("hiddenFromPublishing":false,"extends":null,"overrides":[],"codeSyntax":{}})";
    run<Variables>({{"{}", R"({"collections":[],"variables":[]})"},
                    {"[]", R"({"collections":[],"variables":[]})"},
                    {R"({"variables":[]})", R"({"collections":[],"variables":[]})"}},
                   {{R"([[],[],[]])", "trailing characters", kText},
                    {R"([[],[],[]])", "invalid length 3, expected 2 elements in sequence", kContent},
                    {R"({"collections":[{"id":"c","name":"C"}]})", "missing field `modes`"},
                    {R"({"collections":[],"collections":[]})", "duplicate field `collections`", kNoTree}});
    run<Variable>({{R"({"id":"v","name":"n","collection":"c","resolvedType":"number","values":{}})", kVar},
                   {R"(["v","n","c","number",{}])", kVar},
                   {R"({"id":"v","name":"n","collection":"c","resolvedType":"number","values":{},"scopes":null,"extends":null})", kVar},
                   {R"({"id":"v","name":"n","collection":"c","resolvedType":"number","values":{},"overrides":["m","m"]})",
                    R"({"id":"v","name":"n","collection":"c","resolvedType":"number","values":{},"overrides":["m"]})"}},
                  {{R"(["v","n","c","number"])", "invalid length 4, expected struct Variable with 11 elements"},
                   {R"({"id":"v","collection":"c","resolvedType":"number"})", "missing field `name`"},
                   {R"({"id":"v","name":"n","collection":"c","resolvedType":"number","values":{},"description":null})",
                    "invalid type: null, expected a string"},
                   {R"({"id":"v","name":"n","collection":"c","resolvedType":"number","values":null})",
                    "invalid type: null, expected a map"},
                   {R"({"id":"v","name":"n","collection":"c","resolvedType":"number","values":{"m":4}})",
                    "invalid type: integer `4`, expected adjacently tagged enum VariableValue"},
                   {R"({"id":"v","name":"n","collection":"c","resolvedType":"number","values":{},"hiddenFromPublishing":null})",
                    "invalid type: null, expected a boolean"}});
    run<VariableValue>(
        {{R"({"type":"number","value":4})", R"({"type":"number","value":4.0})"},
         {R"({"value":4,"type":"number"})", R"({"type":"number","value":4.0})"},
         {R"(["number",4])", R"({"type":"number","value":4.0})"},
         {R"({"note":1,"type":{"number":null},"value":4,"other":[]})", R"({"type":"number","value":4.0})"},
         {R"({"type":"alias","value":"VariableID:9"})", R"(["alias","VariableID:9"])"},
         {R"({"type":"color","value":[1,0,0]})", R"({"type":"color","value":{"r":1,"g":0,"b":0}})"},
         // Buffered content alone takes a variant index and a unit payload of {}.
         {R"([1,2.5])", R"({"type":"number","value":2.5})", kContent},
         {R"({"type":{"boolean":{}},"value":true})", R"({"type":"boolean","value":true})", kContent}},
        {{R"([1,2.5])", "invalid type: integer `1`, expected variant identifier", kTextTree},
         {R"([5,2.5])", "invalid value: integer `5`, expected variant index 0 <= i < 5", kContent},
         {R"({"type":{"boolean":{}},"value":true})", "invalid type: map, expected unit", kTextTree},
         {R"([{"number":null},4])", "invalid type: map, expected variant identifier"},
         {R"({"type":"number"})", "missing field `value`"},
         {R"({"value":1})", "missing field `type`"},
         {R"({})", "missing field `type`"},
         {R"({"type":"number","value":1,"value":2})", "duplicate field `value`", kNoTree},
         {R"({"type":"number","type":"number"})", "duplicate field `type`", kNoTree},
         {R"(["number"])", "invalid length 1, expected adjacently tagged enum VariableValue"},
         {R"([])", "invalid length 0, expected adjacently tagged enum VariableValue"},
         {R"(["number",1,2])", "trailing characters", kText},
         {R"(["number",1,2])", "invalid length 3, expected 2 elements in sequence", kContent},
         {"4", "invalid type: integer `4`, expected adjacently tagged enum VariableValue"},
         {R"("x")", "invalid type: string \"x\", expected adjacently tagged enum VariableValue"},
         {R"({"type":"colour","value":1})",
          "unknown variant `colour`, expected one of `color`, `number`, `string`, `boolean`, `alias`"},
         {R"({"type":"string","value":1})", "invalid type: integer `1`, expected a string"}});
}

TEST(ReaderSettings, StrokeRecordsBySetting) {
    run<StrokeProps>({{R"({"join":{"round":null}})", R"({"join":"round"})"},
                      {R"({"join":{"round":{}}})", R"({"join":"round"})", kContent}},
                     {{R"({"join":{"round":{}}})", "invalid type: map, expected unit", kTextTree},
                      {R"({"cap_start":null})", "expected value", kText},
                      {R"({"cap_start":null})", "invalid type: null, expected string or map", kContentTree},
                      {R"({"cap_start":3})", "invalid type: integer `3`, expected string or map", kContentTree},
                      {R"({"join":{}})", "expected value", kText},
                      {R"({"join":{}})", "invalid value: map, expected map with a single key", kContentTree},
                      {R"({"join":{"round":null,"bevel":null}})", "invalid value: map, expected map with a single key", kContentTree},
                      {R"({"join":"Round"})", "unknown variant `Round`, expected one of `miter`, `bevel`, `round`"},
                      {R"([1,"inside",null,"none","none","miter",4,[],null,null,0])", "trailing characters", kText},
                      {R"([1,"inside",null,"none","none","miter",4,[],null,null,0])",
                       "invalid length 11, expected 10 elements in sequence", kContent},
                      {R"([1,"inside",null,"none","none","miter",4,[],null,null,0])",
                       "invalid length 11, expected fewer elements in array", kTree},
                      {R"({"sides":[1,2,3,4,5]})", "invalid length 5, expected fewer elements in array", kTree},
                      {R"({"width_profile":{"points":[[1,2,3,4]]}})", "invalid length 4, expected fewer elements in array", kTree},
                      {R"({"width_profile":{"points":["x"]}})", "invalid type: string \"x\", expected struct WidthPoint"}});
}

TEST(ReaderSettings, ExportSettings) {
    constexpr const char* kDefault =
        R"({"size":{"by":"scale","value":1},"suffix":"","format":"png","print":{"bleed":0,"cropMarks":false,)"
        R"("bleedMarks":false,"cmyk":false},"contentsOnly":true,"includeBoundingBox":false,"svgOutlineText":true,)"
        R"("svgIdAttribute":false,"svgSimplifyStroke":true})";
    run<ExportSetting>({{"{}", kDefault},
                        {"[]", kDefault},
                        {R"({"scale":2})", kDefault},
                        {R"([{"by":"width","value":20},"-large"])",
                         R"({"size":{"value":20,"by":"width"},"suffix":"-large"})"},
                        {R"({"format":"webp","contentsOnly":false})", R"({"format":{"webp":null},"contentsOnly":false})"}},
                       {{R"({"format":"jpeg"})", "unknown variant `jpeg`, expected one of `png`, `jpg`, `svg`, `pdf`, `webp`"},
                        {R"({"format":"PNG"})", "unknown variant `PNG`, expected one of `png`, `jpg`, `svg`, `pdf`, `webp`"},
                        {R"({"contentsOnly":0})", "invalid type: integer `0`, expected a boolean"},
                        {R"({"suffix":null})", "invalid type: null, expected a string"},
                        {R"({"svgOutlineText":null})", "invalid type: null, expected a boolean"},
                        {R"({"size":2})", "invalid type: integer `2`, expected internally tagged enum ExportSize"},
                        {R"({"size":{"value":2}})", "missing field `by`"},
                        {R"({"size":{"by":"scale"}})", "missing field `value`"},
                        {R"({"size":["width"]})", "invalid length 0, expected struct variant ExportSize::Width with 1 element"},
                        {R"({"print":null})", "invalid type: null, expected struct PrintSettings"},
                        {R"({"suffix":"a","suffix":"b"})", "duplicate field `suffix`", kNoTree},
                        {R"([{"by":"scale","value":1},"",  "png",{},true,false,true,false,true,1])", "trailing characters", kText}});
}

TEST(ReaderSettings, CommentsAndReplies) {
    run<Message>({{R"({"author":"a","text":"t"})", R"({"author":"a","text":"t","created":0,"edited":0,"reactions":[]})"},
                  {R"(["a","t"])", R"({"author":"a","text":"t"})"}},
                 {{R"(["a"])", "invalid length 1, expected struct Message with 5 elements"},
                  {R"([])", "invalid length 0, expected struct Message with 5 elements"},
                  {R"({"author":"a"})", "missing field `text`"},
                  {R"({})", "missing field `author`"},
                  {R"({"author":"a","text":"t","edited":null})", "invalid type: null, expected u64"},
                  {R"({"author":"a","text":"t","created":-1})", "invalid value: integer `-1`, expected u64"},
                  {R"({"author":"a","text":"t","reactions":null})", "invalid type: null, expected a sequence"},
                  {R"({"author":"a","text":"t","reactions":[{"emoji":"x"}]})", "missing field `users`"},
                  {R"({"author":"a","text":"t","reactions":[["x"]]})", "invalid length 1, expected struct Reaction with 2 elements"},
                  {R"({"author":"a","text":"t","reactions":[{"emoji":"x","users":[1]}]})", "invalid type: integer `1`, expected a string"}});
    run<Comment>({{R"({"text":"t","color":1,"id":1,"page":2,"x":0,"y":0,"author":"a"})",
                   R"({"id":1,"page":2,"x":0,"y":0,"author":"a","text":"t"})"}},
                 {{R"({"page":2,"x":0,"y":0})", "missing field `id`"},
                  {R"({"id":1,"page":2,"x":0,"y":0,"author":"a","author":"b","text":"t"})", "duplicate field `author`", kNoTree},
                  {R"([1,2,0,0])", "invalid type: sequence, expected struct Comment"},
                  {R"({"id":1,"page":2,"x":0,"y":0,"author":"a","text":"t","reactions":[{"emoji":"x","users":[1]}]})",
                   "invalid type: integer `1`, expected a string"}});
}

TEST(ReaderSettings, LayoutRecords) {
    run<AutoLayout>({{"{}", "[]"},
                     {R"(["vertical",true])", R"({"mode":"vertical","wrap":true})"},
                     {R"({"padding":[8,16,8,16]})", R"({"padding":[8.0,16.0,8.0,16.0]})"}},
                    {{R"({"padding":8})", "invalid type: integer `8`, expected an array of length 4"},
                     {R"({"padding":[8,8,8]})", "invalid length 3, expected an array of length 4"},
                     {R"({"padding":[8,8,8,8,8]})", "trailing characters", kText},
                     {R"({"padding":[8,8,8,8,8]})", "invalid length 5, expected 4 elements in sequence", kContent},
                     {R"({"gap":1,"gap":2})", "duplicate field `gap`", kNoTree},
                     {R"({"wrap":null})", "invalid type: null, expected a boolean"},
                     {R"({"grid_columns":-1})", "invalid value: integer `-1`, expected u32"}});
    run<Constraints>({{"{}", R"({"horizontal":"left","vertical":"top"})"}, {R"({"horizontal":"scale"})", R"(["scale","top"])"}},
                     {{R"({"horizontal":"Left"})", "unknown variant `Left`, expected one of `left`, `right`, `leftRight`, `center`, `scale`"},
                      {"null", "invalid type: null, expected struct Constraints"}});
    run<GridTrack>({{"{}", R"({"sizing":"fill","value":1})"}, {R"(["fixed",120])", R"({"sizing":"fixed","value":120})"}}, {});
    run<ChildLayout>({{R"({"min_w":null})", "{}"}},
                     {{R"({"grid_column_span":-1})", "invalid value: integer `-1`, expected u32"},
                      {R"({"grid_align_h":"stretch"})", "unknown variant `stretch`, expected one of `min`, `center`, `max`"},
                      {"null", "invalid type: null, expected struct ChildLayout"}});
    run<Corners>({{R"({"radii":[4,4,0,0]})", R"([[4,4,0,0],0])"}}, {{"null", "invalid type: null, expected struct Corners"}});
    // A grid's enumerations: {} as a unit payload only when buffered.
    run<LayoutGrid>({{R"({"align":"min"})", R"({"kind":"grid","size":10,"count":5,"gutter":20,"offset":0,"align":"min",)"
                                            R"("color":{"r":1,"g":0,"b":0,"a":0.1},"visible":true})"},
                     {R"({"colour":1,"kind":"columns"})", R"({"kind":"columns"})"},
                     {R"({"align":{"center":{}}})", R"({"align":"center"})", kContent}},
                    {{R"({"align":{"center":{}}})", "invalid type: map, expected unit", kTextTree},
                     {R"({"align":2})", "invalid type: integer `2`, expected string or map", kContentTree},
                     {R"({"align":2})", "expected value", kText},
                     {R"({"kind":{"grid":null,"rows":null}})", "invalid value: map, expected map with a single key", kContentTree},
                     {R"({"count":2.0})", "invalid type: floating point `2.0`, expected u32"},
                     {R"({"count":4294967296})", "invalid value: integer `4294967296`, expected u32"},
                     {R"(["grid",10,5,20,0,"stretch",[1,0,0],true,1])", "invalid length 9, expected 8 elements in sequence", kContent}});
}

TEST(ReaderSettings, InteractionsAndEasings) {
    constexpr const char* kDefault =
        R"({"trigger":{"type":"onClick"},"actions":[],"transition":{"type":"instant"},"duration_ms":300,"easing":"easeOut","delay_ms":0})";
    run<Interaction>({{R"({"actions":[]})", kDefault},
                      {R"([{"type":"onClick"},[]])", kDefault},
                      {R"({"actions":[],"duration":500})", kDefault},
                      {R"({"actions":[],"durationMs":150,"delayMs":20})", R"({"actions":[],"duration_ms":150,"delay_ms":20})"},
                      {R"({"actions":[],"transition":{"type":"push"}})", R"({"actions":[],"transition":{"type":"push","direction":"left"}})"},
                      {R"({"actions":[],"transition":{"type":"push","direction":{"right":null}}})",
                       R"({"actions":[],"transition":["push","right"]})"},
                      {R"({"actions":[],"easing":{"customBezier":[0,1,0.5,1]}})",
                       R"({"actions":[],"easing":{"customBezier":{"x1":0,"y1":1,"x2":0.5,"y2":1,"X1":9}}})"},
                      {R"({"actions":[],"duration_ms":4294967295})", R"({"actions":[],"durationMs":4294967295})"}},
                     {{"{}", "missing field `actions`"},
                      {"[]", "invalid length 1, expected struct Interaction with 6 elements"},
                      {R"([{"type":"onHover"}])", "invalid length 1, expected struct Interaction with 6 elements"},
                      {R"({"actions":[],"duration_ms":1,"durationMs":2})", "duplicate field `duration_ms`", kNoTree},
                      {R"({"actions":[],"trigger":null})", "invalid type: null, expected internally tagged enum Trigger"},
                      {R"({"actions":[],"trigger":"onClick"})", "invalid type: string \"onClick\", expected internally tagged enum Trigger"},
                      {R"({"actions":[],"trigger":{"type":"afterDelay"}})", "missing field `ms`"},
                      {R"({"actions":[],"easing":"customSpring"})", "invalid type: unit variant, expected struct variant"},
                      {R"({"actions":[],"easing":{"customSpring":{"mass":1,"stiffness":2}}})", "missing field `damping`"},
                      {R"({"actions":[],"easing":{"customBezier":[0,1,0.5]}})",
                       "invalid length 3, expected struct variant Easing::CustomBezier with 4 elements"},
                      {R"({"actions":[],"easing":"springy"})",
                       "unknown variant `springy`, expected one of `linear`, `easeIn`, `easeOut`, `easeInOut`, `easeInBack`, "
                       "`easeOutBack`, `easeInOutBack`, `gentle`, `quick`, `bouncy`, `slow`, `customBezier`, `customSpring`"},
                      {R"({"actions":[],"transition":{"type":"push","direction":1}})", "invalid type: integer `1`, expected string or map"},
                      {R"({"actions":[],"transition":{"type":"push","direction":{"left":null,"top":null}}})",
                       "invalid value: map, expected map with a single key"},
                      {R"({"actions":[],"duration_ms":4294967296})", "invalid value: integer `4294967296`, expected u32"},
                      {R"({"actions":[],"duration_ms":300.0})", "invalid type: floating point `300.0`, expected u32"},
                      {R"({"actions":[{"type":1}]})", "invalid type: integer `1`, expected variant identifier", kTextTree}});
}

TEST(ReaderSettings, StyleRefsPresetsAndSnapshots) {
    run<StyleRefs>({{"{}", "[]"}, {R"(["S:1",null,"S:2"])", R"({"fill":"S:1","effect":"S:2"})"}},
                   {{R"({"fill":null,"fill":"S:1"})", "duplicate field `fill`", kNoTree},
                    {R"([null,null,null,null,null,null])", "trailing characters", kText},
                    {R"({"fill":1})", "invalid type: integer `1`, expected a string"},
                    {"true", "invalid type: boolean `true`, expected struct StyleRefs"}});
    run<ImagePreset>({{R"(["p",[1]])", R"({"name":"p","filters":{"exposure":1}})"}},
                     {{R"({"name":"p"})", "missing field `filters`"},
                      {R"({})", "missing field `name`"},
                      {R"(["p"])", "invalid length 1, expected struct ImagePreset with 2 elements"},
                      {R"(["p",{},1])", "trailing characters", kText},
                      {R"({"name":"p","filters":{"tint":"x"}})", "invalid type: string \"x\", expected f32"}});
    run<DevSnapshot>({{R"({"nodes":[]})", "[[]]"}},
                     {{"{}", "missing field `nodes`"},
                      {"[]", "invalid length 0, expected struct DevSnapshot with 1 element"},
                      {R"({"nodes":{}})", "invalid type: map, expected a sequence"}});
}

TEST(ReaderSettings, KindsAndOriginalsFromValueTrees) {
    // Kinds standing alone (a value tree, or buffered inside an outline record) name their variant only.
    run<NodeKind>({{R"({"type":"star","count":5,"inner_ratio":0.5})", R"(["star",5,0.5])", kContentTree},
                   {R"(["frame"])", R"({"type":"frame","count":3})", kContentTree}},
                  {{R"(["polygon"])", "invalid length 0, expected struct variant NodeKind::Polygon with 1 element", kContentTree},
                   {R"(["star",5])", "invalid length 1, expected struct variant NodeKind::Star with 2 elements", kContentTree},
                   {R"(["frame",1])", "invalid length 1, expected 0 elements in sequence", kContentTree},
                   {R"(["polygon",3,4])", "invalid length 2, expected 1 element in sequence", kContentTree},
                   {R"({"type":1})", "invalid type: integer `1`, expected variant identifier", kContentTree},
                   {"[]", "missing field `type`", kContentTree},
                   {R"("frame")", "invalid type: string \"frame\", expected internally tagged enum NodeKind", kContentTree},
                   {R"({"type":"Frame"})",
                    "unknown variant `Frame`, expected one of `page`, `frame`, `group`, `section`, `rectangle`, `ellipse`, "
                    "`polygon`, `star`, `line`, `vector`, `text`, `booleanOp`, `component`, `componentSet`, `instance`, `slice`",
                    kContentTree}});
    constexpr const char* kOriginal = R"({"kind":["rectangle"],"fills":[],"strokes":[{"type":"solid","color":[0,0,0]}],"stroke":{}})";
    auto original = json_de_original_e(*codec_parse_json(kOriginal));
    ASSERT_TRUE(original) << original.error();
    auto as_array = json_de_original_e(*codec_parse_json(R"([{"type":"rectangle"},[],[{"type":"solid","color":[0,0,0]}],[]])"));
    ASSERT_TRUE(as_array) << as_array.error();
    EXPECT_EQ(*as_array, *original);
    for (const auto& [text, message] : std::to_array<std::pair<const char*, const char*>>({
             {R"([["frame"],[],[]])", "invalid length 3, expected struct Original with 4 elements"},
             {R"([["frame"],[],[],{},1])", "invalid length 5, expected fewer elements in array"},
             {R"("abc")", "invalid type: string \"abc\", expected struct Original"},
             {R"({"kind":["frame"],"fills":[],"strokes":[]})", "missing field `stroke`"},
             {R"({"strokes":[],"stroke":{}})", "missing field `kind`"},
             {R"({"kind":["frame"],"fills":{},"strokes":[],"stroke":{}})", "invalid type: map, expected a sequence"},
             {R"({"kind":["frame"],"fills":["x"],"strokes":[],"stroke":{}})", "invalid type: string \"x\", expected struct Paint"},
             {R"({"kind":["frame"],"fills":[],"strokes":[],"stroke":{"join":{"round":{}}}})", "invalid type: map, expected unit"},
             {R"({"kind":["frame"],"fills":[{"type":"solid","color":[0,0,0],"blend":{"multiply":{}}}],"strokes":[],"stroke":{}})",
              "invalid type: map, expected unit"},
         })) {
        SCOPED_TRACE(text);
        auto v = json_de_original_e(*codec_parse_json(text));
        ASSERT_FALSE(v);
        EXPECT_EQ(v.error(), message);
    }
}

TEST(ReaderSettings, TextStylesAndBodies) {
    // Text styles and bodies are read from buffered content (inside a layer's kind or a style's).
    run<TextStyle>({{"{}", "[]", kContent},
                    {R"(["Roboto","Bold"])", R"({"font_family":"Roboto","font_style":"Bold"})", kContent},
                    {R"({"font_size":16})", R"({"font_size":16.0,"weight":[1,2]})", kContent},
                    {R"({"link":null,"style_id":null,"fills":null,"decoration_look":null})", "{}", kContent},
                    {R"({"variations":{"wght":700,"wght":500}})", R"({"variations":{"wght":500}})", kContent},
                    {R"({"line_height":{"unit":"auto","value":null}})", R"({"line_height":{"unit":"auto"}})", kContent},
                    {R"({"line_height":{"value":24,"unit":"pixels"}})", R"({"line_height":["pixels",24]})", kContent},
                    {R"({"line_height":[1,24]})", R"({"line_height":["pixels",24]})", kContent},
                    {R"({"line_height":{"unit":{"pixels":null},"value":24,"note":1}})", R"({"line_height":["pixels",24]})", kContent},
                    {R"({"decoration":{"underline":{}}})", R"({"decoration":"underline"})", kContent},
                    {R"({"case":"smallCaps"})", R"({"case":{"smallCaps":null}})", kContent}},
                   {{R"([0,0,0,0,0,0,0,0,0,0,0,0,0])", "invalid type: integer `0`, expected a string", kContent},
                    {R"(["a","b",1,{"unit":"auto"},{"unit":"percent","value":0},"none",null,"original",null,null,{},null,1])",
                     "invalid length 13, expected 12 elements in sequence", kContent},
                    {R"({"font_size":"16"})", "invalid type: string \"16\", expected f64", kContent},
                    {R"({"font_family":null})", "invalid type: null, expected a string", kContent},
                    {R"({"variations":null})", "invalid type: null, expected a map", kContent},
                    {R"({"case":"upper","case":"upper"})", "duplicate field `case`", kContent},
                    {R"({"line_height":{"unit":"auto","value":0}})", "invalid type: integer `0`, expected unit variant LineHeight::Auto", kContent},
                    {R"({"line_height":{"unit":"pixels"}})", "missing field `value`", kContent},
                    {R"({"line_height":{"value":24}})", "missing field `unit`", kContent},
                    {R"({"line_height":{"unit":"pixels","value":24,"unit":"pixels"}})", "duplicate field `unit`", kContent},
                    {R"({"line_height":24})", "invalid type: integer `24`, expected adjacently tagged enum LineHeight", kContent},
                    {R"({"line_height":[3,24]})", "invalid value: integer `3`, expected variant index 0 <= i < 3", kContent},
                    {R"({"line_height":["auto"]})", "invalid length 1, expected adjacently tagged enum LineHeight", kContent},
                    {R"({"line_height":["auto",null,1]})", "invalid length 3, expected 2 elements in sequence", kContent},
                    {R"({"line_height":[{"pixels":null},24]})", "invalid type: map, expected variant identifier", kContent},
                    {R"({"line_height":{"unit":1,"value":24}})", "invalid type: integer `1`, expected string or map", kContent},
                    {R"({"letter_spacing":{"unit":"em","value":1}})", "unknown variant `em`, expected `pixels` or `percent`", kContent},
                    {R"({"letter_spacing":{"unit":"percent"}})", "missing field `value`", kContent},
                    {R"({"decoration":"Underline"})", "unknown variant `Underline`, expected one of `none`, `underline`, `strikethrough`", kContent},
                    {R"({"decoration":{"underline":1}})", "invalid type: integer `1`, expected unit", kContent},
                    {R"({"decoration":{}})", "invalid value: map, expected map with a single key", kContent},
                    {R"({"case":"small_caps"})",
                     "unknown variant `small_caps`, expected one of `original`, `upper`, `lower`, `title`, `smallCaps`", kContent}});
    run<TextData>({{R"({"align_h":"justified","align_x":1,"Style":2})", R"({"align_h":{"justified":null}})", kContent},
                   {R"(["hi"])", R"({"characters":"hi"})", kContent},
                   {R"({"align_v":{"middle":{}}})", R"({"align_v":"middle"})", kContent},
                   {R"({"features":{"liga":false,"liga":true}})", R"({"features":{"liga":true}})", kContent},
                   {R"({"path":null})", "{}", kContent},
                   {R"({"path":{}})", R"({"path":{"d":"","start":0,"flip":false}})", kContent},
                   {R"({"paragraphs":[{},[]]})", R"({"paragraphs":[{"list":"none","indent":0},["none",0]]})", kContent},
                   {R"({"runs":[{"start":5,"end":1,"style":{}}]})", R"({"runs":[[5,1,[]]]})", kContent}},
                  {{R"(["hi",null])", "invalid type: null, expected struct TextStyle", kContent},
                   {R"({"max_lines":3.0})", "invalid type: floating point `3.0`, expected u32", kContent},
                   {R"({"features":{"liga":1}})", "invalid type: integer `1`, expected a boolean", kContent},
                   {R"({"runs":[{"start":0,"end":1}]})", "missing field `style`", kContent},
                   {R"({"runs":[{}]})", "missing field `start`", kContent},
                   {R"({"runs":[[0,1]]})", "invalid length 2, expected struct StyleRun with 3 elements", kContent},
                   {R"({"runs":[{"start":-1,"end":1,"style":{}}]})", "invalid value: integer `-1`, expected usize", kContent},
                   {R"({"paragraphs":[{"indent":256}]})", "invalid value: integer `256`, expected u8", kContent},
                   {R"({"paragraphs":[["none",0,1]]})", "invalid length 3, expected 2 elements in sequence", kContent},
                   {R"({"auto_resize":"auto"})", "unknown variant `auto`, expected one of `widthAndHeight`, `height`, `none`, `truncate`", kContent},
                   {R"({"align_h":"justify"})", "unknown variant `justify`, expected one of `left`, `center`, `right`, `justified`", kContent},
                   {R"({"align_v":{"middle":true}})", "invalid type: boolean `true`, expected unit", kContent},
                   {R"({"align_v":{"top":null,"bottom":null}})", "invalid value: map, expected map with a single key", kContent},
                   {R"({"leading_trim":"cap_height"})", "unknown variant `cap_height`, expected `none` or `capHeight`", kContent},
                   {R"({"list":1})", "invalid type: integer `1`, expected string or map", kContent},
                   {R"({"list":null})", "invalid type: null, expected string or map", kContent},
                   {"1", "invalid type: integer `1`, expected struct TextData", kContent},
                   {R"(["",{},[],"widthAndHeight","left","top",0,0,"none",[],0,false,false,"none",0,{},null,1])",
                    "invalid length 18, expected 17 elements in sequence", kContent}});
}

TEST(ReaderSettings, VectorNetworksBySetting) {
    run<VectorNetwork>({{R"({"vertices":[],"segments":[]})", R"([[],[]])", kContentTree},
                        {R"({"vertices":[{"x":1,"y":2,"selected":true}],"segments":[{"a":0,"b":5}],"version":2})",
                         R"([[[1,2,0]],[[0,5,[0,0],[0,0]]],[]])", kContentTree},
                        {R"({"vertices":[{"x":1,"y":2,"cap":null}],"segments":[]})", R"([[[1,2]],[]])", kContentTree},
                        {R"({"vertices":[],"segments":[],"regions":[{"loops":[[0,1,2]]}]})",
                         R"({"vertices":[],"segments":[],"regions":[[[[0,1,2]],"nonZero"]]})", kContentTree},
                        {R"({"vertices":[],"segments":[],"regions":[{"loops":[],"winding":{"evenOdd":{}}}]})",
                         R"({"vertices":[],"segments":[],"regions":[{"loops":[],"winding":"evenOdd"}]})", kContent},
                        {R"({"vertices":[{"x":0,"y":0,"mirror":{"angle":{}}}],"segments":[]})",
                         R"({"vertices":[{"x":0,"y":0,"mirror":"angle"}],"segments":[]})", kContent}},
                       {{"{}", "missing field `vertices`", kContentTree},
                        {R"({"vertices":[]})", "missing field `segments`", kContentTree},
                        {R"([[]])", "invalid length 1, expected struct VectorNetwork with 3 elements", kContentTree},
                        {R"([[],[],[],[]])", "invalid length 4, expected 3 elements in sequence", kContent},
                        {R"([[],[],[],[]])", "invalid length 4, expected fewer elements in array", kTree},
                        {"1", "invalid type: integer `1`, expected struct VectorNetwork", kContentTree},
                        {R"({"vertices":[{"x":1}],"segments":[]})", "missing field `y`", kContentTree},
                        {R"({"vertices":[[1]],"segments":[]})", "invalid length 1, expected struct Vertex with 6 elements", kContentTree},
                        {R"({"vertices":[[1,2,0,null,null,null,1]],"segments":[]})", "invalid length 7, expected 6 elements in sequence", kContent},
                        {R"({"vertices":[[1,2,0,null,null,null,1]],"segments":[]})", "invalid length 7, expected fewer elements in array", kTree},
                        {R"({"vertices":[{"x":1,"x":2,"y":0}],"segments":[]})", "duplicate field `x`", kContent},
                        {R"({"vertices":[{"x":0,"y":0,"mirror":"Angle"}],"segments":[]})",
                         "unknown variant `Angle`, expected one of `none`, `angle`, `angleAndLength`", kContentTree},
                        {R"({"vertices":[{"x":0,"y":0,"join":"Miter"}],"segments":[]})",
                         "unknown variant `Miter`, expected one of `miter`, `bevel`, `round`", kContentTree},
                        {R"({"vertices":[{"x":0,"y":0,"join":0}],"segments":[]})", "invalid type: integer `0`, expected string or map", kContentTree},
                        {R"({"vertices":[{"x":0,"y":0,"mirror":{"angle":{}}}],"segments":[]})", "invalid type: map, expected unit", kTree},
                        {R"({"vertices":[],"segments":[{"a":-1,"b":0}]})", "invalid value: integer `-1`, expected usize", kContentTree},
                        {R"({"vertices":[],"segments":[{"a":2.0,"b":0}]})", "invalid type: floating point `2.0`, expected usize", kContentTree},
                        {R"({"vertices":[],"segments":[{"b":0}]})", "missing field `a`", kContentTree},
                        {R"({"vertices":[],"segments":[[0]]})", "invalid length 1, expected struct Segment with 4 elements", kContentTree},
                        {R"({"vertices":[],"segments":[{"a":0,"b":0,"ta":[1]}]})", "invalid length 1, expected a tuple of size 2", kContentTree},
                        {R"({"vertices":[],"segments":[{"a":0,"b":0,"ta":1}]})", "invalid type: integer `1`, expected a tuple of size 2", kContentTree},
                        {R"({"vertices":[],"segments":[{"a":0,"b":0,"ta":[1,2,3]}]})", "invalid length 3, expected 2 elements in sequence", kContent},
                        {R"({"vertices":[],"segments":[{"a":0,"b":0,"ta":[1,2,3]}]})", "invalid length 3, expected fewer elements in array", kTree},
                        {R"({"vertices":[],"segments":[],"regions":[{"loops":[1]}]})", "invalid type: integer `1`, expected a sequence", kContentTree},
                        {R"({"vertices":[],"segments":[],"regions":[{}]})", "missing field `loops`", kContentTree},
                        {R"({"vertices":[],"segments":[],"regions":[[]]})", "invalid length 0, expected struct Region with 2 elements", kContentTree},
                        {R"({"vertices":[],"segments":[],"regions":[{"loops":[],"winding":null}]})", "invalid type: null, expected string or map", kContentTree},
                        {R"({"vertices":[],"segments":[],"regions":[{"loops":[],"winding":"evenodd"}]})",
                         "unknown variant `evenodd`, expected `nonZero` or `evenOdd`", kContentTree},
                        {R"({"vertices":[],"segments":[],"regions":[{"loops":[],"winding":{"evenOdd":{}}}]})",
                         "invalid type: map, expected unit", kTree}});
}

TEST(ReaderSettings, PaintsEffectsAndTheirNames) {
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
    run<Flow>({{R"({"name":"f","start":3})", R"(["f",3,""])", kContent}},
              {{R"({"start":3})", "missing field `name`", kContent},
               {R"(["f"])", "invalid length 1, expected struct Flow with 3 elements", kContent},
               {R"({"name":"f","start":-1})", "invalid value: integer `-1`, expected u64", kContent},
               {R"({"name":"f","start":1.5})", "invalid type: floating point `1.5`, expected u64", kContent}});
    run<ConditionalBlock>({{"{}", R"({"condition":null,"actions":[]})", kContent}, {"[]", R"({"condition":null})", kContent}},
                          {{R"({"actions":null})", "invalid type: null, expected a sequence", kContent}});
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
    auto read = [](std::string_view text) {
        JsonReader r(text);
        auto v = json_de_preview_nodes_f(r);
        if (v) {
            if (auto e = r.finish(); !e) return CodecResult<Nodes>(std::unexpected(e.error()));
        }
        return v;
    };
    auto ok = read(R"({"1":{"type":"page","background":[1,1,1]},"2":{"background":null},"3":{},"x":["bg"],"4":[],)"
                   R"("1":{"background":{"r":0,"g":0,"b":0}}})");
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(ok->size(), 5u);
    EXPECT_EQ(ok->at("1").background, Json::parse(R"({"r":0,"g":0,"b":0})"));
    EXPECT_FALSE(ok->at("2").background);
    EXPECT_FALSE(ok->at("3").background);
    EXPECT_EQ(ok->at("x").background, Json("bg"));
    EXPECT_FALSE(ok->at("4").background);
    for (const auto& [text, error] : std::to_array<std::pair<const char*, const char*>>({
             {R"([])", "invalid type: sequence, expected a map at line 1 column 1"},
             {R"({"1":3})", "invalid type: integer `3`, expected struct Node at line 1 column 6"},
             {R"({"1":{"background":1,"background":2}})", "duplicate field `background` at line 1 column 33"},
             {R"({"1":[1,2]})", "trailing characters at line 1 column 9"},
         })) {
        SCOPED_TRACE(text);
        auto v = read(text);
        ASSERT_FALSE(v);
        EXPECT_EQ(v.error(), error);
    }
}

}  // namespace
}  // namespace zelto
