#pragma once
// One value read from the same text three ways: straight from the text (errors placed), from its
// buffered content and from its value tree (errors without a place).
#include <string>
#include <string_view>

#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/json_sink.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/text_write.hpp"

namespace zelto::test {

template <class Codec>
auto read_from_text(std::string_view text) {
    JsonReader r(text);
    auto v = codec_text_read<Codec>(r, ReadCtx{});
    if (v) {
        if (auto e = r.finish(); !e) return decltype(v)(std::unexpected(e.error()));
    }
    return v;
}

template <class Codec>
auto read_from_content(std::string_view text) {
    JsonReader r(text);
    auto c = r.buffer();
    if (!c) return decltype(codec_content_read<Codec>(*c, ReadCtx{}))(std::unexpected(c.error()));
    return codec_content_read<Codec>(*c, ReadCtx{});
}

template <class Codec>
auto read_from_tree(std::string_view text) {
    JsonReader r(text);
    auto j = r.value_tree();
    if (!j) return decltype(Codec::read(*j, ReadCtx{}))(std::unexpected(j.error()));
    return Codec::read(*j, ReadCtx{});
}

template <class Codec, class V>
std::string text_of(const V& v) {
    std::string out;
    JsonSink s(out);
    codec_write_text<Codec>(s, v);
    return out;
}

// The same reads by a type's own value codec.
template <class T>
CodecResult<T> from_text(std::string_view text) {
    return read_from_text<ValueCodec<T>>(text);
}
template <class T>
CodecResult<T> from_content(std::string_view text) {
    return read_from_content<ValueCodec<T>>(text);
}
template <class T>
CodecResult<T> from_tree(std::string_view text, ReadCtx ctx = {}) {
    JsonReader r(text);
    auto j = r.value_tree();
    if (!j) return std::unexpected(j.error());
    return ValueCodec<T>::read(*j, ctx);
}

inline std::string without_place(const std::string& e) { return e.substr(0, e.find(" at line ")); }

// A value's text by its type's own codec.
template <class T>
std::string text_of(const T& v) {
    return codec_text_of<ValueCodec<T>>(v);
}
// "ok" or the error's text.
template <class T>
std::string outcome(const CodecResult<T>& r) {
    return r ? "ok" : r.error().text;
}

// A text and what reading it gives: "ok" or the message (with or without its place, as the test says).
struct OutcomeCase {
    const char* text;
    const char* want;
};

// Which sources a case runs on; a value tree cannot hold a repeated key.
enum Sources : unsigned { kText = 1, kContent = 2, kTree = 4, kAll = 7, kNoTree = 3 };

// Every source in `which` reads `want` from `text`.
template <class Codec, class V>
void expect_reads(std::string_view text, const V& want, unsigned which = kAll) {
    SCOPED_TRACE(std::string(text));
    if (which & kText) {
        auto v = read_from_text<Codec>(text);
        ASSERT_TRUE(v) << v.error();
        EXPECT_TRUE(*v == want) << "text";
    }
    if (which & kContent) {
        auto v = read_from_content<Codec>(text);
        ASSERT_TRUE(v) << v.error();
        EXPECT_TRUE(*v == want) << "content";
    }
    if (which & kTree) {
        auto v = read_from_tree<Codec>(text);
        ASSERT_TRUE(v) << v.error();
        EXPECT_TRUE(*v == want) << "tree";
    }
}

// The text fails with `error` (placed); the other sources in `which` with the same message unplaced.
template <class Codec>
void expect_refuses(std::string_view text, const std::string& error, unsigned which = kAll) {
    SCOPED_TRACE(std::string(text));
    if (which & kText) {
        auto v = read_from_text<Codec>(text);
        ASSERT_FALSE(v);
        EXPECT_EQ(v.error().text, error) << "text";
    }
    if (which & kContent) {
        auto v = read_from_content<Codec>(text);
        ASSERT_FALSE(v);
        EXPECT_EQ(v.error().text, without_place(error)) << "content";
    }
    if (which & kTree) {
        auto v = read_from_tree<Codec>(text);
        ASSERT_FALSE(v);
        EXPECT_EQ(v.error().text, without_place(error)) << "tree";
    }
}

// The text reader places the message; the buffered and tree readers give it bare. A tree keeps
// the later of two equal keys, so it cannot see a duplicate.
template <class T>
void expect_all_sources(const OutcomeCase& c) {
    SCOPED_TRACE(c.text);
    auto text = from_text<T>(c.text);
    auto content = from_content<T>(c.text);
    EXPECT_EQ(text ? "ok" : without_place(text.error().text), c.want);
    EXPECT_EQ(outcome(content), c.want);
    if (!std::string_view(c.want).starts_with("duplicate")) {
        auto tree = from_tree<T>(c.text);
        EXPECT_EQ(outcome(tree), c.want);
        if (tree && text) {
            EXPECT_TRUE(*tree == *text);
        }
    }
    if (text && content) {
        EXPECT_TRUE(*text == *content);
    }
}

}  // namespace zelto::test
