/*
 * Feeds hand-built Kiwi records to the small readers behind the fig mapping and checks the ids,
 * texts, numbers, colours and transforms they return. Records are passed by pointer, singly or as
 * a stack in which the last one has the most say. Warnings and the output budget live in a
 * FigMapContext, so a test that touches them makes its own. The FigMapTree tests cover the flat
 * tree the mapper writes into, and the last of them maps a whole page and checks the tree before
 * its conversion to Json.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include <fmt/format.h>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map_context.hpp"
#include "zelto/format/fig/fig_map_values.hpp"

namespace zelto {
namespace {

using namespace figtest;

// Both halves of an id go through the same number reading: true counts as 1, -4 is raised to 0,
// 1.9 is cut to 1, and 1e30 stops at the largest 64-bit value. Text, a missing half or an infinite
// one gives no id at all, not a zero.
TEST(FigMapReading, GuidIdsReadNumbersAndSaturate) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        KiwiValue record;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {guid(1, 23), "1:23"},
        {obj({{"sessionID", b(true)}, {"localID", KiwiValue::integer(-4)}}), "1:0"},
        {obj({{"sessionID", f(1.9f)}, {"localID", u(2)}}), "1:2"},
        {obj({{"sessionID", s("1")}, {"localID", u(2)}}), std::nullopt},
        {obj({{"sessionID", u(1)}}), std::nullopt},
        {obj({{"sessionID", u(1)}, {"localID", f(inf)}}), std::nullopt},
        {obj({{"sessionID", f(1e30f)}, {"localID", u(0)}}), "18446744073709551615:0"},
        // The first pair of a name decides, even when the second would do.
        {obj({{"sessionID", s("x")}, {"sessionID", u(3)}, {"localID", u(2)}}), std::nullopt},
        {obj({{"sessionID", u(3)}, {"sessionID", s("x")}, {"localID", u(2)}}), "3:2"},
        {u(5), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(fig_guid_id(&c.record), c.id) << kiwi_value_debug(c.record);
    // The null reference has the largest 32-bit value in both halves. A session of 0 is an
    // ordinary id, so 0:7 must come through.
    const KiwiValue null_ref = obj({{"guid", guid(4294967295u, 4294967295u)}});
    const KiwiValue ref = obj({{"guid", guid(0, 7)}});
    EXPECT_EQ(fig_ref_guid_id(&null_ref), std::nullopt);
    EXPECT_EQ(fig_ref_guid_id(&ref), "0:7");
}

TEST(FigMapReading, TextsNumbersAndFlagsByKind) {
    const KiwiValue nan = f(std::nanf(""));
    const KiwiValue e = en("ROUND");
    // Enum names and strings both count as text, but a number is not turned into text.
    EXPECT_EQ(fig_text(&e), "ROUND");
    const KiwiValue st = s("A");
    EXPECT_EQ(fig_text(&st), "A");
    const KiwiValue one = u(1);
    EXPECT_EQ(fig_text(&one), std::nullopt);
    // Conversion goes one way: true reads as the number 1.0, yet the number 1 is no flag further
    // down. NaN is refused as a number, so later arithmetic doesn't have to deal with it.
    const KiwiValue t = b(true);
    EXPECT_EQ(fig_number(&t), 1.0);
    EXPECT_EQ(fig_number(&nan), std::nullopt);
    const KiwiValue neg = KiwiValue::integer(-3);
    EXPECT_EQ(fig_number(&neg), -3.0);
    EXPECT_EQ(fig_number(&st), std::nullopt);
    EXPECT_TRUE(fig_flag(&t));
    EXPECT_FALSE(fig_flag(&one));
}

TEST(FigMapReading, TheLayerStackIsReadFromItsLastRecordAndStopsAtAWrongKind) {
    const KiwiValue first = obj({{"visible", b(true)}, {"name", s("A")}});
    const KiwiValue last = obj({{"visible", u(1)}});
    const KiwiValue number = u(3);
    const KiwiValue empty = obj({});
    // The search runs from the back. `number` is no object and `empty` lacks the field, so both
    // are passed over; `last` has `visible` as a number, which ends the search with no value, and
    // the true in `first` is not used as a fallback. `name` is found only in `first`, so it is
    // still reached.
    const KiwiValue* const stack[] = {&first, &empty, &last, &number};
    EXPECT_EQ(fig_layer_flag(stack, "visible"), std::nullopt) << "the last record with the field decides";
    EXPECT_EQ(fig_layer_text(stack, "name"), "A");
    EXPECT_EQ(fig_layer_flag({}, "visible"), std::nullopt);

    // A name of the wrong kind hides the "A" before it, and the copy then leaves the key out
    // instead of writing null.
    const KiwiValue named_float = obj({{"name", f(2)}});
    const KiwiValue* const float_last[] = {&first, &named_float};
    Json out = Json::object();
    fig_copy_text_field(out, float_last, "name", "name");
    EXPECT_FALSE(out.contains("name"));
    const KiwiValue join = obj({{"strokeJoin", en("ROUND")}});
    const KiwiValue* const join_stack[] = {&join};
    fig_copy_text_field(out, join_stack, "strokeJoin", "strokeJoin");
    EXPECT_EQ(out["strokeJoin"], "ROUND");
}

TEST(FigMapReading, CharactersOfTextDataAndTextValues) {
    // The no-break space counts as blank here, so a check for ASCII white space alone would let
    // this text through.
    const KiwiValue blank = obj({{"textData", obj({{"characters", s(" \n\u00a0")}})}});
    const KiwiValue hi = obj({{"textData", obj({{"characters", s(" Hi ")}})}});
    const KiwiValue none = obj({{"textData", u(1)}});
    const KiwiValue* const blank_stack[] = {&hi, &blank};
    // Text that isn't blank keeps its outer spaces: " Hi " comes back untrimmed. With the order
    // reversed, as in `blank_stack`, the blank record decides and the earlier " Hi " is not used.
    const KiwiValue* const hi_stack[] = {&blank, &hi};
    const KiwiValue* const none_stack[] = {&hi, &none};
    EXPECT_EQ(fig_nearest_characters(blank_stack), std::nullopt);
    EXPECT_EQ(fig_nearest_characters(hi_stack), " Hi ");
    EXPECT_EQ(fig_nearest_characters(none_stack), std::nullopt) << "a textData of another kind decides too";

    // Unlike the nearest characters of a layer, an empty text value is a real value and comes back
    // as "". Only a `textValue` that isn't an object gives nothing.
    const KiwiValue empty = obj({{"textValue", obj({{"characters", s("")}})}});
    const KiwiValue wrong = obj({{"textValue", s("x")}});
    EXPECT_EQ(fig_text_value_characters(&empty), "");
    EXPECT_EQ(fig_text_value_characters(&wrong), std::nullopt);
}

TEST(FigMapReading, WarningsAreListedOnceAndBounded) {
    // Repeats are dropped wherever they come, next to their twin or not, and the order is that of
    // first appearance.
    FigMapContext ctx;
    fig_warn(ctx, "a");
    fig_warn(ctx, "b");
    fig_warn(ctx, "a");
    fig_warn(ctx, "a");
    EXPECT_EQ(ctx.warnings, (std::vector<std::string>{"a", "b"}));

    FigMapContext many;
    // A file can produce any number of distinct texts, so the list has to stop growing. The
    // earliest warnings are kept in order and one closing line follows them, which is why the size
    // is the maximum plus one.
    for (int i = 0; i < 1'000'000; ++i) fig_warn(many, fmt::format("name {}", i));
    ASSERT_EQ(many.warnings.size(), kFigMaxWarnings + 1);
    EXPECT_EQ(many.warnings[199], "name 199");
    // The literal is split because the "a" of "and" is a hex digit and would otherwise be read as
    // part of the \xA6 escape.
    EXPECT_EQ(many.warnings.back(), "\xE2\x80\xA6" "and more warnings were left out");
    // After the closing line a further call adds nothing, neither the text nor a second closing
    // line.
    fig_warn(many, "name 3");
    EXPECT_EQ(many.warnings.size(), kFigMaxWarnings + 1);

    // Control characters, the line break and 0x7F are removed, not replaced by a space: "ta", "b"
    // and "le" join to "table".
    EXPECT_EQ(fig_warn_placeholder("ta\x01" "b\nle\x7f"), "table");
}

TEST(FigMapReading, TheOutputBudgetWarnsOnceSpent) {
    FigMapContext ctx;
    // 6 + 4 uses the 10 exactly and is still allowed; the next unit goes over. From then on even a
    // cost of 0 is refused, so a caller can't go on writing small things after a large one was
    // skipped. Two refusals still give one warning.
    ctx.limits.output = 10;
    EXPECT_TRUE(fig_spend_output(ctx, 6));
    EXPECT_TRUE(fig_spend_output(ctx, 4));
    EXPECT_FALSE(fig_spend_output(ctx, 1));
    EXPECT_FALSE(fig_spend_output(ctx, 0)) << "once spent, nothing more is written";
    EXPECT_EQ(ctx.warnings, (std::vector<std::string>{"the file is too large to import completely; the rest was skipped"}));
}

TEST(FigMapReading, ColoursVectorsAndTransforms) {
    // Missing colour channels are 0 and a missing alpha is 1. The blue of 2 is passed on without
    // clamping to 1.
    const KiwiValue c = obj({{"r", f(0.5f)}, {"b", f(2)}});
    EXPECT_EQ(fig_map_color(&c), (Json{{"r", 0.5}, {"g", 0.0}, {"b", 2.0}, {"a", 1.0}}));
    // A colour that isn't an object still gives a colour, opaque black, whereas a vector or a
    // transform with a missing part gives none.
    const KiwiValue st = s("red");
    EXPECT_EQ(fig_map_color(&st), (Json{{"r", 0.0}, {"g", 0.0}, {"b", 0.0}, {"a", 1.0}}));
    const KiwiValue v = obj({{"x", f(1)}, {"y", f(2)}});
    const KiwiValue vx = obj({{"x", f(1)}});
    EXPECT_EQ(fig_map_vector(&v), (Json{{"x", 1.0}, {"y", 2.0}}));
    EXPECT_EQ(fig_map_vector(&vx), std::nullopt);
    // The third column holds the translation, here 10 and 20, and the JSON form keeps the same
    // layout of two rows by three columns.
    const KiwiValue t = obj({{"m00", f(1)}, {"m01", f(0)}, {"m02", f(10)}, {"m10", f(0)}, {"m11", f(1)}, {"m12", f(20)}});
    const auto a = fig_read_transform(&t);
    ASSERT_TRUE(a);
    EXPECT_EQ(fig_transform_json(*a), Json::parse("[[1.0, 0.0, 10.0], [0.0, 1.0, 20.0]]"));
    // The right-hand transform is applied first: its translation is scaled by 2 and then moved by
    // 1, so x is 2 * 10 + 1 = 21 and y is 2 * 20 + 1 = 41. Swapping the arguments would give 12
    // and 22 instead.
    EXPECT_EQ(fig_affine_multiply(FigAffine{2, 0, 0, 2, 1, 1}, *a), (FigAffine{2, 0, 0, 2, 21, 41}));
    const KiwiValue partial = obj({{"m00", f(1)}});
    EXPECT_EQ(fig_read_transform(&partial), std::nullopt);
    // JSON has no NaN, so such a cell is written as null and the matrix keeps its shape.
    EXPECT_EQ(fig_transform_json(FigAffine{std::nan(""), 0, 0, 1, 0, 0})[0][0], nullptr);
}

// Values take their kind from their type; a built node is placed as it is.
TEST(FigMapTree, ValuesTakeTheirKindFromTheirType) {
    FlatJson t;
    const FigOut out = fig_new_object(t);
    // An array may mix kinds, and what comes back is a node reference that can be placed under a
    // key later.
    const FlatRef built = fig_array(t, 1.5, nullptr);
    const FigOut inner = fig_new_object(t);
    inner.put("k", true);
    const std::string owned = "owned";
    out.put("bool", false);
    out.put("null", nullptr);
    out.put("float", 2.0);
    out.put("negative", -3);
    out.put("count", std::uint64_t{7});
    out.put("literal", "text");
    out.put("string", owned);
    out.put("view", std::string_view("view"));
    out.put("built", built);
    out.put("handle", inner);
    EXPECT_TRUE(json_strict_eq(t.to_json(out.ref()), Json::parse(R"({"bool": false, "null": null, "float": 2.0, "negative": -3,
        "count": 7, "literal": "text", "string": "owned", "view": "view", "built": [1.5, null], "handle": {"k": true}})")));
    // The flat tree follows the same rule as the transform cells: a number that isn't finite
    // becomes null.
    EXPECT_TRUE(json_strict_eq(t.to_json(fig_json_number(t, std::numeric_limits<double>::infinity())), Json(nullptr)));
}

// A key from the file is copied; a map keyed by the file's texts comes out ordered, each key once,
// the last value set winning, as a `Json` object would.
TEST(FigMapTree, FileKeysAreCopiedAndKeyedMapsHoldEachKeyOnce) {
    FlatJson t;
    const FigOut out = fig_new_object(t);
    std::string key = "1:2";
    out.put_copy(key, 1);
    // The caller's string changes after the call. Had the tree kept a view of it, the stored key
    // would now read "9:9", which the `find` below rules out. Putting "1:2" again replaces the
    // value, so the size stays 1.
    key = "9:9";
    out.put_copy("1:2", 2);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(out.find("9:9"), kFlatNone);
    FigKeyed keyed;
    keyed.insert_or_assign("b", t.integer(1));
    keyed.insert_or_assign("a", t.integer(2));
    // "b" is set to 1 and then to 3, so the placed object has two members and the 1 is gone.
    keyed.insert_or_assign("b", t.integer(3));
    const FlatRef placed = fig_keyed_object(t, keyed);
    EXPECT_EQ(t.node(placed).size, 2u);
    EXPECT_TRUE(json_strict_eq(t.to_json(placed), Json::parse(R"({"a": 2, "b": 3})")));
    EXPECT_TRUE(json_strict_eq(t.to_json(out.ref()), Json::parse(R"({"1:2": 2})")));
}

// One entry of a `variableConsumptionMap`: it binds the named layer field to the variable
// 5:`local`.
KiwiValue alias_binding(std::string_view field, std::uint64_t local) {
    return obj({{"variableField", en(field)},
                {"variableData", obj({{"dataType", en("ALIAS")}, {"value", obj({{"alias", obj({{"guid", guid(5, local)}})}})}})}});
}

// The mode is fixed at 2:1, so two of these in one variable list the same mode twice.
KiwiValue float_mode_value(float v) {
    return obj({{"modeID", guid(2, 1)}, {"variableData", obj({{"dataType", en("FLOAT")}, {"value", obj({{"floatValue", f(v)}})}})}});
}

// The mapped tree itself, not only its `Json` form (which would hide a key written twice): bindings
// that land on one key, a text style filled around its bindings, a mode listed twice, a frame with
// its text child.
TEST(FigMapTree, EveryObjectOfAMappedFileHoldsEachKeyOnce) {
    const KiwiValue m = one_page({
        node(2, "TEXT", 1, "a", {{"textData", obj({{"characters", s("Hi")}})}, {"fontSize", f(20)},
                                 {"variableConsumptionMap", obj({{"entries", arr({alias_binding("FONT_SIZE", 9)})}})}}),
        node(3, "FRAME", 1, "b",
             {{"variableConsumptionMap", obj({{"entries", arr({alias_binding("CORNER_RADIUS", 7),
                                                               alias_binding("RECTANGLE_TOP_LEFT_CORNER_RADIUS", 8),
                                                               alias_binding("WIDTH", 7), alias_binding("HEIGHT", 8)})}})}}),
        node(4, "STICKY", 1, "c", {{"size", obj({{"x", f(40)}, {"y", f(40)}})}, {"textData", obj({{"characters", s("Note")}})}}),
        node(50, "VARIABLE_SET", kNoParent, "", {{"parentIndex", parent(0, 0, "a")}, {"variableSetModes", arr({obj({{"id", guid(2, 1)}})})}}),
        node(60, "VARIABLE", kNoParent, "",
             {{"sortPosition", s("a")}, {"variableSetID", obj({{"guid", guid(1, 50)}})}, {"variableResolvedType", en("FLOAT")},
              {"variableDataValues", obj({{"entries", arr({float_mode_value(1), float_mode_value(2)})}})}}),
    });
    const FigMapped r = map_fig_message(m, "D");
    ASSERT_NE(r.root, kFlatNone);
    // This has to look at the flat tree itself, so it comes before `to_json`.
    fig_expect_keys_once(r.file, r.root);
    const Json file = r.file.to_json(r.root);
    const Json& layers = file["document"]["children"][0]["children"];
    ASSERT_EQ(layers.size(), 3u);
    // A text layer's font size binding sits inside `style`, beside the plain value of 20, which is
    // kept.
    EXPECT_EQ(layers[0]["style"]["boundVariables"], Json::parse(R"({"fontSize": {"type": "VARIABLE_ALIAS", "id": "5:9"}})"));
    EXPECT_EQ(layers[0]["style"]["fontSize"], 20.0);
    // CORNER_RADIUS reaches the top left and the top right corner with 5:7; the binding for the
    // top left alone comes later and replaces it with 5:8. WIDTH and HEIGHT share one `size`
    // object, so the second must add to it and not write the key again.
    EXPECT_EQ(layers[1]["boundVariables"]["topLeftRadius"]["id"], "5:8") << "the later binding of a key wins";
    EXPECT_EQ(layers[1]["boundVariables"]["topRightRadius"]["id"], "5:7");
    EXPECT_EQ(layers[1]["boundVariables"]["size"], Json::parse(R"({"x": {"type": "VARIABLE_ALIAS", "id": "5:7"},
                                                                  "y": {"type": "VARIABLE_ALIAS", "id": "5:8"}})"));
    // The text child has no record of its own in the file, so its id is made from the frame's id
    // and ";text".
    EXPECT_EQ(layers[2]["children"][0]["id"], "1:4;text");
    EXPECT_EQ(layers[2]["children"][0]["style"]["textAutoResize"], "NONE");
    EXPECT_EQ(file["meta"]["variables"]["1:60"]["valuesByMode"], Json::parse(R"({"2:1": 2.0})"));
}

}  // namespace
}  // namespace zelto
