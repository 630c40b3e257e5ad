#pragma once
// Small value forms shared by layers, styles and the collaborative store's document-level values:
// a set of texts and a six-number transform. The lists of id texts and of unsigned ids, an optional
// id and a text-to-text map are the generic forms of value_codec.hpp.
#include <set>
#include <string>

#include "zelto/codec/value_codec.hpp"
#include "zelto/curves/affine.hpp"

namespace zelto {

// A set of texts: an array, written in byte order; a text given twice counts once.
struct TextSetCodec {
    using V = std::set<std::string>;
    [[nodiscard]] static CodecResult<V> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<V> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<V> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const V& v);
    static void write_text(JsonSink& s, const V& v);
};

// A 2D transform: an array of exactly six numbers [a, b, c, d, e, f] ("an array of length 6").
struct AffineCodec {
    [[nodiscard]] static CodecResult<Affine> read(const Json& v, const ReadCtx& c);
    [[nodiscard]] static CodecResult<Affine> read_text(JsonReader& r, const ReadCtx& c);
    [[nodiscard]] static CodecResult<Affine> read_content(const Content& x, const ReadCtx& c);
    static Json write(const Affine& a);
    static void write_text(JsonSink& s, const Affine& a);
};

}  // namespace zelto
