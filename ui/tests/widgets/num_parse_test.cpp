// Expressions of value fields: numbers, units, prefixes, percentages, errors and the limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "zelto/ui/widgets/num_parse.hpp"

namespace zelto {
namespace {

// Runs ui_num_field_parse over a table of texts, then at its limits on length and nesting. A row
// holds the text, the flag passed as the second argument and the wanted NumEdit, where an empty
// optional means the text must be refused. A wanted edit without an operation is a plain value;
// one with an operation carries the operand to apply to the field's current value. The parser is
// called directly, without a widget, so the tests share no state.
struct ParseCase {
    std::string text;
    bool percent_unit;
    std::optional<NumEdit> want;
};

NumEdit abs_(double v) { return {std::nullopt, v}; }
NumEdit op(NumOp o, double v) { return {o, v}; }

TEST(NumFieldParse, ValuesOperationsAndPercentages) {
    const std::optional<NumEdit> bad;
    // Without the percent flag a percentage becomes a factor: "50%" multiplies by 0.5, while a
    // leading sign makes it a change, so "+10%" gives 1 + 0.1 = 1.1 and "-(5)%" gives 1 - 0.05 =
    // 0.95. With the flag the sign is only a unit, and "+10%" adds 10. A leading plus is relative
    // but a leading minus is not: "-5" sets -5. A comma is a decimal point, so "1,000" is 1.
    const ParseCase cases[] = {
        {"  12.5  ", false, abs_(12.5)},
        {"", false, bad},
        {"   ", false, bad},
        {"-5", false, abs_(-5)},
        {"+-5", false, op(NumOp::add, -5)},
        {"--5", false, abs_(5)},
        {"- 5", false, abs_(-5)},
        {"*2", false, op(NumOp::multiply, 2)},
        {"/4", false, op(NumOp::divide, 4)},
        {"+10", false, op(NumOp::add, 10)},
        {"/0", false, bad},
        {"1/0", false, bad},
        {"1/(2-2)", false, bad},
        {"1/-0", false, bad},
        {"0/5", false, abs_(0)},
        {"50%", false, op(NumOp::multiply, 0.5)},
        {"50 %", false, op(NumOp::multiply, 0.5)},
        {"+10%", false, op(NumOp::multiply, 1.1)},
        {"-10%", false, op(NumOp::multiply, 0.9)},
        {"*50%", false, op(NumOp::multiply, 0.5)},
        {"/50%", false, op(NumOp::divide, 0.5)},
        {"/0%", false, bad},
        {"%", false, bad},
        {"-(5)%", false, op(NumOp::multiply, 0.95)},
        {"(-5)%", false, op(NumOp::multiply, -0.05)},
        {"50%", true, abs_(50)},
        {"+10%", true, op(NumOp::add, 10)},
        {"50 %", true, bad},
        {"1,5", false, abs_(1.5)},
        {"1,000", false, abs_(1)},
        {"1 000", false, bad},
        {"1.", false, abs_(1)},
        {".5", false, abs_(0.5)},
        {".", false, bad},
        {"1.2.3", false, bad},
        {"1..2", false, bad},
        {"1,000.5", false, bad},
        {"(2+3)*4", false, abs_(20)},
        {"2+3*4", false, abs_(14)},
        {"8/2/2", false, abs_(2)},
        {"10-2-3", false, abs_(5)},
        {"2*(3", false, bad},
        {"2*3)", false, bad},
        {"5 5", false, bad},
        {"5)", false, bad},
        {"2x3", false, bad},
        {"10px", false, abs_(10)},
        {"45°", false, abs_(45)},
        {"12pt", false, abs_(12)},
        {"10px*2", false, abs_(20)},
        {"2e5", false, bad},
        {"px10", false, bad},
        {"(5)px", false, bad},
        {"5 px", false, bad},
        {"5*+3", false, bad},
        {"++5", false, bad},
        {"inf", false, bad},
        {"nan", false, bad},
        {"\u00A0\u30007\u2003", false, abs_(7)},
        {"\t3\n", false, abs_(3)},
        {"\xFF", false, bad},
        {"3\xC3", false, bad},
        {"\xF0\x9F\x98\x80", false, bad},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto got = ui_num_field_parse(c.text, c.percent_unit);
        // Stops the test at the first row where only one side has a value, because the lines below
        // dereference both.
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (!got) continue;
        EXPECT_EQ(got->op, c.want->op);
        // The tolerance allows for rounding in factors such as 1 + 10/100.
        EXPECT_NEAR(got->value, c.want->value, 1e-12);
    }
}

TEST(NumFieldParse, LimitsHoldForAnyInput) {
    // 256 bytes parse; 257 do not, even as a valid expression; the trim comes first.
    const std::string ok = "1" + std::string(255, '0');
    ASSERT_EQ(ok.size(), 256u);
    ASSERT_TRUE(ui_num_field_parse(ok, false));
    EXPECT_FALSE(ui_num_field_parse(ok + "0", false));
    // The padded text is 262 bytes long and still parses, since only the 256 left after trimming
    // count.
    EXPECT_TRUE(ui_num_field_parse("   " + ok + "   ", false));
    // 32 levels of minus signs or parentheses; 33 fail.
    EXPECT_EQ(ui_num_field_parse(std::string(32, '-') + "5", false)->value, 5);
    // The 32 signs above cancel in pairs and leave 5.
    EXPECT_FALSE(ui_num_field_parse(std::string(33, '-') + "5", false));
    EXPECT_EQ(ui_num_field_parse(std::string(32, '(') + "5" + std::string(32, ')'), false)->value, 5);
    EXPECT_FALSE(ui_num_field_parse(std::string(33, '(') + "5" + std::string(33, ')'), false));
    // A huge number within the byte limit, and a sum or product that overflows, are not finite.
    const std::string big = "9" + std::string(200, '9');
    EXPECT_TRUE(ui_num_field_parse(std::string(300, '9').substr(0, 250), false));
    EXPECT_FALSE(ui_num_field_parse(big + "*" + big, false));
    const std::string e308 = "1" + std::string(200, '0');
    EXPECT_FALSE(ui_num_field_parse(e308 + "*" + e308, false));
    EXPECT_FALSE(ui_num_field_parse(e308 + "*" + e308 + "-" + e308 + "*" + e308, false));
    EXPECT_FALSE(ui_num_field_parse("(" + e308 + "*" + e308 + ")*0", false));
    // Every prefix of a nasty text ends without reading past its end.
    const std::string nasty = "((-(2,5px°*3)/--4)+(1%";
    // Counting up to and including the full size covers both the empty and the whole text. Cutting
    // by bytes also splits the two-byte degree sign. The flag alternates with the length, and the
    // results are dropped: each call only has to return.
    for (std::size_t n = 0; n <= nasty.size(); ++n) (void)ui_num_field_parse(nasty.substr(0, n), n % 2 == 0);
}

}  // namespace
}  // namespace zelto
