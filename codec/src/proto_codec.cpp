#include "proto_records.hpp"

namespace zelto {

using proto_detail::interaction_def;

const RecordDef<Flow>& RecordTraits<Flow>::def() {
    static const RecordDef<Flow> d{"Flow",
                                   {field<Flow, &Flow::name>("name", Absent::required),
                                    field<Flow, &Flow::start>("start", Absent::required),
                                    field<Flow, &Flow::description>("description")},
                                   {}};
    return d;
}

const RecordDef<PrototypeSettings>& RecordTraits<PrototypeSettings>::def() {
    using P = PrototypeSettings;
    static const RecordDef<P> d{
        "PrototypeSettings",
        {field<P, &P::device>("device"), field<P, &P::background>("background"), field<P, &P::rotation>("rotation"),
         field<P, &P::color>("color", Absent::defaulted, {}, +[](const P& p) { return p.color.empty(); }),
         field<P, &P::custom_size, proto_detail::OffsetCodec>("custom_size", Absent::defaulted, "customSize",
                                                +[](const P& p) { return p.custom_size == P{}.custom_size; }),
         field<P, &P::responsive>("responsive", Absent::defaulted, {}, +[](const P& p) { return !p.responsive; })},
        {}};
    return d;
}

CodecResult<Flow> json_de_flow_e(const Json& v) { return ValueCodec<Flow>::read(v, {}); }
CodecResult<PrototypeSettings> json_de_prototype_settings_e(const Json& v) {
    return ValueCodec<PrototypeSettings>::read(v, {});
}
Json json_ser_prototype_settings_e(const PrototypeSettings& p) { return ValueCodec<PrototypeSettings>::write(p); }

// ---- readers

CodecResult<Trigger> ValueCodec<Trigger>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_internally_tagged<Trigger>(v, ctx, "type", "Trigger", false);
}
CodecResult<Transition> ValueCodec<Transition>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_internally_tagged<Transition>(v, ctx, "type", "Transition", false);
}
CodecResult<Action> ValueCodec<Action>::read(const Json& v, const ReadCtx& ctx) {
    auto r = codec_read_internally_tagged<Action::Variant>(v, ctx, "type", "Action", ctx.buffered);
    if (!r) return std::unexpected(std::move(r.error()));
    return Action(std::move(*r));
}
CodecResult<ConditionalBlock> ValueCodec<ConditionalBlock>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_record(RecordTraits<ConditionalBlock>::def(), v, ctx);
}

CodecResult<Interaction> ValueCodec<Interaction>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_record(interaction_def(), v, ctx);
}

CodecResult<Trigger> json_de_trigger_e(const Json& v) { return ValueCodec<Trigger>::read(v, {}); }
CodecResult<ConditionalBlock> json_de_conditional_block_c_e(const Json& v) {
    return ValueCodec<ConditionalBlock>::read(v, ReadCtx{}.as_buffered());
}
CodecResult<OverlayPosition> json_de_overlay_position_c_e(const Json& v) {
    return EnumCodec<OverlayPosition>::read(v, ReadCtx{}.as_buffered());
}
CodecResult<Transition> json_de_transition_e(const Json& v) { return ValueCodec<Transition>::read(v, {}); }
CodecResult<Interaction> json_de_interaction_e(const Json& v) { return ValueCodec<Interaction>::read(v, {}); }
CodecResult<std::vector<Interaction>> json_de_interaction_list_e(const Json& v) {
    return codec_read_list<Interaction>(v, {});
}
CodecResult<Overflow> json_de_overflow_e(const Json& v) { return EnumCodec<Overflow>::read(v, {}); }
CodecResult<ScrollPosition> json_de_scroll_position_e(const Json& v) { return EnumCodec<ScrollPosition>::read(v, {}); }
CodecResult<Action> json_de_action_e(const Json& v) { return ValueCodec<Action>::read(v, {}); }
CodecResult<Action> json_de_action_c_e(const Json& v) { return ValueCodec<Action>::read(v, ReadCtx{}.as_buffered()); }
CodecResult<std::vector<Action>> json_de_vec_action_e(const Json& v) { return codec_read_list<Action>(v, {}); }
CodecResult<std::size_t> json_de_action_tag_c_e(const Json& tag) {
    return codec_read_variant_id(tag, codec_variant_names<Action::Variant>(), true);
}

// ---- writers

Json json_ser_trigger_e(const Trigger& t) { return codec_write_internally_tagged(t, "type"); }
Json json_ser_action_e(const Action& a) { return codec_write_internally_tagged(a.v, "type"); }
Json json_ser_conditional_block_e(const ConditionalBlock& b) {
    return codec_write_record(RecordTraits<ConditionalBlock>::def(), b);
}
Json json_ser_overlay_position_e(OverlayPosition p) { return json_ser_enum_e(p); }
Json json_ser_transition_e(const Transition& t) { return codec_write_internally_tagged(t, "type"); }
Json json_ser_direction_e(Direction d) { return json_ser_enum_e(d); }

Json json_ser_interaction_e(const Interaction& i) { return codec_write_record(interaction_def(), i); }
Json json_ser_interactions_e(const std::vector<Interaction>& list) { return codec_write_list<Interaction>(list); }

}  // namespace zelto
