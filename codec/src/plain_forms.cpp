/*
 * Reads and writes two plain forms: a matrix as an array of six numbers, and a set of texts as an
 * array of strings. Each can be read from a value tree, from text or from buffered content, and
 * written to a tree or to text. The matrix readers check the length themselves, because each input
 * form finds a short or long array in its own way, while the text set borrows the string list's
 * readers and converts the result with of().
 */
#include "node_members.hpp"

#include "zelto/codec/text_write.hpp"

namespace zelto {

namespace {

constexpr std::string_view kSix = "an array of length 6";

// The strings are moved out, not copied, so the vector handed in must be one the caller no longer
// needs.
TextSetCodec::V of(std::vector<std::string>&& v) {
    return TextSetCodec::V(std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
}

// Elements are checked before the length they fall short of: four good items fail at i = 4 with
// length 4, but a bad second item is refused first.
CodecResult<Affine> affine_items(std::span<const Content> items, const ReadCtx& ctx) {
    Affine a;
    for (std::size_t i = 0; i < 6; ++i) {
        if (i >= items.size()) return std::unexpected(codec_invalid_length(items.size(), kSix));
        auto v = codec_read_f64(codec_found(items[i]));
        if (!v) return std::unexpected(std::move(v.error()));
        a.m[i] = *v;
    }
    // Content is already buffered, so this uses the buffered wording without asking the context.
    // Seven items give the same refusal here as in a buffered tree read.
    if (items.size() > 6) return std::unexpected(codec_invalid_length(items.size(), codec_in_sequence(6)));
    (void)ctx;
    return a;
}

}  // namespace

CodecResult<Affine> AffineCodec::read(const Json& v, const ReadCtx& c) {
    if (!v.is_array()) return std::unexpected(codec_invalid_type(v, kSix));
    Affine a;
    for (std::size_t i = 0; i < 6; ++i) {
        if (i >= v.size()) return std::unexpected(codec_invalid_length(v.size(), kSix));
        auto x = codec_read_f64(v[i]);
        if (!x) return std::unexpected(std::move(x.error()));
        a.m[i] = *x;
    }
    // The refusal is the same in both contexts and just its wording differs, so callers that
    // compare messages depend on the flag being passed through.
    if (v.size() > 6)
        return std::unexpected(c.buffered ? codec_invalid_length(v.size(), codec_in_sequence(6))
                                          : codec_invalid_length(v.size(), "fewer elements in array"));
    return a;
}
CodecResult<Affine> AffineCodec::read_text(JsonReader& r, const ReadCtx&) {
    // peek() leaves the wrong value unread; it is then taken as a token so that the error can name
    // what was found and where. A token that is itself broken gives its own error instead.
    if (r.peek() != '[') {
        auto tok = r.token();
        if (!tok) return std::unexpected(std::move(tok.error()));
        return std::unexpected(codec_detail::place(r, *tok, codec_invalid_type(*tok, kSix)));
    }
    if (auto b = r.begin_array(); !b) return std::unexpected(std::move(b.error()));
    Affine a;
    // Declared outside the loop so that next_element is given the same variable on each turn.
    bool first = true;
    for (std::size_t i = 0; i < 6; ++i) {
        auto more = r.next_element(first);
        if (!more) return std::unexpected(std::move(more.error()));
        // When the array ends early, i is the number of elements read, so three numbers are
        // refused with length 3.
        if (!*more) return std::unexpected(r.error_taken(codec_invalid_length(i, kSix)));
        auto tok = r.token();
        if (!tok) return std::unexpected(std::move(tok.error()));
        auto x = codec_read_f64(*tok);
        if (!x) return std::unexpected(codec_detail::place(r, *tok, x.error()));
        a.m[i] = *x;
    }
    // The loop stops after six without looking further, so a seventh element is refused here,
    // where the closing bracket is due.
    if (auto e = r.close_array(); !e) return std::unexpected(std::move(e.error()));
    return a;
}
CodecResult<Affine> AffineCodec::read_content(const Content& x, const ReadCtx& c) {
    if (!x.is_array()) return std::unexpected(codec_invalid_type(codec_found(x), kSix));
    return affine_items(x.items, c);
}
Json AffineCodec::write(const Affine& a) {
    Json o = Json::array();
    for (double x : a.m) o.push_back(json_f64(x));
    return o;
}
void AffineCodec::write_text(JsonSink& s, const Affine& a) {
    auto o = JsonFrame::array(s);
    for (double x : a.m) o.element().f64(x);
    o.close();
}

// The list is read in full before the set is built, so a bad element gives the list reader's error
// and no partial set.
CodecResult<TextSetCodec::V> TextSetCodec::read(const Json& v, const ReadCtx& c) {
    auto r = ValueCodec<std::vector<std::string>>::read(v, c);
    if (!r) return std::unexpected(std::move(r.error()));
    return of(std::move(*r));
}
CodecResult<TextSetCodec::V> TextSetCodec::read_text(JsonReader& r, const ReadCtx& c) {
    auto v = codec_text_read<ValueCodec<std::vector<std::string>>>(r, c);
    if (!v) return std::unexpected(std::move(v.error()));
    return of(std::move(*v));
}
CodecResult<TextSetCodec::V> TextSetCodec::read_content(const Content& x, const ReadCtx& c) {
    auto v = codec_content_read<ValueCodec<std::vector<std::string>>>(x, c);
    if (!v) return std::unexpected(std::move(v.error()));
    return of(std::move(*v));
}
Json TextSetCodec::write(const V& v) {
    Json a = Json::array();
    for (const auto& t : v) a.push_back(t);
    return a;
}
void TextSetCodec::write_text(JsonSink& s, const V& v) { codec_write_text_set_text(s, v); }

}  // namespace zelto
