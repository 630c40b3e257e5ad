/*
 * Defines how vertices, segments, regions and whole vector networks are turned into JSON and back.
 * Each record type has one table of fields, and RecordCodec follows that table in the functions
 * near the end, so a change to a table changes what they read or write. ListCodec supplies the
 * element-by-element list handling that the region's nested loops need. The last functions hand
 * other records to their own codecs, apart from the region part, whose object is built by hand.
 */
#include "zelto/codec/vector_codec.hpp"

#include <limits>

#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/component_codec.hpp"
#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/pair_read.hpp"
#include "zelto/codec/tree_read.hpp"
#include "zelto/codec/usize_codec.hpp"

namespace zelto {

namespace {

using IndexCodec = UsizeCodec;

// A list whose elements go through `Elem` (loops of segment indices, and the list of loops).
template <class Elem>
struct ListCodec {
    using E = codec_value_t<Elem>;
    // This and read_tree both start from a Json value but go through different list helpers; Elem
    // reaches both, so nested lists keep their element codec.
    [[nodiscard]] static CodecResult<std::vector<E>> read(const Json& v, const ReadCtx& ctx) {
        return codec_read_list<E, Elem>(v, ctx);
    }
    [[nodiscard]] static CodecResult<std::vector<E>> read_text(JsonReader& r, const ReadCtx& ctx) {
        // Anything but an opening bracket is read as a token first, so that the error can name
        // what was found instead of a sequence.
        if (r.peek() != '[') {
            auto tok = r.token();
            if (!tok) return std::unexpected(std::move(tok.error()));
            return std::unexpected(codec_detail::place(r, *tok, codec_invalid_type(*tok, "a sequence")));
        }
        if (auto b = r.begin_array(); !b) return std::unexpected(std::move(b.error()));
        std::vector<E> out;
        for (bool first = true;;) {
            auto more = r.next_element(first);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) return out;
            auto e = codec_text_read<Elem>(r, ctx);
            // The element is pushed only after it was read, so out.size() is the index of the one
            // that failed. Nested lists each add theirs: in [[0,1],[2,"x"]] the inner list adds 1
            // and so does the outer.
            if (!e) return std::unexpected(std::move(e.error()).at_index(out.size()));
            out.push_back(std::move(*e));
        }
    }
    [[nodiscard]] static CodecResult<std::vector<E>> read_content(const Content& c, const ReadCtx& ctx) {
        if (!c.is_array()) return std::unexpected(codec_invalid_type(codec_found(c), "a sequence"));
        // Entered once for the list, not once per element: siblings share `inner`, and only
        // nesting goes deeper. A refusal here ends the read before any element is looked at.
        auto inner = codec_enter(ctx);
        if (!inner) return std::unexpected(inner.error());
        std::vector<E> out;
        // Buffered content already knows its length, so the room is taken once; the text reader
        // has to grow its list as elements arrive.
        out.reserve(c.items.size());
        for (const auto& item : c.items) {
            auto e = codec_content_read<Elem>(item, *inner);
            if (!e) return std::unexpected(std::move(e.error()).at_index(out.size()));
            out.push_back(std::move(*e));
        }
        return out;
    }
    [[nodiscard]] static CodecResult<std::vector<E>> read_tree(const Json& v, const ReadCtx& ctx) {
        return codec_tree_read_list<Elem>(v, ctx);
    }
    static Json write(const std::vector<E>& v) { return codec_write_list<E, Elem>(v); }
    static void write_text(JsonSink& s, const std::vector<E>& v) { codec_write_list_text<E, Elem>(s, v); }
};
using LoopsCodec = ListCodec<ListCodec<IndexCodec>>;

}  // namespace

// The table is a function-local static: it is built on the first call, which C++ makes safe across
// threads, and later calls return the same object. The other three tables work the same way.
const RecordDef<Vertex>& RecordTraits<Vertex>::def() {
    using V = Vertex;
    // mirror, cap and join each carry a test that is true while the field is unset. The unary plus
    // turns the captureless lambda into a plain function pointer. The strings are the JSON keys,
    // so renaming one changes the format, while renaming a member does not.
    static const RecordDef<V> d{"Vertex",
                                {tree_field<V, &V::x>("x", Absent::required), tree_field<V, &V::y>("y", Absent::required),
                                 tree_field<V, &V::radius>("radius"),
                                 tree_field<V, &V::mirror>(
                                     "mirror", Absent::defaulted, {}, +[](const V& v) { return !v.mirror; }),
                                 tree_field<V, &V::cap>(
                                     "cap", Absent::defaulted, {}, +[](const V& v) { return !v.cap; }),
                                 tree_field<V, &V::join>(
                                     "join", Absent::defaulted, {}, +[](const V& v) { return !v.join; })},
                                {}};
    return d;
}

const RecordDef<Segment>& RecordTraits<Segment>::def() {
    using S = Segment;
    // The end points go through IndexCodec instead of the codec their member type would get by
    // default; ta and tb likewise name a pair codec of their own.
    static const RecordDef<S> d{
        "Segment",
        {tree_field<S, &S::a, IndexCodec>("a", Absent::required), tree_field<S, &S::b, IndexCodec>("b", Absent::required),
         tree_field<S, &S::ta, PairReadCodec<TupleText>>("ta"), tree_field<S, &S::tb, PairReadCodec<TupleText>>("tb")},
        {}};
    return d;
}

const RecordDef<Region>& RecordTraits<Region>::def() {
    using R = Region;
    // LoopsCodec is a list of lists of indices, so loops reads as [[0,1,2],[3,4,5]] for two loops
    // of three segments.
    static const RecordDef<R> d{
        "Region", {tree_field<R, &R::loops, LoopsCodec>("loops", Absent::required), tree_field<R, &R::winding>("winding")}, {}};
    return d;
}

const RecordDef<VectorNetwork>& RecordTraits<VectorNetwork>::def() {
    using N = VectorNetwork;
    static const RecordDef<N> d{
        "VectorNetwork",
        {tree_field<N, &N::vertices>("vertices", Absent::required), tree_field<N, &N::segments>("segments", Absent::required),
         tree_field<N, &N::regions>("regions")},
        {}};
    return d;
}

Json json_ser_vertex_e(const Vertex& v) { return RecordCodec<Vertex>::write(v); }
Json json_ser_segment_e(const Segment& s) { return RecordCodec<Segment>::write(s); }
Json json_ser_region_e(const Region& r) { return RecordCodec<Region>::write(r); }
Json json_ser_vector_network_e(const VectorNetwork& n) { return RecordCodec<VectorNetwork>::write(n); }
// Reads with a default-made context, so a caller that has settings of its own to pass must use
// RecordCodec directly.
CodecResult<VectorNetwork> json_de_vector_network_e(const Json& v) { return RecordCodec<VectorNetwork>::read(v, {}); }

// No table stands behind this object: the two keys are spelled here alone, and a new field has to
// be added by hand.
Json json_ser_region_part_e(NodeId id, bool stroke) {
    Json o = Json::object();
    o["id"] = json_u64(id);
    o["stroke"] = stroke;
    return o;
}

// The records' own tables write them.
Json json_ser_prop_def_e(const PropDef& p) { return ValueCodec<PropDef>::write(p); }
Json json_ser_annotation_e(const Annotation& a) { return ValueCodec<Annotation>::write(a); }
Json json_ser_code_link_e(const CodeLink& c) { return ValueCodec<CodeLink>::write(c); }

}  // namespace zelto
