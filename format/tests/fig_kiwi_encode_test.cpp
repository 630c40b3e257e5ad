/*
 * Checks how the Kiwi encoder turns value trees into bytes and how the values themselves behave
 * when copied, moved, compared and printed. Trees built by hand go through the encoder against a
 * schema, and the result is compared with exact bytes, an exact error text, or the tree the
 * decoder reads back. Long lists are encoded under several thread limits and compared with the run
 * on one thread. The last group leaves the encoder aside and works on KiwiValue alone, where
 * ownership of heap storage is what can break.
 */
#include "zelto/format/fig/kiwi_encode.hpp"

#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <cmath>
#include <limits>

#include "zelto/format/fig/kiwi_decode.hpp"
#include "zelto/format/fig/schema_text.hpp"

namespace zelto {

// The same alias as the raster export's, which a batch may bring in beside it.
using Bytes = KiwiBytes;

namespace {

using V = KiwiValue;

KiwiValue obj(std::vector<KiwiEntry> e) { return V::object(std::move(e)); }

// Keeps two compiled schemas: the one the export uses, and a small one with a field for each value
// type. In the small one Two is definition 0 and S is 1, which is the index passed to the encoder
// below. S holds itself through child, so it serves the depth test as well.
class FigKiwiEncode : public ::testing::Test {
protected:
    // The lambda lets the check and the unwrapping happen inside the member's initializer, so each
    // test starts with its own compiled schema.
    KiwiSchema schema = [] {
        auto s = compile_schema_text(fig_export_schema_text());
        EXPECT_TRUE(s);
        return std::move(*s);
    }();
    // A message holding one field of every built-in type, appended to the export schema.
    KiwiSchema scalars = [] {
        auto s = compile_schema_text(
            "enum Two A=0 B=1\n"
            "message S bool b=1, byte y=2, int i=3, uint u=4, float f=5, string s=6, int64 l=7, uint64 ul=8, Two t=9, "
            "byte[] raw=10, uint[] list=11, S child=12\n");
        EXPECT_TRUE(s);
        return std::move(*s);
    }();

    std::uint32_t def(std::string_view name) const { return *kiwi_find_definition(schema, name); }

    // The bytes of one field `name` of S holding `v`, without the field number and the end byte.
    std::expected<Bytes, std::string> field_bytes(std::string_view name, const KiwiValue& v) {
        // Cutting one byte from the front works because the field numbers of S run from 1 to 12
        // and each takes a single byte; from 128 on a number would take two. For u holding 3 the
        // message is 04 03 00 and 03 is returned.
        Bytes out;
        auto r = encode_kiwi_message(scalars, 1, obj({{name, v}}), out, 0);
        if (!r) return std::unexpected(r.error());
        return Bytes(out.begin() + 1, out.end() - 1);
    }
};

// A number may change its type when the field can hold it exactly: Float(3.0) becomes a Uint,
// Float(2.5) does not. An enum field takes a name or an unsigned number, even one without a name
// such as 5, but no signed Int. A byte field accepts a list of numbers, and a text field accepts
// an enum's name.
TEST_F(FigKiwiEncode, ScalarAcceptanceTable) {
    // 2^64 is a power of two, so both double and float hold it exactly. It is the first value too
    // large for a Uint64.
    const double two64 = 18446744073709551616.0;
    struct Case {
        const char* field;
        KiwiValue value;
        Bytes bytes;  // empty: refused
        std::string text;
    };
    // 4294967295 is four bytes of seven set bits and 0F for the last four. The smallest 32-bit Int
    // zigzags to that same number, hence the same bytes. In 64 bits the ninth byte carries eight
    // bits: nine FF are 2^64 - 1, and nine 80 are 2^63, as the last one alone adds 0x80 shifted by
    // 56. Negative zero is written as the one byte for zero and loses its sign.
    const std::vector<Case> cases = {
        {"u", V::float32(3.0f), {0x03}, ""},
        {"u", V::float32(2.5f), {}, "encode: Float(2.5) is not a Uint"},
        {"u", V::boolean(true), {0x01}, ""},
        {"u", V::integer(-1), {}, "encode: Int(-1) is not a Uint"},
        {"u", V::uint(4294967295u), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, ""},
        {"u", V::float32(4294967296.0f), {}, "encode: Float(4294967300.0) is not a Uint"},
        {"u", V::str("a"), {}, "encode: Str(\"a\") is not a Uint"},
        {"f", V::boolean(true), {0x7F, 0x00, 0x00, 0x00}, ""},
        {"f", V::float32(-0.0f), {0x00}, ""},
        {"f", V::float32(std::numeric_limits<float>::infinity()), {}, "encode: Float(inf) is not a Float"},
        {"f", V::float32(std::nanf("")), {}, "encode: Float(NaN) is not a Float"},
        {"y", V::integer(300), {}, "encode: Int(300) is not a Byte"},
        {"y", V::uint(255), {0xFF}, ""},
        {"i", V::integer(-2147483648ll), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, ""},
        {"i", V::integer(2147483648ll), {}, "encode: Int(2147483648) is not a Int"},
        {"i", V::float32(-2147483648.0f), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, ""},
        {"i", V::float32(2147483648.0f), {}, "encode: Float(2147483600.0) is not a Int"},
        {"l", V::float32(9223372036854775808.0f), {}, "encode: Float(9.223372e+18) is not a Int64"},
        {"l", V::integer(std::numeric_limits<std::int64_t>::min()), Bytes(9, 0xFF), ""},
        {"ul", V::float32(static_cast<float>(two64)), {}, "encode: Float(1.8446744e+19) is not a Uint64"},
        {"ul", V::uint(1ull << 63), Bytes(9, 0x80), ""},
        {"b", V::uint(1), {}, "encode: Uint(1) is not a Bool"},
        {"s", V::enumeration("X"), {'X', 0x00}, ""},
        {"s", V::str(std::string("a\0b", 3)), {'a', 'b', 0x00}, ""},
        {"t", V::uint(5), {0x05}, ""},
        {"t", V::str("B"), {0x01}, ""},
        {"t", V::integer(1), {}, "encode: Int(1) is not a value of Two"},
        {"t", V::uint(1ull << 32), {}, "encode: Uint(4294967296) is not a value of Two"},
        {"t", V::enumeration("C"), {}, "encode: Enum(\"C\") is not a value of Two"},
        {"raw", V::bytes({1, 2}), {0x02, 0x01, 0x02}, ""},
        {"raw", V::array({V::uint(1)}), {0x01, 0x01}, ""},
        {"list", V::uint(1), {}, "encode: list needs a list"},
        {"child", V::uint(1), {}, "encode: S needs an object"},
        {"child", obj({{"zz", V::uint(1)}}), {}, "encode: S has no field zz"},
    };
    for (const auto& c : cases) {
        auto r = field_bytes(c.field, c.value);
        // The text and not the byte list decides which way a case goes, so an accepted case has to
        // leave its text empty.
        if (c.text.empty()) {
            ASSERT_TRUE(r) << c.field << " " << kiwi_value_debug(c.value) << ": " << r.error();
            EXPECT_EQ(*r, c.bytes) << c.field << " " << kiwi_value_debug(c.value);
        } else {
            ASSERT_FALSE(r) << c.field << " " << kiwi_value_debug(c.value);
            // The refusal prints floats in their shortest form that reads back the same, so 2^32
            // appears as 4294967300.0 and 2^31 as 2147483600.0.
            EXPECT_EQ(r.error(), c.text);
        }
    }
    // The nearest float to 2^64 - 1 for a float field: 2^64.
    auto big = field_bytes("f", V::uint(~0ull));
    ASSERT_TRUE(big);
    // Reading the bytes back shows the rounding directly. Floats just below 2^64 lie 2^40 apart,
    // so 2^64 - 1 rounds up to 2^64.
    KiwiCursor c{*big, 0};
    EXPECT_EQ(c.float32().value(), static_cast<float>(two64));
}

TEST_F(FigKiwiEncode, ExportSchemaCases) {
    Bytes out;
    // An enum can be encoded as the root too. It is written as its bare number, with no field
    // number before it and no end marker after it.
    ASSERT_TRUE(encode_kiwi_message(schema, def("StrokeJoin"), V::enumeration("ROUND"), out, 0));
    EXPECT_EQ(out, Bytes{0x02});
    // The buffer is emptied before each call, so that bytes from an earlier or refused call cannot
    // enter the next comparison.
    out.clear();
    // ROUND has the number 2, yet Int(2) is refused: the kind of the value counts here, not just
    // its number.
    auto bad = encode_kiwi_message(schema, def("StrokeJoin"), V::integer(2), out, 0);
    EXPECT_EQ(bad.error(), "encode: Int(2) is not a value of StrokeJoin");
    out.clear();
    // A struct is written without field numbers, so a reader could not tell that one was left out.
    // The encoder must therefore refuse a Color without its a.
    auto color = encode_kiwi_message(
        schema, def("Color"), obj({{"r", V::float32(1)}, {"g", V::float32(1)}, {"b", V::float32(1)}}), out, 0);
    EXPECT_EQ(color.error(), "encode: Color needs field a");
    out.clear();
    // With no fields given, the error names r, so the report does not depend on how many are
    // missing.
    EXPECT_EQ(encode_kiwi_message(schema, def("Color"), obj({}), out, 0).error(), "encode: Color needs field r");
    out.clear();
    // A message may leave out its fields, unlike the struct above, and an empty one is just the
    // end marker.
    ASSERT_TRUE(encode_kiwi_message(schema, def("Message"), obj({}), out, 0));
    EXPECT_EQ(out, Bytes{0x00});
    out.clear();
    EXPECT_EQ(encode_kiwi_message(schema, def("Message"), obj({{"bogus", V::uint(1)}}), out, 0).error(),
              "encode: Message has no field bogus");
    out.clear();
    // The index 500 lies past the schema's definitions and has to end in an error, not in a read
    // outside the list.
    EXPECT_EQ(encode_kiwi_message(schema, 500, obj({}), out, 0).error(), "encode: missing definition");
    // A field without a type (only a hand-made schema has one).
    KiwiSchema untyped;
    untyped.definitions.push_back({"U", KiwiKind::Message, {{"f", std::nullopt, false, 1}}});
    out.clear();
    EXPECT_EQ(encode_kiwi_message(untyped, 0, obj({{"f", V::uint(1)}}), out, 0).error(), "encode: untyped field");
    // An entry given twice is written twice.
    out.clear();
    ASSERT_TRUE(encode_kiwi_message(schema, def("Message"), obj({{"sessionID", V::uint(1)}, {"sessionID", V::uint(2)}}),
                                    out, 0));
    // sessionID has the number 2, so the bytes are 02 01 for the first entry, 02 02 for the
    // second, and the end marker.
    EXPECT_EQ(out, (Bytes{0x02, 0x01, 0x02, 0x02, 0x00}));
}

TEST_F(FigKiwiEncode, DepthSixtyFourEncodesAndSixtyFiveFails) {
    // Builds from the inside out: the empty innermost object is wrapped once per level, so
    // chain(0) is an empty root and chain(64) has 64 objects below it. The decoder has the same
    // limit, so a tree at this depth can also be read back.
    const auto chain = [](int levels) {
        KiwiValue v = obj({});
        for (int i = 0; i < levels; ++i) v = obj({{"child", std::move(v)}});
        return v;
    };
    Bytes out;
    EXPECT_TRUE(encode_kiwi_message(scalars, 1, chain(64), out, 0));
    out.clear();
    EXPECT_EQ(encode_kiwi_message(scalars, 1, chain(65), out, 0).error(), "encode: nested too deeply");
}

TEST_F(FigKiwiEncode, NodeChangesRoundTripThroughTheDecoder) {
    // The node mixes the shapes an export writes: a nested struct, enums by name, text, a float
    // and a list of floats. The NUL in its name is there for the check on the way back.
    KiwiValue node = obj({{"guid", obj({{"sessionID", V::uint(1)}, {"localID", V::uint(7)}})},
                          {"phase", V::enumeration("CREATED")},
                          {"type", V::enumeration("FRAME")},
                          {"name", V::str(std::string("a\0b", 3))},
                          {"opacity", V::float32(0.5f)},
                          {"strokeCap", V::enumeration("CIRCLE_FILLED")},
                          {"dashPattern", V::array({V::float32(1), V::float32(2)})}});
    KiwiValue root = obj({{"type", V::enumeration("NODE_CHANGES")},
                          {"sessionID", V::uint(0)},
                          {"nodeChanges", V::array({node})},
                          {"blobs", V::array({obj({{"bytes", V::bytes({9, 8})}})})}});
    Bytes out;
    ASSERT_TRUE(encode_kiwi_message(schema, def("Message"), root, out, 0));
    KiwiReader r(schema, out);
    auto back = decode_kiwi_message(r, def("Message"), 0);
    ASSERT_TRUE(back) << back.error();
    // If the name is absent, a default value is printed instead of following a null pointer, and
    // the comparison fails with a readable text. The NUL is gone because it would have ended the
    // string early on reading.
    EXPECT_EQ(kiwi_value_debug(back->find("nodeChanges")->items()[0].find("name") ? *back->find("nodeChanges")->items()[0].find("name") : V{}),
              "Str(\"ab\")");
    // The blob bytes are compared as a whole tree, which covers the record around them as well as
    // their content.
    EXPECT_EQ(*back->find("blobs"), *root.find("blobs"));
    EXPECT_EQ(*back->find("nodeChanges")->items()[0].find("strokeCap"), V::enumeration("CIRCLE_FILLED"));
    // The reader must stop right behind the end marker. A smaller position would mean that the
    // encoder wrote bytes the decoder never looked at.
    EXPECT_EQ(r.cursor.pos, out.size());
}

// Texts up to 8 bytes sit inside the value, longer ones and lists outside: copies, moves (a growing
// list moves every element), assignments and compares keep every kind whole.
// The encoder finds a field by its name's place once it has seen it: one name string, at one place,
// stands in messages of two definitions that number it differently, and in one that lacks it.
// A long list of records is encoded in pieces side by side: the bytes and the first fault are those
// of one thread, whichever piece the faults fall in.
TEST(FigKiwiEncodeLongLists, PiecesGiveOneThreadsBytesAndFirstFault) {
    auto schema = compile_schema_text("message Item uint n=1, string s=2\nmessage L Item[] items=1\n");
    ASSERT_TRUE(schema);
    struct Case {
        std::size_t items;
        std::vector<std::pair<std::size_t, KiwiValue>> faults;  // (item, value of n)
        std::string text;
    };
    // The faults sit near the start, near the end and in the middle of 20,000 items. The last case
    // has two with different texts, so the message tells which was reported: item 7000 has to win
    // over 15000 even when the later piece is finished first.
    const std::vector<Case> cases = {
        {2047, {}, ""},
        {2048, {}, ""},
        {20000, {}, ""},
        {20000, {{3, V::float32(2.5f)}}, "encode: Float(2.5) is not a Uint"},
        {20000, {{19997, V::integer(-1)}}, "encode: Int(-1) is not a Uint"},
        {20000, {{7000, V::float32(2.5f)}, {15000, V::integer(-1)}}, "encode: Float(2.5) is not a Uint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " items, " << c.faults.size() << " faults");
        // The numbers and texts differ in length from item to item: item 3 has n = 111 in one
        // byte, item 5 has n = 185 in two. Pieces of equal count thus have unequal size, and one
        // placed at a guessed offset would show.
        std::vector<KiwiValue> items;
        for (std::size_t i = 0; i < c.items; ++i)
            items.push_back(obj({{"n", V::uint(i * 37 % 1000)}, {"s", V::str("item " + std::to_string(i % 300))}}));
        // A faulty item replaces the whole record and carries no s, which a message allows, so its
        // n is the single thing to refuse.
        for (const auto& [at, value] : c.faults) items[at] = obj({{"n", value}});
        const KiwiValue root = obj({{"items", V::array(std::move(items))}});
        const auto encode = [&](std::size_t threads) {
            // The limit holds as long as this object lives, that is until the lambda returns, so
            // each run sets its own. It is an upper bound on the threads TBB uses, not a demand
            // for that many.
            tbb::global_control pin(tbb::global_control::max_allowed_parallelism, threads);
            Bytes out;
            auto r = encode_kiwi_message(*schema, 1, root, out, 0);
            return std::pair{r ? std::string() : r.error(), out};
        };
        // The run on one thread is the reference for the others. Its text is checked against the
        // table first, so that a fault shared by all runs cannot pass as agreement.
        const auto [one_text, one] = encode(1);
        EXPECT_EQ(one_text, c.text);
        for (std::size_t threads : {2, 4}) {
            const auto [text, bytes] = encode(threads);
            EXPECT_EQ(text, c.text) << threads << " threads";
            // After a refusal the buffer's content is not compared, just the text.
            if (c.text.empty()) {
                EXPECT_TRUE(bytes == one) << threads << " threads";
            }
        }
    }
}

// Guards the shortcut from a name's address to its field. An address remembered from one
// definition must not be trusted in another, where the same name may have another number or none.
TEST(FigKiwiEncodeNames, OneNameAtOnePlaceIsEachDefinitionsOwnField) {
    auto s = compile_schema_text("message A uint pad=1, uint x=2\nmessage B uint x=7\nmessage C uint y=1\n"
                                 "message Top A a=1, B b=2, C c=3\n");
    ASSERT_TRUE(s);
    const std::string name = "x";
    // One view of one string is used for each x below, so the address is the same each time.
    // Separate strings would not reach the case in question.
    const std::string_view x(name);
    const auto top = *kiwi_find_definition(*s, "Top");
    const auto encoded = [&](const KiwiValue& v) {
        KiwiBytes out;
        auto r = encode_kiwi_message(*s, top, v, out, 0);
        return r ? std::expected<KiwiBytes, std::string>(out) : std::unexpected(r.error());
    };
    // After B has been visited the third entry goes back to A. The x has to be written as 2, then
    // 7, then 2 again, so a memory that B has overwritten would show in the last record.
    const KiwiValue both = obj({{"a", obj({{x, V::uint(3)}})}, {"b", obj({{x, V::uint(4)}})}, {"a", obj({{x, V::uint(5)}})}});
    // Top.a = {x(2): 3}, Top.b = {x(7): 4}, Top.a = {x(2): 5}.
    EXPECT_EQ(encoded(both), KiwiBytes({1, 2, 3, 0, 2, 7, 4, 0, 1, 2, 5, 0, 0}));
    // C comes after A has found x, and a remembered place would let it through. The refusal proves
    // that the definition is asked again.
    const KiwiValue lacking = obj({{"a", obj({{x, V::uint(3)}})}, {"c", obj({{x, V::uint(4)}})}});
    EXPECT_EQ(encoded(lacking).error(), "encode: C has no field x");
}

TEST(FigKiwiValue, EveryKindSurvivesCopiesMovesAndAssignments) {
    // kPlacedText is the longest text kept inside the value. One string has exactly that length
    // and the other is one byte longer, so both ways of storing text take part.
    const std::string placed(KiwiValue::kPlacedText, 'p'), boxed(KiwiValue::kPlacedText + 1, 'b');
    const std::vector<KiwiValue> kinds{V::boolean(true), V::integer(-3), V::uint(7), V::float32(1.5f), V::str(""),
                                       V::str(placed), V::str(boxed), V::str(std::string_view("view")),
                                       V::bytes({1, 2, 3}), V::enumeration("NONE"), V::array({V::str(boxed), V::uint(1)}),
                                       obj({{"x", V::str(placed)}, {"y", V::array({})}})};
    // No room is reserved, so the 480 pushes make the vector grow several times and move its
    // elements. Element i must still equal kind i % 12 afterwards.
    std::vector<KiwiValue> grown;
    for (int round = 0; round < 40; ++round)
        for (const KiwiValue& v : kinds) grown.push_back(v);
    for (std::size_t i = 0; i < grown.size(); ++i) EXPECT_EQ(grown[i], kinds[i % kinds.size()]) << i;
    EXPECT_EQ(grown[5].as_str(), placed);
    EXPECT_EQ(grown[6].as_str(), boxed);
    // Runs through the 144 ordered pairs, so each kind is assigned over each other kind and over
    // its own. The old content has to be released by its own kind's rule, and the new one must not
    // share what it copied.
    for (std::size_t a = 0; a < kinds.size(); ++a)
        for (std::size_t b = 0; b < kinds.size(); ++b) {
            KiwiValue x = kinds[a];
            x = kinds[b];
            EXPECT_EQ(x, kinds[b]) << a << " <- " << b;
            KiwiValue y = kinds[a];
            KiwiValue moved = std::move(y);
            EXPECT_EQ(moved, kinds[a]) << a;
            // A moved-from value is left as a Bool, which owns no storage, so destroying it cannot
            // free what the new owner now holds.
            EXPECT_TRUE(y.is(KiwiValue::Kind::Bool)) << "a moved-from value is empty";
            moved = std::move(x);
            EXPECT_EQ(moved, kinds[b]) << a << " <- " << b;
            // The twelve values differ from one another, so equality may hold on the diagonal
            // alone. An empty text, for instance, must not equal another kind.
            EXPECT_EQ(kinds[a] == kinds[b], a == b) << a << " " << b;
        }
    KiwiValue self = kinds[6];
    // The boxed text is assigned to itself. An assignment that gave up its old storage before
    // copying would lose the text here.
    self = *&self;
    EXPECT_EQ(self.as_str(), boxed);
}

// An owned list or record changed after a copy, a move or an assignment changes that value alone.
TEST(FigKiwiValue, OwnedListsAndRecordsChangeAlone) {
    struct Case {
        const char* what;
        KiwiValue value;
    };
    // Nine bytes past the limit, so the text lies outside the value and a shallow copy of the list
    // would share it.
    const std::string longer(KiwiValue::kPlacedText + 9, 'l');
    Case cases[] = {{"list", V::array({V::str(longer), V::uint(1)})},
                    {"record", obj({{"x", V::str(longer)}, {"y", V::array({V::uint(2)})}})},
                    {"empty list", V::array({})},
                    {"empty record", obj({})}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before anything changes, and kept both as a value and as text. If copies shared
        // storage, before could change along with the rest, but the text could not.
        const KiwiValue before = c.value;
        const std::string text_before = kiwi_value_debug(before);
        KiwiValue copy = c.value;
        // Starts as a number, so the assignment changes the kind and does not just replace one
        // list by another.
        KiwiValue assigned = V::uint(9);
        assigned = c.value;
        // Adds one element in place through the list's or the record's own storage, the step that
        // would reach another value if the storage were shared.
        const auto grow = [](KiwiValue& v) {
            if (v.is(KiwiValue::Kind::Array)) v.items().push_back(V::str("added to the copy alone"));
            else v.entries().push_back({"added", V::str("to the copy alone")});
        };
        grow(copy);
        grow(assigned);
        // The original keeps its old text after both copies have grown. The copies got the same
        // addition separately, so they equal each other and differ from the original.
        EXPECT_EQ(kiwi_value_debug(c.value), text_before);
        EXPECT_EQ(copy, assigned);
        EXPECT_NE(copy, c.value);
        KiwiValue moved = std::move(copy);
        EXPECT_TRUE(copy.is(KiwiValue::Kind::Bool));
        EXPECT_EQ(moved, assigned);
        // Here the target already owns a grown list or record, which has to give way to the
        // original's content.
        moved = std::move(c.value);
        EXPECT_EQ(moved, before);
        EXPECT_TRUE(c.value.is(KiwiValue::Kind::Bool));
        // A moved-from value can be filled again by assignment and then holds its own content.
        c.value = moved;
        EXPECT_EQ(c.value, before);
    }
}

TEST(FigKiwiValue, DebugFormsAndCompareCopies) {
    EXPECT_EQ(kiwi_value_debug(V::float32(1.5f)), "Float(1.5)");
    EXPECT_EQ(kiwi_value_debug(V::float32(-std::numeric_limits<float>::infinity())), "Float(-inf)");
    // The text holds a quote, a backslash and a line break, and each is printed as an escape: the
    // line break becomes a backslash and an n.
    EXPECT_EQ(kiwi_value_debug(V::str("q\"\\\n")), "Str(\"q\\\"\\\\\\n\")");
    EXPECT_EQ(kiwi_value_debug(V::array({V::integer(1), V::integer(2)})), "Array([Int(1), Int(2)])");
    EXPECT_EQ(kiwi_value_debug(obj({{"x", V::float32(0)}})), "Object([(\"x\", Float(0.0))])");
    // Large trees hold very many of these, so a new member that makes the value grow past 16 bytes
    // is caught here.
    EXPECT_EQ(sizeof(KiwiValue), 16u);

    // Three elements for three outcomes: a paint with both color and colorVar, one with color
    // alone, and one that is not a record.
    KiwiValue paints = V::array({obj({{"color", V::uint(1)}, {"colorVar", V::uint(2)}, {"opacity", V::float32(1)}}),
                                 obj({{"color", V::uint(3)}}), V::uint(4)});
    auto copy = fig_paints_for_compare(paints);
    ASSERT_EQ(copy.size(), 3u);
    // The color is left out where a colorVar stands beside it, so two paints that differ just in
    // that color compare as equal. Without a colorVar the paint stays whole, as the next check
    // shows.
    EXPECT_EQ(kiwi_value_debug(copy[0]), "Object([(\"colorVar\", Uint(2)), (\"opacity\", Float(1.0))])");
    EXPECT_EQ(copy[1], paints.items()[1]);
    // A value that is no list gives an empty result, so a caller need not test the kind first.
    EXPECT_TRUE(fig_paints_for_compare(V::uint(1)).empty());
}

}  // namespace
}  // namespace zelto
