// The prototype records' writers, to value trees and to text. The easing's are beside its readers
// in proto_easing_codec.cpp.
#include "proto_records.hpp"

namespace zelto {

using proto_detail::interaction_def;

// ---- to value trees

Json json_ser_trigger_e(const Trigger& t) { return codec_write_internally_tagged(t, "type"); }
// Action wraps its variant in the member v, so that member is passed; triggers and transitions are
// handed over whole. The "type" key must match the one the readers look for, or written values
// could not be read back.
Json json_ser_action_e(const Action& a) { return codec_write_internally_tagged(a.v, "type"); }
Json json_ser_conditional_block_e(const ConditionalBlock& b) {
    return codec_write_record(RecordTraits<ConditionalBlock>::def(), b);
}
Json json_ser_overlay_position_e(OverlayPosition p) { return json_ser_enum_e(p); }
Json json_ser_transition_e(const Transition& t) { return codec_write_internally_tagged(t, "type"); }
Json json_ser_direction_e(Direction d) { return json_ser_enum_e(d); }

// Uses the table the interaction readers use, which keeps the key names the same in both
// directions.
Json json_ser_interaction_e(const Interaction& i) { return codec_write_record(interaction_def(), i); }
Json json_ser_interactions_e(const std::vector<Interaction>& list) { return codec_write_list<Interaction>(list); }

// ---- to text

void ValueCodec<Trigger>::write_text(JsonSink& s, const Trigger& t) { codec_write_internally_tagged_text(s, t, "type"); }
// Unwraps v just as the value-tree writer does; the two must stay in step so that text and tree
// have the same shape.
void ValueCodec<Action>::write_text(JsonSink& s, const Action& a) { codec_write_internally_tagged_text(s, a.v, "type"); }
void ValueCodec<ConditionalBlock>::write_text(JsonSink& s, const ConditionalBlock& b) {
    codec_write_record_text(s, RecordTraits<ConditionalBlock>::def(), b);
}
void ValueCodec<Transition>::write_text(JsonSink& s, const Transition& t) {
    codec_write_internally_tagged_text(s, t, "type");
}
// Writes to the sink directly, without building a value tree first, but from the same table as
// json_ser_interaction_e.
void ValueCodec<Interaction>::write_text(JsonSink& s, const Interaction& i) {
    codec_write_record_text(s, interaction_def(), i);
}

}  // namespace zelto
