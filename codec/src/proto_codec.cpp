// Flows and prototype settings, and the triggers' and interactions' readers from value trees.
// The other prototype records' readers and writers are in files of their own (see proto_records.hpp).
#include "proto_records.hpp"

namespace zelto {

using proto_detail::interaction_def;

const RecordDef<Flow>& RecordTraits<Flow>::def() {
    // A flow needs a name and a start; the description is not marked required.
    static const RecordDef<Flow> d{"Flow",
                                   {field<Flow, &Flow::name>("name", Absent::required),
                                    field<Flow, &Flow::start>("start", Absent::required),
                                    field<Flow, &Flow::description>("description")},
                                   {}};
    return d;
}

const RecordDef<PrototypeSettings>& RecordTraits<PrototypeSettings>::def() {
    using P = PrototypeSettings;
    // The custom_size predicate compares with a freshly built P{} instead of fixed numbers, so it
    // follows the type's own initialiser if that changes. For color the default case is an empty
    // string, and for responsive it is false.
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
// Starts from a default read context, as do the other entry points here except the one for the
// overlay position.
CodecResult<PrototypeSettings> json_de_prototype_settings_e(const Json& v) {
    return ValueCodec<PrototypeSettings>::read(v, {});
}
Json json_ser_prototype_settings_e(const PrototypeSettings& p) { return ValueCodec<PrototypeSettings>::write(p); }

// ---- readers

CodecResult<Trigger> ValueCodec<Trigger>::read(const Json& v, const ReadCtx& ctx) {
    // The last argument is a fixed false, where the Action reader hands on ctx.buffered; the
    // caller's context still travels in ctx.
    return codec_read_internally_tagged<Trigger>(v, ctx, "type", "Trigger", false);
}
// The table comes from interaction_def(), which the text, content and writing roads use too, so a
// key changed there changes for all of them.
CodecResult<Interaction> ValueCodec<Interaction>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_record(interaction_def(), v, ctx);
}

CodecResult<Trigger> json_de_trigger_e(const Json& v) { return ValueCodec<Trigger>::read(v, {}); }
// Reads with a buffered context, while the two enum readers below use the default one; swapping
// them changes the context the codec works under.
CodecResult<OverlayPosition> json_de_overlay_position_c_e(const Json& v) {
    return EnumCodec<OverlayPosition>::read(v, ReadCtx{}.as_buffered());
}
CodecResult<Interaction> json_de_interaction_e(const Json& v) { return ValueCodec<Interaction>::read(v, {}); }
// Takes the same default context as the single reader above, so an interaction is read alike alone
// or in a list.
CodecResult<std::vector<Interaction>> json_de_interaction_list_e(const Json& v) {
    return codec_read_list<Interaction>(v, {});
}
CodecResult<Overflow> json_de_overflow_e(const Json& v) { return EnumCodec<Overflow>::read(v, {}); }
CodecResult<ScrollPosition> json_de_scroll_position_e(const Json& v) { return EnumCodec<ScrollPosition>::read(v, {}); }

}  // namespace zelto
