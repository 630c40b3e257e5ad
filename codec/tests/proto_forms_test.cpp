// Prototype, expression and variable-value forms: what each source (text, buffered content, value
// tree) accepts and refuses, the written text, and the nesting limit of actions, expressions and
// free values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source_forms.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/text_write.hpp"
#include "zelto/codec/union_read.hpp"

namespace zelto {
namespace {

using test::from_content;
using test::from_text;
using test::OutcomeCase;
using test::from_tree;
using test::outcome;
using test::text_of;
using test::without_place;

// ---- externally tagged: easings from the text, expressions from buffered content

TEST(ExternallyTagged, EasingFromText) {
    // A variant without data may be a bare name or a one-member object holding null; one with data
    // takes its fields as an object or as an array in declaration order. The column tells where
    // reading stopped: in the three-number bezier it is 23, the closing bracket, and with two
    // variant names it is 15, the comma where the object should have ended.
    const OutcomeCase cases[] = {
        {R"("easeOut")", "ok"},
        {R"({"easeIn":null})", "ok"},
        {R"({"customBezier":[0.25,0.1,0.25,1]})", "ok"},
        {R"({"customSpring":{"damping":15,"mass":1,"stiffness":100,"X":[]}})", "ok"},
        {R"({"linear":0})", "invalid type: integer `0`, expected unit at line 1 column 11"},
        {R"("customSpring")", "invalid type: unit variant, expected struct variant at line 1 column 14"},
        {R"({"customBezier":{"x1":0.25,"y1":0.1,"x2":0.25}})", "missing field `y2` at line 1 column 46"},
        {R"({"customBezier":[1,2,3]})",
         "invalid length 3, expected struct variant Easing::CustomBezier with 4 elements at line 1 column 23"},
        {R"({"customBezier":7})",
         "invalid type: integer `7`, expected struct variant Easing::CustomBezier at line 1 column 17"},
        {R"({"easeIn":null,"easeOut":null})", "expected value at line 1 column 15"},
        {R"({})", "expected value at line 1 column 2"},
        {R"("Linear")",
         "unknown variant `Linear`, expected one of `linear`, `easeIn`, `easeOut`, `easeInOut`, `easeInBack`, "
         "`easeOutBack`, `easeInOutBack`, `gentle`, `quick`, `bouncy`, `slow`, `customBezier`, `customSpring` at line 1 "
         "column 8"},
        {"3", "expected value at line 1 column 1"},
    };
    // `outcome` gives `ok` or the error text, so one table covers accepted and refused input. The
    // streamed text names the failing row.
    for (const auto& c : cases) EXPECT_EQ(outcome(from_text<Easing>(c.text)), c.want) << c.text;
    EXPECT_EQ(*from_text<Easing>(R"({"customBezier":[0.25,0.1,0.25,1]})"), Easing(EasingCustomBezier{0.25, 0.1, 0.25, 1}));
    // Fields are written in struct order, mass, stiffness, damping, whatever order they were read
    // in, and whole numbers gain `.0`.
    EXPECT_EQ(text_of(Easing(EasingCustomSpring{1, 100, 15})), R"({"customSpring":{"mass":1.0,"stiffness":100.0,"damping":15.0}})");
    EXPECT_EQ(text_of(Easing(EasingEaseOut{})), R"("easeOut")");
    // Inside set-aside members a unit payload may also be {}.
    EXPECT_EQ(*from_content<Easing>(R"({"quick":{}})"), Easing(EasingQuick{}));
}

TEST(ExternallyTagged, ExpressionsFromEverySource) {
    // Buffered content has no text position, so these messages carry no line or column. Wording
    // also differs from the text source: a map with two keys is refused as not having a single
    // key, where text reports `expected value`. Too few array elements name the variant, but too
    // many, as in `["a","b"]` for `mode`, are reported as a sequence of the wrong length.
    const OutcomeCase cases[] = {
        {R"({"value":{"type":"number","value":1}})", "ok"},
        {R"({"op":["not",[]]})", "ok"},
        {R"({"op":{"args":[],"op":{"not":null}}})", "ok"},
        {R"({"inMode":{"mode":"m","variable":"v"}})", "ok"},
        {R"("value")", "invalid type: unit variant, expected newtype variant"},
        {R"("op")", "invalid type: unit variant, expected struct variant"},
        {R"({})", "invalid value: map, expected map with a single key"},
        {R"({"value":{"type":"number","value":1},"op":["not",[]]})", "invalid value: map, expected map with a single key"},
        {"3", "invalid type: integer `3`, expected string or map"},
        {R"({"Value":1})", "unknown variant `Value`, expected one of `value`, `op`, `mode`, `inMode`"},
        {R"({"op":5})", "invalid type: integer `5`, expected struct variant"},
        {R"({"mode":[]})", "invalid length 0, expected struct variant Expr::Mode with 1 element"},
        {R"({"mode":["a","b"]})", "invalid length 2, expected 1 element in sequence"},
        {R"({"op":["add"]})", "invalid length 1, expected struct variant Expr::Op with 2 elements"},
        {R"({"inMode":{"variable":"v"}})", "missing field `mode`"},
        {R"({"mode":{"collection":"a","collection":"b"}})", "duplicate field `collection`"},
        {R"({"op":{"op":"Add","args":[]}})",
         "unknown variant `Add`, expected one of `add`, `subtract`, `multiply`, `divide`, `equals`, `notEqual`, `less`, "
         "`lessOrEqual`, `greater`, `greaterOrEqual`, `and`, `or`, `not`, `negate`"},
    };
    for (const auto& c : cases) {
        auto content = from_content<Expr>(c.text);
        EXPECT_EQ(outcome(content), c.want) << c.text;
        // A value tree keeps the later of two equal keys, so only the buffered source sees the duplicate.
        if (std::string_view(c.want).starts_with("duplicate")) continue;
        // The tree is read under the buffered rules so that one expected message serves both
        // sources.
        auto tree = from_tree<Expr>(c.text, ReadCtx{}.as_buffered());
        EXPECT_EQ(outcome(tree), c.want) << c.text;
        // Refused rows have no values to compare. For accepted rows, equal outcomes are not
        // enough: both sources must also build the same expression.
        if (content && tree) {
            EXPECT_EQ(*content, *tree) << c.text;
        }
    }
    // An alias and a number as operands exercise two kinds of variable value inside an expression,
    // and the written text must read back equal from both text and buffered content.
    Expr sum = ExprOpNode{ExprOp::add, {Expr(ExprValue{VariableAlias{"VariableID:1"}}), Expr(ExprValue{1.0})}};
    const std::string written = text_of(sum);
    EXPECT_EQ(written,
              R"({"op":{"op":"add","args":[{"value":{"type":"alias","value":"VariableID:1"}},{"value":{"type":"number","value":1.0}}]}})");
    EXPECT_EQ(*from_text<Expr>(written), sum);
    EXPECT_EQ(*from_content<Expr>(written), sum);
    // The enumerator has a trailing underscore because `not` is a reserved word in C++; the
    // written name has none. An empty argument list is still written.
    EXPECT_EQ(text_of(Expr(ExprOpNode{ExprOp::not_, {}})), R"({"op":{"op":"not","args":[]}})");
}

// ---- adjacently tagged: variable values

TEST(AdjacentlyTagged, VariableValueFromText) {
    // The tag and the value may come in either order, and unknown members are skipped. When the
    // value comes first its type check has to wait for the tag: in the last row the number sits at
    // column 10, but the error is at column 26, the end of the tag. The row before it also says
    // 26, there because the number itself is at that column. A tag wrapped as `{"number":null}` is
    // accepted in the object form but refused in the array form.
    const OutcomeCase cases[] = {
        {R"({"type":"number","value":4})", "ok"},
        {R"({"value":4,"type":"number"})", "ok"},
        {R"(["number",4])", "ok"},
        {R"({"type":{"number":null},"value":4})", "ok"},
        {R"({"type":"number","note":[1,{}],"value":4})", "ok"},
        {R"({"type":"number"})", "missing field `value` at line 1 column 17"},
        {R"({"value":4})", "missing field `type` at line 1 column 11"},
        {R"({})", "missing field `type` at line 1 column 2"},
        {R"({"type":"number","value":1,"value":2})", "duplicate field `value` at line 1 column 34"},
        {R"({"type":"number","type":"string","value":1})", "duplicate field `type` at line 1 column 23"},
        {"4", "invalid type: integer `4`, expected adjacently tagged enum VariableValue at line 1 column 1"},
        {R"("number")", "invalid type: string \"number\", expected adjacently tagged enum VariableValue at line 1 column 8"},
        {R"([{"number":null},4])", "invalid type: map, expected variant identifier at line 1 column 2"},
        {R"(["number"])", "invalid length 1, expected adjacently tagged enum VariableValue at line 1 column 10"},
        {R"([])", "invalid length 0, expected adjacently tagged enum VariableValue at line 1 column 2"},
        {R"(["number",1,2])", "trailing characters at line 1 column 13"},
        {R"({"type":"Number","value":1})",
         "unknown variant `Number`, expected one of `color`, `number`, `string`, `boolean`, `alias` at line 1 column 16"},
        {R"({"type":"string","value":1})", "invalid type: integer `1`, expected a string at line 1 column 26"},
        {R"({"value":1,"type":"string"})", "invalid type: integer `1`, expected a string at line 1 column 26"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(from_text<VariableValue>(c.text)), c.want) << c.text;
    // Object, reversed object and array spellings must give the same value from all three sources.
    // The integer 4 becomes the floating-point 4.0.
    for (const char* t : {R"({"type":"number","value":4})", R"({"value":4,"type":"number"})", R"(["number",4])"}) {
        EXPECT_EQ(*from_text<VariableValue>(t), VariableValue(4.0)) << t;
        EXPECT_EQ(*from_content<VariableValue>(t), VariableValue(4.0)) << t;
        EXPECT_EQ(*from_tree<VariableValue>(t), VariableValue(4.0)) << t;
    }
    EXPECT_EQ(*from_text<VariableValue>(R"({"value":"VariableID:9","type":"alias"})"),
              VariableValue(VariableAlias{"VariableID:9"}));
    // Three components are enough for a color; alpha is then 1.
    EXPECT_EQ(*from_text<VariableValue>(R"({"type":"color","value":[1,0,0]})"), VariableValue(Color{1, 0, 0, 1}));
    EXPECT_EQ(text_of(VariableValue(VariableAlias{"V"})), R"({"type":"alias","value":"V"})");
}

TEST(AdjacentlyTagged, VariableValueFromBufferedContent) {
    // Buffered content also accepts a variant index as the tag. Index 1 is `number`, counting from
    // `color` at 0, so `[1,4]` reads as a number, and 5 is one past the last variant. An array
    // that is too long is reported by its total length of 3, while the text source calls the same
    // input trailing characters.
    const OutcomeCase cases[] = {
        {R"({"type":1,"value":4})", "ok"},
        {R"([1,4])", "ok"},
        {R"({"type":5,"value":4})", "invalid value: integer `5`, expected variant index 0 <= i < 5"},
        {R"(["number",1,2])", "invalid length 3, expected 2 elements in sequence"},
        {R"({"type":"number","value":1,"value":2})", "duplicate field `value`"},
        {R"({"value":1})", "missing field `type`"},
        {R"({"type":"number"})", "missing field `value`"},
        {"true", "invalid type: boolean `true`, expected adjacently tagged enum VariableValue"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(from_content<VariableValue>(c.text)), c.want) << c.text;
}

// ---- actions, triggers, transitions and interactions

TEST(PrototypeForms, InteractionDefaultsAndAliases) {
    // Only the actions are set, so the text below shows the defaults of the other members. Reading
    // either the short form or the full form must return the same interaction.
    Interaction back;
    back.actions = {ActionBack{}};
    const std::string written =
        R"({"trigger":{"type":"onClick"},"actions":[{"type":"back"}],"transition":{"type":"instant"},"duration_ms":300,"easing":"easeOut"})";
    EXPECT_EQ(text_of(back), written);
    EXPECT_EQ(*from_text<Interaction>(R"({"actions":[{"type":"back"}]})"), back);
    EXPECT_EQ(*from_text<Interaction>(written), back);
    // The delay is absent from the text until it is set, and then comes last.
    back.delay_ms = 250;
    EXPECT_TRUE(text_of(back).ends_with(R"("easing":"easeOut","delay_ms":250})"));

    // `duration_ms` and `durationMs` name one field, so using both is a duplicate, reported under
    // the underscore name at the end of the second key. In the array form the members after the
    // actions may be left off, but an array with just the trigger is too short because actions are
    // required. 4294967296 is 2 to the power 32, one above the largest 32-bit value.
    const OutcomeCase cases[] = {
        {R"({"actions":[],"durationMs":500,"delayMs":20})", "ok"},
        {R"([{"type":"onHover"},[]])", "ok"},
        {R"({"actions":[],"duration_ms":1,"durationMs":2})", "duplicate field `duration_ms` at line 1 column 42"},
        {R"({"trigger":{"type":"onClick"}})", "missing field `actions` at line 1 column 30"},
        {R"([{"type":"onHover"}])", "invalid length 1, expected struct Interaction with 6 elements at line 1 column 20"},
        {R"({"actions":[],"duration_ms":4294967296})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 38"},
        {R"({"actions":[],"trigger":"onClick"})",
         "invalid type: string \"onClick\", expected internally tagged enum Trigger at line 1 column 33"},
        {R"({"actions":[],"easing":"customSpring"})",
         "invalid type: unit variant, expected struct variant at line 1 column 37"},
        {"7", "invalid type: integer `7`, expected struct Interaction at line 1 column 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(from_text<Interaction>(c.text)), c.want) << c.text;
    // The table proves just that the camel-case names are accepted; an unknown member would be
    // accepted too. This shows that their values reach the fields.
    auto aliased = *from_text<Interaction>(R"({"actions":[],"durationMs":500,"delayMs":20})");
    EXPECT_EQ(aliased.duration_ms, 500u);
    EXPECT_EQ(aliased.delay_ms, 20u);
}

TEST(PrototypeForms, TriggersAndTransitions) {
    // Here the tag follows the field, so the reader must hold on to `ms` until it knows which
    // trigger it belongs to.
    EXPECT_EQ(*from_text<Trigger>(R"({"ms":800,"type":"afterDelay"})"), Trigger(TriggerAfterDelay{800}));
    // A member that the chosen variant has no field for is ignored, even though another trigger
    // uses it.
    EXPECT_EQ(*from_text<Trigger>(R"({"type":"onClick","ms":5})"), Trigger(TriggerOnClick{}));
    EXPECT_EQ(*from_text<Trigger>(R"(["keyPress",""])"), Trigger(TriggerKeyPress{""}));
    EXPECT_EQ(text_of(Trigger(TriggerAfterDelay{800})), R"({"type":"afterDelay","ms":800})");
    EXPECT_EQ(*from_text<Transition>(R"({"direction":"bottom","type":"push"})"), Transition(TransitionPush{Direction::bottom}));
    EXPECT_EQ(*from_text<Transition>(R"({"type":"push","direction":{"top":null}})"), Transition(TransitionPush{Direction::top}));
    EXPECT_EQ(*from_text<Transition>(R"({"type":"dissolve","direction":"top"})"), Transition(TransitionDissolve{}));
    // A missing direction falls back to left and is written out explicitly afterwards.
    EXPECT_EQ(text_of(*from_text<Transition>(R"({"type":"moveIn"})")), R"({"type":"moveIn","direction":"left"})");
    // The length in the first row counts elements after the tag, so an array holding just the tag
    // has length 0. A numeric tag is refused when the trigger is read straight from text. A
    // repeated tag is reported at column 35, the end of the object, unlike variable values, where
    // the error falls on the second key.
    const OutcomeCase triggers[] = {
        {R"(["afterDelay"])", "invalid length 0, expected struct variant Trigger::AfterDelay with 1 element at line 1 column 14"},
        {R"({"type":"OnClick"})",
         "unknown variant `OnClick`, expected one of `onClick`, `onHover`, `onPress`, `onDrag`, `mouseEnter`, "
         "`mouseLeave`, `mouseDown`, `mouseUp`, `afterDelay`, `keyPress` at line 1 column 18"},
        {R"({"type":0})", "invalid type: integer `0`, expected variant identifier at line 1 column 10"},
        {R"({"type":"keyPress"})", "missing field `key` at line 1 column 19"},
        {R"({"type":"onClick","type":"onHover"})", "duplicate field `type` at line 1 column 35"},
    };
    for (const auto& c : triggers) EXPECT_EQ(outcome(from_text<Trigger>(c.text)), c.want) << c.text;
    // The bad number is at column 28, but the error points at the closing brace: problems in a
    // tagged object's fields surface after the whole object has been read.
    EXPECT_EQ(outcome(from_text<Transition>(R"({"type":"push","direction":2})")),
              "invalid type: integer `2`, expected string or map at line 1 column 29");
}

TEST(PrototypeForms, ActionsWrittenAndRead) {
    // A false `preserve_scroll` is left out and reads back as false, so the short form loses
    // nothing.
    EXPECT_EQ(text_of(Action(ActionNavigate{12, false})), R"({"type":"navigate","dest":12})");
    EXPECT_EQ(text_of(Action(ActionNavigate{12, true})), R"({"type":"navigate","dest":12,"preserve_scroll":true})");
    EXPECT_EQ(*from_text<Action>(R"({"type":"navigate","dest":12,"preserveScroll":true})"), Action(ActionNavigate{12, true}));
    EXPECT_EQ(*from_text<Action>(R"(["navigate",12])"), Action(ActionNavigate{12, false}));
    // Negative zero compares equal to zero, so this offset counts as the default and is not
    // written. With a y of 40 below, the whole pair appears.
    EXPECT_EQ(text_of(Action(ActionScrollTo{3, {0, -0.0}})), R"({"type":"scrollTo","dest":3})");
    EXPECT_EQ(text_of(Action(ActionScrollTo{3, {0, 40}})), R"({"type":"scrollTo","dest":3,"offset":[0.0,40.0]})");
    // Position and outside-click closing get their defaults. A missing background is written as
    // null, while a missing offset is left out, so the two optional members must not be handled
    // alike.
    auto overlay = *from_text<Action>(R"({"dest":5,"type":"openOverlay","note":{"x":[1]}})");
    EXPECT_EQ(text_of(overlay),
              R"({"type":"openOverlay","dest":5,"position":"center","close_on_outside":true,"background":null})");
    EXPECT_EQ(text_of(Action(ActionOpenOverlay{5, OverlayPosition::manual, true, std::nullopt, Point{10, 20}})),
              R"({"type":"openOverlay","dest":5,"position":"manual","close_on_outside":true,"background":null,"offset":[10.0,20.0]})");
    EXPECT_EQ(std::get<ActionOpenOverlay>(from_text<Action>(R"({"type":"openOverlay","dest":5,"position":{"manual":null}})")->v)
                  .position,
              OverlayPosition::manual);

    // The free value keeps its kinds and is written with its keys in byte order; `expr` null is none.
    auto set = *from_text<Action>(R"({"type":"setVariable","variable":"V","value":{"b":1,"a":2.0},"expr":null})");
    EXPECT_EQ(text_of(set), R"({"type":"setVariable","variable":"V","value":{"a":2.0,"b":1}})");
    // `2` and `2.0` differ in a free value because integer and floating-point kinds are kept
    // apart; the keys' order in the source plays no part.
    EXPECT_FALSE(set == *from_text<Action>(R"({"type":"setVariable","variable":"V","value":{"b":1,"a":2}})"));
    EXPECT_EQ(*from_content<Action>(text_of(set)), set);

    // An else block is `actions` alone; inside blocks an action's tag may be its index.
    auto cond = *from_text<Action>(R"({"type":"conditional","blocks":[{},{"actions":[{"type":1}]}]})");
    EXPECT_EQ(text_of(cond), R"({"type":"conditional","blocks":[{"actions":[]},{"actions":[{"type":"back"}]}]})");

    // Missing fields are reported in declaration order: with both absent, setVariable complains
    // about `variable` before `value`. Errors inside blocks take the place of the outermost
    // action's end, so index 11 at column 53 is reported at column 59. A null condition counts as
    // none. The array form of openOverlay may stop before its last two fields, background and
    // offset, but not before `dest`.
    const OutcomeCase cases[] = {
        {R"({"type":"navigate","dest":12,"preserveScroll":true,"preserve_scroll":false})",
         "duplicate field `preserve_scroll` at line 1 column 75"},
        {R"({"type":"openOverlay","dest":5,"position":"Center"})",
         "unknown variant `Center`, expected one of `center`, `topLeft`, `topCenter`, `topRight`, `bottomLeft`, "
         "`bottomCenter`, `bottomRight`, `manual` at line 1 column 51"},
        {R"({"type":"openOverlay","dest":5,"position":7})",
         "invalid type: integer `7`, expected string or map at line 1 column 44"},
        {R"({"type":"setVariable","variable":"V"})", "missing field `value` at line 1 column 37"},
        {R"({"type":"setVariable"})", "missing field `variable` at line 1 column 22"},
        {R"({"type":1})", "invalid type: integer `1`, expected variant identifier at line 1 column 10"},
        {R"({"type":"conditional","blocks":[{"actions":[{"type":11}]}]})",
         "invalid value: integer `11`, expected variant index 0 <= i < 11 at line 1 column 59"},
        {R"({"type":"conditional","blocks":[{"condition":"op"}]})",
         "invalid type: unit variant, expected struct variant at line 1 column 52"},
        {R"({"type":"conditional","blocks":[{"condition":null}]})", "ok"},
        {R"(["openOverlay",5,"center",true])", "ok"},
        {R"(["openOverlay"])", "invalid length 0, expected struct variant Action::OpenOverlay with 5 elements at line 1 column 15"},
        {R"("back")", "invalid type: string \"back\", expected internally tagged enum Action at line 1 column 6"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(from_text<Action>(c.text)), c.want) << c.text;
}

// ---- nesting: actions in blocks, expressions and free values stop at the reader's limit

std::string nested_blocks(int n) {
    // Each level opens four containers, object, array, object, array, and the innermost action
    // adds one. Five levels are therefore 21 deep, and 40 levels are 161.
    std::string s;
    for (int i = 0; i < n; ++i) s += R"({"type":"conditional","blocks":[{"actions":[)";
    s += R"({"type":"back"})";
    for (int i = 0; i < n; ++i) s += "]}]}";
    return s;
}
// Each level opens three containers, two objects and the argument array, and the leaf adds two:
// ten levels are 32 deep and fifty are 152.
std::string nested_expr(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += R"({"op":{"op":"not","args":[)";
    s += R"({"mode":{"collection":"c"}})";
    for (int i = 0; i < n; ++i) s += "]}}";
    return s;
}
// The arrays sit inside the action object, so `n` arrays give a depth of `n` plus one. This tests
// the free value, whose nesting is not made of actions or expressions.
std::string nested_value(int n) {
    return R"({"type":"setVariable","variable":"V","value":)" + std::string(static_cast<std::size_t>(n), '[') +
           std::string(static_cast<std::size_t>(n), ']') + "}";
}

TEST(PrototypeForms, NestingStopsAtTheLimitFromEverySource) {
    // Compared as a prefix for parsed input, since a text source adds the line and column after
    // the message.
    constexpr std::string_view kLimit = "recursion limit exceeded";
    // Shallow trees read from all three sources.
    EXPECT_TRUE(from_text<Action>(nested_blocks(5)));
    EXPECT_TRUE(from_content<Expr>(nested_expr(10)));
    EXPECT_TRUE(from_tree<Action>(nested_value(60)));
    EXPECT_TRUE(from_text<Action>(nested_value(60)));
    // Deep ones fail with the limit, never by exhausting the stack.
    for (const std::string& deep : {nested_blocks(40), nested_value(200)}) {
        // Both the typed nesting of blocks and the untyped nesting of arrays must hit the limit,
        // as they are read by different means.
        EXPECT_TRUE(from_text<Action>(deep).error().text.starts_with(kLimit)) << deep.substr(0, 60);
        EXPECT_TRUE(from_tree<Action>(deep).error().text.starts_with(kLimit)) << deep.substr(0, 60);
    }
    EXPECT_TRUE(from_content<Expr>(nested_expr(50)).error().text.starts_with(kLimit));
    EXPECT_TRUE(from_text<Expr>(nested_expr(50)).error().text.starts_with(kLimit));
    // A value tree made in memory, far deeper than any text reader allows.
    Json deep = Json::array();
    // Wraps from the inside out, one array per turn. Without the move, each turn would copy the
    // whole tree built so far.
    for (int i = 0; i < 5000; ++i) deep = Json::array({std::move(deep)});
    Json action = {{"type", "setVariable"}, {"variable", "V"}, {"value", std::move(deep)}};
    // No parser is involved, so the depth check has to come from the codec itself. With no text
    // there is no place either, and the message must equal the limit text exactly.
    EXPECT_EQ(outcome(ValueCodec<Action>::read(action, ReadCtx{})), kLimit);
    Json expr = {{"mode", {{"collection", "c"}}}};
    // Repeats the check with nested expressions, which descend through their arguments instead of
    // through a free value.
    for (int i = 0; i < 300; ++i) expr = {{"op", {{"op", "not"}, {"args", Json::array({std::move(expr)})}}}};
    EXPECT_EQ(outcome(ValueCodec<Expr>::read(expr, ReadCtx{})), kLimit);
}

// ---- flows and prototype settings

TEST(PrototypeForms, FlowsAndSettings) {
    // The value tree lists its keys in sorted order, but the text must start with `device`, as
    // declared, so the text cannot simply be a dump of the tree. Color and custom size are unset
    // and therefore absent from both.
    const PrototypeSettings defaults;
    std::vector<std::string> keys;
    const Json value = ValueCodec<PrototypeSettings>::write(defaults);
    for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"background", "device", "rotation"}));
    const std::string text = text_of(defaults);
    // Start and end are checked separately because the background object between them is not
    // spelled out here.
    EXPECT_TRUE(text.starts_with(R"({"device":"None","background":{)")) << text;
    EXPECT_TRUE(text.ends_with(R"(},"rotation":"portrait"})")) << text;
    // No member is required: an empty object equals the defaults, and so does the written form
    // read back.
    EXPECT_EQ(*from_text<PrototypeSettings>("{}"), defaults);
    EXPECT_EQ(*from_text<PrototypeSettings>(text), defaults);

    PrototypeSettings custom;
    // Both optional members appear once set, after `rotation`, and the size becomes a pair of
    // floating-point numbers.
    custom.custom_size = {1280, 721};
    custom.color = "Black";
    EXPECT_TRUE(text_of(custom).ends_with(R"("rotation":"portrait","color":"Black","custom_size":[1280.0,721.0]})"));
    EXPECT_EQ(from_text<PrototypeSettings>(R"({"customSize":[390,844]})")->custom_size, (Point{390, 844}));
    // The two spellings of the size share one field, so giving both is a duplicate. `rotation`
    // accepts its name or a one-member object holding null, but not a number. With just two
    // variants the message joins them with `or` instead of listing `one of`.
    const OutcomeCase cases[] = {
        {R"({"customSize":[390,844],"custom_size":[1,2]})", "duplicate field `custom_size`"},
        {R"({"rotation":1})", "invalid type: integer `1`, expected string or map"},
        {R"({"rotation":"Landscape"})", "unknown variant `Landscape`, expected `portrait` or `landscape`"},
        {R"({"rotation":{"landscape":null}})", "ok"},
    };
    // Read from the members a page sets aside.
    for (const auto& c : cases) EXPECT_EQ(outcome(from_content<PrototypeSettings>(c.text)), c.want) << c.text;

    // An empty description is still written, yet it may be missing on reading, as the next check
    // shows.
    EXPECT_EQ(text_of(Flow{"Start", 7, ""}), R"({"name":"Start","start":7,"description":""})");
    EXPECT_EQ(*from_text<Flow>(R"({"start":7,"name":"Start"})"), (Flow{"Start", 7, ""}));
    // Start has no default. Without it the object form reports the missing field at the closing
    // brace, while the array form reports its length against all three members.
    EXPECT_EQ(outcome(from_text<Flow>(R"({"name":"a"})")), "missing field `start` at line 1 column 12");
    EXPECT_EQ(outcome(from_text<Flow>(R"(["a"])")), "invalid length 1, expected struct Flow with 3 elements at line 1 column 5");
    // The start is an unsigned 64-bit id, so a negative number is refused as an invalid value
    // instead of wrapping to a huge one.
    EXPECT_EQ(outcome(from_text<Flow>(R"({"name":"a","start":-1})")),
              "invalid value: integer `-1`, expected u64 at line 1 column 22");
}

}  // namespace
}  // namespace zelto
