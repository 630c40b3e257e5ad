#pragma once
// The prototype records' field tables, shared by the files of their roads. One file with every road
// took minutes to compile, and every file that builds a table compiles its fields' readers for all
// roads, so the tables are built once (proto_tables.cpp, proto_action_tables.cpp) and the readers
// are split by record and road:
// - value trees: proto_codec.cpp (triggers, interactions, flows, prototype settings),
//   proto_action_codec.cpp (actions, conditional blocks), proto_easing_codec.cpp (easings);
// - text and buffered content: proto_codec_text.cpp (triggers, interactions),
//   proto_action_codec_text.cpp, and for the easing proto_easing_codec_text.cpp (half of its
//   kinds' record readers in proto_easing_record_text.cpp) and proto_easing_codec_content.cpp;
// - every road of the transitions: proto_transition_codec.cpp;
// - writers: proto_codec_write.cpp, the easing's in proto_easing_codec.cpp.
#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/tagged_codec.hpp"
#include "zelto/codec/union_read.hpp"

namespace zelto {

namespace proto_detail {

using OffsetCodec = PairCodec<Array2Text>;

struct OptOffsetCodec {
    static CodecResult<std::optional<Point>> read(const Json& v, const ReadCtx& ctx) {
        if (v.is_null()) return std::optional<Point>{};
        auto r = OffsetCodec::read(v, ctx);
        if (!r) return std::unexpected(std::move(r.error()));
        return std::optional<Point>(*r);
    }
    static Json write(const std::optional<Point>& p) { return p ? OffsetCodec::write(*p) : Json(nullptr); }
    static void write_text(JsonSink& s, const std::optional<Point>& p) {
        if (p)
            OffsetCodec::write_text(s, *p);
        else
            s.null();
    }
};

// Built in proto_tables.cpp.
const RecordDef<Interaction>& interaction_def();

}  // namespace proto_detail

// ---- the unit variants: no fields, so their tables cost nothing to build where they are used
#define ZELTO_UNIT_VARIANT_DEF(K)                                      \
    template <>                                                        \
    struct RecordTraits<K> {                                           \
        static const RecordDef<K>& def() { return codec_unit_record_def<K>(); } \
    }
ZELTO_UNIT_VARIANT_DEF(TriggerOnClick);
ZELTO_UNIT_VARIANT_DEF(TriggerOnHover);
ZELTO_UNIT_VARIANT_DEF(TriggerOnPress);
ZELTO_UNIT_VARIANT_DEF(TriggerOnDrag);
ZELTO_UNIT_VARIANT_DEF(TriggerMouseEnter);
ZELTO_UNIT_VARIANT_DEF(TriggerMouseLeave);
ZELTO_UNIT_VARIANT_DEF(TriggerMouseDown);
ZELTO_UNIT_VARIANT_DEF(TriggerMouseUp);
ZELTO_UNIT_VARIANT_DEF(TransitionInstant);
ZELTO_UNIT_VARIANT_DEF(TransitionDissolve);
ZELTO_UNIT_VARIANT_DEF(TransitionSmartAnimate);
ZELTO_UNIT_VARIANT_DEF(ActionBack);
ZELTO_UNIT_VARIANT_DEF(ActionCloseOverlay);
ZELTO_UNIT_VARIANT_DEF(EasingLinear);
ZELTO_UNIT_VARIANT_DEF(EasingEaseIn);
ZELTO_UNIT_VARIANT_DEF(EasingEaseOut);
ZELTO_UNIT_VARIANT_DEF(EasingEaseInOut);
ZELTO_UNIT_VARIANT_DEF(EasingEaseInBack);
ZELTO_UNIT_VARIANT_DEF(EasingEaseOutBack);
ZELTO_UNIT_VARIANT_DEF(EasingEaseInOutBack);
ZELTO_UNIT_VARIANT_DEF(EasingGentle);
ZELTO_UNIT_VARIANT_DEF(EasingQuick);
ZELTO_UNIT_VARIANT_DEF(EasingBouncy);
ZELTO_UNIT_VARIANT_DEF(EasingSlow);
#undef ZELTO_UNIT_VARIANT_DEF

// ---- the records with fields: their tables are built out of line, see above
#define ZELTO_TABLE_DECL(K)                  \
    template <>                              \
    struct RecordTraits<K> {                 \
        static const RecordDef<K>& def();    \
    }
ZELTO_TABLE_DECL(TriggerAfterDelay);
ZELTO_TABLE_DECL(TriggerKeyPress);
ZELTO_TABLE_DECL(TransitionMoveIn);
ZELTO_TABLE_DECL(TransitionMoveOut);
ZELTO_TABLE_DECL(TransitionPush);
ZELTO_TABLE_DECL(TransitionSlideIn);
ZELTO_TABLE_DECL(TransitionSlideOut);
ZELTO_TABLE_DECL(ActionNavigate);
ZELTO_TABLE_DECL(ActionScrollTo);
ZELTO_TABLE_DECL(ActionOpenOverlay);
ZELTO_TABLE_DECL(ActionSwapOverlay);
ZELTO_TABLE_DECL(ActionOpenUrl);
ZELTO_TABLE_DECL(ActionChangeTo);
ZELTO_TABLE_DECL(ActionSetVariable);
ZELTO_TABLE_DECL(ActionSetVariableMode);
ZELTO_TABLE_DECL(ActionConditional);
ZELTO_TABLE_DECL(ConditionalBlock);
ZELTO_TABLE_DECL(EasingCustomBezier);
ZELTO_TABLE_DECL(EasingCustomSpring);
#undef ZELTO_TABLE_DECL

}  // namespace zelto
