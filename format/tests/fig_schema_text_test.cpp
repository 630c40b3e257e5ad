/*
 * Pins the built-in schema text, its parser and its binary encoding to exact expected results. The
 * export text goes through `compile_schema_text` into a list of definitions, which
 * `encode_kiwi_schema` then turns into bytes. Fields refer to other definitions by position in
 * that list, so adding or moving a definition shifts the indexes expected here. Two further tests
 * use small inputs to fix how entry numbers are read and which malformed lines are refused, down
 * to the error wording.
 */
#include "zelto/format/fig/schema_text.hpp"

#include <gtest/gtest.h>

#include <span>

#include <fmt/format.h>

#include "zelto/base/sha256.hpp"
#include "zelto/format/fig/kiwi_encode.hpp"

namespace zelto {
namespace {

TEST(FigSchemaText, TheExportTextAndItsCompiledShape) {
    const std::string_view text = fig_export_schema_text();
    EXPECT_EQ(text.size(), 14'365u);
    // The hash covers every byte, so even a whitespace edit to the text fails here and needs a new
    // size and digest.
    EXPECT_EQ(sha256_hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())),
              "ccb874514700a64973c11cb71ffd0203a43af7e2acf2f26bd4468c676f72dd4d");
    EXPECT_TRUE(text.starts_with("\nenum MessageType JOIN_START=0 NODE_CHANGES=1\n"));
    EXPECT_TRUE(text.ends_with("message Message MessageType type=1, uint sessionID=2, NodeChange[] nodeChanges=4, "
                               "Blob[] blobs=6\n"));

    auto schema = compile_schema_text(text);
    ASSERT_TRUE(schema) << schema.error();
    const auto& defs = schema->definitions;
    ASSERT_EQ(defs.size(), 111u);
    int counts[3] = {};
    // `kind` is used directly as an array index, so its values must stay within 0 to 2; the three
    // totals add up to the 111 definitions.
    for (const auto& d : defs) ++counts[static_cast<int>(d.kind)];
    EXPECT_EQ(counts[0], 58);
    EXPECT_EQ(counts[1], 10);
    EXPECT_EQ(counts[2], 43);
    EXPECT_EQ(kiwi_find_definition(*schema, "GUID"), 58u);
    EXPECT_EQ(kiwi_find_definition(*schema, "NodeChange"), 108u);
    EXPECT_EQ(kiwi_find_definition(*schema, "Message"), 110u);
    EXPECT_EQ(defs[108].fields.size(), 141u);
    // Position and number are separate: `nodeChanges` is the third field, at index 2, yet carries
    // number 4 because the text skips 3.
    const auto& node_changes = defs[110].fields[2];
    EXPECT_EQ(node_changes.name, "nodeChanges");
    EXPECT_EQ(node_changes.value, 4u);
    EXPECT_TRUE(node_changes.is_array);
    EXPECT_EQ(node_changes.type, KiwiType::definition(108));

    const auto& cap = defs[*kiwi_find_definition(*schema, "StrokeCap")];
    std::vector<std::pair<std::string, std::uint32_t>> members;
    for (const auto& f : cap.fields) members.emplace_back(f.name, f.value);
    // Members keep the order of the text, not of their numbers: 6 comes before 5, and the gap up
    // to 14 stays.
    EXPECT_EQ(members, (std::vector<std::pair<std::string, std::uint32_t>>{{"NONE", 0},
                                                                          {"ROUND", 1},
                                                                          {"SQUARE", 2},
                                                                          {"ARROW_LINES", 3},
                                                                          {"ARROW_EQUILATERAL", 4},
                                                                          {"TRIANGLE_FILLED", 6},
                                                                          {"DIAMOND_FILLED", 5},
                                                                          {"CIRCLE_FILLED", 14}}));
    const auto& hash = defs[*kiwi_find_definition(*schema, "Image")].fields[0];
    EXPECT_TRUE(hash.is_array);
    EXPECT_EQ(hash.type, KiwiType::builtin(KiwiType::Tag::Byte));
    // Enum members travel with type 0 and no array flag.
    const KiwiBytes binary = encode_kiwi_schema(*schema);
    const std::string_view head(reinterpret_cast<const char*>(binary.data()), 30);
    // The first byte, 0x6F, is 111, the definition count. The explicit length is needed because
    // the literal holds zero bytes; at 30 it ends after the `N` of `NODE_`.
    EXPECT_EQ(head.substr(0, 30), std::string_view("\x6F" "MessageType\0\0\x02JOIN_START\0\0\0\0NODE_", 30));
}

TEST(FigSchemaText, EntryNumbers) {
    struct Case {
        std::string_view token;
        // Number the entry gets when its token has no `=`; `TEXT` with 3 here gives 3, while
        // `TEXT=+13` ignores it.
        std::uint32_t def;
        std::string name;
        std::uint32_t number;
    };
    for (const Case& c : {Case{"TEXT=+13", 0, "TEXT", 13}, Case{"TEXT", 3, "TEXT", 3}, Case{"a=4294967295", 0, "a", 4294967295u},
                          Case{"x=0=1", 0, "", 0}}) {
        auto r = schema_text_entry(c.token, c.def);
        // An empty expected name marks a token that must be refused, such as one with two `=`
        // signs.
        if (c.name.empty()) {
            EXPECT_FALSE(r) << c.token;
            continue;
        }
        ASSERT_TRUE(r) << c.token;
        EXPECT_EQ(r->first, c.name);
        EXPECT_EQ(r->second, c.number);
    }
    // 4294967296 is 2^32, one more than the largest accepted number; a plus sign is allowed only
    // with digits after it.
    for (std::string_view bad : {"TEXT=", "TEXT=-1", "TEXT=4294967296", "TEXT=+", "TEXT=1a"})
        EXPECT_EQ(schema_text_entry(bad, 0).error(), fmt::format("schema text: bad number in `{}`", bad));
}

TEST(FigSchemaText, CompilerRulesAndRefusals) {
    // Covers a CRLF ending, a whitespace-only line that yields no definition, and tabs or repeated
    // spaces between words.
    auto s = compile_schema_text(
        "enum E A B=5 C\r\n"
        " \t \n"
        "struct P float x,\tfloat  y\n"
        "message M uint a=7, uint b, Later[] l=3\n"
        "message Later P p=1\n");
    ASSERT_TRUE(s) << s.error();
    const auto& d = s->definitions;
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].fields[0].value, 0u);
    EXPECT_EQ(d[0].fields[1].value, 5u);
    // A default number comes from the position, not from the previous entry: `C` is third, counted
    // from 0, so it gets 2 rather than 6.
    EXPECT_EQ(d[0].fields[2].value, 2u);
    EXPECT_FALSE(d[0].fields[0].type);
    EXPECT_EQ(d[1].fields[1].name, "y");
    EXPECT_EQ(d[1].fields[1].value, 2u);
    // Struct and message fields count from 1, so `b` in second place gets 2 even though `a` took
    // 7.
    EXPECT_EQ(d[2].fields[1].value, 2u);
    // `Later` is defined below its use, so type names must resolve against the whole text.
    EXPECT_EQ(d[2].fields[2].type, KiwiType::definition(3));
    EXPECT_TRUE(d[2].fields[2].is_array);

    // Errors name the offending piece: a trailing comma leaves an empty field, and `Nope[]` is
    // reported without its brackets. With two bad lines, `struct S` is reported before the bare
    // `enum`.
    const std::vector<std::pair<std::string_view, std::string>> bad = {
        {"enum\n", "schema text: a definition needs a kind and a name"},
        {"union U a\n", "schema text: unknown kind union"},
        {"struct S float x,\n", "schema text: bad field `` in S"},
        {"struct S\nenum\n", "schema text: bad field `` in S"},
        {"struct S float\n", "schema text: bad field `float` in S"},
        {"message M Nope[] n=1\n", "schema text: unknown type Nope"},
        {"message M uint n=-1\n", "schema text: bad number in `n=-1`"},
    };
    for (const auto& [text, error] : bad) {
        auto r = compile_schema_text(text);
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error(), error) << text;
    }
}

}  // namespace
}  // namespace zelto
