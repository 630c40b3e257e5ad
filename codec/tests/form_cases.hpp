#pragma once
// The checks the file-form tests of layout, guide, text body and vector network records share: a value
// round trip through every source, reading cases and duplicate members.
#include <cmath>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "source_forms.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/codec/text_write.hpp"
#include "zelto/codec/vector_codec.hpp"

namespace zelto::test {

// A value written as text reads back equal from every source, the text written again is the same
// bytes, and the value form holds the same members and values as the text.
template <class T>
void round_trip(const T& v) {
    const std::string text = text_of(v);
    SCOPED_TRACE(text);
    auto a = from_text<T>(text);
    auto b = from_content<T>(text);
    auto c = from_tree<T>(text);
    ASSERT_TRUE(a) << a.error();
    ASSERT_TRUE(b) << b.error();
    ASSERT_TRUE(c) << c.error();
    EXPECT_TRUE(*a == v);
    EXPECT_TRUE(*b == v);
    EXPECT_TRUE(*c == v);
    EXPECT_EQ(text_of(*a), text);
    auto parsed = codec_parse_json(text);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(json_strict_eq(*parsed, ValueCodec<T>::write(v)));
}

// One reading case: the text and either the value it gives or the refusal's message without its place.
template <class T>
struct ReadCase {
    std::string_view text;
    std::optional<T> value;
    std::string_view error = {};
};

// Every source gives the same value, or the same message (the text adding a place).
template <class T>
void read_cases(std::initializer_list<ReadCase<T>> cases, bool content_only = false) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        std::vector<CodecResult<T>> got{from_content<T>(c.text)};
        if (!content_only) {
            got.push_back(from_text<T>(c.text));
            got.push_back(from_tree<T>(c.text));
        }
        for (const auto& g : got) {
            if (c.value) {
                ASSERT_TRUE(g) << g.error();
                EXPECT_TRUE(*g == *c.value);
            } else {
                ASSERT_FALSE(g);
                EXPECT_EQ(without_place(g.error().text), c.error);
            }
        }
    }
}

// A member given twice (a value tree keeps only the later one, so text and content only).
template <class T>
void refuses_duplicate(std::string_view text, std::string_view msg) {
    SCOPED_TRACE(std::string(text));
    auto a = from_text<T>(text);
    auto b = from_content<T>(text);
    ASSERT_FALSE(a);
    ASSERT_FALSE(b);
    EXPECT_EQ(without_place(a.error().text), msg);
    EXPECT_EQ(b.error().text, msg);
}

}  // namespace zelto::test
