#include "zelto/document/expr_display.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "expr_fixture.hpp"
#include "zelto/document/expr_parse.hpp"

namespace zelto {
namespace {

using namespace expr_test;

class ExprDisplayTest : public ::testing::Test {
protected:
    Variables store = make_store();
    std::string show(const Expr& e) { return expr_to_text(e, store); }
};

TEST_F(ExprDisplayTest, Literals) {
    struct Case {
        Expr e;
        const char* want;
    };
    const Case cases[] = {
        {num(1), "1"},
        {num(0.1), "0.1"},
        {num(-2.5), "-2.5"},
        {num(1e21), "1000000000000000000000"},
        {num(1e-7), "0.0000001"},
        {num(-0.0), "-0"},
        {text("plain"), "\"plain\""},
        {text("say \"hi\""), "\"say \\\"hi\\\"\""},
        {text("back\\slash"), "\"back\\\\slash\""},
        {text("line\nfeed"), "\"line\nfeed\""},
        {boolean(true), "true"},
        {boolean(false), "false"},
        {color(Color{1, 0, 0, 1}), "#FF0000"},
        {color(Color{1, 0, 0, 0.5f}), "#FF000080"},
        {var(6), "count 2"},
        {ref("count"), "count"},
        {ref("ghost"), "(missing variable)"},
    };
    for (const Case& c : cases) EXPECT_EQ(show(c.e), c.want);
}

TEST_F(ExprDisplayTest, Operators) {
    const Expr a = var(1), b = var(2), c = var(3), x = var(4);
    struct Case {
        Expr e;
        const char* want;
    };
    const Case cases[] = {
        {op(ExprOp::add, {a, op(ExprOp::multiply, {b, c})}), "a + (b * c)"},
        {op(ExprOp::not_, {op(ExprOp::not_, {x})}), "not (not x)"},
        {op(ExprOp::negate, {op(ExprOp::add, {a, b})}), "-(a + b)"},
        {op(ExprOp::negate, {op(ExprOp::negate, {x})}), "--x"},
        {op(ExprOp::equals, {a, b, c}), "a == b == c"},
        {op(ExprOp::notEqual, {a, b}), "a != b"},
        {op(ExprOp::lessOrEqual, {a, num(2)}), "a <= 2"},
        {op(ExprOp::and_, {a, op(ExprOp::or_, {b, c})}), "a and (b or c)"},
        {op(ExprOp::add, {op(ExprOp::add, {a})}), "a"},        // one-argument nodes need no parentheses
        {op(ExprOp::not_, {a, b}), "a not b"},                 // malformed arity from a file
        {op(ExprOp::add, {}), ""},
        {op(ExprOp::multiply, {a, op(ExprOp::subtract, {})}), "a * "},
    };
    for (const Case& k : cases) EXPECT_EQ(show(k.e), k.want);
}

TEST_F(ExprDisplayTest, ModesAndNameForm) {
    store.collections.push_back(Collection{"VariableCollectionId:7", "Dark Mode", {Mode{"m1", "One"}}, std::nullopt});
    store.collections.push_back(
        Collection{"VariableCollectionId:8", "Theme (old)", {Mode{"m2", " padded"}, Mode{"m3", "a]b"}}, std::nullopt});
    store.variables.push_back(make_var("VariableID:99", "old", "VariableCollectionId:8", VariableType::number, {}));
    EXPECT_EQ(show(mode_of("Dark Mode")), "mode(Dark Mode)");
    EXPECT_EQ(show(mode_of("VariableCollectionId:8")), "mode(\"Theme (old)\")");
    EXPECT_EQ(show(mode_of("Nope")), "mode(\"(missing collection)\")");
    EXPECT_EQ(show(in_mode("VariableID:10", kDark)), "accent[Dark]");
    EXPECT_EQ(show(in_mode("accent", "Nope")), "accent[\"(missing mode)\"]");
    EXPECT_EQ(show(in_mode("ghost", "Dark")), "(missing variable)[\"(missing mode)\"]");
    EXPECT_EQ(show(in_mode("old", "m2")), "old[\" padded\"]");
    EXPECT_EQ(show(in_mode("old", "m3")), "old[\"a]b\"]");
}

TEST_F(ExprDisplayTest, DepthLimit) {
    EXPECT_EQ(show(nested(32, num(1))), std::string(32, '-') + "1");
    EXPECT_EQ(show(nested(33, num(1))), std::string(33, '-') + "\u2026");
    EXPECT_EQ(show(nested(5000, num(1))), std::string(33, '-') + "\u2026");
}

TEST_F(ExprDisplayTest, ParsedTextsReadBackToTheSameTree) {
    for (const char* text : {
             "a + (b * c)", "not (not x)", "-(a + b)", "count 2 - -3", "a == b == c", "accent[Dark] != #FF0000",
             "mode(Colors) == \"Dark\"", "'it\\'s' + 1", "\"q\\\"uote\" + \"back\\\\\"", "0.1 + 0.2 * 1e-7",
             "(a or b) and not flag", "{My var} / 3", "-0.5 * -x",
         }) {
        const auto first = expr_parse(text, store);
        ASSERT_TRUE(first.has_value()) << text;
        const std::string shown = show(*first);
        const auto again = expr_parse(shown, store);
        ASSERT_TRUE(again.has_value()) << text << " -> " << shown << ": " << again.error().message;
        EXPECT_EQ(*again, *first) << text << " -> " << shown;
    }
}

// Deep chains of prefix operators and groups: whatever parses shows in full and reads back to the same tree;
// what the display could not write back is refused as nested too deeply.
TEST_F(ExprDisplayTest, DeepParsedTextsReadBackOrAreRefused) {
    struct Shape {
        const char* prefix;
        const char* leaf;
        const char* suffix;
        int longest_accepted;  // repeats of prefix (and suffix) that still parse
    };
    const Shape shapes[] = {
        {"-", "\"a\"", "", 32},      // a negate per dash: the leaf sits at depth 32
        {"-", "1", "", 33},           // the last dash belongs to the number
        {"-", "accent[Dark]", "", 31},  // the display writes the mode pick's variable a level further down
        {"!", "flag", "", 28},         // shown as "not (not (...))": a group per level
        {"not ", "flag", "", 28},
        {"-(", "x", ")", 27},    // a group costs the grammar 9 levels after a dash
        {"a + (", "b", ")", 31},
        {"(", "x", ")", 31},          // groups build no nodes; the grammar budget alone limits them
    };
    for (const Shape& s : shapes) {
        for (int n = 1; n <= 40; ++n) {
            std::string text;
            for (int i = 0; i < n; ++i) text += s.prefix;
            text += s.leaf;
            for (int i = 0; i < n; ++i) text += s.suffix;
            const auto first = expr_parse(text, store);
            EXPECT_EQ(first.has_value(), n <= s.longest_accepted) << text;
            if (!first) {
                EXPECT_EQ(first.error().message, "The expression is nested too deeply") << text;
                continue;
            }
            const std::string shown = show(*first);
            EXPECT_EQ(shown.find("\u2026"), std::string::npos) << text << " -> " << shown;
            const auto again = expr_parse(shown, store);
            ASSERT_TRUE(again.has_value()) << text << " -> " << shown << ": " << again.error().message;
            EXPECT_EQ(*again, *first) << text << " -> " << shown;
        }
    }
}

// Writes a tree with the fewest parentheses that read back to the same tree: a child is grouped
// only when it binds no tighter than its parent.
int binding(const Expr& e) {
    const auto* node = std::get_if<ExprOpNode>(&e.v);
    if (!node || node->args.size() < 2) return node && node->op == ExprOp::not_ ? 3 : 7;
    switch (node->op) {
        case ExprOp::or_: return 1;
        case ExprOp::and_: return 2;
        case ExprOp::add:
        case ExprOp::subtract: return 5;
        case ExprOp::multiply:
        case ExprOp::divide: return 6;
        default: return 4;  // comparisons
    }
}

std::string sparse_text(const Expr& e, const Variables& store) {
    const auto* node = std::get_if<ExprOpNode>(&e.v);
    if (!node) return expr_to_text(e, store);
    const auto child = [&](const Expr& c, int floor) {
        const std::string t = sparse_text(c, store);
        return binding(c) <= floor ? "(" + t + ")" : t;
    };
    if (node->op == ExprOp::not_) return "not " + child(node->args[0], 2);
    if (node->op == ExprOp::negate) return "-" + child(node->args[0], 6);
    const std::string symbol = expr_to_text(op(node->op, {num(1), num(2)}), store);
    const std::string sep = symbol.substr(1, symbol.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < node->args.size(); ++i) out += (i ? sep : "") + child(node->args[i], binding(e));
    return out;
}

// Random deep trees written with few parentheses: whether the parser refuses one as nested too
// deeply is exactly whether the text the display would show for it reads back, checked here by
// reading that text.
TEST_F(ExprDisplayTest, DeepSparseTextsAreRefusedExactlyWhenTheirShownTextIsTooDeep) {
    std::mt19937 rng(2024);
    const ExprOp binary[] = {ExprOp::or_,      ExprOp::and_,   ExprOp::add, ExprOp::subtract,
                             ExprOp::multiply, ExprOp::divide, ExprOp::less, ExprOp::equals};
    std::function<Expr(int)> grow = [&](int depth) -> Expr {
        if (depth == 0) {
            switch (rng() % 3) {
                case 0: return num(double(rng() % 9));
                case 1: return num(-1.5);
                default: return boolean(true);
            }
        }
        switch (rng() % 6) {
            case 0: return op(ExprOp::not_, {grow(depth - 1)});
            case 1: {
                Expr inner = grow(depth - 1);
                // A minus before a number that is not negative reads back as one number.
                if (const auto* v = std::get_if<ExprValue>(&inner.v); v && std::holds_alternative<double>(v->value))
                    inner = num(-2);
                return op(ExprOp::negate, {std::move(inner)});
            }
            default: {
                Expr deep = grow(depth - 1), flat = grow(rng() % 2);
                const bool deep_first = rng() % 2;
                return op(binary[rng() % std::size(binary)],
                          deep_first ? std::vector<Expr>{std::move(deep), std::move(flat)}
                                     : std::vector<Expr>{std::move(flat), std::move(deep)});
            }
        }
    };
    int refused = 0, taken = 0;
    for (int i = 0; i < 600; ++i) {
        const Expr tree = grow(20 + i % 12);
        const std::string sparse = sparse_text(tree, store);
        const std::string shown = show(tree);
        const auto read = expr_parse(sparse, store);
        const auto shown_read = expr_parse(shown, store);
        // Past the display's depth the text ends in an ellipsis: such a tree is refused for its depth.
        const bool shown_too_deep = shown.find("\u2026") != std::string::npos ||
                                    (!shown_read && shown_read.error().message == "The expression is nested too deeply");
        if (read) {
            ++taken;
            EXPECT_EQ(*read, tree) << sparse;
            EXPECT_FALSE(shown_too_deep) << sparse;
        } else {
            ++refused;
            EXPECT_EQ(read.error().message, "The expression is nested too deeply") << sparse;
            EXPECT_TRUE(shown_too_deep) << sparse << " -> " << shown;
        }
    }
    // Both sides of the line were met.
    EXPECT_GT(refused, 5);
    EXPECT_GT(taken, 5);
}

TEST_F(ExprDisplayTest, NumbersReadBackExactly) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> exp(-20, 20);
    for (int i = 0; i < 500; ++i) {
        const double v = std::pow(10.0, exp(rng)) * (i % 2 ? 1 : -1);
        const std::string t = expr_number_text(v);
        EXPECT_EQ(t.find_first_of("eE"), std::string::npos) << t;
        EXPECT_EQ(std::stod(t), v) << t;
    }
}

}  // namespace
}  // namespace zelto
