// The actions' and their conditional blocks' readers from the text and from buffered content,
// apart from the other prototype readers for the same reason as proto_action_codec.cpp.
#include "proto_records.hpp"

namespace zelto {

CodecResult<Action> ValueCodec<Action>::read_text(JsonReader& r, const ReadCtx& ctx) {
    auto v = codec_read_internally_tagged_text<Action::Variant>(r, ctx, "type", "Action");
    if (!v) return std::unexpected(std::move(v.error()));
    return Action(std::move(*v));
}
CodecResult<Action> ValueCodec<Action>::read_content(const Content& c, const ReadCtx& ctx) {
    auto v = codec_read_internally_tagged_content<Action::Variant>(c, ctx, "type", "Action", true);
    if (!v) return std::unexpected(std::move(v.error()));
    return Action(std::move(*v));
}
CodecResult<ConditionalBlock> ValueCodec<ConditionalBlock>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_record_text(RecordTraits<ConditionalBlock>::def(), r, ctx);
}
CodecResult<ConditionalBlock> ValueCodec<ConditionalBlock>::read_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_record_content(RecordTraits<ConditionalBlock>::def(), c, ctx);
}

}  // namespace zelto
