/*
 * Pins down how JSON command parameters become numbers, flags, texts and node ids, and the exact
 * refusal when they do not. Single values go through the cmd_json readers in tables of input and
 * expected optional, while the cmd_arg readers look up a key in an object built by obj. Refusals
 * are compared as whole CmdError values, so their wording is under test too. The optional readers
 * answer nullopt for null and for a wrong value alike; what tells the two apart is the fault noted
 * by an ArgFaultScope open during the read. The last test goes the other way, from ids to JSON.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/arg_faults.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/args_ids.hpp"

namespace zelto {
namespace {

// Builds the one-key parameter object the keyed readers take. Passing nullptr gives a key that is
// present and holds null, which is a different input from an absent key.
Json obj(const char* key, Json v) {
    Json o = Json::object();
    o[key] = std::move(v);
    return o;
}

TEST(Args, NumberCoercion) {
    struct Case {
        Json in;
        // An empty optional means the value is refused, which differs from reading 0.0, as false
        // does.
        std::optional<double> want;
    };
    // The 400 nines have the accepted form but exceed the largest double, about 1.8e308, so a text
    // of the right form is still refused when its value does not fit.
    for (const auto& [in, want] : std::to_array<Case>({
             {Json(3), 3.0},
             {Json(2.5), 2.5},
             {Json(true), 1.0},
             {Json(false), 0.0},
             // A text has one form: an optional minus, digits, a point with digits after it.
             {Json("12"), 12.0},
             {Json("-0.5"), -0.5},
             {Json("007"), 7.0},
             {Json(" 12px "), std::nullopt},
             {Json("12px"), std::nullopt},
             {Json(" 12 "), std::nullopt},
             {Json("12 "), std::nullopt},
             {Json("50%"), std::nullopt},
             {Json("+5"), std::nullopt},
             {Json("1e5"), std::nullopt},
             {Json("1E-2"), std::nullopt},
             {Json(".5"), std::nullopt},
             {Json("5."), std::nullopt},
             {Json("-"), std::nullopt},
             {Json("1.2.3"), std::nullopt},
             {Json("--1"), std::nullopt},
             {Json(std::string(400, '9')), std::nullopt},
             {Json("px"), std::nullopt},
             {Json(""), std::nullopt},
             {Json("inf"), std::nullopt},
             {Json("nan"), std::nullopt},
             {Json("infinity"), std::nullopt},
             {Json("1e999"), std::nullopt},
             {Json("0x10"), std::nullopt},
             {Json("1_000"), std::nullopt},
             {Json("."), std::nullopt},
             {Json("1e"), std::nullopt},
             {Json(nullptr), std::nullopt},
             {Json::array({1}), std::nullopt},
             {Json::object(), std::nullopt},
         }))
        EXPECT_EQ(cmd_json_number(in), want) << in.dump();
    // Where a unit tells pixels from a percentage, "px" may follow the number's text; a percentage is its
    // text and one "%".
    for (const auto& [in, want] : std::to_array<Case>({
             {Json(24), 24.0},
             {Json("24"), 24.0},
             {Json("24px"), 24.0},
             {Json("-1.5px"), -1.5},
             {Json("24 px"), std::nullopt},
             {Json("24pxpx"), std::nullopt},
             {Json("24PX"), std::nullopt},
             {Json("px"), std::nullopt},
             {Json("150%"), std::nullopt},
         }))
        EXPECT_EQ(cmd_json_pixels(in), want) << in.dump();
    // The result is the number as written, 150 and not the fraction 1.5.
    EXPECT_EQ(cmd_percent_text("150%"), 150.0);
    EXPECT_EQ(cmd_percent_text("-2.5%"), -2.5);
    for (const char* bad : {"150", "150%%", " 150%", "150 %", "+1%", "%", "1e2%"})
        EXPECT_EQ(cmd_percent_text(bad), std::nullopt) << bad;
}

TEST(Args, RequiredNumbersAndWholeNumbers) {
    EXPECT_EQ(cmd_arg_number("c.x", obj("k", "4"), "k"), 4.0);
    // Only cmd_json_pixels takes a "px" ending; a plain number argument refuses it.
    EXPECT_EQ(cmd_arg_number("c.x", obj("k", "4px"), "k").error(), CmdError::invalid_params("c.x", "`k` must be a number"));
    EXPECT_EQ(cmd_arg_number("c.x", obj("k", nullptr), "k").error(),
              CmdError::invalid_params("c.x", "`k` must be a number"));
    // Parameters that are no object at all get the same refusal as a key without a number.
    EXPECT_EQ(cmd_arg_number("c.x", Json::array(), "k").error(),
              CmdError::invalid_params("c.x", "`k` must be a number"));
    // The fallback also replaces a value that is present but unreadable.
    EXPECT_EQ(cmd_arg_number_or(obj("k", "zz"), "k", 9), 9);

    EXPECT_EQ(cmd_arg_uint("c.x", obj("k", 3), "k"), 3u);
    // A number stored as floating point passes as long as it is whole, unlike a node id, where
    // 12.0 is refused.
    EXPECT_EQ(cmd_arg_uint("c.x", obj("k", 3.0), "k"), 3u);
    // The largest accepted value: one more, 1e9 in the next loop, is out of range.
    EXPECT_EQ(cmd_arg_uint("c.x", obj("k", 999999999), "k"), 999999999u);
    for (Json bad : {Json(1e9), Json(-1), Json(2.5)})
        EXPECT_EQ(cmd_arg_uint("c.x", obj("k", bad), "k").error(),
                  CmdError::invalid_params("c.x", "`k` out of range"))
            << bad.dump();
    // A missing key is reported as no number, not as out of range, so the two messages keep
    // separate meanings.
    EXPECT_EQ(cmd_arg_uint("c.x", Json::object(), "k").error(),
              CmdError::invalid_params("c.x", "`k` must be a number"));
}

TEST(Args, BooleanCoercion) {
    struct Case {
        Json in;
        std::optional<bool> want;
    };
    // A number is true unless it equals zero, so 0.5 is true and -0.0 is false. Words match in any
    // of the letter cases tried here, but surrounding spaces are not trimmed.
    for (const auto& [in, want] : std::to_array<Case>({
             {Json(true), true},
             {Json(0.5), true},
             {Json(-0.0), false},
             {Json(0), false},
             {Json("YES"), true},
             {Json("On"), true},
             {Json("1"), true},
             {Json("off"), false},
             {Json("False"), false},
             {Json(" yes"), std::nullopt},
             {Json(""), std::nullopt},
             {Json("maybe"), std::nullopt},
             {Json(nullptr), std::nullopt},
             {Json::array(), std::nullopt},
         }))
        EXPECT_EQ(cmd_json_bool(in), want) << in.dump();
    EXPECT_EQ(cmd_arg_bool_opt(obj("b", nullptr), "b"), std::nullopt);
    EXPECT_EQ(cmd_arg_bool_given("c.b", obj("b", "x/y"), "b").error(),
              CmdError::invalid_params("c.b", "`b` must be true or false"));
    // The answer has two layers: the outer one says whether the value could be read, the inner one
    // holds the flag. A given "off" must arrive as a held false, not as an empty optional.
    EXPECT_EQ(cmd_arg_bool_given("c.b", obj("b", "off"), "b").value(), std::optional<bool>(false));
}

TEST(Args, TextCoercion) {
    // A number or a flag is no text: taken as its JSON text it became a name like "1e+308".
    for (const Json& v : {Json(5), Json(2.0), Json(1e308), Json(false)}) {
        EXPECT_EQ(cmd_arg_str_opt(obj("s", v), "s"), std::nullopt) << v.dump();
        EXPECT_EQ(cmd_arg_str("c.s", obj("s", v), "s").error(), CmdError::invalid_params("c.s", "`s` must be a string"));
    }
    EXPECT_EQ(cmd_arg_str_opt(obj("s", "hi"), "s"), "hi");
    EXPECT_EQ(cmd_arg_str_opt(obj("s", Json::array()), "s"), std::nullopt);
    EXPECT_EQ(cmd_arg_str("c.s", obj("s", Json::array()), "s").error(),
              CmdError::invalid_params("c.s", "`s` must be a string"));
    // The parameters are a bare text here, equal to the key itself, and still do not count as an
    // object holding it.
    EXPECT_EQ(cmd_arg_str("c.s", Json("s"), "s").error(), CmdError::invalid_params("c.s", "`s` must be a string"));
    // Keys match exactly.
    EXPECT_EQ(cmd_arg_str_opt(obj("S", "x"), "s"), std::nullopt);
}

TEST(Args, NodeIdCoercion) {
    struct Case {
        Json in;
        std::optional<std::uint64_t> want;
    };
    // A JSON number must be stored as an integer, so 12.0 is refused although it is whole. The
    // text 18446744073709551616 is 2^64, one past the largest 64-bit value; it must be refused and
    // not wrap round to 0, which would name another id.
    for (const auto& [in, want] : std::to_array<Case>({
             {Json(12), 12u},
             {Json("12"), 12u},
             // A text has one form: the id's decimal digits.
             {Json(" a:b:17 "), std::nullopt},
             {Json("0:17"), std::nullopt},
             {Json("+7"), std::nullopt},
             {Json(" 7"), std::nullopt},
             {Json("7.0"), std::nullopt},
             {Json(-1), std::nullopt},
             {Json(1.5), std::nullopt},
             {Json(12.0), std::nullopt},
             {Json("-3"), std::nullopt},
             {Json("18446744073709551616"), std::nullopt},
             {Json(""), std::nullopt},
             {Json(true), std::nullopt},
         }))
        EXPECT_EQ(cmd_json_node_id(in), want) << in.dump();
    EXPECT_EQ(cmd_arg_node_id("c.n", obj("id", "x"), "id").error(),
              CmdError::invalid_params("c.n", "`id` must be a node id"));
}

// A key given with a value of the wrong kind is noted where a command runs, so the executor refuses
// it even though the reader answered none; absent and null keys are no fault.
TEST(Args, AWrongValueIsNotedAsAFaultOfTheRunningCommand) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below must stay without captures to convert to
        // it. The returned optional is ignored; the outcome is read from the scope.
        std::optional<std::string> (*read)(const Json&);
        Json value;
        std::optional<std::string> fault;
    };
    const auto number = [](const Json& a) -> std::optional<std::string> { (void)cmd_arg_number_opt(a, "k"); return {}; };
    const auto flag = [](const Json& a) -> std::optional<std::string> { (void)cmd_arg_bool_opt(a, "k"); return {}; };
    const auto text = [](const Json& a) -> std::optional<std::string> { (void)cmd_arg_str_opt(a, "k"); return {}; };
    const auto id = [](const Json& a) -> std::optional<std::string> { (void)cmd_arg_node_id_opt(a, "k"); return {}; };
    for (const Case& c : std::to_array<Case>({
             {"number", number, Json("/dev/null"), "`k` must be a number"},
             {"number", number, Json(nullptr), std::nullopt},
             {"number", number, Json("12"), std::nullopt},
             {"flag", flag, Json("x/y"), "`k` must be true or false"},
             {"text", text, Json::array(), "`k` must be a string"},
             {"id", id, Json("Banana"), "`k` must be a node id"},
             {"id", id, Json(2.5), "`k` must be a node id"},
             {"id", id, Json(5), std::nullopt},
         })) {
        // The scope is handed the address of args, so args is declared first and outlives it, and
        // the reader gets the same object.
        const Json args = obj("k", c.value);
        ArgFaultScope scope(&args);
        c.read(args);
        EXPECT_EQ(scope.fault(), c.fault) << c.what << " " << c.value.dump();
        // The key counts as read in each case, also when its value was null or wrong, so a fault
        // is not confused with a key that nothing asked for.
        EXPECT_TRUE(scope.read("k")) << c.what;
    }
    // The targets: an `ids` that is no list of ids targets nothing, with the fault noted.
    for (const Json& bad : {Json("3"), Json::array({Json(2.5)}), Json::array({Json(1), Json("x")})}) {
        const Json args = obj("ids", bad);
        ArgFaultScope scope(&args);
        // The tab is null, so the empty answer cannot come from a document or a selection.
        EXPECT_TRUE(cmd_arg_target_ids(nullptr, args).empty()) << bad.dump();
        // The message may go on to name the failing item, so only its start is compared. The fault
        // is tested before it is dereferenced, since it may be empty.
        EXPECT_TRUE(scope.fault() && scope.fault()->starts_with("`ids` must be an array of node ids")) << bad.dump();
    }
    // Outside a command nothing is noted.
    EXPECT_EQ(cmd_arg_number_opt(obj("k", "x"), "k"), std::nullopt);
}

// Every panel sends its ids through this one writer: whole unsigned numbers in the given order,
// repeats kept, and ids above the signed range not turned negative.
TEST(Args, NodeIdsAsJson) {
    constexpr NodeId kTop = std::numeric_limits<NodeId>::max();
    const std::vector<NodeId> ids{7, 3, 7, kTop, 0};
    struct Case {
        // A view only: ids above must outlive the table.
        std::span<const NodeId> in;
        const char* want;
    };
    // The empty span must become an empty array, not null. subspan(1, 2) takes two items from
    // index 1, giving 3 and 7, and last(2) takes the top id and 0.
    for (const auto& [in, want] : std::to_array<Case>({
             {{}, "[]"},
             {ids, "[7,3,7,18446744073709551615,0]"},
             {std::span(ids).subspan(1, 2), "[3,7]"},
             {std::span(ids).last(2), "[18446744073709551615,0]"},
         })) {
        const Json out = node_ids_json(in);
        EXPECT_EQ(out.dump(), want);
        // The text alone cannot show the stored type, because a signed 7 prints the same as an
        // unsigned one.
        for (const Json& v : out) EXPECT_TRUE(v.is_number_unsigned()) << want;
    }
}

}  // namespace
}  // namespace zelto
