// The record readers in the settings the document names: interactions and easings, style
// references, presets and snapshots, and node kinds and originals from value trees.
#include "reader_settings.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// Checks interactions with their easings, style references, image presets, snapshots, node kinds
// and originals against readable and refused JSON. Most records go through `run`, which takes each
// row through the sources in its mask; originals are read directly from a parsed value tree and
// compared by hand. An object and an array by position are two spellings of one record, so many
// rows pair one with the other. Messages are matched word for word, including the counts in length
// errors.
TEST(ReaderSettings, InteractionsAndEasings) {
    // Writes out each default, so a change to any of them (300 ms, ease out, instant, no delay)
    // fails the first rows below.
    constexpr const char* kDefault =
        R"({"trigger":{"type":"onClick"},"actions":[],"transition":{"type":"instant"},"duration_ms":300,"easing":"easeOut","delay_ms":0})";
    // Only `actions` is required. In an array the trigger comes first and has a default, so `[]`
    // passes position 0 and fails at `actions` with length 1, just as an array holding only a
    // trigger does. `duration` is an unknown key and leaves 300 in place, while `durationMs` is a
    // second name for `duration_ms`. 4294967295 is the largest u32 and is read; one more is
    // refused, and so is 300.0, because a float is not taken as an integer. The action with a
    // numeric type leaves out buffered content, where a number can stand for a variant.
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
    // Nulls in the array hold a place: "S:2" in third position lands in `effect`. There are five
    // places, so a sixth element is trailing text. A null still counts as given, which makes
    // `fill` twice a duplicate even when the first is null.
    run<StyleRefs>({{"{}", "[]"}, {R"(["S:1",null,"S:2"])", R"({"fill":"S:1","effect":"S:2"})"}},
                   {{R"({"fill":null,"fill":"S:1"})", "duplicate field `fill`", kNoTree},
                    {R"([null,null,null,null,null,null])", "trailing characters", kText},
                    {R"({"fill":1})", "invalid type: integer `1`, expected a string"},
                    {"true", "invalid type: boolean `true`, expected struct StyleRefs"}});
    // Both fields are required, and `{}` names `name`, the first one missing. The filters can be
    // an array too, with `exposure` in first place.
    run<ImagePreset>({{R"(["p",[1]])", R"({"name":"p","filters":{"exposure":1}})"}},
                     {{R"({"name":"p"})", "missing field `filters`"},
                      {R"({})", "missing field `name`"},
                      {R"(["p"])", "invalid length 1, expected struct ImagePreset with 2 elements"},
                      {R"(["p",{},1])", "trailing characters", kText},
                      {R"({"name":"p","filters":{"tint":"x"}})", "invalid type: string \"x\", expected f32"}});
    // The record has one field, so its array form wraps the list: `[[]]` is a snapshot without
    // nodes, while `[]` is a record lacking its only field.
    run<DevSnapshot>({{R"({"nodes":[]})", "[[]]"}},
                     {{"{}", "missing field `nodes`"},
                      {"[]", "invalid length 0, expected struct DevSnapshot with 1 element"},
                      {R"({"nodes":{}})", "invalid type: map, expected a sequence"}});
}

// The kind rows leave text out, so `same` reads their references from buffered content. Lengths
// count the elements after the name: `["star",5]` has length 1 where 2 are expected. A numeric
// type is refused even in buffered content, unlike for paints and actions, and an empty array is
// reported as a missing `type` rather than a length. Keys a kind does not use, like `count` on a
// frame, are dropped.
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
    // The same record by position: kind, fills, strokes, stroke. The kind and the stroke also swap
    // their object and array forms, so equality covers the nested readers as well.
    auto as_array = json_de_original_e(*codec_parse_json(R"([{"type":"rectangle"},[],[{"type":"solid","color":[0,0,0]}],[]])"));
    ASSERT_TRUE(as_array) << as_array.error();
    EXPECT_EQ(*as_array, *original);
    // With `kind` and `fills` both absent, the error names `kind`, the earlier field. The two `{}`
    // payloads, in `join` and `blend`, are refused because a value tree wants null there; only
    // buffered content takes an empty map. An array that is too long gets the tree's own wording,
    // "fewer elements in array".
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
        // Each row must be valid JSON, since the parsed result is dereferenced at once and only
        // the record reader is meant to fail.
        auto v = json_de_original_e(*codec_parse_json(text));
        ASSERT_FALSE(v);
        EXPECT_EQ(v.error().text, message);
    }
}

}  // namespace
}  // namespace zelto
