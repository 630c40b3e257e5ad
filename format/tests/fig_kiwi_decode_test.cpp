/*
 * Feeds hand-made byte sequences to the Kiwi decoder and pins both the values it builds and the
 * exact text of its refusals. A schema comes from text, from bytes or from literals, and a reader
 * over that schema and a byte buffer is then walked by the building decoder or the checking one. A
 * reader carries its position and two budgets as it goes, so a second walk over the same bytes
 * needs a new reader. Several cases run a limit at its last accepted value and again one step past
 * it.
 */
#include "zelto/format/fig/kiwi_decode.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>

#include "zelto/format/fig/kiwi_encode.hpp"
#include "zelto/format/fig/schema_text.hpp"

namespace zelto {

// The same alias as the raster export's, which a batch may bring in beside it.
using Bytes = KiwiBytes;

namespace {

// A schema text that does not compile is recorded as a failure here and yields an empty schema,
// because an ASSERT cannot be used in a function that returns a value.
KiwiSchema compiled(std::string_view text) {
    auto s = compile_schema_text(text);
    EXPECT_TRUE(s) << (s ? "" : s.error());
    return s ? std::move(*s) : KiwiSchema{};
}

// One definition with one field of the given binary type id.
Bytes one_field_schema(std::uint8_t kind, std::int32_t type_id, std::uint32_t count = 1) {
    // The type id is a zigzag varint while the counts are plain ones. Kind 1 with type -9 gives 01
    // 'D' 00 01 01 'f' 00 11 00 01, since -9 is written as 17. The last two bytes are the array
    // flag and the field's number.
    Bytes b;
    kiwi_write_varuint(b, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        kiwi_write_string(b, "D");
        b.push_back(kind);
        kiwi_write_varuint(b, 1);
        kiwi_write_string(b, "f");
        kiwi_write_varint(b, type_id);
        b.push_back(0);
        kiwi_write_varuint(b, 1);
    }
    return b;
}

TEST(FigKiwiSchemaDecode, RefusalsWithTheirTexts) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::string text;
    };
    // The bytes are a count of 1, the name, kind 3 and a zero field count, so the kind is the one
    // thing that can be refused.
    Bytes kind3;
    kiwi_write_varuint(kind3, 1);
    kiwi_write_string(kind3, "D");
    kind3.push_back(3);
    kind3.push_back(0);
    // The 20,000 zero bytes keep the field count of 10,001 below the bytes that remain. Without
    // them a plain comparison of count and size would be enough to refuse, and the limit itself
    // would go untested. The definitions case below pads with 30,000 bytes for the same reason.
    Bytes many_fields;
    kiwi_write_varuint(many_fields, 1);
    kiwi_write_string(many_fields, "D");
    many_fields.push_back(2);
    kiwi_write_varuint(many_fields, 10'001);
    many_fields.resize(many_fields.size() + 20'000, 0);
    Bytes too_many_defs;
    kiwi_write_varuint(too_many_defs, 10'001);
    too_many_defs.resize(too_many_defs.size() + 30'000, 0);
    // The first two cases share one text but not one cause: 5 definitions cannot fit in the single
    // byte left, while 10,001 are over the limit although bytes follow. Type ids from 0 up are
    // indexes into the definitions, so with one definition only 0 would resolve and 1 is missing.
    const std::vector<Case> cases = {
        {"count above the bytes", {0x05, 0x00}, "schema: too many definitions"},
        {"10,001 definitions", too_many_defs, "schema: too many definitions"},
        {"kind 3", kind3, "schema: unknown definition kind 3"},
        {"kind missing", Bytes{0x01, 'D', 0x00}, "unexpected end of data"},
        {"10,001 fields", many_fields, "schema: too many fields"},
        {"type -9", one_field_schema(1, -9), "schema: unknown type -9"},
        {"type past the definitions", one_field_schema(2, 1), "schema: field f names missing definition 1"},
        {"name unterminated", Bytes{0x01, 'D'}, "unterminated string"},
    };
    for (const auto& c : cases) {
        auto r = decode_kiwi_schema(c.bytes);
        // The assertion has to stop the test when decoding succeeds, as error() may not be read
        // from an expected that holds a value.
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error(), c.text) << c.what;
    }
}

// The accepting side of the limits above: a count of zero, the largest definition count, the last
// built-in type id, and bytes the decoder is meant to overlook.
TEST(FigKiwiSchemaDecode, AcceptsTheEdgesOfItsLimits) {
    auto empty = decode_kiwi_schema(Bytes{0x00});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->definitions.empty());
    EXPECT_FALSE(kiwi_find_definition(*empty, "Message"));

    // 10,000 empty enums are accepted when the bytes are there.
    Bytes many;
    // Each enum takes four bytes: 'E', its terminator, kind 0 and a field count of 0. The 40,000
    // bytes therefore hold exactly what the count promises. The shared name shows too that
    // repeated definition names are not refused.
    kiwi_write_varuint(many, 10'000);
    for (int i = 0; i < 10'000; ++i) many.insert(many.end(), {'E', 0x00, 0x00, 0x00});
    auto r = decode_kiwi_schema(many);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->definitions.size(), 10'000u);

    // Type -8 is the last built-in id; -9 is refused in the test above.
    auto u64 = decode_kiwi_schema(one_field_schema(1, -8));
    ASSERT_TRUE(u64);
    EXPECT_EQ(u64->definitions[0].fields[0].type, KiwiType::builtin(KiwiType::Tag::Uint64));
    // In an enum the type id is not looked at.
    auto e = decode_kiwi_schema(one_field_schema(0, -9));
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->definitions[0].fields[0].type);
    // Only the array flag's lowest bit counts; trailing bytes are ignored.
    Bytes flag = one_field_schema(1, -1);
    // The flag is the second byte from the end because the field number 1 after it takes a single
    // byte. 0xFE has bits set everywhere but in the lowest place, so the field must not read as an
    // array.
    flag[flag.size() - 2] = 0xFE;
    flag.push_back(0x77);
    auto f = decode_kiwi_schema(flag);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->definitions[0].fields[0].is_array);
}

// Definitions are compared by position as well as by content, since field types refer to other
// definitions by index. A reordering would change what those types mean even if the names all
// survived.
TEST(FigKiwiSchemaDecode, BinaryFormRoundTripsTheCompiledExportSchema) {
    const KiwiSchema schema = compiled(fig_export_schema_text());
    auto back = decode_kiwi_schema(encode_kiwi_schema(schema));
    ASSERT_TRUE(back) << back.error();
    // The sizes are asserted first because the loops index both sides with one counter.
    ASSERT_EQ(back->definitions.size(), schema.definitions.size());
    for (std::size_t i = 0; i < schema.definitions.size(); ++i) {
        const auto& a = schema.definitions[i];
        const auto& b = back->definitions[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.kind, b.kind);
        ASSERT_EQ(a.fields.size(), b.fields.size()) << a.name;
        for (std::size_t j = 0; j < a.fields.size(); ++j) {
            EXPECT_EQ(a.fields[j].name, b.fields[j].name);
            EXPECT_EQ(a.fields[j].type, b.fields[j].type);
            EXPECT_EQ(a.fields[j].is_array, b.fields[j].is_array);
            EXPECT_EQ(a.fields[j].value, b.fields[j].value);
        }
    }
}

// The NUL inside the name is dropped, as a NUL ends a string in the binary form. The enum then
// reads as count 01, 'a' 'b' 00, kind 00, field count 01, 'X' 00, type 00 for the absent type,
// flag 00 and value 07.
TEST(FigKiwiSchemaEncode, WorkedBytes) {
    EXPECT_EQ(encode_kiwi_schema(KiwiSchema{}), Bytes{0x00});
    KiwiSchema s;
    s.definitions.push_back({std::string("a\0b", 3), KiwiKind::Enum, {{"X", std::nullopt, false, 7}}});
    EXPECT_EQ(encode_kiwi_schema(s), (Bytes{0x01, 'a', 'b', 0x00, 0x00, 0x01, 'X', 0x00, 0x00, 0x00, 0x07}));
}

// Holds one schema for the tests below. Its definitions keep the order of the text, so E is 0, P
// is 1, M is 2 and Message is 3. M refers to itself through child and kids, which lets a few bytes
// describe deep nesting. The enum's gap between 0 and 5 leaves numbers without a name.
class FigKiwiMessageDecode : public ::testing::Test {
protected:
    KiwiSchema schema = compiled(
        "enum E A=0 B=5\n"
        "struct P float x, float y\n"
        "message M uint n=1, E e=2, P p=3, byte[] raw=4, uint[] list=5, M child=6, string s=7, int i=8, "
        "int64 l=9, uint64 ul=10, bool b=11, M[] kids=12\n"
        "message Message M m=1\n");

    std::uint32_t m() const { return *kiwi_find_definition(schema, "M"); }

    // Each call makes its own reader, so position and budgets start afresh. The two defaults
    // repeat the default limits of KiwiLimits, which a later test pins.
    std::expected<KiwiValue, std::string> decode(const Bytes& b, std::uint64_t budget = 20'000'000,
                                                 std::uint64_t scalars = 100'000'000) {
        KiwiReader r(schema, b, KiwiLimits{budget, scalars});
        return decode_kiwi_message(r, m(), 0);
    }
};

TEST_F(FigKiwiMessageDecode, ValuesOfEveryKind) {
    // In p, 7F 00 00 00 is the float 1.0 and the single 00 after it is 0.0, as zero takes one byte
    // instead of four. In ul, 80 01 is 0 + 1 * 128. The value 03 for i undoes the zigzag to -2.
    Bytes b{0x01, 0x2A,              // n = 42
            0x02, 0x05,              // e = B
            0x02, 0x09,              // e = 9, no value: Uint
            0x03, 0x7F, 0, 0, 0, 0,  // p = (1, 0)
            0x04, 0x02, 0xAA, 0xBB,  // raw
            0x05, 0x02, 0x01, 0x02,  // list
            0x07, 'h', 'i', 0x00,    // s
            0x08, 0x03,              // i = -2
            0x09, 0x01,              // l = -1
            0x0A, 0x80, 0x01,        // ul = 128
            0x0B, 0x07,              // b: any non-zero byte
            0x01, 0x01,              // n again: a second entry
            0x00, 0xEE};             // trailing byte ignored
    auto v = decode(b);
    ASSERT_TRUE(v) << v.error();
    // The entries stand in the order they were read, and the repeated e and n are kept instead of
    // merged. An enum number without a name comes back as a Uint, so no value is lost.
    EXPECT_EQ(kiwi_value_debug(*v),
              "Object([(\"n\", Uint(42)), (\"e\", Enum(\"B\")), (\"e\", Uint(9)), (\"p\", Object([(\"x\", Float(1.0)), "
              "(\"y\", Float(0.0))])), (\"raw\", Bytes([170, 187])), (\"list\", Array([Uint(1), Uint(2)])), (\"s\", "
              "Str(\"hi\")), (\"i\", Int(-2)), (\"l\", Int(-1)), (\"ul\", Uint(128)), (\"b\", Bool(true)), (\"n\", "
              "Uint(1))])");
    // A lone zero is the end marker of a message, which makes it the shortest valid one.
    auto empty = decode(Bytes{0x00});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries().empty());
}

TEST_F(FigKiwiMessageDecode, RefusalsWithTheirTexts) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::uint64_t budget;
        std::string text;
    };
    // A message costs one value itself, which is why budget 0 refuses even an empty one. With
    // budget 3 the message leaves 2 for an array of 3. The two length cases claim 5 bytes with 4
    // left, and 9 elements with 2 left, and must be refused as too long before the budget of 100
    // matters.
    const std::vector<Case> cases = {
        {"unknown field", {0x0D, 0x00}, 100, "message: M has no field 13"},
        {"byte array longer than the data", {0x04, 0x05, 1, 2, 3, 4}, 100, "message: array longer than the data"},
        {"array longer than the data", {0x05, 0x09, 1, 2}, 100, "message: array longer than the data"},
        {"budget 3 and three values", {0x05, 0x03, 1, 2, 3, 0x00}, 3, "message: too many values"},
        {"budget 0", {0x00}, 0, "message: too many values"},
        {"byte array with budget 1", {0x04, 0x01, 0xAA, 0x00}, 1, "message: too many values"},
        {"cut off", {0x01}, 100, "unexpected end of data"},
        {"unterminated", {0x07, 'a'}, 100, "unterminated string"},
    };
    for (const auto& c : cases) {
        auto r = decode(c.bytes, c.budget);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error(), c.text) << c.what;
        // The checking walk needs a new reader because the one inside decode has spent its
        // position and budget. Equal texts matter: a caller may check first and must get the same
        // refusal as from building.
        KiwiReader checker(schema, c.bytes, KiwiLimits{c.budget, 100'000'000});
        auto checked = check_kiwi_message(checker, m(), 0);
        ASSERT_FALSE(checked) << c.what;
        EXPECT_EQ(checked.error(), c.text) << c.what << ": the checking walk refuses as the building one";
    }
    // The same bytes as the budget 3 case above, with exactly the 1 + 3 they need, so the budget
    // may be used down to zero.
    auto four = decode(Bytes{0x05, 0x03, 1, 2, 3, 0x00}, 4);
    EXPECT_TRUE(four) << "the message takes 1 and the array 3";

    // The definition index comes from the caller and not from the data, so one past the end has to
    // be answered with an error.
    KiwiReader r(schema, Bytes{0x00});
    EXPECT_EQ(decode_kiwi_message(r, 99, 0).error(), "message: missing definition");
    // Built by hand, because the missing type is what is being tried: the field number is found,
    // but nothing says how to read its value.
    KiwiSchema untyped;
    untyped.definitions.push_back({"U", KiwiKind::Message, {{"f", std::nullopt, false, 1}}});
    const Bytes one{0x01, 0x00};
    KiwiReader ru(untyped, one);
    EXPECT_EQ(decode_kiwi_message(ru, 0, 0).error(), "message: untyped field");
}

TEST_F(FigKiwiMessageDecode, DepthSixtyFourBelowTheRootDecodesAndOneMoreFails) {
    // Each 06 opens a child inside the last one, and each 00 closes one message, the root
    // included, hence one more zero than levels. One level is 06 00 00. The input is well formed
    // at both depths, so depth alone decides.
    const auto nested = [](int levels) {
        Bytes b;
        for (int i = 0; i < levels; ++i) b.push_back(0x06);
        b.insert(b.end(), std::size_t(levels) + 1, 0x00);
        return b;
    };
    EXPECT_TRUE(decode(nested(64)));
    EXPECT_EQ(decode(nested(65)).error(), "message: nested too deeply");
}

TEST_F(FigKiwiMessageDecode, ScalarsInsideStructsCountAgainstTheirOwnBudget) {
    // An array of struct values costs the value budget one per struct, but every scalar inside one is
    // decoded memory: the second budget stops a small file from growing into a huge tree.
    KiwiSchema wide = compiled("struct W bool a, bool b, bool c, bool d\nmessage Message W[] w=1\n");
    // The list holds 1,000 structs of four bytes, each byte a true bool. A struct has no field
    // numbers and no end marker, so the zero added last closes the root message.
    Bytes b{0x01};
    kiwi_write_varuint(b, 1000);
    b.insert(b.end(), 4000, 0x01);
    b.push_back(0x00);
    // 1,000 structs and 4,000 bools at two slots each, 4,000 named entries, and the root's one entry.
    KiwiReader ok(wide, b, KiwiLimits{20'000'000, 14'001});
    // The sum is 2,000 for the structs, 8,000 for the bools, 4,000 for their entries and 1 for the
    // root's entry, 14,001 in all. The value budget stays far from its end, so although both
    // budgets share one error text, the refusal below comes from the scalar one.
    EXPECT_TRUE(decode_kiwi_message(ok, 1, 0));
    KiwiReader capped(wide, b, KiwiLimits{20'000'000, 14'000});
    auto r = decode_kiwi_message(capped, 1, 0);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "message: too many values");
    // Changing a default limit changes which files decode, so both numbers are pinned here.
    EXPECT_EQ(KiwiLimits{}.scalars, 100'000'000u);
    EXPECT_EQ(KiwiLimits{}.values, 20'000'000u);
}

TEST_F(FigKiwiMessageDecode, TheCheckingWalkEndsWhereTheBuildingWalkEnds) {
    // C3 28 is not valid UTF-8, so the string must be stepped over by its bytes and not by the
    // text made from them. The kids list holds two messages, 01 05 00 and 00; the next 00 ends the
    // root and EE stays unread.
    const Bytes b{0x01, 0x2A, 0x03, 0x7F, 0, 0, 0, 0, 0x04, 0x02, 0xAA, 0xBB, 0x07, 0xC3, 0x28, 'x', 0x00,
                  0x0C, 0x02, 0x01, 0x05, 0x00, 0x00, 0x00, 0xEE};
    KiwiReader built(schema, b);
    ASSERT_TRUE(decode_kiwi_message(built, m(), 0));
    KiwiReader checked(schema, b);
    ASSERT_TRUE(check_kiwi_message(checked, m(), 0));
    // Position and both budgets have to agree. If the checking walk spent less than the building
    // one, bytes could pass the check and still be refused when built.
    EXPECT_EQ(checked.cursor.pos, built.cursor.pos);
    EXPECT_EQ(checked.budget, built.budget);
    EXPECT_EQ(checked.scalar_budget, built.scalar_budget);
}

TEST_F(FigKiwiMessageDecode, StringsAndByteArraysCountTheirHeapAgainstTheScalarBudget) {
    // 100 structs of two empty strings: a string value is its two slots (a short text sits inside the
    // value) and, in a struct, its named entry; each struct its two slots; the root's entry one more.
    KiwiSchema pairs = compiled("struct S string a, string b\nmessage Message S[] s=1\n");
    // Two hundred zero bytes are 200 empty strings, two for each struct. The smallest strings on
    // the wire thus meet their full cost in memory.
    Bytes b{0x01};
    kiwi_write_varuint(b, 100);
    b.insert(b.end(), 200, 0x00);
    b.push_back(0x00);
    // Each struct costs 2 + 2 * 3 = 8, so the total is 801. The loop runs with 801, which must
    // pass, and 800, which must not.
    const std::uint64_t needed = 100 * (2 + 2 * (2 + 1)) + 1;
    for (std::uint64_t cap : {needed, needed - 1}) {
        KiwiReader r(pairs, b, KiwiLimits{20'000'000, cap});
        EXPECT_EQ(bool(decode_kiwi_message(r, 1, 0)), cap == needed) << cap;
    }
    // Past 24 bytes a string adds its heap object (three slots) and its bytes in 16-byte slots.
    const struct {
        std::size_t length;
        // The totals are 3, 9 and 10. From 24 to 25 bytes the cost jumps by six for the heap
        // object and its bytes, since (25 + 16) / 16 is 2. At 40 bytes the same division gives 3.
        std::uint64_t needed;
    } texts[] = {{24, 2 + 1}, {25, 2 + 3 + (25 + 16) / 16 + 1 + 1}, {40, 2 + 3 + (40 + 16) / 16 + 1 + 1}};
    for (const auto& t : texts) {
        Bytes text{0x07};
        text.insert(text.end(), t.length, 'a');
        // The first zero ends the text and the second ends the message.
        text.insert(text.end(), {0x00, 0x00});
        for (std::uint64_t cap : {t.needed, t.needed - 1}) {
            KiwiReader r(schema, text, KiwiLimits{20'000'000, cap});
            auto v = decode_kiwi_message(r, m(), 0);
            EXPECT_EQ(bool(v), cap == t.needed) << t.length << " " << cap;
            // Only the cap that is enough gives a value, and its text is compared too, so that a
            // correct count cannot hide a wrong string.
            if (v) {
                EXPECT_EQ(v->find("s")->as_str(), std::string(t.length, 'a'));
            }
        }
    }
}

// The payload's root type is looked up by name: a schema whose one message is called Other is
// refused although it decodes well.
TEST(FigKiwiPayload, NeedsAMessageDefinition) {
    auto r = decode_fig_payload(encode_kiwi_schema(compiled("message Other uint a=1\n")), Bytes{0x00});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "the schema has no Message definition");
    auto ok = decode_fig_payload(encode_kiwi_schema(compiled("message Message uint a=1\n")), Bytes{0x01, 0x05, 0x00});
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(kiwi_value_debug(ok->root), "Object([(\"a\", Uint(5))])");
    // The root's names are the schema's own, kept alive with it.
    EXPECT_EQ(ok->root.entries()[0].name.data(), ok->schema->definitions[0].fields[0].name.data());
}

// A field or enum value is found by its number whether the definition's numbers are dense (a table)
// or sparse (a scan): the first of a repeated number wins, and a number it lacks is refused.
TEST(FigKiwiFieldNumbers, DenseAndSparseDefinitionsReadAlike) {
    struct Case {
        const char* what;
        std::uint32_t third;  // the number of the third field and of the third enum value
    };
    // With 3 the numbers lie close together; with 1,000,000 one lies far from the rest. The same
    // expectations run on both, so the two ways of looking up cannot drift apart.
    for (const Case c : {Case{"dense", 3}, Case{"sparse", 1'000'000}}) {
        KiwiSchema s;
        // X and Y share the number 2, as fields a and b share 1 below. The first one listed has to
        // win in both.
        s.definitions.push_back({"E", KiwiKind::Enum, {{"X", std::nullopt, false, 2}, {"Y", std::nullopt, false, 2},
                                                       {"Z", std::nullopt, false, c.third}}});
        const auto uint_type = KiwiType::builtin(KiwiType::Tag::Uint);
        s.definitions.push_back({"M", KiwiKind::Message, {{"a", uint_type, false, 1}, {"b", uint_type, false, 1},
                                                          {"c", uint_type, false, c.third},
                                                          {"e", KiwiType::definition(0), true, 5}}});
        // For the dense case the bytes are 03 07 01 07, then 05 04 02 03 04 00 for the enum list,
        // then 00. In the sparse case 1,000,000 is written as C0 84 3D wherever the 03 stood.
        Bytes b;
        for (const std::uint32_t number : {c.third, 1u}) {
            kiwi_write_varuint(b, number);
            kiwi_write_varuint(b, 7);
        }
        kiwi_write_varuint(b, 5);
        kiwi_write_varuint(b, 4);
        for (const std::uint32_t value : {2u, c.third, 4u, 0u}) kiwi_write_varuint(b, value);
        kiwi_write_varuint(b, 0);
        KiwiReader r(s, b);
        auto v = decode_kiwi_message(r, 1, 0);
        ASSERT_TRUE(v) << c.what << ": " << v.error();
        EXPECT_EQ(kiwi_value_debug(*v),
                  "Object([(\"c\", Uint(7)), (\"a\", Uint(7)), (\"e\", Array([Enum(\"X\"), Enum(\"Z\"), Uint(4), "
                  "Uint(0)]))])")
            << c.what;
        // In the dense case 2 and 4 fall in gaps between used numbers, and in the sparse case
        // third + 1 is just past the highest. 0xFFFFFFFF is the largest 32-bit number, where an
        // index computed with an added one would wrap to 0.
        for (const std::uint32_t missing : {2u, 4u, c.third + 1, 0xFFFFFFFFu}) {
            Bytes bad;
            kiwi_write_varuint(bad, missing);
            kiwi_write_varuint(bad, 7);
            bad.push_back(0);
            KiwiReader rb(s, bad);
            auto refused = decode_kiwi_message(rb, 1, 0);
            ASSERT_FALSE(refused) << c.what << " " << missing;
            EXPECT_EQ(refused.error(), fmt::format("message: M has no field {}", missing)) << c.what;
            // The checking walk looks fields up as well, so it has to refuse the same numbers.
            KiwiReader checker(s, bad);
            EXPECT_FALSE(check_kiwi_message(checker, 1, 0)) << c.what << " " << missing;
        }
    }
}

// Field names of any length, on either side of the longest an entry's name holds with its address:
// decoded from a schema, found, compared, copied, printed and encoded again as the schema gave them.
TEST(FigKiwiFieldNames, NamesOfAnyLengthReadBackAsTheSchemaGaveThem) {
    // The lengths lie on both sides of 65,535, the largest 16-bit number, with the empty name and
    // one far longer name at the ends.
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{65534}, std::size_t{65535},
                                     std::size_t{65536}, std::size_t{100'000}}) {
        SCOPED_TRACE(length);
        std::string name(length, 'n');
        // A different last letter makes a name cut short differ from the full one in content too.
        // The empty name is left out, as back() needs at least one character.
        if (!name.empty()) name.back() = 'z';
        KiwiSchema s;
        const auto uint_type = KiwiType::builtin(KiwiType::Tag::Uint);
        // The long name stands between two short ones, so a length read wrongly would also spoil
        // the field after it.
        s.definitions.push_back({"Message", KiwiKind::Message, {{"a", uint_type, false, 1}, {name, uint_type, false, 2},
                                                                {"b", uint_type, false, 3}}});
        auto decoded = decode_kiwi_schema(encode_kiwi_schema(s));
        ASSERT_TRUE(decoded) << decoded.error();
        const Bytes message{0x01, 0x05, 0x02, 0x07, 0x03, 0x09, 0x00};
        // The decoded schema is moved into the payload, which then owns the strings the entry
        // names point at.
        auto payload = decode_fig_message(std::move(*decoded), message);
        ASSERT_TRUE(payload) << payload.error();
        const KiwiValue& root = payload->root;
        ASSERT_EQ(root.entries().size(), 3u);
        const KiwiEntry& middle = root.entries()[1];
        EXPECT_EQ(middle.name.size(), length);
        EXPECT_EQ(middle.name.empty(), length == 0);
        EXPECT_EQ(std::string_view(middle.name), name);
        EXPECT_TRUE(middle.name == name);
        EXPECT_FALSE(middle.name == "a");
        // The pointer is asserted before it is followed. The lookup works for the empty name too,
        // which must find the middle entry and not report a miss.
        ASSERT_NE(root.find(name), nullptr);
        EXPECT_EQ(root.find(name)->as_uint(), 7u);
        EXPECT_EQ(root.find("b")->as_uint(), 9u);
        const KiwiValue copy = root;  // owned, names still the schema's
        EXPECT_TRUE(copy == root);
        // These names come from literals and the local string, at other addresses than the
        // schema's, so equality has to rest on the characters.
        const KiwiValue built = kiwi_object("a", KiwiValue::uint(5), std::string_view(name), KiwiValue::uint(7), "b",
                                            KiwiValue::uint(9));
        EXPECT_TRUE(built == root) << "a name given as a view compares as the decoded one";
        EXPECT_EQ(kiwi_value_debug(built), kiwi_value_debug(root));
        // The expected text is written with an empty middle name, and the name's length is added.
        // This holds because its letters, n and z, need no escaping.
        EXPECT_EQ(kiwi_value_debug(root).size(), std::string("Object([(\"a\", Uint(5)), (\"\", Uint(7)), (\"b\", Uint(9))])").size() + length);
        Bytes again;
        // Encoding the hand-built object must give back the seven message bytes, so the name also
        // leads to field number 2 on the way out. Definition 0 is the schema's only one.
        auto encoded = encode_kiwi_message(*payload->schema, 0, built, again, 0);
        ASSERT_TRUE(encoded) << encoded.error();
        EXPECT_EQ(again, message);
        std::ostringstream printed;
        printed << middle.name;
        EXPECT_EQ(printed.str(), name);
    }
}

}  // namespace
}  // namespace zelto
