#pragma once
// The cases of the record readers in the settings the document names: straight from the text, from
// buffered content (inside tagged and flattened records) and from value trees (outside imports). Each
// case reads an input and either gives the same value as a fully written reference or fails with one
// message; the few texts that differ by setting have one case per setting. The tests are split by
// record family, so no file compiles for minutes.
#include <gtest/gtest.h>

#include <string>

#include "source_forms.hpp"
#include "zelto/codec/comment_codec.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/export_codec.hpp"
#include "zelto/codec/expr_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/node_kind_codec.hpp"
#include "zelto/codec/original_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/preview_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/stroke_codec.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/codec/vector_codec.hpp"

namespace zelto::test {

// `input` read in each source of `which` equals `reference` read from the text (or, for records
// only ever buffered, from its content).
template <class T>
void same(std::string_view input, std::string_view reference, unsigned which = kAll) {
    SCOPED_TRACE(std::string(input));
    auto want = (which & kText) ? from_text<T>(reference) : from_content<T>(reference);
    ASSERT_TRUE(want) << "reference: " << want.error();
    if (which & kText) {
        auto v = from_text<T>(input);
        ASSERT_TRUE(v) << "text: " << v.error();
        EXPECT_TRUE(*v == *want) << "text";
    }
    if (which & kContent) {
        auto v = from_content<T>(input);
        ASSERT_TRUE(v) << "content: " << v.error();
        EXPECT_TRUE(*v == *want) << "content";
    }
    if (which & kTree) {
        auto v = from_tree<T>(input);
        ASSERT_TRUE(v) << "tree: " << v.error();
        EXPECT_TRUE(*v == *want) << "tree";
    }
}

// Every source of `which` refuses `input` with `message` (the text's place left aside).
template <class T>
void refuses(std::string_view input, std::string_view message, unsigned which = kAll) {
    SCOPED_TRACE(std::string(input));
    if (which & kText) {
        auto v = from_text<T>(input);
        ASSERT_FALSE(v) << "text read";
        EXPECT_EQ(without_place(v.error().text), message) << "text";
    }
    if (which & kContent) {
        auto v = from_content<T>(input);
        ASSERT_FALSE(v) << "content read";
        EXPECT_EQ(v.error().text, message) << "content";
    }
    if (which & kTree) {
        auto v = from_tree<T>(input);
        ASSERT_FALSE(v) << "tree read";
        EXPECT_EQ(v.error().text, message) << "tree";
    }
}

struct Same {
    const char* input;
    const char* reference;
    unsigned which = kAll;
};
struct Refusal {
    const char* input;
    const char* message;
    unsigned which = kAll;
};

template <class T>
void run(std::initializer_list<Same> ok, std::initializer_list<Refusal> bad) {
    for (const auto& c : ok) same<T>(c.input, c.reference, c.which);
    for (const auto& c : bad) refuses<T>(c.input, c.message, c.which);
}

constexpr unsigned kTextTree = kText | kTree;
constexpr unsigned kContentTree = kContent | kTree;

}  // namespace zelto::test
