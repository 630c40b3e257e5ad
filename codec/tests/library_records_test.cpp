// The document's library records as text: written members, defaults, array forms and refusals.
#include <gtest/gtest.h>

#include <string>

#include "source_forms.hpp"
#include "zelto/codec/library_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/text_write.hpp"

namespace zelto {
namespace {

using test::text_of;

// Unlike the shared helpers, this one keeps the error object with its place. finish() runs after
// the value has been read and can still refuse the text, so a good record at the start isn't
// enough for success.
template <class T>
CodecResult<T> read(std::string_view text) {
    JsonReader r(text);
    auto v = codec_text_read<ValueCodec<T>>(r, ReadCtx{});
    if (!v) return v;
    if (auto e = r.finish(); !e) return std::unexpected(std::move(e.error()));
    return v;
}

TEST(LibraryRecords, WritesAndReadsBack) {
    EXPECT_EQ(text_of(Libraries{}), R"({"enabled":[],"store":null,"components":[],"styles":[]})");
    // The empty record has three spellings: no members, an empty array, and the form the writer
    // gives. All must read as the same value.
    for (std::string empty : {"{}", "[]", R"({"enabled":[],"store":null,"components":[],"styles":[]})"}) {
        auto l = read<Libraries>(empty);
        ASSERT_TRUE(l) << l.error();
        EXPECT_EQ(*l, Libraries{});
    }

    Libraries libs;
    libs.enabled = {LibraryLink{"lib1", "Kit", "/k.zelto", 4}};
    libs.store = 30;
    // The ids are given as 10, 9 and expected as `"9"`, `"10"`. The order is numeric; sorted as
    // strings, `"10"` would come first.
    libs.components = {ImportedComponent{"lib1", 5, 31, 2, {{10, 33}, {9, 32}}}, ImportedComponent{"lib1", 6, 40, 0, {}}};
    libs.variables = {ImportedRecord{"lib1", "VariableID:1", "VariableID:7", 1}};
    const std::string text = text_of(libs);
    EXPECT_EQ(text, R"({"enabled":[{"id":"lib1","name":"Kit","path":"/k.zelto","version":4}],"store":30,"components":[)"
                    R"({"library":"lib1","key":5,"root":31,"version":2,"ids":{"9":32,"10":33}},)"
                    R"({"library":"lib1","key":6,"root":40,"version":0,"ids":{}}],"styles":[],)"
                    R"("variables":[{"library":"lib1","key":"VariableID:1","local":"VariableID:7","version":1}]})");
    auto back = read<Libraries>(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, libs);

    auto link = read<LibraryLink>(R"({"id":"x"})");
    ASSERT_TRUE(link);
    EXPECT_EQ(*link, (LibraryLink{"x", "", "", 0}));
    // A key repeated inside the id map isn't refused: the later entry wins, so 4 maps to 6. A
    // repeated member of the record itself is refused, as the next test shows.
    auto comp = read<ImportedComponent>(R"({"library":"l","key":1,"root":2,"ids":{"4":5,"4":6}})");
    ASSERT_TRUE(comp) << comp.error();
    EXPECT_EQ(comp->ids, (std::map<NodeId, NodeId>{{4, 6}}));
    // Library, key and root are required; version and ids may be left off the end of the array.
    // Two elements are therefore too few.
    auto short_form = read<ImportedComponent>(R"(["l",1,2])");
    ASSERT_TRUE(short_form) << short_form.error();
    EXPECT_EQ(short_form->version, 0u);
}

TEST(LibraryRecords, Refusals) {
    // Columns count from 1. A missing member is placed at the closing brace, 18 characters in for
    // the first case. A repeated one is placed at the end of its second name: the closing quote of
    // the second `"library"` is character 24.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"key":1,"root":2})", "missing field `library` at line 1 column 18"},
        {R"({"library":"l","root":2})", "missing field `key` at line 1 column 24"},
        {R"(["l",1])", "invalid length 2, expected struct ImportedComponent with 5 elements at line 1 column 7"},
        {R"({"library":"l","key":1,"root":2,"ids":{4:5}})", "key must be a string at line 1 column 40"},
        {R"({"library":"l","key":1,"root":2,"ids":{"a4":5}})", "invalid value: expected key to be a number in quotes at line 1 column 41"},
        {R"({"library":"l","library":"m","key":1,"root":2})", "duplicate field `library` at line 1 column 24"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        auto r = read<ImportedComponent>(text);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text, message);
    }
}

}  // namespace
}  // namespace zelto
