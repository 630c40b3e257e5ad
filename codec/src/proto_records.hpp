#pragma once
// The prototype records' field tables, shared by the value-tree road (proto_codec.cpp), the text and
// buffered-content roads (proto_codec_text.cpp) and the easing's roads (proto_easing_codec.cpp): one
// file with every road took minutes to compile.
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



inline const RecordDef<Interaction>& interaction_def() {
    using I = Interaction;
    static const RecordDef<I> d{"Interaction",
                                {field<I, &I::trigger>("trigger"), field<I, &I::actions>("actions", Absent::required),
                                 field<I, &I::transition>("transition"),
                                 field<I, &I::duration_ms>("duration_ms", Absent::defaulted, "durationMs"),
                                 field<I, &I::easing>("easing"),
                                 field<I, &I::delay_ms>("delay_ms", Absent::defaulted, "delayMs",
                                                        +[](const I& i) { return i.delay_ms == 0; })},
                                {}};
    return d;
}


}  // namespace proto_detail


// ---- triggers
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

template <>
struct RecordTraits<TriggerAfterDelay> {
    static const RecordDef<TriggerAfterDelay>& def() {
        static const RecordDef<TriggerAfterDelay> d{
            "AfterDelay", {field<TriggerAfterDelay, &TriggerAfterDelay::ms>("ms", Absent::required)}, {}};
        return d;
    }
};
template <>
struct RecordTraits<TriggerKeyPress> {
    static const RecordDef<TriggerKeyPress>& def() {
        static const RecordDef<TriggerKeyPress> d{
            "KeyPress", {field<TriggerKeyPress, &TriggerKeyPress::key>("key", Absent::required)}, {}};
        return d;
    }
};

// ---- transitions
#define ZELTO_DIRECTED_DEF(K)                                                                  \
    template <>                                                                                \
    struct RecordTraits<K> {                                                                   \
        static const RecordDef<K>& def() {                                                     \
            static const RecordDef<K> d{K::kName, {field<K, &K::direction>("direction")}, {}}; \
            return d;                                                                          \
        }                                                                                      \
    }
ZELTO_DIRECTED_DEF(TransitionMoveIn);
ZELTO_DIRECTED_DEF(TransitionMoveOut);
ZELTO_DIRECTED_DEF(TransitionPush);
ZELTO_DIRECTED_DEF(TransitionSlideIn);
ZELTO_DIRECTED_DEF(TransitionSlideOut);
#undef ZELTO_DIRECTED_DEF

// ---- actions
template <>
struct RecordTraits<ActionNavigate> {
    static const RecordDef<ActionNavigate>& def() {
        using A = ActionNavigate;
        static const RecordDef<A> d{"Navigate",
                                    {field<A, &A::dest>("dest", Absent::required),
                                     field<A, &A::preserve_scroll>("preserve_scroll", Absent::defaulted, "preserveScroll",
                                                                   +[](const A& a) { return !a.preserve_scroll; })},
                                    {}};
        return d;
    }
};
template <>
struct RecordTraits<ActionScrollTo> {
    static const RecordDef<ActionScrollTo>& def() {
        using A = ActionScrollTo;
        static const RecordDef<A> d{
            "ScrollTo",
            {field<A, &A::dest>("dest", Absent::required),
             field<A, &A::offset, proto_detail::OffsetCodec>("offset", Absent::defaulted, {},
                                               +[](const A& a) { return a.offset.x == 0 && a.offset.y == 0; })},
            {}};
        return d;
    }
};
template <>
struct RecordTraits<ActionOpenOverlay> {
    static const RecordDef<ActionOpenOverlay>& def() {
        using A = ActionOpenOverlay;
        A defaults;
        defaults.close_on_outside = true;
        static const RecordDef<A> d{
            "OpenOverlay",
            {field<A, &A::dest>("dest", Absent::required), field<A, &A::position>("position"),
             field<A, &A::close_on_outside>("close_on_outside", Absent::defaulted, "closeOnOutside"),
             field<A, &A::background>("background"),
             field<A, &A::offset, proto_detail::OptOffsetCodec>("offset", Absent::defaulted, {},
                                                             +[](const A& a) { return !a.offset; })},
            defaults};
        return d;
    }
};
template <>
struct RecordTraits<ActionSwapOverlay> {
    static const RecordDef<ActionSwapOverlay>& def() {
        static const RecordDef<ActionSwapOverlay> d{
            "SwapOverlay", {field<ActionSwapOverlay, &ActionSwapOverlay::dest>("dest", Absent::required)}, {}};
        return d;
    }
};
template <>
struct RecordTraits<ActionOpenUrl> {
    static const RecordDef<ActionOpenUrl>& def() {
        static const RecordDef<ActionOpenUrl> d{"OpenUrl",
                                                {field<ActionOpenUrl, &ActionOpenUrl::url>("url", Absent::required)}, {}};
        return d;
    }
};
template <>
struct RecordTraits<ActionChangeTo> {
    static const RecordDef<ActionChangeTo>& def() {
        static const RecordDef<ActionChangeTo> d{
            "ChangeTo", {field<ActionChangeTo, &ActionChangeTo::dest>("dest", Absent::required)}, {}};
        return d;
    }
};
template <>
struct RecordTraits<ActionSetVariable> {
    static const RecordDef<ActionSetVariable>& def() {
        using A = ActionSetVariable;
        static const RecordDef<A> d{"SetVariable",
                                    {field<A, &A::variable>("variable", Absent::required),
                                     field<A, &A::value, FreeValueCodec>("value", Absent::required),
                                     field<A, &A::expr>("expr", Absent::defaulted, {}, +[](const A& a) { return !a.expr; })},
                                    {}};
        return d;
    }
};
template <>
struct RecordTraits<ActionSetVariableMode> {
    static const RecordDef<ActionSetVariableMode>& def() {
        using A = ActionSetVariableMode;
        static const RecordDef<A> d{"SetVariableMode",
                                    {field<A, &A::collection>("collection", Absent::required),
                                     field<A, &A::mode>("mode", Absent::required)},
                                    {}};
        return d;
    }
};
template <>
struct RecordTraits<ActionConditional> {
    static const RecordDef<ActionConditional>& def() {
        using A = ActionConditional;
        static const RecordDef<A> d{"Conditional", {field<A, &A::blocks>("blocks", Absent::required)}, {}};
        return d;
    }
};
template <>
struct RecordTraits<ConditionalBlock> {
    static const RecordDef<ConditionalBlock>& def() {
        using B = ConditionalBlock;
        static const RecordDef<B> d{
            "ConditionalBlock",
            {field<B, &B::condition>("condition", Absent::defaulted, {}, +[](const B& b) { return !b.condition; }),
             field<B, &B::actions>("actions")},
            {}};
        return d;
    }
};

template <>
struct RecordTraits<EasingCustomBezier> {
    static const RecordDef<EasingCustomBezier>& def() {
        using E = EasingCustomBezier;
        static const RecordDef<E> d{"CustomBezier",
                                    {field<E, &E::x1>("x1", Absent::required), field<E, &E::y1>("y1", Absent::required),
                                     field<E, &E::x2>("x2", Absent::required), field<E, &E::y2>("y2", Absent::required)},
                                    {}};
        return d;
    }
};
template <>
struct RecordTraits<EasingCustomSpring> {
    static const RecordDef<EasingCustomSpring>& def() {
        using E = EasingCustomSpring;
        static const RecordDef<E> d{"CustomSpring",
                                    {field<E, &E::mass>("mass", Absent::required),
                                     field<E, &E::stiffness>("stiffness", Absent::required),
                                     field<E, &E::damping>("damping", Absent::required)},
                                    {}};
        return d;
    }
};

}  // namespace zelto
