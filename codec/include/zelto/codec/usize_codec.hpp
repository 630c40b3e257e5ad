/*
 * Reads an unsigned integer from a value tree, JSON text or buffered content, passing each through
 * codec_read_unsigned with the same limit and type name.
 */
#pragma once
// An unsigned 64-bit count or index that refusals name "usize" (vertex and segment indices, the
// ends of a text's style runs).
#include <cstdint>
#include <limits>

#include "zelto/codec/value_codec.hpp"

namespace zelto {

// Same range as ValueCodec<std::uint64_t>, whose errors say "u64"; field() defaults to that one,
// so a member must name this codec explicitly.
struct UsizeCodec {
    static constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    [[nodiscard]] static CodecResult<std::uint64_t> read(const Json& v, const ReadCtx&) {
        return codec_read_unsigned(v, kMax, "usize");
    }
    [[nodiscard]] static CodecResult<std::uint64_t> read_text(JsonReader& r, const ReadCtx&) {
        auto tok = r.token();
        if (!tok) return std::unexpected(std::move(tok.error()));
        auto v = codec_read_unsigned(*tok, kMax, "usize");
        // Only a refused value is placed, using its token; a failure of token() itself is passed
        // on unchanged.
        if (!v) return std::unexpected(codec_detail::place(r, *tok, v.error()));
        return v;
    }
    [[nodiscard]] static CodecResult<std::uint64_t> read_content(const Content& c, const ReadCtx&) {
        return codec_read_unsigned(codec_found(c), kMax, "usize");
    }
    // Judges the value as its buffered content would be, whereas read checks the Json directly.
    [[nodiscard]] static CodecResult<std::uint64_t> read_tree(const Json& v, const ReadCtx&) {
        return codec_read_unsigned(codec_tree_found(v), kMax, "usize");
    }
    static Json write(std::uint64_t v) { return json_u64(v); }
    // codec_write_text detects this overload and so skips building a Json through write.
    static void write_text(JsonSink& s, std::uint64_t v) { s.u64(v); }
};

}  // namespace zelto
