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

Json obj(const char* key, Json v) {
    Json o = Json::object();
    o[key] = std::move(v);
    return o;
}

// One text form of a number, digits with an optional minus and point: a unit, a sign, an exponent or
// a space is what a field's text holds by mistake, never a number the caller meant.
TEST(Args, NumbersAreJsonNumbersOrTheirPlainDigits) {
    struct Case {
        Json in;
        std::optional<double> want;
    };
    for (const auto& [in, want] : std::to_array<Case>({
             {Json(3), 3.0},
             {Json(2.5), 2.5},
             {Json("12"), 12.0},
             {Json("-3.5"), -3.5},
             {Json("0.5"), 0.5},
             {Json(true), std::nullopt},
             {Json(false), std::nullopt},
             {Json("12px"), std::nullopt},
             {Json(" 12 "), std::nullopt},
             {Json("+5"), std::nullopt},
             {Json("1e5"), std::nullopt},
             {Json("50%"), std::nullopt},
             {Json(".5"), std::nullopt},
             {Json("5."), std::nullopt},
             {Json("-"), std::nullopt},
             {Json("/dev/null"), std::nullopt},
             {Json(""), std::nullopt},
             {Json("inf"), std::nullopt},
             {Json("nan"), std::nullopt},
             {Json("0x10"), std::nullopt},
             {Json("1_000"), std::nullopt},
             {Json(nullptr), std::nullopt},
             {Json::array({1}), std::nullopt},
             {Json::object(), std::nullopt},
         }))
        EXPECT_EQ(cmd_json_number(in), want) << in.dump();
    // A percentage is opacity's own form.
    EXPECT_EQ(cmd_json_opacity(Json("50%")), 0.5);
    EXPECT_EQ(cmd_json_opacity(Json("50")), 0.5);
    EXPECT_EQ(cmd_json_opacity(Json(" 50%")), std::nullopt);
    EXPECT_EQ(cmd_json_opacity(Json("50px%")), std::nullopt);
}

TEST(Args, RequiredNumbersAndWholeNumbers) {
    EXPECT_EQ(cmd_arg_number("c.x", obj("k", "4"), "k"), 4.0);
    for (const Json& bad : {Json(nullptr), Json("4px"), Json(true)})
        EXPECT_EQ(cmd_arg_number("c.x", obj("k", bad), "k").error(), CmdError::invalid_params("c.x", "`k` must be a number"))
            << bad.dump();
    EXPECT_EQ(cmd_arg_number("c.x", Json::array(), "k").error(),
              CmdError::invalid_params("c.x", "`k` must be a number"));
    EXPECT_EQ(cmd_arg_number_or(obj("k", "zz"), "k", 9), 9);

    EXPECT_EQ(cmd_arg_uint("c.x", obj("k", 3), "k"), 3u);
    EXPECT_EQ(cmd_arg_uint("c.x", obj("k", 3.0), "k"), 3u);
    EXPECT_EQ(cmd_arg_uint("c.x", obj("k", 999999999), "k"), 999999999u);
    for (Json bad : {Json(1e9), Json(-1), Json(2.5)})
        EXPECT_EQ(cmd_arg_uint("c.x", obj("k", bad), "k").error(),
                  CmdError::invalid_params("c.x", "`k` out of range"))
            << bad.dump();
    EXPECT_EQ(cmd_arg_uint("c.x", Json::object(), "k").error(),
              CmdError::invalid_params("c.x", "`k` must be a number"));
}

TEST(Args, FlagsAreJsonBooleansOnly) {
    EXPECT_EQ(cmd_json_bool(Json(true)), true);
    EXPECT_EQ(cmd_json_bool(Json(false)), false);
    for (const Json& bad : {Json(1), Json(0), Json("true"), Json("yes"), Json("x/y"), Json::array()})
        EXPECT_EQ(cmd_json_bool(bad), std::nullopt) << bad.dump();
    EXPECT_EQ(cmd_arg_bool_opt(obj("b", nullptr), "b"), std::nullopt);
    EXPECT_EQ(cmd_arg_bool_given("c.b", obj("b", "x/y"), "b").error(),
              CmdError::invalid_params("c.b", "`b` must be true or false"));
    EXPECT_EQ(cmd_arg_bool_given("c.b", obj("b", false), "b").value(), std::optional<bool>(false));
}

TEST(Args, TextsAreJsonStringsOnly) {
    EXPECT_EQ(cmd_arg_str_opt(obj("s", "hi"), "s"), "hi");
    for (const Json& bad : {Json(5), Json(1e308), Json(false), Json::array()})
        EXPECT_EQ(cmd_arg_str_opt(obj("s", bad), "s"), std::nullopt) << bad.dump();
    EXPECT_EQ(cmd_arg_str("c.s", obj("s", 1e308), "s").error(), CmdError::invalid_params("c.s", "`s` must be a string"));
    EXPECT_EQ(cmd_arg_str("c.s", Json("s"), "s").error(), CmdError::invalid_params("c.s", "`s` must be a string"));
    // Keys match exactly.
    EXPECT_EQ(cmd_arg_str_opt(obj("S", "x"), "s"), std::nullopt);
}

TEST(Args, NodeIdsAreWholeNumbersOrTheirDigits) {
    struct Case {
        Json in;
        std::optional<std::uint64_t> want;
    };
    for (const auto& [in, want] : std::to_array<Case>({
             {Json(12), 12u},
             {Json("12"), 12u},
             {Json("3:17"), 17u},
             {Json("+7"), std::nullopt},
             {Json(" 12"), std::nullopt},
             {Json("a:b:17"), std::nullopt},
             {Json("Banana:5"), std::nullopt},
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
             {"text", text, Json(1e308), "`k` must be a string"},
             {"id", id, Json("+5"), "`k` must be a node id"},
             {"id", id, Json(5), std::nullopt},
         })) {
        const Json args = obj("k", c.value);
        ArgFaultScope scope(&args);
        c.read(args);
        EXPECT_EQ(scope.fault(), c.fault) << c.what << " " << c.value.dump();
        EXPECT_TRUE(scope.read("k")) << c.what;
    }
    // The targets: an `ids` that is no list of ids targets nothing, with the fault noted.
    for (const Json& bad : {Json("3"), Json::array({Json(2.5)}), Json::array({Json(1), Json("x")})}) {
        const Json args = obj("ids", bad);
        ArgFaultScope scope(&args);
        EXPECT_TRUE(cmd_arg_target_ids(nullptr, args).empty()) << bad.dump();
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
        std::span<const NodeId> in;
        const char* want;
    };
    for (const auto& [in, want] : std::to_array<Case>({
             {{}, "[]"},
             {ids, "[7,3,7,18446744073709551615,0]"},
             {std::span(ids).subspan(1, 2), "[3,7]"},
             {std::span(ids).last(2), "[18446744073709551615,0]"},
         })) {
        const Json out = node_ids_json(in);
        EXPECT_EQ(out.dump(), want);
        for (const Json& v : out) EXPECT_TRUE(v.is_number_unsigned()) << want;
    }
}

}  // namespace
}  // namespace zelto
