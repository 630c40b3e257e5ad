/*
 * Checks that expr_parse turns text into the expected tree, or into the expected message and
 * character position. Names are looked up in a variable store during the parse, so what a text
 * means depends on the store as well as on the grammar. The first tests cover syntax, errors and
 * the limits on length and nesting, followed by random input. The last ones cover name lookup:
 * which variable wins when names and ids collide, and that each parse sees the store's current
 * state.
 */
#include "zelto/document/expr_parse.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "expr_fixture.hpp"

namespace zelto {
namespace {

using namespace expr_test;

class ExprParseTest : public ::testing::Test {
protected:
    Variables store = make_store();

    // On failure the parser's message is printed and an empty tree returned, so the remaining
    // cases of a table still run.
    Expr parse_ok(std::string_view text) {
        auto r = expr_parse(text, store);
        EXPECT_TRUE(r.has_value()) << text << ": " << (r ? "" : r.error().message);
        return r ? *r : Expr{};
    }

    // The mirror image of parse_ok: a text that parses after all is reported, and a default error
    // takes the place of the missing one.
    ExprParseError parse_err(std::string_view text) {
        auto r = expr_parse(text, store);
        EXPECT_FALSE(r.has_value()) << text;
        return r ? ExprParseError{} : r.error();
    }
};

TEST_F(ExprParseTest, Trees) {
    struct Case {
        const char* text;
        Expr want;
    };
    // A run of one operator becomes one node with many arguments, so a + b + c has three, while a
    // change of operator nests what came before: a + b - c subtracts c from a sum. Brackets keep
    // their own node, so (a + b) + c is not flattened. `not` binds tighter than `and` but looser
    // than a comparison: not a == b negates the comparison. Names and modes come out as ids. In
    // short colours each digit is doubled, so the A in #ffFA means AA, or 170 of 255.
    const Case cases[] = {
        {"count+1", op(ExprOp::add, {var(5), num(1)})},
        {" count + 1 ", op(ExprOp::add, {var(5), num(1)})},
        {"count 2 + 1", op(ExprOp::add, {var(6), num(1)})},  // longer names first
        {"VariableID:5", var(5)},                            // ids match too
        {"a and b", op(ExprOp::and_, {var(1), var(2)})},
        {"a AND b And c", op(ExprOp::and_, {var(1), var(2), var(3)})},
        {"a && b", op(ExprOp::and_, {var(1), var(2)})},
        {"a or b || c", op(ExprOp::or_, {var(1), var(2), var(3)})},
        {"a = b", op(ExprOp::equals, {var(1), var(2)})},
        {"a == b == c", op(ExprOp::equals, {var(1), var(2), var(3)})},
        {"a == b = c", op(ExprOp::equals, {var(1), var(2), var(3)})},
        {"a != b != c", op(ExprOp::notEqual, {var(1), var(2), var(3)})},
        {"a<=b", op(ExprOp::lessOrEqual, {var(1), var(2)})},
        {"a >= b", op(ExprOp::greaterOrEqual, {var(1), var(2)})},
        {"a > b", op(ExprOp::greater, {var(1), var(2)})},
        {"not a == b", op(ExprOp::not_, {op(ExprOp::equals, {var(1), var(2)})})},
        {"not a and b", op(ExprOp::and_, {op(ExprOp::not_, {var(1)}), var(2)})},
        {"a or b and c", op(ExprOp::or_, {var(1), op(ExprOp::and_, {var(2), var(3)})})},
        {"a + b * c", op(ExprOp::add, {var(1), op(ExprOp::multiply, {var(2), var(3)})})},
        {"not not x", op(ExprOp::not_, {op(ExprOp::not_, {var(4)})})},
        {"!x", op(ExprOp::not_, {var(4)})},
        {"NOT x", op(ExprOp::not_, {var(4)})},
        {"a + b + c", op(ExprOp::add, {var(1), var(2), var(3)})},
        {"a - b - c", op(ExprOp::subtract, {var(1), var(2), var(3)})},
        {"a + b - c", op(ExprOp::subtract, {op(ExprOp::add, {var(1), var(2)}), var(3)})},
        {"(a + b) + c", op(ExprOp::add, {op(ExprOp::add, {var(1), var(2)}), var(3)})},
        {"a * b / c * x", op(ExprOp::multiply, {op(ExprOp::divide, {op(ExprOp::multiply, {var(1), var(2)}), var(3)}), var(4)})},
        {"-5", num(-5)},
        {"- 5", num(-5)},
        {"-x", op(ExprOp::negate, {var(4)})},
        {"--x", op(ExprOp::negate, {op(ExprOp::negate, {var(4)})})},
        {"2 * -3", op(ExprOp::multiply, {num(2), num(-3)})},
        {"a -5", op(ExprOp::subtract, {var(1), num(5)})},
        {"1e3", num(1000)},
        {"1E+2", num(100)},
        {"2.5e-1", num(0.25)},
        {".5", num(0.5)},
        {"1.", num(1)},
        {"1e-400", num(0)},
        {"true", boolean(true)},
        {"FALSE", boolean(false)},
        {"\"say \\\"hi\\\"\"", text("say \"hi\"")},
        {"'a\\nb'", text("a\nb")},
        {"'a\\\\b\\'c'", text("a\\b'c")},
        {"\"\"", text("")},
        {"#FFF", color(Color{1, 1, 1, 1})},
        {"#ffFA", color(Color{1, 1, 1, 0xAA / 255.0f})},
        {"#FF0000", color(Color{1, 0, 0, 1})},
        {"#FFFFFF80", color(Color{1, 1, 1, 0x80 / 255.0f})},
        {"{My var}", var(11)},
        {"{ My var }", var(11)},
        {"{count 2}+1", op(ExprOp::add, {var(6), num(1)})},
        {"My var * 2", op(ExprOp::multiply, {var(11), num(2)})},
        {"not ready", var(12)},                               // a variable wins over the keyword
        {"not not ready", op(ExprOp::not_, {var(12)})},
        {"accent[Dark]", in_mode("VariableID:10", kDark)},
        {"accent [ Dark ]", in_mode("VariableID:10", kDark)},
        {"accent['Dark']", in_mode("VariableID:10", kDark)},
        {"accent[{Dark}]", in_mode("VariableID:10", kDark)},
        {"accent[VariableCollectionId:1/mode1]", in_mode("VariableID:10", kLight)},
        {"mode(Colors)", mode_of(kTheme)},
        {"MODE ( Colors )", mode_of(kTheme)},
        {"mode(\"Numbers\") == 'Default'", op(ExprOp::equals, {mode_of(kNumbers), text("Default")})},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_ok(c.text), c.want) << c.text;
    // A name ending in a non-word character needs no boundary: "a+" is found at the start of "a+b", leaving "b".
    EXPECT_EQ(parse_err("a+b").message, "Add an operator before `b`");
    // The spaces end the name after its own plus sign, so the second plus is read as the operator.
    EXPECT_EQ(parse_ok("a+ + b"), op(ExprOp::add, {var(13), var(2)}));
}

TEST_F(ExprParseTest, NegativeZeroAndSignFolding) {
    // A minus before a number is folded into the literal, so there is no negate node; the std::get
    // calls would throw if there were one.
    const Expr e = parse_ok("-0");
    const double v = std::get<double>(std::get<ExprValue>(e.v).value);
    EXPECT_EQ(v, 0.0);
    // -0.0 compares equal to 0.0, so the comparison above cannot tell them apart and the sign bit
    // has to be read.
    EXPECT_TRUE(std::signbit(v));
}

TEST_F(ExprParseTest, Errors) {
    struct Case {
        const char* text;
        const char* message;
        std::uint64_t position;
    };
    // Positions count from 0. A missing operand or closing round or square bracket is reported
    // where it was expected, so `(a + b` gives 6, the end of the text, while an unclosed text or
    // curly bracket is reported where it opens. Chained comparisons point at the second operator.
    // Keywords and names match whole words only, so `andb` is not `and` followed by b, and
    // `counter` does not match `count`. A number that is too large is an error, whereas one too
    // small, such as 1e-400, is read as 0.
    for (auto [text, message, position] : std::to_array<Case>({
             {"", "Type an expression", 0},
             {"  \t\n", "Type an expression", 0},
             {"a +", "Something is missing at the end", 3},
             {"a b", "Add an operator before `b`", 2},
             {"a)", "Unexpected ): there's no ( to close", 1},
             {"a ;", "Unexpected ;", 2},
             {")", "Unexpected )", 0},
             {"a andb", "Add an operator before `andb`", 2},
             {"counter", "No variable `counter`", 0},
             {"count + nope", "No variable `nope`", 8},
             {"a <> b", "Unexpected >", 3},
             {"a < b < c", "Compare two values at a time: join comparisons with `and` or `or`", 6},
             {"a == b != c", "Compare two values at a time: join comparisons with `and` or `or`", 7},
             {"a <= b == c", "Compare two values at a time: join comparisons with `and` or `or`", 7},
             {"2e", "Add an operator before `e`", 1},
             {"1.2.3", "`1.2.3` isn't a number", 0},
             {"x + .", "`.` isn't a number", 4},
             {"1e999", "`1e999` isn't a number", 0},
             {"-1e999", "`1e999` isn't a number", 1},
             {"#FFFFF", "`#FFFFF` isn't a colour (use #RRGGBB)", 0},
             {"a + #", "`#` isn't a colour (use #RRGGBB)", 4},
             {"#GG", "`#` isn't a colour (use #RRGGBB)", 0},
             {"'abc", "Close the text with '", 0},
             {"x + \"abc\\", "Close the text with \"", 4},
             {"(a + b", "Add a closing )", 6},
             {"{My var", "Add a closing }", 0},
             {"1 + {Nope}", "No variable `Nope`", 4},
             {"accent[Nope]", "Colors has no mode `Nope`", 7},
             {"accent[Dark", "Add a closing ]", 11},
             {"accent['Dark' x]", "Add a closing ]", 14},
             {"accent[ ]", "Name a mode between the brackets", 8},
             {"accent['']", "Name a mode between the brackets", 7},
             {"mode()", "Name a collection between the brackets", 5},
             {"mode(Nope)", "No variable collection `Nope`", 0},
             {"1 + mode(Colors", "Add a closing )", 15},
             {"!= a", "Unexpected !", 0},
             {"a or", "Something is missing at the end", 4},
             {"é", "No variable `é`", 0},
         })) {
        const ExprParseError e = parse_err(text);
        EXPECT_EQ(e.message, message) << text;
        EXPECT_EQ(e.position, position) << text;
    }
}

TEST_F(ExprParseTest, PositionsCountCharactersNotBytes) {
    // The word `nope` starts after ten characters but eleven bytes, because "é" takes two bytes in
    // UTF-8.
    const ExprParseError e = parse_err("'héllo' + nope");
    EXPECT_EQ(e.message, "No variable `nope`");
    EXPECT_EQ(e.position, 10u);
}

TEST_F(ExprParseTest, LengthLimit) {
    // Starting from one character, each "+1" adds two, so the length stays odd up to 3999 and a
    // single space fills the last place. The result is one flat sum of 2000 numbers, so the
    // nesting limit plays no part.
    std::string ok = "1";
    while (ok.size() < kExprMaxChars) ok += ok.size() + 2 <= kExprMaxChars ? "+1" : " ";
    ASSERT_EQ(ok.size(), kExprMaxChars);
    EXPECT_TRUE(expr_parse(ok, store).has_value());
    // A single extra character is enough to be refused, even a trailing space. The position is 0
    // because the error concerns the whole text.
    const ExprParseError e = parse_err(ok + " ");
    EXPECT_EQ(e.message, "Keep expressions under 4000 characters");
    EXPECT_EQ(e.position, 0u);
    // Characters, not bytes: 4000 two-byte characters inside a text literal are fine.
    std::string wide = "'";
    // With the two quotes this makes 4000 characters in 7998 bytes.
    for (size_t i = 0; i < kExprMaxChars - 2; ++i) wide += "é";
    wide += "'";
    EXPECT_TRUE(expr_parse(wide, store).has_value());
    // The length is reported and not the nesting, so a huge text is turned away before its
    // brackets are followed.
    EXPECT_EQ(parse_err(std::string(1'000'000, '(')).message, "Keep expressions under 4000 characters");
}

TEST_F(ExprParseTest, NestingBudget) {
    const auto parens = [](int n, std::string inner) { return std::string(n, '(') + inner + std::string(n, ')'); };
    // Brackets around a single value leave no trace in the tree, so even 31 pairs give the plain
    // variable. They still count as nesting while parsing, which is why 32 pairs are refused.
    EXPECT_EQ(parse_ok(parens(31, "count")), var(5));
    const ExprParseError deep = parse_err(parens(32, "count"));
    EXPECT_EQ(deep.message, "The expression is nested too deeply");
    // Long chains of prefix operators hit the budget instead of the stack.
    for (const std::string prefix : {"not ", "!", "-", "- "}) {
        std::string text;
        // The longest of these texts has 2401 characters, below the length limit, so nesting is
        // the only reason to refuse them.
        for (int i = 0; i < 600; ++i) text += prefix;
        EXPECT_EQ(parse_err(text + "x").message, "The expression is nested too deeply") << prefix;
    }
    // Within the grammar's budget but deeper than a tree may go: it could not be typed, evaluated or shown.
    std::string nots;
    for (int i = 0; i < 200; ++i) nots += "not ";
    EXPECT_EQ(parse_err(nots + "flag").message, "The expression is nested too deeply");
    // A short chain of the same operator parses, so it is the depth that was refused above and not
    // the repetition.
    EXPECT_TRUE(expr_parse("not not not flag", store).has_value());
    // None of these brackets is closed, yet the nesting error comes first, before the end of the
    // text is reached.
    EXPECT_EQ(parse_err(std::string(3999, '(')).message, "The expression is nested too deeply");
}

TEST_F(ExprParseTest, RandomTextNeverCrashes) {
    // The pieces are chosen to collide: quotes and brackets that may stay open, halves of
    // operators, a lone backslash and a byte that cannot occur in valid UTF-8.
    static constexpr std::string_view kPieces[] = {
        "a", "count", " ", "+", "-", "*", "/", "(", ")", "[", "]", "{", "}", "'", "\"", "\\", "#", "F", "1",
        ".", "e", "not", "and", "or", "!", "=", "<", ">", "&&", "||", "mode", "accent", "Dark", "é", "\xff",
    };
    // The fixed seed gives the same texts on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> len(1, 40);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (int n = len(rng); n > 0; --n) text += kPieces[pick(rng)];
        const auto r = expr_parse(text, store);
        // Whether a text parses is left open. An error must have a message and a position within
        // the text; positions count characters, which cannot outnumber the bytes that size()
        // returns.
        if (!r) {
            EXPECT_FALSE(r.error().message.empty()) << text;
            EXPECT_LE(r.error().position, text.size()) << text;
        }
    }
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

using namespace expr_test;

// Names that share length and sampled characters, repeated names, ids that equal names, and names
// outside ASCII all resolve as a scan of the table in order would.
TEST(ExprParseNamesTest, LookupAgreesWithTableOrder) {
    Variables s = make_store();
    const auto add = [&](std::string id, std::string name) {
        s.variables.push_back(make_var(std::move(id), std::move(name), kNumbers, VariableType::number, {{kDefault, 1.0}}));
    };
    add("W:1", "abcdef");
    add("W:2", "axcdef");  // same length, first and last characters as abcdef
    add("W:3", "abcdef");  // a repeated name: the first variable keeps it
    add("W:4", "W:5");     // a name equal to a later id
    add("W:5", "five");
    add("W:6", "größe");
    add("W:7", "日本");
    add("W:8", "größe x");
    // Returns the id found, or the error as text, so both outcomes can be compared as strings. A
    // literal that is not a reference would make std::get throw and fail the test.
    const auto parse_ref = [&](std::string_view text) -> std::string {
        const auto r = expr_parse(text, s);
        if (!r) return "error: " + r.error().message;
        const auto* v = std::get_if<ExprValue>(&r->v);
        return v ? std::get<VariableAlias>(v->value).id : "not an alias";
    };
    EXPECT_EQ(parse_ref("abcdef"), "W:1");
    EXPECT_EQ(parse_ref("axcdef"), "W:2");
    // The third variable is hidden behind the first one's name but can still be reached by its own
    // id.
    EXPECT_EQ(parse_ref("W:3"), "W:3");
    EXPECT_EQ(parse_ref("W:5"), "W:4");  // the name entry of W:4 comes before the id entry of W:5
    EXPECT_EQ(parse_ref("five"), "W:5");
    EXPECT_EQ(parse_ref("größe"), "W:6");
    // Spaces around the name are ignored, and the longer name wins over `größe`, which also
    // matches at this point.
    EXPECT_EQ(parse_ref(" größe x "), "W:8");
    EXPECT_EQ(parse_ref("日本"), "W:7");
    // `größe` matches the start, but the word goes on, so it is no match and the message quotes
    // the whole word.
    EXPECT_EQ(parse_ref("größer"), "error: No variable `größer`");
    EXPECT_EQ(parse_ref("abcdefg"), "error: No variable `abcdefg`");
    // An operator may follow a name outside ASCII directly, with no space needed to end it.
    EXPECT_EQ(expr_parse("日本*2", s), Expr(ExprOpNode{ExprOp::multiply, {ref("W:7"), num(2)}}));
}

// The names a parse sees are the store's at that parse: a store renamed, reordered, grown or swapped for
// another between parses (even one in the same place) is read afresh.
TEST(ExprParseNamesTest, NamesFollowTheStoreBetweenParses) {
    // Takes the store as an argument, so that one helper can switch between stores from one call
    // to the next.
    const auto parse_ref = [](std::string_view text, const Variables& store) -> std::string {
        const auto r = expr_parse(text, store);
        if (!r) return "error: " + r.error().message;
        const auto* v = std::get_if<ExprValue>(&r->v);
        return v ? std::get<VariableAlias>(v->value).id : "not an alias";
    };
    Variables s = make_store();
    EXPECT_EQ(parse_ref("score", s), "VariableID:7");
    // Record 6 is the variable `score`. The store object stays in the same place while its content
    // changes, so its address alone cannot show whether names read earlier still hold.
    s.variables.mut(6).name = "points";
    EXPECT_EQ(parse_ref("score", s), "error: No variable `score`");
    EXPECT_EQ(parse_ref("points", s), "VariableID:7");
    s.variables.mut(6).id = "VariableID:70";
    EXPECT_EQ(parse_ref("points", s), "VariableID:70");
    // The old id is gone from the store, and the parser has to report that instead of finding the
    // renamed record.
    EXPECT_TRUE(parse_ref("VariableID:7", s).starts_with("error: "));
    // Two variables of one name: the first in store order wins, so swapping them changes the answer.
    s.variables.push_back(make_var("VariableID:99", "points", kNumbers, VariableType::number, {{kDefault, 1.0}}));
    EXPECT_EQ(parse_ref("points", s), "VariableID:70");
    s.variables.swap_records(6, s.variables.size() - 1);
    EXPECT_EQ(parse_ref("points", s), "VariableID:99");
    // After the swap the last record is VariableID:70, so this removes that one and VariableID:99
    // keeps the name.
    s.variables.pop_back();
    EXPECT_EQ(parse_ref("points", s), "VariableID:99");
    EXPECT_EQ(parse_ref("score", s), "error: No variable `score`");
    // Alternating stores.
    const Variables other = make_store();
    // Going back and forth would expose names carried over from the store used just before:
    // `score` exists only in the other one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parse_ref("score", other), "VariableID:7");
        EXPECT_EQ(parse_ref("score", s), "error: No variable `score`");
    }
    // The tree keeps its ids after the store it was parsed against is gone.
    std::optional<Expr> kept;
    {
        // The inner block ends the life of this store before the tree is compared, so the tree
        // must own its id strings and not point into the store.
        const Variables gone = make_store();
        kept = *expr_parse("a + count", gone);
    }
    EXPECT_EQ(*kept, Expr(ExprOpNode{ExprOp::add, {ref("VariableID:1"), ref("VariableID:5")}}));
}

}  // namespace
}  // namespace zelto
