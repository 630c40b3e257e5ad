#pragma once
// The record an exported layer keeps of a stroke it writes as a filled outline: the layer's kind,
// fills, strokes and stroke settings. Only ever a value tree (never part of the document text).
#include <vector>

#include "zelto/codec/node_kind_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/stroke_codec.hpp"
#include "zelto/document/node.hpp"

namespace zelto {

struct Original {
    NodeKind kind;
    std::vector<Paint> fills;
    std::vector<Paint> strokes;
    StrokeProps stroke;

    friend bool operator==(const Original&, const Original&) = default;
};

// All four members required, each once; also the array [kind, fills, strokes, stroke]. The kind is
// read and written by the node kind's value form.
template <class KindCodec = ValueCodec<NodeKind>>
const RecordDef<Original>& original_def() {
    using O = Original;
    static const RecordDef<O> d{"Original",
                                {field<O, &O::kind, KindCodec>("kind", Absent::required),
                                 field<O, &O::fills>("fills", Absent::required),
                                 field<O, &O::strokes>("strokes", Absent::required),
                                 field<O, &O::stroke>("stroke", Absent::required)},
                                O{}};
    return d;
}

template <class KindCodec = ValueCodec<NodeKind>>
Json json_ser_original_e(const Original& o) {
    return codec_write_record(original_def<KindCodec>(), o);
}
template <class KindCodec = ValueCodec<NodeKind>>
[[nodiscard]] CodecResult<Original> json_de_original_e(const Json& v) {
    return codec_read_record(original_def<KindCodec>(), v, ReadCtx{});
}

}  // namespace zelto
