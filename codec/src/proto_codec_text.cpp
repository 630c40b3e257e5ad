#include "proto_records.hpp"

namespace zelto {

using proto_detail::interaction_def;

// ---- the same from the text and from buffered content

CodecResult<Trigger> ValueCodec<Trigger>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_internally_tagged_text<Trigger>(r, ctx, "type", "Trigger");
}
CodecResult<Trigger> ValueCodec<Trigger>::read_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_internally_tagged_content<Trigger>(c, ctx, "type", "Trigger", true);
}
CodecResult<Transition> ValueCodec<Transition>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_internally_tagged_text<Transition>(r, ctx, "type", "Transition");
}
CodecResult<Transition> ValueCodec<Transition>::read_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_internally_tagged_content<Transition>(c, ctx, "type", "Transition", true);
}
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
CodecResult<Interaction> ValueCodec<Interaction>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_record_text(interaction_def(), r, ctx);
}
CodecResult<Interaction> ValueCodec<Interaction>::read_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_record_content(interaction_def(), c, ctx);
}

// ---- text writers

void ValueCodec<Trigger>::write_text(JsonSink& s, const Trigger& t) { codec_write_internally_tagged_text(s, t, "type"); }
void ValueCodec<Action>::write_text(JsonSink& s, const Action& a) { codec_write_internally_tagged_text(s, a.v, "type"); }
void ValueCodec<ConditionalBlock>::write_text(JsonSink& s, const ConditionalBlock& b) {
    codec_write_record_text(s, RecordTraits<ConditionalBlock>::def(), b);
}
void ValueCodec<Transition>::write_text(JsonSink& s, const Transition& t) {
    codec_write_internally_tagged_text(s, t, "type");
}
void ValueCodec<Interaction>::write_text(JsonSink& s, const Interaction& i) {
    codec_write_record_text(s, interaction_def(), i);
}

}  // namespace zelto
