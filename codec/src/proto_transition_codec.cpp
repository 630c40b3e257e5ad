// The transition's readers on every road, apart from the triggers' and interactions' (proto_codec.cpp,
// proto_codec_text.cpp): its eight kinds, each a record, were half of those files' code.
#include "proto_records.hpp"

namespace zelto {

CodecResult<Transition> ValueCodec<Transition>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_internally_tagged<Transition>(v, ctx, "type", "Transition", false);
}
CodecResult<Transition> json_de_transition_e(const Json& v) { return ValueCodec<Transition>::read(v, {}); }

// ---- the same from the text and from buffered content

CodecResult<Transition> ValueCodec<Transition>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_internally_tagged_text<Transition>(r, ctx, "type", "Transition");
}
CodecResult<Transition> ValueCodec<Transition>::read_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_internally_tagged_content<Transition>(c, ctx, "type", "Transition", true);
}

}  // namespace zelto
