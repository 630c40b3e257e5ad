// The text reader's quick paths against its plain rules: strings scanned a word at a time, short
// byte comparisons, keys seen where they stand, and the field guess looking past members a
// writer may leave out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/text_codec.hpp"

namespace zelto {
namespace {

// A byte that ends a plain run at every offset of a string: the string reads to the same text, or
// fails at the same column, whether the stop falls in a full word or in the last few bytes.
TEST(ReaderQuickPaths, StringsStopAtTheFirstBytePlainRulesStopAt) {
    struct Stop {
        const char* written;
        const char* decoded;  // null: refused
    };
    for (auto [written, decoded] : std::to_array<Stop>({{"", ""},
                                                        {"\\n", "\n"},
                                                        {"\\\"", "\""},
                                                        {"\xc3\xa9", "\xc3\xa9"},
                                                        {"\x7f", "\x7f"},
                                                        {"\x01", nullptr},
                                                        {"\xff", nullptr}})) {
        for (std::size_t k = 0; k < 20; ++k) {
            for (std::size_t tail : {0, 1, 9}) {
                const std::string text = "\"" + std::string(k, 'a') + written + std::string(tail, 'b') + "\"";
                SCOPED_TRACE(text);
                JsonReader r(text);
                auto tok = r.token();
                JsonReader q(text);
                std::string_view taken;
                const bool took = q.take_string(taken);
                if (!decoded) {
                    ASSERT_FALSE(tok);
                    EXPECT_NE(tok.error().find(" column " + std::to_string(k + 2)), std::string::npos) << tok.error();
                    EXPECT_FALSE(took);
                    EXPECT_EQ(q.offset(), 0u);
                    continue;
                }
                const std::string want = std::string(k, 'a') + decoded + std::string(tail, 'b');
                ASSERT_TRUE(tok) << tok.error();
                EXPECT_EQ(tok->s, want);
                ASSERT_TRUE(took);
                EXPECT_EQ(taken, want);
                EXPECT_EQ(q.offset(), text.size());
            }
        }
    }
}

TEST(ReaderQuickPaths, ShortBytesCompareInFull) {
    const std::string base = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (std::size_t n = 0; n <= base.size(); ++n) {
        std::string other = base;
        EXPECT_TRUE(json_same_bytes(base.data(), other.data(), n)) << n;
        for (std::size_t at = 0; at < n; ++at) {
            other = base;
            other[at] = '_';
            EXPECT_FALSE(json_same_bytes(base.data(), other.data(), n)) << n << " " << at;
        }
    }
}

// The number at the reader taken whole or not at all, as token() reads it.
TEST(ReaderQuickPaths, NumbersTakenAsTokensReadThem) {
    for (const char* text : {"0", "-0", "7", "1234567890123456789", "12345678901234567890", "99999999999999999999",
                             "-9223372036854775808", "-9223372036854775809", "14.0", "0.000001", "1e3", "-2.5E-3",
                             "1e999", "01", "-", "1.", "1e", "x", "\"1\""}) {
        SCOPED_TRACE(text);
        JsonReader r(text), q(text);
        auto tok = r.token();
        FoundValue v;
        const bool took = q.take_number(v);
        const bool number = tok && (tok->kind == FoundValue::Kind::u64 || tok->kind == FoundValue::Kind::i64 ||
                                    tok->kind == FoundValue::Kind::f64);
        ASSERT_EQ(took, number);
        if (!took) {
            EXPECT_EQ(q.offset(), 0u);
            continue;
        }
        EXPECT_EQ(v.kind, tok->kind);
        EXPECT_EQ(v.u, tok->u);
        EXPECT_EQ(v.i, tok->i);
        EXPECT_EQ(v.f, tok->f);
        EXPECT_EQ(q.offset(), r.offset());
    }
}

TEST(ReaderQuickPaths, KeysSeenWhereTheyStand) {
    struct Case {
        const char* text;  // the reader stands at its start
        bool first;
        const char* key;  // null: none here
    };
    for (auto [text, first, key] : std::to_array<Case>({{R"("a":1)", true, "a"},
                                                        {R"(,"ab":1)", false, "ab"},
                                                        {R"("a":1)", false, nullptr},
                                                        {R"(, "a":1)", false, nullptr},
                                                        {R"(,"a)", false, nullptr},
                                                        {R"(,"a\"b":1)", false, "a\\"},
                                                        {"}", false, nullptr}})) {
        SCOPED_TRACE(text);
        JsonReader r(text);
        std::string_view got;
        const bool here = r.key_here(first, got);
        EXPECT_EQ(here, key != nullptr);
        if (key) {
            EXPECT_EQ(got, key);
        }
        EXPECT_EQ(r.offset(), 0u);
    }
}

// The guess finds what a search of the table finds, for keys in table order with members left
// out, out of order, unknown and repeated.
TEST(ReaderQuickPaths, FieldGuessLooksPastLeftOutMembers) {
    const auto& d = RecordTraits<TextStyle>::def();
    for (const std::vector<std::string_view>& keys :
         {std::vector<std::string_view>{"font_family", "font_style", "decoration", "case", "fills", "link", "style_id"},
          {"decoration", "variations", "style_id"},
          {"case", "decoration_look", "case", "weight", "font_size", "font_family"},
          {"link", "fills", "link"}}) {
        codec_detail::FieldFinder<TextStyle> guess(d);
        for (auto key : keys) EXPECT_EQ(guess.find(key), codec_detail::field_index(d, key)) << key;

        // The same keys in a text: each member taken by the guess is the one the search names.
        std::string text = "{";
        for (std::size_t k = 0; k < keys.size(); ++k) text += (k ? ",\"" : "\"") + std::string(keys[k]) + "\":0";
        text += "}";
        SCOPED_TRACE(text);
        JsonReader r(text);
        ASSERT_TRUE(r.begin_object());
        codec_detail::FieldFinder<TextStyle> fields(d);
        bool first = true;
        for (auto want : keys) {
            std::string_view key;
            std::size_t index = 0;
            auto more = fields.next(r, first, key, index);
            ASSERT_TRUE(more && *more);
            EXPECT_EQ(key, want);
            EXPECT_EQ(index, codec_detail::field_index(d, want));
            ASSERT_TRUE(r.colon());
            ASSERT_TRUE(r.token());
        }
    }
}

}  // namespace
}  // namespace zelto
