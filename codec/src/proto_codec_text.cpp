// The triggers' and interactions' readers from the text and from buffered content.
#include "proto_records.hpp"

namespace zelto {

using proto_detail::interaction_def;

// Uses the same "type" key as the value-tree reader, so both roads take the same shape of input.
CodecResult<Trigger> ValueCodec<Trigger>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_internally_tagged_text<Trigger>(r, ctx, "type", "Trigger");
}
// Passes true whatever ctx says, as the input here is already buffered content.
CodecResult<Trigger> ValueCodec<Trigger>::read_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_internally_tagged_content<Trigger>(c, ctx, "type", "Trigger", true);
}
CodecResult<Interaction> ValueCodec<Interaction>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_record_text(interaction_def(), r, ctx);
}
// Shares its table with read_text, so names and defaults agree.
CodecResult<Interaction> ValueCodec<Interaction>::read_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_record_content(interaction_def(), c, ctx);
}

}  // namespace zelto
