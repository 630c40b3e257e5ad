// The field tables of the triggers, transitions, custom easings and interactions with fields.
// Each is built here only: a table built in every reader's and writer's file compiled its fields'
// readers for every road there.
#include "proto_records.hpp"

namespace zelto {

const RecordDef<TriggerAfterDelay>& RecordTraits<TriggerAfterDelay>::def() {
    // The delay is required here, because a trigger of this kind means nothing without it; the
    // delay_ms of an interaction is a different field and has a default.
    static const RecordDef<TriggerAfterDelay> d{
        "AfterDelay", {field<TriggerAfterDelay, &TriggerAfterDelay::ms>("ms", Absent::required)}, {}};
    return d;
}
const RecordDef<TriggerKeyPress>& RecordTraits<TriggerKeyPress>::def() {
    static const RecordDef<TriggerKeyPress> d{
        "KeyPress", {field<TriggerKeyPress, &TriggerKeyPress::key>("key", Absent::required)}, {}};
    return d;
}

// Defines def() for transitions whose only field is a direction. Each K must provide kName and a
// direction member. The expansion is a complete function definition, which is why the uses below
// take no semicolon. A further transition of this shape also needs its declaration in
// proto_records.hpp.
#define ZELTO_DIRECTED_DEF(K)                                                          \
    const RecordDef<K>& RecordTraits<K>::def() {                                       \
        static const RecordDef<K> d{K::kName, {field<K, &K::direction>("direction")}, {}}; \
        return d;                                                                      \
    }
ZELTO_DIRECTED_DEF(TransitionMoveIn)
ZELTO_DIRECTED_DEF(TransitionMoveOut)
ZELTO_DIRECTED_DEF(TransitionPush)
ZELTO_DIRECTED_DEF(TransitionSlideIn)
ZELTO_DIRECTED_DEF(TransitionSlideOut)
#undef ZELTO_DIRECTED_DEF

const RecordDef<EasingCustomBezier>& RecordTraits<EasingCustomBezier>::def() {
    using E = EasingCustomBezier;
    // All four coordinates are required: a curve with only x1 and y1 is an error, not one
    // completed with zeros.
    static const RecordDef<E> d{"CustomBezier",
                                {field<E, &E::x1>("x1", Absent::required), field<E, &E::y1>("y1", Absent::required),
                                 field<E, &E::x2>("x2", Absent::required), field<E, &E::y2>("y2", Absent::required)},
                                {}};
    return d;
}
const RecordDef<EasingCustomSpring>& RecordTraits<EasingCustomSpring>::def() {
    using E = EasingCustomSpring;
    // Like the curve above, a spring must give all of its numbers; none of the three has a
    // default.
    static const RecordDef<E> d{"CustomSpring",
                                {field<E, &E::mass>("mass", Absent::required),
                                 field<E, &E::stiffness>("stiffness", Absent::required),
                                 field<E, &E::damping>("damping", Absent::required)},
                                {}};
    return d;
}

namespace proto_detail {

const RecordDef<Interaction>& interaction_def() {
    using I = Interaction;
    // Only actions is marked required. Both time fields are defaulted and carry a second,
    // camel-case name, but only delay_ms has a predicate, which holds at 0; a duration of 0 gets
    // no such treatment.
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

}  // namespace zelto
