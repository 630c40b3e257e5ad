// The actions' and their conditional blocks' readers from value trees: apart from the other
// prototype readers, as the eleven action kinds, each a record, are most of their code.
#include "proto_records.hpp"

namespace zelto {

CodecResult<Action> ValueCodec<Action>::read(const Json& v, const ReadCtx& ctx) {
    auto r = codec_read_internally_tagged<Action::Variant>(v, ctx, "type", "Action", ctx.buffered);
    if (!r) return std::unexpected(std::move(r.error()));
    return Action(std::move(*r));
}
CodecResult<ConditionalBlock> ValueCodec<ConditionalBlock>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_record(RecordTraits<ConditionalBlock>::def(), v, ctx);
}

CodecResult<ConditionalBlock> json_de_conditional_block_c_e(const Json& v) {
    return ValueCodec<ConditionalBlock>::read(v, ReadCtx{}.as_buffered());
}
CodecResult<Action> json_de_action_e(const Json& v) { return ValueCodec<Action>::read(v, {}); }
CodecResult<Action> json_de_action_c_e(const Json& v) { return ValueCodec<Action>::read(v, ReadCtx{}.as_buffered()); }
CodecResult<std::vector<Action>> json_de_vec_action_e(const Json& v) { return codec_read_list<Action>(v, {}); }
CodecResult<std::size_t> json_de_action_tag_c_e(const Json& tag) {
    return codec_read_variant_id(tag, codec_variant_names<Action::Variant>(), true);
}

}  // namespace zelto
