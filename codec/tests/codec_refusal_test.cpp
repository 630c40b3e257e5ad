// What the readers refuse, with the exact messages, and what they accept in their looser forms.
#include <functional>
#include <gtest/gtest.h>

#include "normalized_json.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/text_codec.hpp"

namespace zelto {
namespace {

using test::J;

// Wraps a reader of any result type as a function from Json to text, so that all of them fit one
// table column. An accepted input gives "ok", which matches no wanted message and so fails its
// row. The text is returned by value because the result it comes from is local to the call.
template <class F>
std::function<std::string(const Json&)> err_of(F f) {
    return [f](const Json& v) -> std::string {
        auto r = f(v);
        return r ? std::string("ok") : r.error().text;
    };
}

// One row of the table: input is JSON text, and want is the complete message, compared exactly.
// The readers work on a parsed tree, so no line or column appears in it.
struct RefusalCase {
    const char* what;
    std::function<std::string(const Json&)> read;
    const char* input;
    const char* want;
};

TEST(CodecRefusal, MessagesTable) {
    // Only an array made of numbers gets the message about 3 or 4 components, as [1, 0] and [] do.
    // With a text inside, [1, "x", 0] falls through to the general message, as do objects without
    // usable r, g and b keys, null and plain numbers. A text that is no colour is quoted
    // untrimmed, hence the two spaces after the colon in its row.
    auto color = err_of(json_de_color_e);
    // The type may be a name or an index from 0 to 3, so 4 is out of range, and 1.0 is no
    // identifier at all. When from and width are both absent, from is reported. A bad visible is
    // reported ahead of an absent colour. For pairs and crops, too few elements name the expected
    // type ("an array of length 6"), while too many name the count that was wanted ("6 elements in
    // sequence").
    auto paint = err_of(json_de_paint_e);
    // A bad visible is reported even when type is absent too. For a repeated field the duplicate
    // is noticed before its value is looked at: clip_to_shape holds a text there, yet the message
    // is about the duplicate and not the type. Both spellings, camel case and snake case, count as
    // the same field.
    auto effect = err_of(json_de_effect_e);
    // An error in an element comes out with the element's own message; its index belongs to the
    // path, which this table doesn't compare.
    auto effects = err_of(json_de_vec_effect_e);
    // A plain enumeration is written as a string or as an object with a single key, so null,
    // numbers and arrays are refused alike. The key is checked before its payload: {"bogus": 1}
    // complains about the name, not about the 1.
    auto bool_op = err_of(json_de_enum_e<BoolOp>);
    // Names must match in case: "INSIDE" is refused although "inside" exists.
    auto stroke_align = err_of(json_de_enum_e<StrokeAlign>);
    // This enumeration has two names, and the message then reads "expected `auto` or
    // `spaceBetween`" instead of "expected one of".
    auto content_align = err_of(json_de_enum_e<ContentAlign>);
    // The payload under a variant's key must be a unit. Read directly, {} doesn't count as one,
    // whereas a gradient's kind inside a paint accepts {"radial": {}}, as the test of the looser
    // forms shows.
    auto join = err_of(json_de_enum_e<StrokeJoin>);
    // The same rule for a tile read on its own: {"verticalHex": {}} is refused, and
    // {"verticalHex": null} is accepted further down.
    auto tile_arg = err_of(json_de_pattern_tile_e);
    // The tag must be a name here, so the index 1 is refused. In the array form the tag comes
    // first and isn't counted: ["height"] has length 0 where 1 element is expected.
    auto export_size = err_of(json_de_export_size_e);
    // The count is an unsigned 32-bit number: 4294967296 is one more than the largest, 4294967295.
    // A value with a fraction part, even 5.0, fails as a wrong type and not as a wrong value.
    auto grid = err_of(json_de_layout_grid_e);
    // Padding takes exactly four numbers, and a single number isn't spread over the sides. Five
    // elements give "fewer elements in array", a different wording from the one a paint uses for a
    // crop that is too long.
    auto layout = err_of(json_de_auto_layout_e);
    // The unit and its value lie side by side, as two keys or as an array of two. The array form
    // needs both elements even for auto, so ["auto"] is refused with length 1. The object form
    // lets auto stand alone or with null, but not with 3. A numeric unit is refused in both forms,
    // with different wordings.
    auto line_height = err_of(json_de_line_height_e);
    // Null doesn't stand for "use the default" in line_height: it is refused. Fills must be an
    // array and variations a map, and an empty container of the wrong sort is no exception.
    auto text_style = err_of(json_de_text_style_e);
    // An outermost action takes its type by name only, so {"type": 0} is refused. Actions inside a
    // conditional block may use an index from 0 to 10, which is why 11 gets a range message there.
    // In the array form the lengths leave out the tag: ["setVariable", "count"] has length 1 of 3,
    // and ["back", 3] has length 1 of 0.
    auto action = err_of(json_de_action_e);
    auto action_c = err_of(json_de_action_c_e);
    // A delay has to fit 32 unsigned bits and can't be left out. Like an outermost action, a
    // trigger refuses an index as its type.
    auto trigger = err_of(json_de_trigger_e);
    // The direction is an enumeration, thus a string or an object with one key. The moveOut array
    // holds two values after its tag where one is allowed, hence length 2.
    auto transition = err_of(json_de_transition_e);
    // Variants with fields can't be written as a bare string, and those without fields refuse {}
    // as payload. The array form of a spring needs all three numbers, so [1, 100] is too short.
    auto easing = err_of(json_de_easing_e);
    // The empty array reports length 1, not 0: the trigger in first place may be left out, and the
    // first element that can't be is actions, after one position. An array with only a trigger
    // stops at the same point and gives the same message.
    auto interaction = err_of(json_de_interaction_e);
    auto interactions = err_of(json_de_interaction_list_e);
    // An expression is an object with exactly one key that names the variant. A bare string is
    // read as a variant without a body, so "op" and "value" are recognised as names and then
    // refused for lacking one.
    auto expr = err_of(json_de_expr_e);
    // This reader differs from the direct one in the value's tag: {"value": [1, 3]} is accepted
    // here, with 1 meaning number, and refused there. The index runs from 0 to 4, so 7 gets a
    // range message. The wording for an array that is too long differs as well.
    auto expr_c = err_of(json_de_expr_c_e);
    // The type decides how the value is read, without conversion between kinds: a boolean given as
    // 1 is refused.
    auto value = err_of(json_de_variable_value_e);
    // Reads a tag alone. 11 is an index just past the end and gets the range message, while -1 is
    // no index at all and fails as a wrong type.
    auto action_tag = err_of(json_de_action_tag_c_e);

    // A message here is part of the contract: changing any wording, even the order in which
    // variants are listed, has to be matched in this table. Several rows hold more than one error
    // on purpose, to pin which is reported first.
    const RefusalCase cases[] = {
        // colours
        {"colour pair", color, "[1, 0]", "colour arrays have 3 or 4 components"},
        {"colour empty", color, "[]", "colour arrays have 3 or 4 components"},
        {"colour rg", color, R"({"r": 1, "g": 0})", "data did not match any variant of untagged enum ColorRepr"},
        {"colour b text", color, R"({"r": 1, "g": 0, "b": "x"})", "data did not match any variant of untagged enum ColorRepr"},
        {"colour upper", color, R"({"R": 1, "G": 0, "B": 0})", "data did not match any variant of untagged enum ColorRepr"},
        {"colour null", color, "null", "data did not match any variant of untagged enum ColorRepr"},
        {"colour number", color, "7", "data did not match any variant of untagged enum ColorRepr"},
        {"colour mixed", color, R"([1, "x", 0])", "data did not match any variant of untagged enum ColorRepr"},
        {"colour text", color, R"(" not a colour ")", "not a colour:  not a colour "},
        // paints
        {"paint no type", paint, R"({"color": [1,0,0]})", "missing field `type`"},
        {"paint Solid", paint, R"({"type": "Solid"})",
         "unknown variant `Solid`, expected one of `solid`, `gradient`, `image`, `pattern`"},
        {"paint index 4", paint, R"({"type": 4})", "invalid value: integer `4`, expected variant index 0 <= i < 4"},
        {"paint tag float", paint, R"({"type": 1.0})", "invalid type: floating point `1.0`, expected variant identifier"},
        {"solid no colour", paint, R"({"type": "solid"})", "missing field `color`"},
        {"gradient from first", paint, R"({"type": 1, "kind": "linear", "stops": [], "to": [0, 0]})", "missing field `from`"},
        {"gradient Radial", paint, R"({"type": 1, "kind": "Radial"})",
         "unknown variant `Radial`, expected one of `linear`, `radial`, `angular`, `diamond`"},
        {"stop short", paint, R"({"type": "gradient", "kind": "linear", "stops": [[0]], "from": [0,0], "to": [0,0], "width": [0,0]})",
         "invalid length 1, expected struct ColorStop with 2 elements"},
        {"stop no colour", paint, R"({"type": "gradient", "kind": "linear", "stops": [{"position": 0.5}]})", "missing field `color`"},
        {"pair long", paint, R"({"type": "gradient", "kind": "linear", "stops": [], "from": [0,0,0]})",
         "invalid length 3, expected 2 elements in sequence"},
        {"pair short", paint, R"({"type": "gradient", "kind": "linear", "stops": [], "from": [0]})",
         "invalid length 1, expected a tuple of size 2"},
        {"image no image", paint, R"({"type": "image", "scale": 2})", "missing field `image`"},
        {"rotation float", paint, R"({"type": "image", "image": "a", "rotation": 1.0})",
         "invalid type: floating point `1.0`, expected i32"},
        {"crop five", paint, R"({"type": "image", "image": "a", "crop": [1,2,3,4,5]})",
         "invalid length 5, expected an array of length 6"},
        {"crop seven", paint, R"({"type": "image", "image": "a", "crop": [1,2,3,4,5,6,7]})",
         "invalid length 7, expected 6 elements in sequence"},
        {"filters eight", paint, R"({"type": "image", "image": "a", "filters": [1,2,3,4,5,6,7,8]})",
         "invalid length 8, expected 7 elements in sequence"},
        {"filters text", paint, R"({"type": "image", "image": "a", "filters": "x"})",
         "invalid type: string \"x\", expected struct ImageFilters"},
        {"source negative", paint, R"({"type": "pattern", "source": -1})", "invalid value: integer `-1`, expected u64"},
        {"source float", paint, R"({"type": "pattern", "source": 1.5})", "invalid type: floating point `1.5`, expected u64"},
        {"scale mode unit", paint, R"({"type": "image", "image": "a", "scale_mode": {"tile": true}})",
         "invalid type: boolean `true`, expected unit"},
        {"scale mode two keys", paint, R"({"type": "image", "image": "a", "scale_mode": {"fit": null, "fill": null}})",
         "invalid value: map, expected map with a single key"},
        {"scale mode number", paint, R"({"type": "image", "image": "a", "scale_mode": 1})",
         "invalid type: integer `1`, expected string or map"},
        {"paint opacity text", paint, R"({"type": "solid", "color": [0,0,0], "opacity": "x"})",
         "invalid type: string \"x\", expected f32"},
        {"paint visible int", paint, R"({"type": "solid", "visible": 1})", "invalid type: integer `1`, expected a boolean"},
        {"tile arg {}", tile_arg, R"({"verticalHex": {}})", "invalid type: map, expected unit"},
        // effects
        {"effect no type", effect, R"({"visible": false, "radius": 2})", "missing field `type`"},
        {"effect visible first", effect, R"({"visible": 1})", "invalid type: integer `1`, expected a boolean"},
        {"effect index 7", effect, R"({"type": 7})", "invalid value: integer `7`, expected variant index 0 <= i < 7"},
        {"effect null tag", effect, R"({"type": null})", "invalid type: null, expected variant identifier"},
        {"effect DropShadow", effect, R"({"type": "DropShadow"})",
         "unknown variant `DropShadow`, expected one of `dropShadow`, `innerShadow`, `layerBlur`, `backgroundBlur`, "
         "`noise`, `texture`, `glass`"},
        {"effect duplicate", effect, R"({"type": "texture", "clipToShape": true, "clip_to_shape": "x"})",
         "duplicate field `clip_to_shape`"},
        {"effect radius text", effect, R"({"type": "layerBlur", "radius": "4"})", "invalid type: string \"4\", expected f64"},
        {"offset one", effect, R"({"type": "dropShadow", "offset": [1]})", "invalid length 1, expected a tuple of size 2"},
        {"offset three", effect, R"({"type": "dropShadow", "offset": [1, 2, 3]})",
         "invalid length 3, expected 2 elements in sequence"},
        {"blur type unit", effect, R"({"type": "layerBlur", "blur_type": {"progressive": 1}})",
         "invalid type: integer `1`, expected unit"},
        {"blur type empty", effect, R"({"type": "layerBlur", "blur_type": {}})",
         "invalid value: map, expected map with a single key"},
        {"blur type number", effect, R"({"type": "layerBlur", "blur_type": 1})",
         "invalid type: integer `1`, expected string or map"},
        {"blur type unknown", effect, R"({"type": "layerBlur", "blur_type": "soft"})",
         "unknown variant `soft`, expected one of `NORMAL`, `UNIFORM`, `normal`, `uniform`, `PROGRESSIVE`, `progressive`"},
        {"null float", effect, R"({"type": "glass", "depth": null})", "invalid type: null, expected f64"},
        {"effects element", effects, "[5]", "invalid type: integer `5`, expected struct Effect"},
        // enumerations
        {"INSIDE", stroke_align, R"("INSIDE")", "unknown variant `INSIDE`, expected one of `inside`, `center`, `outside`"},
        {"content two names", content_align, R"("start")", "unknown variant `start`, expected `auto` or `spaceBetween`"},
        {"join payload 0", join, R"({"miter": 0})", "invalid type: integer `0`, expected unit"},
        {"join empty object direct", join, R"({"miter": {}})", "invalid type: map, expected unit"},
        {"bool op null", bool_op, "null", "invalid type: null, expected string or map"},
        {"bool op float", bool_op, "2.5", "invalid type: floating point `2.5`, expected string or map"},
        {"bool op array", bool_op, "[]", "invalid type: sequence, expected string or map"},
        {"bogus key", bool_op, R"({"bogus": 1})",
         "unknown variant `bogus`, expected one of `union`, `subtract`, `intersect`, `exclude`"},
        {"action tag 11", action_tag, "11", "invalid value: integer `11`, expected variant index 0 <= i < 11"},
        {"action tag negative", action_tag, "-1", "invalid type: integer `-1`, expected variant identifier"},
        // export and layout
        {"size no by", export_size, R"({"value": 2})", "missing field `by`"},
        {"size depth", export_size, R"({"by": "depth", "value": 2})",
         "unknown variant `depth`, expected one of `scale`, `width`, `height`"},
        {"size by 1", export_size, R"({"by": 1, "value": 2})", "invalid type: integer `1`, expected variant identifier"},
        {"size value text", export_size, R"({"by": "scale", "value": "2"})", "invalid type: string \"2\", expected f64"},
        {"size 2x", export_size, R"("2x")", "invalid type: string \"2x\", expected internally tagged enum ExportSize"},
        {"size height only", export_size, R"(["height"])",
         "invalid length 0, expected struct variant ExportSize::Height with 1 element"},
        {"size no value", export_size, R"({"by": "scale"})", "missing field `value`"},
        {"grid nine", grid, "[\"grid\", 1, 2, 3, 4, \"min\", [0,0,0], true, 9]",
         "invalid length 9, expected fewer elements in array"},
        {"grid count float", grid, R"({"count": 5.0})", "invalid type: floating point `5.0`, expected u32"},
        {"grid count negative", grid, R"({"count": -1})", "invalid value: integer `-1`, expected u32"},
        {"grid count big", grid, R"({"count": 4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {"grid null colour", grid, R"({"color": null})", "data did not match any variant of untagged enum ColorRepr"},
        {"grid text", grid, R"("x")", "invalid type: string \"x\", expected struct LayoutGrid"},
        {"padding three", layout, R"({"padding": [1, 2, 3]})", "invalid length 3, expected an array of length 4"},
        {"padding number", layout, R"({"padding": 8})", "invalid type: integer `8`, expected an array of length 4"},
        {"padding five", layout, R"({"padding": [1, 2, 3, 4, 5]})", "invalid length 5, expected fewer elements in array"},
        {"tracks object", layout, R"({"row_tracks": {}})", "invalid type: map, expected a sequence"},
        // text
        {"lh auto value", line_height, R"({"unit": "auto", "value": 3})",
         "invalid type: integer `3`, expected unit variant LineHeight::Auto"},
        {"lh no unit", line_height, R"({"value": 150})", "missing field `unit`"},
        {"lh no value", line_height, R"({"unit": "pixels"})", "missing field `value`"},
        {"lh unit number", line_height, R"({"unit": 2, "value": 150})", "invalid type: integer `2`, expected string or map"},
        {"lh array index", line_height, "[2, 150]", "invalid type: integer `2`, expected variant identifier"},
        {"lh array auto", line_height, R"(["auto"])", "invalid length 1, expected adjacently tagged enum LineHeight"},
        {"lh array long", line_height, R"(["pixels", 12, 0])", "invalid length 3, expected fewer elements in array"},
        {"lh unknown", line_height, R"({"unit": "em", "value": 1})",
         "unknown variant `em`, expected one of `auto`, `pixels`, `percent`"},
        {"style null lh", text_style, R"({"line_height": null})",
         "invalid type: null, expected adjacently tagged enum LineHeight"},
        {"style tall", text_style, R"({"line_height": "tall"})",
         "invalid type: string \"tall\", expected adjacently tagged enum LineHeight"},
        {"style fills object", text_style, R"({"fills": {}})", "invalid type: map, expected a sequence"},
        {"style variations", text_style, R"({"variations": []})", "invalid type: sequence, expected a map"},
        // prototype
        {"navigate dup", action, R"({"type": "navigate", "dest": 1, "preserve_scroll": true, "preserveScroll": true})",
         "duplicate field `preserve_scroll`"},
        {"navigate no dest", action, R"({"type": "navigate"})", "missing field `dest`"},
        {"action no type", action, R"({"dest": 12})", "missing field `type`"},
        {"dest float", action, R"({"type": "navigate", "dest": 12.0})", "invalid type: floating point `12.0`, expected u64"},
        {"dest text", action, R"({"type": "navigate", "dest": "12"})", "invalid type: string \"12\", expected u64"},
        {"close null", action, R"({"type": "openOverlay", "dest": 7, "close_on_outside": null})",
         "invalid type: null, expected a boolean"},
        {"back extra", action, R"(["back", 3])", "invalid length 1, expected 0 elements in sequence"},
        {"navigate short", action, R"(["navigate"])", "invalid length 0, expected struct variant Action::Navigate with 2 elements"},
        {"setVariable short", action, R"(["setVariable", "count"])",
         "invalid length 1, expected struct variant Action::SetVariable with 3 elements"},
        {"action index direct", action, R"({"type": 0, "dest": 5})", "invalid type: integer `0`, expected variant identifier"},
        {"block index 11", action, R"({"type": "conditional", "blocks": [{"actions": [{"type": 11}]}]})",
         "invalid value: integer `11`, expected variant index 0 <= i < 11"},
        {"action Navigate", action, R"({"type": "Navigate", "dest": 1})",
         "unknown variant `Navigate`, expected one of `navigate`, `back`, `scrollTo`, `openOverlay`, `swapOverlay`, "
         "`closeOverlay`, `openUrl`, `changeTo`, `setVariable`, `setVariableMode`, `conditional`"},
        {"action string", action, R"("back")", "invalid type: string \"back\", expected internally tagged enum Action"},
        {"scroll offset one", action, R"({"type": "scrollTo", "dest": 1, "offset": [1]})",
         "invalid length 1, expected an array of length 2"},
        {"scroll offset three", action, R"({"type": "scrollTo", "dest": 1, "offset": [1, 2, 3]})",
         "invalid length 3, expected 2 elements in sequence"},
        {"no value", action, R"({"type": "setVariable", "variable": "count"})", "missing field `value`"},
        {"block string", action, R"({"type": "conditional", "blocks": ["x"]})",
         "invalid type: string \"x\", expected struct ConditionalBlock"},
        {"block untyped action", action, R"({"type": "conditional", "blocks": [{"actions": [{}]}]})", "missing field `type`"},
        {"position empty", action, R"({"type": "openOverlay", "dest": 7, "position": {}})",
         "invalid value: map, expected map with a single key"},
        {"position unit", action, R"({"type": "openOverlay", "dest": 7, "position": {"manual": 1}})",
         "invalid type: integer `1`, expected unit"},
        {"ms big", trigger, R"({"type": "afterDelay", "ms": 4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        {"ms missing", trigger, R"({"type": "afterDelay"})", "missing field `ms`"},
        {"trigger index", trigger, R"({"type": 0})", "invalid type: integer `0`, expected variant identifier"},
        {"trigger short", trigger, R"(["keyPress"])",
         "invalid length 0, expected struct variant Trigger::KeyPress with 1 element"},
        {"direction number", transition, R"({"type": "slideIn", "direction": 3})",
         "invalid type: integer `3`, expected string or map"},
        {"direction extra", transition, R"(["moveOut", "right", "left"])", "invalid length 2, expected 1 element in sequence"},
        {"transition no type", transition, R"({"direction": "left"})", "missing field `type`"},
        {"transition index", transition, R"({"type": 3})", "invalid type: integer `3`, expected variant identifier"},
        {"easing {} unit", easing, R"({"easeInOut": {}})", "invalid type: map, expected unit"},
        {"bezier y2", easing, R"({"customBezier": {"x1": 0.4, "y1": 0, "x2": 1}})", "missing field `y2`"},
        {"bezier string", easing, R"("customBezier")", "invalid type: unit variant, expected struct variant"},
        {"spring short array", easing, R"({"customSpring": [1, 100]})", "invalid length 2, expected struct variant Easing::CustomSpring with 3 elements"},
        {"easing number", easing, "3", "invalid type: integer `3`, expected string or map"},
        {"interaction dup", interaction, R"({"actions": [], "duration_ms": 100, "durationMs": 200})",
         "duplicate field `duration_ms`"},
        {"interaction no actions", interaction, R"({"trigger": {"type": "onHover"}})", "missing field `actions`"},
        {"interaction empty", interaction, "[]", "invalid length 1, expected struct Interaction with 6 elements"},
        {"interaction one", interaction, R"([{"type": "onClick"}])",
         "invalid length 1, expected struct Interaction with 6 elements"},
        {"interaction string", interaction, R"("x")", "invalid type: string \"x\", expected struct Interaction"},
        {"interaction null duration", interaction, R"({"actions": [], "duration_ms": null})",
         "invalid type: null, expected u32"},
        {"interactions object", interactions, "{}", "invalid type: map, expected a sequence"},
        // expressions and values
        {"op missing first", expr, R"({"op": {"args": []}})", "missing field `op`"},
        {"op string", expr, R"("op")", "invalid type: unit variant, expected struct variant"},
        {"value string", expr, R"("value")", "invalid type: unit variant, expected newtype variant"},
        {"op short array direct", expr, R"({"op": ["not"]})", "invalid length 1, expected struct variant Expr::Op with 2 elements"},
        {"two keys", expr, R"({"value": 1, "op": 2})", "invalid value: map, expected map with a single key"},
        {"unknown variant", expr, R"({"mod": {}})", "unknown variant `mod`, expected one of `value`, `op`, `mode`, `inMode`"},
        {"in mode int", expr, R"({"inMode": {"variable": 3, "mode": "m"}})", "invalid type: integer `3`, expected a string"},
        {"mode empty", expr, R"({"mode": {}})", "missing field `collection`"},
        {"value no type", expr, R"({"value": {"value": 3}})", "missing field `type`"},
        {"value no value", expr, R"({"value": {"type": "number"}})", "missing field `value`"},
        {"value index direct", expr, R"({"value": [1, 3]})", "invalid type: integer `1`, expected variant identifier"},
        {"value short c", expr_c, R"({"value": ["number"]})", "invalid length 1, expected adjacently tagged enum VariableValue"},
        {"value long c", expr_c, R"({"value": ["number", 3, 4]})", "invalid length 3, expected 2 elements in sequence"},
        {"value index c", expr_c, R"({"value": [7, 3]})", "invalid value: integer `7`, expected variant index 0 <= i < 5"},
        {"op short c", expr_c, R"({"op": ["not"]})", "invalid length 1, expected struct variant Expr::Op with 2 elements"},
        {"value long direct", value, R"(["number", 3, 4])", "invalid length 3, expected fewer elements in array"},
        {"value unknown", value, R"({"type": "int", "value": 3})",
         "unknown variant `int`, expected one of `color`, `number`, `string`, `boolean`, `alias`"},
        {"value wrong kind", value, R"({"type": "boolean", "value": 1})", "invalid type: integer `1`, expected a boolean"},
        {"value other", value, "3", "invalid type: integer `3`, expected adjacently tagged enum VariableValue"},
    };
    // A mismatch doesn't stop the loop, so one run lists all rows that differ, each with its label
    // and input.
    for (const auto& c : cases) EXPECT_EQ(c.read(J(c.input)), c.want) << c.what << ": " << c.input;
}

// The counterpart of the table above: inputs that stray from the usual form but must still be
// read, each compared with the value it should give.
TEST(CodecRefusal, AcceptedLooseForms) {
    // Colours: clamping, overflow to 0, text form.
    EXPECT_EQ(*json_de_color_e(J(R"({"r": 2, "g": -1, "b": 0.5, "x": true})")), (Color{1, 0, 0.5f, 1}));
    // Without a fourth component the alpha is 1.
    EXPECT_EQ(*json_de_color_e(J("[1, 0, 0]")), (Color{1, 0, 0, 1}));
    // 1e39 is a finite double but too large for a float, whose limit is about 3.4e38. It becomes 0
    // rather than being clamped to 1, unlike the 2 above, which does become 1.
    EXPECT_EQ(json_de_color_e(J("[1e39, 0, 0, 0.5]"))->r, 0.0f);
    EXPECT_EQ(*json_de_color_e(J(R"("#FF0000")")), (Color{1, 0, 0, 1}));
    // Paint tag by index, ignored keys, defaults of image and pattern bodies.
    auto g = json_de_paint_e(J(R"({"type": 1, "kind": {"radial": {}}, "stops": [[0, "#00f"], {"position": 1, "color": [1, 1, 1]}],
                                  "from": [0, 0], "to": [1, 1], "width": [1, 0]})"));
    ASSERT_TRUE(g) << g.error();
    // Two loose forms at once: the paint's type was the index 1, and the kind was an object with
    // an empty body.
    EXPECT_EQ(std::get<Gradient>(g->kind).kind, GradientKind::radial);
    // The two stops use different forms, an array of position and colour and an object with keys,
    // and one list may mix them.
    EXPECT_EQ(std::get<Gradient>(g->kind).stops.size(), 2u);
    auto img = json_de_paint_e(J(R"({"type": "image", "image": "k", "filters": [0.5, 0.25, 1]})"));
    ASSERT_TRUE(img) << img.error();
    // Three of the seven filters are given. An array may end early here, and the others keep their
    // defaults; the eighth element in the table above is what goes too far.
    EXPECT_EQ(std::get<ImagePaint>(img->kind).filters, (ImageFilters{0.5f, 0.25f, 1}));
    auto pat = json_de_paint_e(J(R"({"type": "pattern", "source": 12})"));
    // Starts from the defaults and sets only the source, so the comparison also proves that the
    // reader left every other field at its default.
    PatternPaint want_pattern;
    want_pattern.source = 12;
    EXPECT_EQ(std::get<PatternPaint>(pat->kind), want_pattern);
    EXPECT_EQ(*json_de_pattern_tile_e(J(R"({"verticalHex": null})")), PatternTile::verticalHex);
    // Effects: aliases, upper-case blur names, unknown keys ignored.
    auto blur = json_de_effect_e(J(R"({"type": "layerBlur", "blurType": "PROGRESSIVE", "startOffset": [1, 2]})"));
    ASSERT_TRUE(blur) << blur.error();
    EXPECT_EQ(std::get<LayerBlur>(blur->kind).blur_type, BlurType::progressive);
    // Reading accepts blurType and upper-case names, but writing gives one form only: the snake
    // case key and the lower-case name.
    EXPECT_EQ(json_ser_effect_e(*blur)["blur_type"], "progressive");
    auto shadow = json_de_effect_e(J(R"({"type": 0, "mode": "duo", "zzz": 1})"));
    // Index 0 is dropShadow. Neither mode nor zzz has an effect, since the result equals a default
    // shadow that is visible.
    EXPECT_EQ(*shadow, (Effect{DropShadow{}, true}));
    EXPECT_EQ(std::get<Glass>(json_de_effect_e(J(R"({"type": "glass", "lightAngle": 10})"))->kind).light_angle, 10);
    // Export sizes and layout defaults.
    EXPECT_EQ(*json_de_export_size_e(J(R"({"by": "width", "value": 512, "unit": "px"})")), ExportSize(ExportWidth{512}));
    EXPECT_EQ(*json_de_export_size_e(J(R"(["height", 100])")), ExportSize(ExportHeight{100}));
    // An empty array is a grid with all defaults, unlike an empty array for an interaction, which
    // has a required field.
    EXPECT_EQ(*json_de_layout_grid_e(J("[]")), LayoutGrid{});
    // Keys are matched with their case, so "Kind" is an unknown key and is skipped. Its "rows"
    // never reaches the grid, which stays at the default.
    EXPECT_EQ(*json_de_layout_grid_e(J(R"({"Kind": "rows"})")), LayoutGrid{});
    auto cols = json_de_layout_grid_e(J(R"(["columns", 12])"));
    EXPECT_EQ(cols->kind, GridKind::columns);
    // Elements are assigned in field order, kind first and size second, so reordering the fields
    // of the record would change what stored arrays mean.
    EXPECT_EQ(cols->size, 12);
    EXPECT_EQ(json_de_print_settings_e(J("[3]"))->bleed, 3);
    ExportSetting wide;
    wide.size = ExportWidth{512};
    // Array forms nest: the outer array is the setting, whose first field is the size, and the
    // inner one is the size with its tag in front.
    EXPECT_EQ(*json_de_export_setting_e(J(R"([["width", 512]])")), wide);
    EXPECT_EQ(*json_de_grid_track_e(J("[]")), (GridTrack{Sizing::fill, 1}));
    EXPECT_EQ(*json_de_grid_track_e(J(R"(["fixed", 120])")), (GridTrack{Sizing::fixed, 120}));
    // Text: the adjacently tagged forms and the enumerations' free text.
    EXPECT_EQ(*json_de_line_height_e(J(R"({"unit": {"percent": null}, "value": 150})")), LineHeight(LineHeightPercent{150}));
    EXPECT_EQ(*json_de_line_height_e(J(R"({"unit": "auto", "value": null})")), LineHeight(LineHeightAuto{}));
    // Spaces, hyphens and inner capitals lead to the same name. Any other character isn't dropped,
    // so the exclamation mark below makes the text unknown.
    EXPECT_EQ(json_de_text_case_text(J(R"("Small caps")")), TextCase::smallCaps);
    EXPECT_EQ(json_de_text_case_text(J(R"("SMALL-CAPS")")), TextCase::smallCaps);
    EXPECT_EQ(json_de_text_case_text(J(R"("SmallCaps")")), TextCase::smallCaps);
    EXPECT_FALSE(json_de_text_case_text(J(R"("small caps!")")));
    // A separator is removed and the letter after it becomes a capital; the rest of an upper-case
    // word is lowered.
    EXPECT_EQ(codec_normalize_enum_text("CAP_HEIGHT"), "capHeight");
    // Without a separator nothing marks where the second word begins, so the result has no capital
    // and differs from "capHeight".
    EXPECT_EQ(codec_normalize_enum_text("CAPHEIGHT"), "capheight");
    // Outer spaces are trimmed before the words are joined, otherwise the leading one would count
    // as a separator.
    EXPECT_EQ(codec_normalize_enum_text(" Space-between "), "spaceBetween");
    EXPECT_EQ(codec_normalize_enum_text("WIDTH_AND_HEIGHT"), "widthAndHeight");
    // Prototype: aliases, defaults, array forms, nested index tags, buffered expression bodies.
    auto ov = json_de_action_e(J(R"({"type": "openOverlay", "dest": 7, "position": {"manual": {}}, "background": null})"));
    ASSERT_TRUE(ov) << ov.error();
    // The position was given as {"manual": {}}, and background as null, which that field accepts.
    EXPECT_EQ(std::get<ActionOpenOverlay>(ov->v).position, OverlayPosition::manual);
    // The input leaves this field out and gets true. Leaving it out isn't the same as null, which
    // the table above shows being refused.
    EXPECT_TRUE(std::get<ActionOpenOverlay>(ov->v).close_on_outside);
    // The elements after the tag follow the field order: the destination, then whether to keep the
    // scroll position.
    EXPECT_EQ(*json_de_action_e(J(R"(["navigate", 12, true])")), Action(ActionNavigate{12, true}));
    // Back has no fields, so the dest key is ignored in the object form, while the extra element
    // in ["back", 3] is an error.
    EXPECT_EQ(*json_de_action_e(J(R"({"type": "back", "dest": 3})")), Action(ActionBack{}));
    auto nested = json_de_action_e(J(R"({"type": "conditional", "blocks": [{"condition":
        {"op": ["not", [{"value": {"type": "boolean", "value": true}}]]}, "actions": [{"type": 0, "dest": 5}]}]})"));
    ASSERT_TRUE(nested) << nested.error();
    // The nested action was written with the index 0, navigate, which an outermost action may not
    // use. The input also holds an operator as an array, with its arguments in an inner array.
    EXPECT_EQ(std::get<ActionConditional>(nested->v).blocks[0].actions[0], Action(ActionNavigate{5}));
    auto idx_value = json_de_expr_c_e(J(R"({"value": [1, 3]})"));
    ASSERT_TRUE(idx_value) << idx_value.error();
    // The tag 1 selects number, and the integer 3 is stored as the double 3.0.
    EXPECT_EQ(*idx_value, Expr(ExprValue{VariableValue(3.0)}));
    auto inter = json_de_interaction_e(J(R"({"actions": [], "durationMs": 450, "delayMs": 20})"));
    EXPECT_EQ(inter->duration_ms, 450u);
    // Read under the key delayMs and written back as delay_ms.
    EXPECT_EQ(json_ser_interaction_e(*inter)["delay_ms"], 20);
    auto arr = json_de_interaction_e(J(R"([{"type": "onClick"}, []])"));
    ASSERT_TRUE(arr) << arr.error();
    // Two elements are enough, the trigger and the actions. The four fields after them fall back
    // to their defaults, and the result equals a default interaction, so a click is the default
    // trigger.
    EXPECT_EQ(*arr, Interaction{});
    // The direction may be left out; the default of the transition is used.
    EXPECT_EQ(*json_de_transition_e(J(R"({"type": "push"})")), Transition(TransitionPush{}));
    EXPECT_EQ(*json_de_transition_e(J(R"({"type": "slideIn", "direction": {"bottom": null}})")),
              Transition(TransitionSlideIn{Direction::bottom}));
    EXPECT_EQ(*json_de_easing_e(J(R"({"easeInOut": null})")), Easing(EasingEaseInOut{}));
    // The body of a spring may hold unknown keys, here "extra", and they are skipped.
    EXPECT_EQ(*json_de_easing_e(J(R"({"customSpring": {"mass": 1, "stiffness": 300, "damping": 20, "extra": true}})")),
              Easing(EasingCustomSpring{1, 300, 20}));
    // The last valid index, since the table above refuses 11.
    EXPECT_EQ(*json_de_action_tag_c_e(J("10")), 10u);
}

// The readers call themselves for nested values, so without a limit the input's depth would decide
// how much stack they use. The test expects an ordinary error result for input far beyond that
// limit.
TEST(CodecRefusal, DeepNestingIsRefusedNotCrashed) {
    // 10k nested conditional blocks: refused at the depth limit.
    std::string text;
    // Each turn opens four containers: the action, its blocks, one block and its actions. 10000
    // turns give 40000 open containers, and the second loop closes them in the reverse order.
    for (int i = 0; i < 10000; ++i) text += R"({"type": "conditional", "blocks": [{"actions": [)";
    // The innermost action is valid, so depth is the only reason left for a refusal.
    text += R"({"type": "back"})";
    for (int i = 0; i < 10000; ++i) text += "]}]}";
    Json deep = json_parse(text);
    auto r = json_de_action_e(deep);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "recursion limit exceeded");
    std::string expr;
    // Each turn opens three containers, the expression, its body and the argument list, thus 15000
    // in all. Expressions nest on a path of their own and need the limit as much as actions do.
    for (int i = 0; i < 5000; ++i) expr += R"({"op": {"op": "not", "args": [)";
    expr += R"({"value": {"type": "boolean", "value": true}})";
    for (int i = 0; i < 5000; ++i) expr += "]}}";
    EXPECT_EQ(json_de_expr_e(json_parse(expr)).error().text, "recursion limit exceeded");
}

TEST(CodecRefusal, NonFiniteNumbersBuiltInMemoryAreRefused) {
    // JSON text has no way to write NaN or infinity, so these values can only come from a tree
    // built in code, and the parser can't be relied on to keep them out.
    Json shadow = {{"type", "dropShadow"}, {"radius", std::nan("")}};
    EXPECT_EQ(json_de_effect_e(shadow).error().text, "invalid type: floating point `nan`, expected f64");
    Json paint = {{"type", "solid"}, {"color", {1, 0, 0}}, {"opacity", INFINITY}};
    EXPECT_EQ(json_de_paint_e(paint).error().text, "invalid type: floating point `inf`, expected f32");
    // Colours are the exception: a component that is not a number becomes 0 and the colour is
    // still accepted, in line with the overflowing 1e39 above.
    EXPECT_EQ(*json_de_color_e(Json::array({1.0, std::nan(""), 0.0})), (Color{1, 0, 0, 1}));
}

// Room for a list is reserved only up to a fixed number of bytes, whatever length the input has.
// This test makes sure that the limit applies to the reservation and not to the list itself.
TEST(CodecRefusal, HugeArraysReadWithoutOverReserving) {
    // Twice the stops the reserved room holds, and one more.
    const std::size_t count = kCodecReserveBytes / sizeof(ColorStop) * 2 + 1;
    Json stops = Json::array();
    for (std::size_t i = 0; i < count; ++i) stops.push_back(Json::array({0.5, Json::array({1, 0, 0})}));
    Json paint = {{"type", "gradient"}, {"kind", "linear"}, {"stops", std::move(stops)}, {"from", {0, 0}}, {"to", {1, 1}}, {"width", {1, 0}}};
    paint = json_normalize(std::move(paint));
    auto r = json_de_paint_e(paint);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(std::get<Gradient>(r->kind).stops.size(), count);
    // Breaks only the last stop. The error can be found only after all the stops before it were
    // read, well past the reserved room.
    paint["stops"].back() = "x";
    EXPECT_EQ(json_de_paint_e(paint).error().text, "invalid type: string \"x\", expected struct ColorStop");
}

}  // namespace
}  // namespace zelto
