/*
 * Pins how plugin parameters are checked, coerced and filled in, from single values up to whole
 * panels. `plugin_param_check` tidies a declaration in place, `plugin_param_coerce` turns one JSON
 * value into the form its kind needs, and `plugin_param_default` supplies a value where none is
 * given. Resolving a command's parameters and reading a panel's values build on the same rules but
 * differ on a bad value: the first refuses it, the second falls back to defaults. Most refusals
 * are compared by their full text.
 */
#include <gtest/gtest.h>

#include <string>

#include "zelto/base/json.hpp"
#include "zelto/plugin/params.hpp"

namespace zelto {
namespace {

// The name is fixed to `x`, which is why the expected messages quote it. Bounds, label and default
// stay as `Param` sets them until a test changes them.
Param param(ParamKind kind, std::vector<std::string> options = {}) {
    Param p;
    p.name = "x";
    p.type = kind;
    p.options = std::move(options);
    return p;
}

// Gives a marker for success, so that one comparison covers both outcomes without reading the
// error of an accepted value.
std::string coerce_error(const Param& p, const Json& v) {
    auto r = plugin_param_coerce(p, v);
    return r ? "(accepted)" : r.error();
}

TEST(PluginParams, CoercionPerKind) {
    const Param text = param(ParamKind::text);
    EXPECT_EQ(plugin_param_coerce(text, Json(42)).value(), Json("42"));
    EXPECT_EQ(plugin_param_coerce(text, Json(1.5)).value(), Json("1.5"));
    EXPECT_EQ(coerce_error(text, Json(nullptr)), "`x` must be text");
    // The limit is inclusive: 10,000 characters pass and one more is refused.
    EXPECT_EQ(coerce_error(text, Json(std::string(10'000, 'a'))), "(accepted)");
    EXPECT_EQ(coerce_error(text, Json(std::string(10'001, 'a'))), "`x` is longer than 10000 characters");

    Param number = param(ParamKind::number);
    // Text is read as a number once the blanks around it are gone. `inf` and `nan` are refused, as
    // JSON has no such numbers.
    EXPECT_EQ(plugin_param_coerce(number, Json(" 3.5 ")).value(), Json(3.5));
    EXPECT_EQ(coerce_error(number, Json("inf")), "`x` must be a number");
    EXPECT_EQ(coerce_error(number, Json("nan")), "`x` must be a number");
    EXPECT_EQ(coerce_error(number, Json(true)), "`x` must be a number");
    // A value outside the bounds is moved to the nearest one instead of refused, so 12 becomes
    // 10.0.
    number.max = 10;
    EXPECT_EQ(plugin_param_coerce(number, Json(12)).value(), Json(10.0));
    // Whole numbers come out as floats too, so a plugin sees one number type.
    EXPECT_TRUE(plugin_param_coerce(number, Json(-3)).value().is_number_float());

    const Param flag = param(ParamKind::boolean);
    EXPECT_EQ(plugin_param_coerce(flag, Json(true)).value(), Json(true));
    EXPECT_EQ(coerce_error(flag, Json(1)), "`x` must be true or false");

    const Param color = param(ParamKind::color);
    // Short forms have each digit doubled, so `#0008` becomes 00 00 00 88, the last pair being
    // alpha. The `#` may be absent or doubled, and the result has one `#` and capital letters.
    for (auto [in, out] : {std::pair{"#ff5a5f", "#FF5A5F"}, {"f00", "#FF0000"}, {"#ff5a5f80", "#FF5A5F80"},
                           {"##ff5a5f", "#FF5A5F"}, {"#0008", "#00000088"}})
        EXPECT_EQ(plugin_param_coerce(color, Json(in)).value(), Json(out)) << in;
    // The same colour passes without the blanks in front; colours aren't trimmed the way numbers
    // are.
    EXPECT_EQ(coerce_error(color, Json("  #ff5a5f80")), "`x` must be a hex colour like #FF5A5F");
    EXPECT_EQ(coerce_error(color, Json("red")), "`x` must be a hex colour like #FF5A5F");

    const Param select = param(ParamKind::select, {"A", "B"});
    EXPECT_EQ(plugin_param_coerce(select, Json("B")).value(), Json("B"));
    EXPECT_EQ(coerce_error(select, Json("a")), "`x` must be one of: A, B");
    // A button carries no value, so the 5 given here comes out as null.
    EXPECT_EQ(plugin_param_coerce(param(ParamKind::button), Json(5)).value(), Json(nullptr));
}

TEST(PluginParams, CheckNormalisesAndRefuses) {
    Param number = param(ParamKind::number);
    number.max = 10;
    // The default goes through the same coercion as a value: the text "12" becomes 12 and is then
    // held to the maximum of 10.
    number.default_value = JsonBox(Json("12"));
    ASSERT_TRUE(plugin_param_check(number));
    EXPECT_EQ(number.default_value->get(), Json(10.0));
    Param dropped = param(ParamKind::number);
    dropped.min = 2;
    // A default that can't be coerced is dropped and the parameter still passes. The fallback is
    // then 0 raised to the minimum of 2.
    dropped.default_value = JsonBox(Json("abc"));
    ASSERT_TRUE(plugin_param_check(dropped));
    EXPECT_FALSE(dropped.default_value);
    EXPECT_EQ(plugin_param_default(dropped), Json(2.0));

    Param label = param(ParamKind::text);
    label.label = "  Size  ";
    label.options = {" a "};
    ASSERT_TRUE(plugin_param_check(label));
    EXPECT_EQ(label.label, "Size");
    EXPECT_EQ(label.options[0], "a");

    // Takes the parameter by value, so the tidying done by the check doesn't reach the caller's
    // copy, which the cases below go on changing.
    auto error = [](Param p) {
        auto r = plugin_param_check(p);
        return r ? std::string("(accepted)") : r.error();
    };
    // A note may go without a name and have a label far beyond 80 characters, but a name that is
    // given must still be well formed.
    Param note = param(ParamKind::note);
    note.name = "";
    note.label = std::string(1000, 'n');
    EXPECT_EQ(error(note), "(accepted)");
    note.name = "a b";
    EXPECT_EQ(error(note), "parameter name `a b` must be 1–64 letters, digits, `.`, `-` or `_`");
    Param button = param(ParamKind::button);
    button.name = "";
    EXPECT_EQ(error(button), "parameter name `` must be 1–64 letters, digits, `.`, `-` or `_`");
    Param long_name = param(ParamKind::text);
    // A name that is too long is quoted by its first 40 characters and an ellipsis, which keeps
    // the message short.
    long_name.name = std::string(65, 'n');
    EXPECT_EQ(error(long_name), "parameter name `" + std::string(40, 'n') + "…` must be 1–64 letters, digits, `.`, `-` or `_`");
    Param l80 = param(ParamKind::text);
    l80.label = std::string(80, 'l');
    EXPECT_EQ(error(l80), "(accepted)");
    l80.label += "l";
    EXPECT_EQ(error(l80), "parameter label is longer than 80 characters");
    // Options are required for a select; on a text parameter they are allowed and not needed.
    EXPECT_EQ(error(param(ParamKind::select)), "parameter `x` has no options");
    EXPECT_EQ(error(param(ParamKind::text, {"a"})), "(accepted)");
    EXPECT_EQ(error(param(ParamKind::select, std::vector<std::string>(65, "o"))), "parameter `x` has more than 64 options");
    // Equal bounds leave one possible value and pass. A minimum above the maximum fails, and so
    // does an infinite bound even when the other is absent.
    Param bounds = param(ParamKind::number);
    bounds.min = 5;
    bounds.max = 5;
    EXPECT_EQ(error(bounds), "(accepted)");
    bounds.min = 6;
    EXPECT_EQ(error(bounds), "parameter `x` has bad bounds");
    bounds.min = std::numeric_limits<double>::infinity();
    bounds.max.reset();
    EXPECT_EQ(error(bounds), "parameter `x` has bad bounds");
}

TEST(PluginParams, DefaultsByKind) {
    EXPECT_EQ(plugin_param_default(param(ParamKind::text)), Json(""));
    EXPECT_EQ(plugin_param_default(param(ParamKind::boolean)), Json(false));
    EXPECT_EQ(plugin_param_default(param(ParamKind::color)), Json("#000000"));
    EXPECT_EQ(plugin_param_default(param(ParamKind::list, {"p", "q"})), Json("p"));
    EXPECT_EQ(plugin_param_default(param(ParamKind::select)), Json(nullptr));
    Param negative = param(ParamKind::number);
    // The usual 0 lies above this maximum, so the default comes down to -4.
    negative.max = -4;
    EXPECT_EQ(plugin_param_default(negative), Json(-4.0));
    EXPECT_EQ(plugin_param_default(param(ParamKind::number)), Json(0.0));
}

TEST(PluginParams, ResolveRunParameters) {
    PluginCommand c{"x", "X", {param(ParamKind::number), param(ParamKind::color)}};
    // Both parameters are built as `x`; the keys of the resolved object have to differ.
    c.params[1].name = "tint";
    EXPECT_EQ(plugin_resolve_params(c, Json(5)).error(), "`params` must be an object");
    // Null stands for no parameters at all, and a null under a single name also means its default.
    // Names the command doesn't declare, such as `debug`, are passed on untouched.
    EXPECT_EQ(plugin_resolve_params(c, Json(nullptr)).value(), json_parse(R"({"x": 0.0, "tint": "#000000"})"));
    EXPECT_EQ(plugin_resolve_params(c, json_parse(R"({"x": null, "tint": "f00", "debug": [1]})")).value(),
              json_parse(R"({"x": 0.0, "tint": "#FF0000", "debug": [1]})"));
    EXPECT_EQ(plugin_resolve_params(c, json_parse(R"({"tint": "red"})")).error(), "`tint` must be a hex colour like #FF5A5F");
}

TEST(PluginPanel, ReadCheckAndValues) {
    auto panel = plugin_panel_from_json(R"({"title": "  Tools ", "controls": [
        {"name": "size", "type": "number", "value": "7"}, {"type": "note", "label": "hi"}, {"name": "c", "type": "color"},
        {"name": "go", "type": "button"}], "extra": 1})");
    ASSERT_TRUE(panel) << panel.error();
    EXPECT_EQ(panel->title, "Tools");
    // `value` is read as the default and coerced like one, from "7" to 7.0. The unknown field
    // `extra` does no harm.
    EXPECT_EQ(panel->controls[0].default_value->get(), Json(7.0));
    // One bad value costs the good ones too: `red` is refused, and `size` comes back as its
    // default 7.0 instead of 3. The note and the button have no entry in the result.
    EXPECT_EQ(plugin_panel_values(panel->controls, json_parse(R"({"size": 3, "c": "red"})")),
              json_parse(R"({"size": 7.0, "c": "#000000"})"));
    EXPECT_EQ(plugin_panel_values(panel->controls, json_parse(R"({"c": "f00"})")), json_parse(R"({"size": 7.0, "c": "#FF0000"})"));

    auto error = [](std::string_view text) {
        auto p = plugin_panel_from_json(text);
        return p ? std::string("(accepted)") : p.error();
    };
    // Names must differ within a panel, with case counting, so `size` and `Size` may stand
    // together.
    EXPECT_EQ(error(R"({"controls": [{"name": "size"}, {"name": "size"}]})"), "panel: two controls are called `size`");
    EXPECT_EQ(error(R"({"controls": [{"name": "size"}, {"name": "Size"}]})"), "(accepted)");
    // `default` and `value` are two spellings of one field, so giving both is a duplicate. `rfind`
    // from position 0 tests for a prefix.
    EXPECT_EQ(error(R"({"controls": [{"name": "a", "default": 1, "value": 2}]})").rfind("panel: duplicate field `default`", 0), 0u);
    // Each of the 65 controls also has a bad name, so the message shows that the count is checked
    // first.
    std::string many = R"({"controls": [)";
    for (int i = 0; i < 65; ++i) many += std::string(i ? "," : "") + R"({"name": "bad name"})";
    EXPECT_EQ(error(many + "]}"), "panel: more than 64 controls");
    EXPECT_EQ(error(R"({"title": ")" + std::string(65, 't') + R"("})"), "panel: title is longer than 64 characters");
    EXPECT_EQ(error(R"({"controls": [{"name": "k", "type": "slider"}]})").rfind("panel: unknown variant `slider`", 0), 0u);
    std::string exact = R"({"title": "t"})";
    // Blanks before the closing brace bring the text to exactly the limit and keep it valid JSON.
    // The limit applies to the raw text, so one more blank is too much.
    exact.insert(exact.size() - 1, std::string(kPanelMaxBytes - exact.size(), ' '));
    EXPECT_EQ(error(exact), "(accepted)");
    EXPECT_EQ(error(exact + " "), "the panel is larger than 64 KB");
}

}  // namespace
}  // namespace zelto
