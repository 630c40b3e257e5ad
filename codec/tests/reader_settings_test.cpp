// The record readers in the settings the document names: variables, strokes, export settings,
// comments and layout records.
#include "reader_settings.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// Checks variables, strokes, export settings, comments and layout records, mostly by pairing a
// short input with the full record it must equal. Each table goes to `run`, which reads accepted
// rows against their reference and matches refused rows by message. Many inputs are refused in
// every source but worded differently: an array that is too long is "trailing characters" in text,
// an element count in buffered content and "fewer elements in array" in a value tree. Such inputs
// appear once per wording, with a mask for the sources it holds for, so a change to one reader
// should touch only its own rows.
TEST(ReaderSettings, VariableStore) {
    // Spells out all eleven fields of a variable; the short rows below must fill the last six with
    // exactly these defaults.
    constexpr const char* kVar =
        R"({"id":"v","name":"n","collection":"c","resolvedType":"number","values":{},"description":"","scopes":null,)"
        R"("hiddenFromPublishing":false,"extends":null,"overrides":[],"codeSyntax":{}})";
    // An empty object and an empty array both give an empty store, as either list may be left out.
    // For three lists the text reader stops at the third, while buffered content knows the whole
    // length and reports 3 against 2. A collection has no such leniency: its `modes` must be
    // present.
    run<Variables>({{"{}", R"({"collections":[],"variables":[]})"},
                    {"[]", R"({"collections":[],"variables":[]})"},
                    {R"({"variables":[]})", R"({"collections":[],"variables":[]})"}},
                   {{R"([[],[],[]])", "trailing characters", kText},
                    {R"([[],[],[]])", "invalid length 3, expected 2 elements in sequence", kContent},
                    {R"({"collections":[{"id":"c","name":"C"}]})", "missing field `modes`"},
                    {R"({"collections":[],"collections":[]})", "duplicate field `collections`", kNoTree}});
    // The first five fields are required, so an array of five is read and one of four fails. Null
    // is accepted for `scopes` and `extends`, where it equals leaving them out, but refused for
    // `description`, `values` and `hiddenFromPublishing`. Repeated overrides collapse: ["m","m"]
    // gives the same variable as ["m"]. Entries in `values` must carry their own type, so a bare 4
    // is refused.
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
    // The type and value may come in either order, with unknown keys between them skipped. A map
    // such as {"number":null} can name the type in the object form, but not as the first element
    // of an array. In buffered content an index counts from 0 in the order color, number, string,
    // boolean, alias, so 1 is number and 5 is the first refused. When both keys are missing,
    // `type` is the one reported. The integer 4 is read as 4.0, but no number is turned into a
    // string.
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

// Strokes show the widest gap between sources: for an enumeration given as null or {}, text says
// only "expected value", while buffered content and trees say what they found. Rows that look
// repeated differ in mask and message, so both parts must change together.
TEST(ReaderSettings, StrokeRecordsBySetting) {
    // An enumeration can be a name or a map with a single key, and null as the payload works in
    // every source; {} works only when buffered. The stroke has ten places in array form, and the
    // row with eleven is listed three times, once for each source's wording. Nested arrays have
    // limits of their own: five sides or four numbers in a width point are too many. Names are
    // case-sensitive, so "Round" is unknown.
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
    // Lists the defaults of a setting, including the nested print record; three of the rows below
    // must give exactly this value.
    constexpr const char* kDefault =
        R"({"size":{"by":"scale","value":1},"suffix":"","format":"png","print":{"bleed":0,"cropMarks":false,)"
        R"("bleedMarks":false,"cmyk":false},"contentsOnly":true,"includeBoundingBox":false,"svgOutlineText":true,)"
        R"("svgIdAttribute":false,"svgSimplifyStroke":true})";
    // `scale` at the top level is not a field, so {"scale":2} is skipped and the size stays at
    // scale 1; the factor belongs inside `size`. That record needs both `by` and `value`, in any
    // order, and in its array form the length leaves out the name, so `["width"]` has length 0.
    // Formats match exact names only: neither "jpeg" nor "PNG" is taken. There are nine places in
    // array form, so the last row reads through all of them and fails at the tenth value.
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
    // Author and text are required, while the times default to 0 and the reactions to an empty
    // list. Null does not stand for a default: `edited` and `reactions` refuse it. Length errors
    // carry the number of elements found, 0 for `[]` and 1 for `["a"]`, always against all five
    // fields rather than the two required ones. A fault inside a reaction surfaces with the
    // message of the inner record, such as `["x"]` falling short of its 2 elements.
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
    // Unlike a message, a comment is read only from an object, so an array is refused by its type
    // before any length is considered. Keys may come in any order and unknown ones such as `color`
    // are dropped. The first refused row also lacks an author and a text, but `id` is the field
    // named.
    run<Comment>({{R"({"text":"t","color":1,"id":1,"page":2,"x":0,"y":0,"author":"a"})",
                   R"({"id":1,"page":2,"x":0,"y":0,"author":"a","text":"t"})"}},
                 {{R"({"page":2,"x":0,"y":0})", "missing field `id`"},
                  {R"({"id":1,"page":2,"x":0,"y":0,"author":"a","author":"b","text":"t"})", "duplicate field `author`", kNoTree},
                  {R"([1,2,0,0])", "invalid type: sequence, expected struct Comment"},
                  {R"({"id":1,"page":2,"x":0,"y":0,"author":"a","text":"t","reactions":[{"emoji":"x","users":[1]}]})",
                   "invalid type: integer `1`, expected a string"}});
}

// The grid rows at the end compare {"align":"min"} with a full record to pin the other defaults,
// such as size 10, count 5 and a colour with alpha 0.1. `colour` is not a field name and is
// dropped. `count` must be an integer within u32: 2.0 is refused although it is whole, and
// 4294967296 is one past the largest value. A grid has eight places in array form, so nine
// elements are too many.
TEST(ReaderSettings, LayoutRecords) {
    // Every field has a default, so an empty object equals an empty array, and a short array such
    // as ["vertical",true] sets only the mode and the wrap. Padding takes exactly four numbers: a
    // single 8 is not spread over the sides, three are too few, and five fail with a different
    // message in text and in buffered content.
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
    // A missing direction falls back on its own, to left or top, so setting only `horizontal`
    // keeps the top. Null for the whole record is an error, not a request for the defaults.
    run<Constraints>({{"{}", R"({"horizontal":"left","vertical":"top"})"}, {R"({"horizontal":"scale"})", R"(["scale","top"])"}},
                     {{R"({"horizontal":"Left"})", "unknown variant `Left`, expected one of `left`, `right`, `leftRight`, `center`, `scale`"},
                      {"null", "invalid type: null, expected struct Constraints"}});
    // An empty track fills with a value of 1. The second list is empty because no refusals are
    // checked for this record.
    run<GridTrack>({{"{}", R"({"sizing":"fill","value":1})"}, {R"(["fixed",120])", R"({"sizing":"fixed","value":120})"}}, {});
    // A null minimum width is the same as none, in contrast to a null record, which is refused.
    // The alignment has three names of its own, so "stretch", a valid `align` for a layout grid,
    // is unknown here.
    run<ChildLayout>({{R"({"min_w":null})", "{}"}},
                     {{R"({"grid_column_span":-1})", "invalid value: integer `-1`, expected u32"},
                      {R"({"grid_align_h":"stretch"})", "unknown variant `stretch`, expected one of `min`, `center`, `max`"},
                      {"null", "invalid type: null, expected struct ChildLayout"}});
    // The array form nests: its first element holds the four radii together and the second is a
    // separate number, which is 0 when the object leaves it out.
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

}  // namespace
}  // namespace zelto
