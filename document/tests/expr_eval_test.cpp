/*
 * Checks how expression trees are typed and evaluated against a small variable store. Trees are
 * mostly put together by hand, so argument lists that are empty, too long or of mixed types can be
 * tried; a few cases go through expr_parse first. Typing yields a type or a message, evaluation
 * yields a value or nothing, and the two are tested apart because a tree can have a type and still
 * give no value, as 1 / 0 does. The later tests compare evaluation with doc_variable_resolve on an
 * awkward store, then change a store between evaluations of one tree.
 */
#include "zelto/document/expr_eval.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "expr_fixture.hpp"
#include "zelto/document/expr_parse.hpp"
#include "zelto/document/expr_type.hpp"
#include "numbers.hpp"

namespace zelto {
namespace {

using test::kNaN;

using namespace expr_test;

constexpr double kInf = std::numeric_limits<double>::infinity();

// googletest builds a new fixture object for each test, so a test may change the store without
// affecting the next one.
class ExprEvalTest : public ::testing::Test {
protected:
    Variables store = make_store();

    // Takes the variable's number as used in its id, counted from 1, so n = 5 writes record 4; n
    // must be at least 1. It replaces the first mode's entry, which is the whole value for the
    // Numbers variables because that collection has one mode.
    void set_number(int n, double v) {
        store.variables.mut(static_cast<size_t>(n - 1)).values.begin()->second = v;
    }
    // If the tree has a type after all, the test is marked as failed and an empty string comes
    // back, so error() is read only from a failed result.
    std::string type_error(const Expr& e) {
        const auto t = expr_type_of(e, store);
        EXPECT_FALSE(t.has_value());
        return t ? std::string() : t.error();
    }
    // Hands over the store as it stands at the call, so a set_number between two calls on the same
    // tree shows in the second. An empty mode map leaves each collection at its default mode.
    std::optional<VariableValue> eval(const Expr& e, const ModeChoices& m = {}) { return expr_eval(e, store, m); }
    // Parses and evaluates against the same store, because the parsed tree refers to variables by
    // that store's ids. A text that fails to parse is reported here; otherwise the missing value
    // could pass for an expression that has none.
    std::optional<VariableValue> eval_text(std::string_view text, const ModeChoices& m = {}) {
        const auto e = expr_parse(text, store);
        EXPECT_TRUE(e.has_value()) << text;
        return e ? expr_eval(*e, store, m) : std::nullopt;
    }
};

// These trees hold an id and no value. In a fresh store they read 3, "Ann", true, and a colour
// that depends on the mode, and the same tree follows later changes to the store.
const Expr kCount = var(5);
const Expr kName = var(8);
const Expr kFlag = var(9);
const Expr kAccent = var(10);

TEST_F(ExprEvalTest, TypesOfWellFormedTrees) {
    struct Case {
        Expr e;
        VariableType want;
    };
    // Types come from the shape of the tree and not from its results: 1 / 0 is still a number
    // here, though evaluating it gives nothing. One text argument turns the whole `+` into text,
    // and `negate` keeps the type of its argument, so a boolean stays a boolean. A leaf at depth
    // 32 is the deepest that still has a type.
    const Case cases[] = {
        {num(1), VariableType::number},
        {text("a"), VariableType::string},
        {color(Color{}), VariableType::color},
        {boolean(true), VariableType::boolean},
        {kAccent, VariableType::color},
        {op(ExprOp::add, {text("Total: "), kCount}), VariableType::string},
        {op(ExprOp::add, {kName, kFlag, num(1)}), VariableType::string},
        {op(ExprOp::add, {kCount}), VariableType::number},
        {op(ExprOp::divide, {num(1), num(0)}), VariableType::number},
        {op(ExprOp::equals, {kCount, num(1), num(2)}), VariableType::boolean},
        {op(ExprOp::less, {kName, text("b")}), VariableType::boolean},
        {op(ExprOp::and_, {kFlag}), VariableType::boolean},
        {op(ExprOp::negate, {kFlag}), VariableType::boolean},
        {op(ExprOp::negate, {kCount}), VariableType::number},
        {mode_of("Colors"), VariableType::string},
        {in_mode("accent", "Dark"), VariableType::color},
        {nested(32, num(1)), VariableType::number},
    };
    for (const Case& c : cases) {
        const auto t = expr_type_of(c.e, store);
        // This has to be an ASSERT, since the next line dereferences the result.
        ASSERT_TRUE(t.has_value()) << t.error();
        EXPECT_EQ(*t, c.want);
    }
}

TEST_F(ExprEvalTest, TypeErrors) {
    struct Case {
        Expr e;
        const char* message;
    };
    // The messages are compared word for word, so a change of wording must be made here too.
    // Argument counts matter as well as types: `==` needs at least two arguments, the ordering
    // operators exactly two, and `not` and `negate` exactly one. A mismatch is found in any
    // position, as with the colour that comes third after two booleans. The two minus operators
    // differ in their text: subtract "needs numbers", negate "needs a number".
    const Case cases[] = {
        {num(kNaN), "Numbers must be finite"},
        {op(ExprOp::add, {num(1), num(-kInf)}), "Numbers must be finite"},
        {ref("ghost"), "No variable `ghost`"},
        {mode_of("Nope"), "No variable collection `Nope`"},
        {in_mode("ghost", "Dark"), "No variable `ghost`"},
        {in_mode("accent", "Dusk"), "Colors has no mode `Dusk`"},
        {op(ExprOp::add, {kName, kAccent}), "Colours can't be joined to text"},
        {op(ExprOp::add, {kCount, kFlag}), "`+` adds numbers or joins text"},
        {op(ExprOp::add, {}), "`+` adds numbers or joins text"},
        {op(ExprOp::subtract, {kCount, kName}), "`-` needs numbers"},
        {op(ExprOp::multiply, {}), "`*` needs numbers"},
        {op(ExprOp::divide, {kFlag}), "`/` needs numbers"},
        {op(ExprOp::equals, {kCount}), "`==` compares two values"},
        {op(ExprOp::notEqual, {}), "`!=` compares two values"},
        {op(ExprOp::equals, {kCount, kName}), "Can't compare a number with text"},
        {op(ExprOp::equals, {kFlag, kFlag, kAccent}), "Can't compare true or false with a colour"},
        {op(ExprOp::less, {num(1), text("a")}), "`<` compares two numbers or two texts"},
        {op(ExprOp::lessOrEqual, {kFlag, kFlag}), "`<=` compares two numbers or two texts"},
        {op(ExprOp::greater, {num(1), num(2), num(3)}), "`>` compares two numbers or two texts"},
        {op(ExprOp::greaterOrEqual, {num(1)}), "`>=` compares two numbers or two texts"},
        {op(ExprOp::and_, {}), "`and` needs true or false on both sides"},
        {op(ExprOp::or_, {kFlag, num(1)}), "`or` needs true or false on both sides"},
        {op(ExprOp::not_, {kCount}), "`not` needs true or false"},
        {op(ExprOp::not_, {kFlag, kFlag}), "`not` needs true or false"},
        {op(ExprOp::negate, {kName}), "`-` needs a number"},
        {op(ExprOp::negate, {}), "`-` needs a number"},
        // The first argument error is returned unchanged.
        {op(ExprOp::add, {ref("ghost"), num(kNaN)}), "No variable `ghost`"},
        {nested(33, num(1)), "The expression is nested too deeply"},
    };
    for (const Case& c : cases) EXPECT_EQ(type_error(c.e), c.message);
}

TEST_F(ExprEvalTest, ChecksForVariablesAndConditions) {
    // A text variable accepts numbers and booleans, which have a text form, but not colours. The
    // reverse does not hold: text is refused for a number variable even if its content might read
    // as a number.
    EXPECT_TRUE(expr_check_for_variable(kCount, store, VariableType::number).has_value());
    EXPECT_TRUE(expr_check_for_variable(kCount, store, VariableType::string).has_value());
    EXPECT_TRUE(expr_check_for_variable(kFlag, store, VariableType::string).has_value());
    EXPECT_EQ(expr_check_for_variable(kName, store, VariableType::number).error(),
              "This gives text, but the variable holds a number");
    EXPECT_EQ(expr_check_for_variable(kAccent, store, VariableType::string).error(),
              "This gives a colour, but the variable holds text");
    // An error inside the expression comes back as it is, ahead of the comparison with the
    // variable's type.
    EXPECT_EQ(expr_check_for_variable(ref("ghost"), store, VariableType::string).error(), "No variable `ghost`");
    EXPECT_TRUE(expr_check_condition(op(ExprOp::less, {kCount, num(2)}), store).has_value());
    EXPECT_EQ(expr_check_condition(kCount, store).error(), "A condition must be true or false, not a number");
    EXPECT_EQ(expr_check_condition(kAccent, store).error(), "A condition must be true or false, not a colour");
    EXPECT_EQ(expr_check_condition(mode_of("Nope"), store).error(), "No variable collection `Nope`");
}

TEST_F(ExprEvalTest, TextJoins) {
    const Expr total = op(ExprOp::add, {text("Total: "), kCount});
    // Whole numbers are joined without a decimal point, and fractions are rounded to two places
    // with no padding: 3 gives "3", 2.5 gives "2.5" and 1/3 gives "0.33".
    EXPECT_EQ(eval(total), VariableValue(std::string("Total: 3")));
    set_number(5, 2.5);
    EXPECT_EQ(eval(total), VariableValue(std::string("Total: 2.5")));
    set_number(5, 1.0 / 3.0);
    EXPECT_EQ(eval(total), VariableValue(std::string("Total: 0.33")));
    EXPECT_EQ(eval(op(ExprOp::add, {kFlag, text("!"), num(-4)})), VariableValue(std::string("true!-4")));
    EXPECT_EQ(eval(op(ExprOp::add, {kName, kAccent})), std::nullopt);
    EXPECT_EQ(eval(op(ExprOp::add, {kCount, kFlag})), std::nullopt);
    // Joined texts stop at 10,000 characters, counted as characters.
    const Expr long_join = op(ExprOp::add, {text(std::string(6000, 'x')), text(std::string(12000, 'y')), kAccent});
    EXPECT_EQ(eval(long_join), std::nullopt);  // a colour anywhere makes it absent
    std::string wide;
    for (int i = 0; i < 6000; ++i) wide += "é";
    // Each "é" takes two bytes in UTF-8. The join has 12,000 characters and is cut to 10,000,
    // which is 20,000 bytes; a cap counted in bytes would have stopped at half that size.
    const auto joined = eval(op(ExprOp::add, {text(wide), text(wide)}));
    ASSERT_TRUE(joined);
    EXPECT_EQ(std::get<std::string>(*joined).size(), 20000u);
}

TEST_F(ExprEvalTest, Arithmetic) {
    struct Case {
        Expr e;
        std::optional<VariableValue> want;
    };
    // Arguments are folded from the left: 10 - 2 - 3 is 5 and 12 / 2 / 3 is 2, and a single
    // argument is returned unchanged. A result that is not finite becomes no value instead of
    // infinity: 1e200 * 1e200 is beyond the range of a double, and so is 1.7e308 doubled. Dividing
    // by -0.0 is treated like dividing by 0. Text is not converted, so 2 * "3" gives nothing.
    const Case cases[] = {
        {op(ExprOp::add, {num(1), num(2), num(3)}), 6.0},
        {op(ExprOp::subtract, {num(10), num(2), num(3)}), 5.0},
        {op(ExprOp::subtract, {num(10)}), 10.0},
        {op(ExprOp::multiply, {num(2), num(3), num(4)}), 24.0},
        {op(ExprOp::divide, {num(1), num(0)}), std::nullopt},
        {op(ExprOp::divide, {num(1), num(-0.0)}), std::nullopt},
        {op(ExprOp::divide, {num(0), num(1)}), 0.0},
        {op(ExprOp::divide, {num(12), num(2), num(3)}), 2.0},
        {op(ExprOp::multiply, {num(1e200), num(1e200)}), std::nullopt},
        {op(ExprOp::add, {num(1.7e308), num(1.7e308)}), std::nullopt},
        {op(ExprOp::subtract, {}), std::nullopt},
        {op(ExprOp::multiply, {num(2), text("3")}), std::nullopt},
        {op(ExprOp::negate, {kCount}), -3.0},
        {op(ExprOp::negate, {kFlag}), false},
        {op(ExprOp::negate, {kName}), std::nullopt},
        {num(kNaN), std::nullopt},
        {num(kInf), std::nullopt},
        {op(ExprOp::add, {num(1), num(kNaN)}), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.e), c.want);
}

TEST_F(ExprEvalTest, Comparisons) {
    struct Case {
        Expr e;
        std::optional<VariableValue> want;
    };
    // Colours are equal when their channels round to the same byte. 0.5 * 255 = 127.5 and 0.501 *
    // 255 = 127.8 both become 128, and an alpha of 0.999 becomes 255 like 1.0. For c, 0.52 * 255 =
    // 132.6 becomes 133, so it differs from a.
    const Color a{0.5f, 0.2f, 0.1f, 1.0f};
    const Color b{0.501f, 0.2f, 0.1f, 0.999f};  // same 8-bit form
    const Color c{0.52f, 0.2f, 0.1f, 1.0f};
    // Number equality has a tolerance that grows with the size of the numbers: 1e12 equals 1e12 +
    // 1, yet 1 does not equal 2. With several arguments `==` asks whether all are equal and `!=`
    // is its opposite, so 1, 1, 2 gives true for `!=`. Values of different types are simply
    // unequal here, although the type check refuses such a tree, while ordering them gives
    // nothing. `or` gives nothing for true and 1, so an early true does not hide a later argument
    // of the wrong type.
    const Case cases[] = {
        {op(ExprOp::equals, {op(ExprOp::add, {num(0.1), num(0.2)}), num(0.3)}), true},
        {op(ExprOp::equals, {num(1e12), op(ExprOp::add, {num(1e12), num(1)})}), true},
        {op(ExprOp::equals, {num(1), num(2)}), false},
        {op(ExprOp::equals, {num(1), num(1), num(2)}), false},
        {op(ExprOp::notEqual, {num(1), num(1), num(2)}), true},
        {op(ExprOp::notEqual, {num(1), num(1)}), false},
        {op(ExprOp::equals, {color(a), color(b)}), true},
        {op(ExprOp::equals, {color(a), color(c)}), false},
        {op(ExprOp::equals, {kCount, kName}), false},
        {op(ExprOp::notEqual, {kCount, kName}), true},
        {op(ExprOp::equals, {text("a"), text("a")}), true},
        {op(ExprOp::equals, {kFlag, boolean(true)}), true},
        {op(ExprOp::equals, {num(1)}), std::nullopt},
        {op(ExprOp::less, {text("apple"), text("banana")}), true},
        {op(ExprOp::less, {text("B"), text("a")}), true},
        {op(ExprOp::less, {text("ab"), text("abc")}), true},
        {op(ExprOp::less, {text("\xC3\xA9"), text("z")}), false},  // bytes compare unsigned
        {op(ExprOp::less, {num(1), text("a")}), std::nullopt},
        {op(ExprOp::lessOrEqual, {num(2), num(2)}), true},
        {op(ExprOp::greater, {num(2), num(2)}), false},
        {op(ExprOp::greaterOrEqual, {num(3), num(2)}), true},
        {op(ExprOp::less, {num(1), num(2), num(3)}), std::nullopt},
        {op(ExprOp::and_, {boolean(true), boolean(false)}), false},
        {op(ExprOp::and_, {boolean(true), boolean(true), boolean(true)}), true},
        {op(ExprOp::or_, {boolean(false), boolean(true)}), true},
        {op(ExprOp::and_, {}), std::nullopt},
        {op(ExprOp::or_, {}), std::nullopt},
        {op(ExprOp::or_, {boolean(true), num(1)}), std::nullopt},
        {op(ExprOp::not_, {kFlag}), false},
        {op(ExprOp::not_, {kFlag, kFlag}), std::nullopt},
    };
    for (const Case& k : cases) EXPECT_EQ(eval(k.e), k.want);
}

TEST_F(ExprEvalTest, ModesAndAliases) {
    // A mode expression gives the mode's name, not its id. Without a choice the first mode of the
    // collection applies, and a choice naming an unknown mode falls back to it as well.
    EXPECT_EQ(eval(mode_of("Colors")), VariableValue(std::string("Light")));
    EXPECT_EQ(eval(mode_of(kTheme), {{kTheme, kDark}}), VariableValue(std::string("Dark")));
    EXPECT_EQ(eval(mode_of("Colors"), {{kTheme, "VariableCollectionId:1/mode9"}}), VariableValue(std::string("Light")));
    EXPECT_EQ(eval(mode_of("Nope")), std::nullopt);

    EXPECT_EQ(eval(kAccent), VariableValue(Color{1, 1, 1, 1}));
    EXPECT_EQ(eval(kAccent, {{kTheme, kDark}}), VariableValue(Color{0, 0, 0, 1}));
    // inMode pins the collection whatever the map says.
    EXPECT_EQ(eval(in_mode("VariableID:10", kDark), {{kTheme, kLight}}), VariableValue(Color{0, 0, 0, 1}));
    // Both the variable and the mode may be given by name. Unlike an unknown mode in the choices,
    // an unknown mode in the tree does not fall back to the default but gives no value.
    EXPECT_EQ(eval(in_mode("accent", "Dark")), VariableValue(Color{0, 0, 0, 1}));
    EXPECT_EQ(eval(in_mode("accent", "Dusk")), std::nullopt);
    EXPECT_EQ(eval(in_mode("ghost", "Dark")), std::nullopt);
    EXPECT_EQ(eval(ref("ghost")), std::nullopt);

    EXPECT_EQ(eval_text("mode(Colors) == 'Dark'", {{kTheme, kDark}}), VariableValue(true));
    // The longest name is matched first, so this is the variable `count 2` plus count * 2: 20 + 3
    // * 2 = 26.
    EXPECT_EQ(eval_text("count 2 + count * 2"), VariableValue(26.0));
    // The brackets keep a + b a sum of numbers, 1 + 2 = 3, before it is joined to the text.
    EXPECT_EQ(eval_text("'n=' + (a + b)"), VariableValue(std::string("n=3")));
}

TEST_F(ExprEvalTest, StoredNumbersThatAreNotFiniteGiveNoValue) {
    // A stored value skips the check on literals, so reading a variable has to test for finite
    // numbers too. Comparing it with itself gives nothing instead of false, and joining it gives
    // nothing instead of a text such as "xinf".
    set_number(5, kNaN);
    EXPECT_EQ(eval(kCount), std::nullopt);
    EXPECT_EQ(eval(op(ExprOp::equals, {kCount, kCount})), std::nullopt);
    set_number(5, kInf);
    EXPECT_EQ(eval(op(ExprOp::add, {text("x"), kCount})), std::nullopt);
}

TEST_F(ExprEvalTest, DepthLimit) {
    // An even number of negations cancels out, so 32 of them around 1 give 1 again.
    EXPECT_EQ(eval(nested(32, num(1))), VariableValue(1.0));
    EXPECT_EQ(eval(nested(33, num(1))), std::nullopt);
    // A very deep tree read from a file is refused without walking it all.
    const Expr deep = nested(2000, num(1));
    EXPECT_EQ(eval(deep), std::nullopt);
    EXPECT_EQ(type_error(deep), "The expression is nested too deeply");
}

TEST_F(ExprEvalTest, VariableRefs) {
    // References are listed in the order they stand in the tree and spelled as they are there, so
    // "accent" is not turned into its id. A mode expression names a collection and adds nothing,
    // and neither does a text literal that merely looks like an id.
    const Expr e = op(ExprOp::add, {var(1), op(ExprOp::multiply, {in_mode("accent", "Dark"), mode_of(kTheme), ref("b")}),
                                    text("VariableID:3")});
    const auto refs = expr_variable_refs(e);
    EXPECT_EQ(refs, (std::vector<std::string_view>{"VariableID:1", "accent", "b"}));
    EXPECT_EQ(expr_variable_refs(nested(32, var(1))), (std::vector<std::string_view>{"VariableID:1"}));
    // Past the depth limit the list is empty, so an empty result does not prove that the tree has
    // no references.
    EXPECT_TRUE(expr_variable_refs(nested(33, var(1))).empty());
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

using namespace expr_test;

// Evaluation looks variables up through its own table; it must agree with the store's resolver.
TEST(ExprEvalLookupTest, AliasesResolveLikeTheStore) {
    // The store is odd on purpose: besides two ordinary collections it has one without modes, and
    // a variable below names a collection that is not there. Evaluation has to give the resolver's
    // answer for each of them.
    Variables s;
    s.collections.push_back(Collection{"C:1", "One", {Mode{"C:1/m1", "A"}, Mode{"C:1/m2", "B"}}, std::nullopt});
    s.collections.push_back(Collection{"C:2", "Two", {Mode{"C:2/m1", "X"}}, std::nullopt});
    s.collections.push_back(Collection{"C:3", "Empty", {}, std::nullopt});
    const auto add = [&](std::string id, std::string name, std::string coll,
                         std::vector<std::pair<std::string, VariableValue>> values) {
        s.variables.push_back(make_var(std::move(id), std::move(name), std::move(coll), VariableType::number,
                                       std::move(values)));
    };
    // A name equal to a later variable's id: the earlier variable wins.
    add("V:1", "V:2", "C:1", {{"C:1/m1", 1.0}, {"C:1/m2", 2.0}});
    add("V:2", "two", "C:2", {{"C:2/m1", 20.0}});
    add("V:3", "only b", "C:1", {{"C:1/m2", 3.0}});          // no value for the default mode
    // The alias uses the name "two" because the text "V:2" would reach V:1, whose name it is.
    add("V:4", "to two", "C:1", {{"C:1/m1", VariableAlias{"two"}}});
    // These two point at each other, so following aliases must come to an end without a value.
    add("V:5", "cycle a", "C:1", {{"C:1/m1", VariableAlias{"cycle b"}}});
    add("V:6", "cycle b", "C:1", {{"C:1/m1", VariableAlias{"cycle a"}}});
    add("V:7", "lost", "C:9", {{"C:9/m1", 7.0}});             // missing collection
    add("V:8", "modeless", "C:3", {{"x", 8.0}});
    add("V:9", "empty", "C:1", {});
    // Chains of 31 and 32 aliases ending in a number.
    for (int i = 0; i <= 32; ++i)
        add("L:" + std::to_string(i), "link " + std::to_string(i), "C:2",
            {{"C:2/m1", i == 32 ? VariableValue(5.0) : VariableValue(VariableAlias{"L:" + std::to_string(i + 1)})}});
    // The name "dup" reaches the first of these two; the second can be had only by its id.
    add("V:10", "dup", "C:1", {{"C:1/m1", 10.0}});
    add("V:11", "dup", "C:1", {{"C:1/m1", 11.0}});

    // No choice, a valid one, one naming a mode that C:1 does not have, and choices for two
    // collections at once.
    const std::vector<ModeChoices> choices = {
        {}, {{"C:1", "C:1/m2"}}, {{"C:1", "C:1/m9"}}, {{"C:1", "C:1/m2"}, {"C:2", "C:2/m1"}}};
    std::vector<std::string> keys = {"V:1", "V:2", "two", "V:3", "only b", "to two", "cycle a", "lost",
                                     "modeless", "empty", "dup", "V:11", "nope", "link 0", "link 1", ""};
    for (const ModeChoices& m : choices) {
        for (const std::string& key : keys) {
            // The resolver's answer is the expected value, so a change to how variables resolve
            // must reach both paths or this loop fails.
            const auto want = doc_variable_resolve(s, key, m);
            EXPECT_EQ(expr_eval(ref(key), s, m), want) << key;
            // inMode pins its collection the same way the resolver would with that choice.
            const Variable* v = doc_variable_find(s, key);
            // An unknown key has no collection to pin, and the comparison above has already
            // covered it.
            if (!v) continue;
            // One mode by id, one by name, and "X", which exists only in C:2. For variables of the
            // other collections the pinned value stays empty, and evaluation must give nothing
            // too.
            for (const std::string mode : {"C:1/m2", "B", "X"}) {
                const Collection* c = doc_collection_find(s.collections, v->collection);
                const Mode* md = c ? doc_collection_find_mode(*c, mode) : nullptr;
                std::optional<VariableValue> pinned;
                if (md) {
                    // Only the variable's own collection is overridden. The other choices stay in
                    // force, which matters when an alias leads into another collection.
                    ModeChoices copy = m;
                    copy[c->id] = md->id;
                    pinned = doc_variable_resolve(s, v->id, copy);
                }
                EXPECT_EQ(expr_eval(in_mode(key, mode), s, m), pinned) << key << " " << mode;
            }
        }
    }
    // Fixed answers back up the loop above, which would not notice if evaluation and resolver were
    // wrong in the same way. The longest chain that still gives a value has 31 aliases.
    EXPECT_EQ(expr_eval(ref("link 1"), s, {}), VariableValue(5.0));   // 31 aliases
    EXPECT_EQ(expr_eval(ref("link 0"), s, {}), std::nullopt);         // 32 aliases
    EXPECT_EQ(expr_eval(ref("cycle a"), s, {}), std::nullopt);
    EXPECT_EQ(expr_eval(ref("V:2"), s, {}), VariableValue(1.0));
    EXPECT_EQ(expr_eval(ref("V:2"), s, {{"C:1", "C:1/m2"}}), VariableValue(2.0));

    // The variables keep their values, but without the collection there is no default mode to pick
    // one by.
    Variables no_collections;
    no_collections.variables = s.variables;
    EXPECT_EQ(expr_eval(ref("V:1"), no_collections, {}), std::nullopt);
}

// Each evaluation reads the store as it is then: values, names, ids and order changed between
// evaluations (of one tree, against the same store) all count.
TEST_F(ExprEvalTest, EvaluationsFollowTheStore) {
    // One tree refers by id and the other by name, so each change below can break one and leave
    // the other working.
    const Expr score = ref("VariableID:7");
    const Expr by_name = ref("score");
    EXPECT_EQ(eval(score), VariableValue(7.0));
    set_number(7, 70);
    EXPECT_EQ(eval(score), VariableValue(70.0));
    EXPECT_EQ(eval(by_name), VariableValue(70.0));
    // Record 6 is the variable with id VariableID:7, as ids count from 1.
    store.variables.mut(6).name = "points";
    EXPECT_EQ(eval(by_name), std::nullopt);
    EXPECT_EQ(eval(score), VariableValue(70.0));
    store.variables.mut(6).id = "VariableID:70";
    EXPECT_EQ(eval(score), std::nullopt);
    // A second variable of one name: the first in store order answers.
    store.variables.push_back(
        make_var("VariableID:99", "points", kNumbers, VariableType::number, {{kDefault, 99.0}}));
    EXPECT_EQ(eval(ref("points")), VariableValue(70.0));
    // The swap puts VariableID:99 in front, so the same name now gives 99 instead of 70 although
    // neither record has changed.
    store.variables.swap_records(6, store.variables.size() - 1);
    EXPECT_EQ(eval(ref("points")), VariableValue(99.0));
    // Another store in between.
    const Variables other = make_store();
    // The other store still has the old id, so the tree that just gave nothing works there, and
    // going back must not bring along anything looked up in it.
    EXPECT_EQ(expr_eval(score, other, {}), VariableValue(7.0));
    EXPECT_EQ(eval(ref("points")), VariableValue(99.0));
    EXPECT_EQ(eval(ref("VariableID:70")), VariableValue(70.0));
}

}  // namespace
}  // namespace zelto
