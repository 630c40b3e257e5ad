/*
 * Layers quick reads over `PairCodec<Text>`. Each public reader tries the two-number form first
 * and falls back on failure: text goes to a value tree, a tree goes to buffered content, and
 * content goes to `PairCodec<Text>::read`. The quick tries carry no error of their own.
 */
#pragma once
// A pair of floats read straight from the text and from buffered content: two numbers in an array
// are taken in one pass; any other value is handed to the pair's value-tree reader, which alone
// words the refusals.
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/value_codec.hpp"

namespace zelto {

template <class Text = TupleText>
struct PairReadCodec : PairCodec<Text> {
    [[nodiscard]] static CodecResult<Point> read_text(JsonReader& r, const ReadCtx& ctx) {
        const auto start = r.mark();
        if (auto p = quick(r)) return *p;
        // `quick` may have consumed part of the value, such as `[1,` of `[1,"a"]`, so the tree has
        // to be read again from the value's first byte.
        r.rewind(start);
        auto tree = r.value_tree();
        if (!tree) return std::unexpected(std::move(tree.error()));
        auto v = PairCodec<Text>::read(*tree, ctx);
        if (!v) return std::unexpected(r.error_taken(v.error()));
        return v;
    }
    [[nodiscard]] static CodecResult<Point> read_content(const Content& c, const ReadCtx& ctx) {
        if (c.is_array() && c.items.size() == 2) {
            auto x = codec_read_f64(codec_found(c.items[0]));
            auto y = codec_read_f64(codec_found(c.items[1]));
            if (x && y) return Point{*x, *y};
        }
        return PairCodec<Text>::read(content_to_json(c), ctx.as_buffered());
    }
    [[nodiscard]] static CodecResult<Point> read_tree(const Json& v, const ReadCtx& ctx) {
        if (v.is_array() && v.size() == 2) {
            auto x = codec_read_f64(codec_tree_found(v[0]));
            auto y = codec_read_f64(codec_tree_found(v[1]));
            if (x && y) return Point{*x, *y};
        }
        // Goes by way of content rather than straight to `PairCodec<Text>::read`, so a refusal
        // here is the one `read_content` gives.
        return read_content(content_from_json(v), ctx);
    }

private:
    // Nothing means "not the plain form", not an error. The reader is then left wherever the
    // attempt stopped, so the caller must rewind. `[1]` stops at the second `next_element`,
    // `[1,2,3]` at `close_array`.
    static std::optional<Point> quick(JsonReader& r) {
        if (r.peek() != '[' || !r.begin_array()) return std::nullopt;
        double xy[2];
        bool first = true;
        for (double& v : xy) {
            auto more = r.next_element(first);
            if (!more || !*more) return std::nullopt;
            auto tok = r.token();
            if (!tok) return std::nullopt;
            auto n = codec_read_f64(*tok);
            if (!n) return std::nullopt;
            v = *n;
        }
        if (!r.close_array()) return std::nullopt;
        return Point{xy[0], xy[1]};
    }
};

}  // namespace zelto
