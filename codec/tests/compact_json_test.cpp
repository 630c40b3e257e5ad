/*
 * Exercises CompactJson, a JSON value held either as text or as a tree, and the wire reader that
 * produces it. Inputs are wrapped as wire strings, and the first test runs each through both the
 * tree reader and the compact reader to compare verdict, error, position and value. The later
 * tests look at which inputs stay text and what bytes they are written back as, then at equality
 * across the two forms, and last at how a caller gets at the tree or the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/codec/change_wire.hpp"
#include "zelto/codec/change_wire_read.hpp"
#include "zelto/codec/compact_json.hpp"

using namespace zelto;

namespace {

// Both readers take wire bytes, so the JSON is wrapped as a wire string first, framing included.
WireBytes as_text(std::string_view s) {
    WireBytes b;
    wire_write_text_e(b, s);
    return b;
}

// nested(3) gives "[[[]]]": depth counts the brackets opened, and the innermost array is empty.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

}  // namespace

// Kept as text, a value is refused for exactly what the tree reader refuses, with the same text,
// and reads back to the tree that reader builds.
TEST(CompactJson, CheckedTextAgreesWithTheTreeReader) {
    enum class Want { pass, fail, either };
    struct Case {
        std::string text;
        Want want;
    };
    std::vector<Case> cases;
    // The two long integers are the top of the unsigned and the bottom of the signed 64-bit range.
    // Repeated and escaped keys pass as well: they affect the form a value is kept in, not whether
    // it is accepted.
    for (std::string t : {"true", " true \n", "true\t\r", "null", "0", "-0", "12", "-7", "1.0", "1e-7", "1E+2", "0.1",
                          "-0.0", "18446744073709551615", "-9223372036854775808", "1e308", "\"\"",
                          "\"a\\u00e9\\n\"", "\"\xc3\xa9\"", "[]", "{}", "[1,[2,[3]]]", R"({"b":1,"a":2})",
                          R"({"a":1,"a":2})", R"( { "a" : [ 1 , 2 ] } )", R"({"\u0061":1})", R"({"rectangle":{}})"})
        cases.push_back({t, Want::pass});
    // 127 levels are the deepest accepted and 128 the first refused. The 5000 levels further down
    // check that input far past the limit is refused in the ordinary way too.
    cases.push_back({nested(127), Want::pass});
    for (std::string t : {"", "   ", "true\f", "1 2", "[1,]", "{\"a\":1,}", "[", "]", "{\"a\"}", "{\"a\":}", "01", "-",
                          ".5", "1.", "1e", "+1", "NaN", "Infinity", "-Infinity", "tru", "nul", "'a'", "\"a", "\"\\x\"",
                          "1e400", "-1e400", "{1:2}", "[1 2]", "\"\x01\"", "/*c*/1"})
        cases.push_back({t, Want::fail});
    cases.push_back({nested(128), Want::fail});
    cases.push_back({nested(5000), Want::fail});
    // Whichever way the reader takes these, both forms must take them the same way.
    for (std::string t : {"18446744073709551616", "\"\\ud800\"", "\"a\tb\"", "\"\\u0000\""}) cases.push_back({t, Want::either});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Two readers over the same bytes, because each call moves the position of the reader it
        // is given.
        const WireBytes bytes = as_text(c.text);
        WireReader ra{bytes};
        WireReader rb{bytes};
        auto tree = wire_take_json(ra);
        auto text = wire_take_compact_json(rb);
        // This has to stop the test on a mismatch, since the lines below take an error or a value
        // from both results.
        ASSERT_EQ(tree.has_value(), text.has_value());
        if (c.want != Want::either) {
            EXPECT_EQ(text.has_value(), c.want == Want::pass);
        }
        // The position must agree after a refusal as well as after a success, so swapping one
        // reader for the other does not change where reading stands.
        EXPECT_EQ(ra.pos, rb.pos);
        if (!tree) {
            EXPECT_EQ(wire_error_text(text.error()), wire_error_text(tree.error()));
            continue;
        }
        EXPECT_TRUE(json_strict_eq(text->json(), *tree));
    }
}

TEST(CompactJson, TextThatIsNotUtf8FailsAsText) {
    // The byte 0xFF never occurs in UTF-8. Though it sits inside a well-formed pair of JSON
    // quotes, the error is the wire's own for bad text and not one about JSON syntax.
    const WireBytes bytes = as_text("\"\xff\"");
    WireReader r{bytes};
    EXPECT_EQ(wire_error_text(wire_take_compact_json(r).error()), kWireBadText);
}

// A value that arrived in the compact form goes out as the same bytes, without the blanks around it;
// one sent otherwise (blanks inside, keys out of order, repeated or escaped) goes out in the compact
// form, as one built here does.
TEST(CompactJson, ArrivedTextLeavesAsItCameOnlyWhenCompact) {
    struct Case {
        std::string in;
        std::string out;
        bool kept_as_text;
    };
    // Key order is judged within each object: [{"b":1},{"a":1}] stays text because the keys belong
    // to different objects, and the inner "a" under "b" does not count against the outer keys. A
    // key sorts before a longer one it begins, so "a" then "ab" is in order and the reverse is
    // not. The value x","a y holds an escaped quote, a comma and a blank, none of which may be
    // taken for structure. Where a key is repeated, the last value wins.
    const Case cases[] = {
        {" true \n", "true", true},
        {"[1.0,2]", "[1.0,2]", true},
        {R"({"a":1,"ab":2})", R"({"a":1,"ab":2})", true},
        {R"([{"b":1},{"a":1}])", R"([{"b":1},{"a":1}])", true},
        {R"({"b":{"a":1},"c":"x\",\"a y"})", R"({"b":{"a":1},"c":"x\",\"a y"})", true},
        {R"({"b":1,"a":2})", R"({"a":2,"b":1})", false},
        {R"({"ab":1,"a":2})", R"({"a":2,"ab":1})", false},
        {R"({"a":1,"a":2})", R"({"a":2})", false},
        {R"({"\u0061":1})", R"({"a":1})", false},
        {R"({"a":{"d":1,"c":2}})", R"({"a":{"c":2,"d":1}})", false},
        {"\t{ \"a\" : 1 }\r", R"({"a":1})", false},
        {"[1, 2]", "[1,2]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const WireBytes bytes = as_text(c.in);
        WireReader r{bytes};
        auto v = wire_take_compact_json(r);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->is_text(), c.kept_as_text);
        WireBytes out;
        ASSERT_TRUE(wire_write_change_op_e(out, ChangeSet{3, NodeProp::kind, *v}));
        // The change starts with three bytes of its own; after them the value must be exactly the
        // wire string of the expected text.
        WireBytes want{1, 3, 3};
        const WireBytes t = as_text(c.out);
        want.insert(want.end(), t.begin(), t.end());
        EXPECT_EQ(out, want);
    }
    WireBytes built;
    // A value built as a tree: the keys come out sorted, and 2.0 keeps its fraction.
    ASSERT_TRUE(wire_write_change_op_e(built, ChangeSet{3, NodeProp::kind, Json{{"b", 1}, {"a", 2.0}}}));
    // Skips the three leading bytes and the one byte of string framing, which is enough for this
    // 15-byte text.
    const std::string tail(built.begin() + 4, built.end());
    EXPECT_EQ(tail, R"({"a":2.0,"b":1})");
}

// Equality reads through to the values: text against tree, texts written differently, and the strict
// form that tells 1 from 1.0.
TEST(CompactJson, EqualityIsByValue) {
    // Makes the text form, so the table can set text against text as well as against a tree.
    const auto text = [](std::string_view s) { return CompactJson::checked_text(std::string(s)); };
    struct Case {
        CompactJson a;
        CompactJson b;
        bool equal;
        bool strict;
    };
    // 1 and 1.0 are equal as values but not strictly, and this is the row where the two answers
    // differ. A default-built CompactJson equals the text null.
    const Case cases[] = {
        {text(R"({"a":1,"b":[true]})"), Json{{"b", Json::array({true})}, {"a", 1}}, true, true},
        {text(R"({"b":[true], "a":1})"), text(R"({"a":1,"b":[true]})"), true, true},
        {text("1"), text("1.0"), true, false},
        {text("1"), Json(1), true, true},
        {text("\"x\""), Json("y"), false, false},
        {text("null"), CompactJson{}, true, true},
        {Json::array({1, 2}), Json::array({1, 2}), true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        // Asked both ways round, since the sides may be held in different forms and the answer
        // must not depend on which is on the left.
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(compact_json_strict_eq(c.a, c.b), c.strict);
    }
    EXPECT_TRUE(text("[1]") == Json::array({1}));
    EXPECT_FALSE(text("[1]") == Json::array({2}));
}

TEST(CompactJson, TreesAreLentTextsAreRead) {
    const CompactJson tree = Json{{"k", "v"}};
    ASSERT_NE(tree.tree(), nullptr);
    EXPECT_FALSE(tree.is_text());
    EXPECT_TRUE(tree.text().empty());
    Json scratch;
    // A tree is lent without a copy: the reference is to the tree inside the value, and scratch
    // stays null.
    EXPECT_EQ(&tree.view(scratch), tree.tree());
    EXPECT_TRUE(scratch.is_null());

    const CompactJson text = CompactJson::checked_text(R"({"k":"v"})");
    EXPECT_EQ(text.tree(), nullptr);
    // For text the value is parsed into scratch and the reference returned is scratch itself, so
    // it is good only while scratch lives and is not overwritten.
    EXPECT_EQ(&text.view(scratch), &scratch);
    EXPECT_EQ(scratch, (Json{{"k", "v"}}));
    EXPECT_EQ(CompactJson(text).json(), (Json{{"k", "v"}}));

    // take_json() is called on an rvalue here, and the source is not looked at again afterwards.
    CompactJson moved = Json::array({1, 2, 3});
    const Json out = std::move(moved).take_json();
    EXPECT_EQ(out, Json::array({1, 2, 3}));
}
