// The actions' and their conditional blocks' field tables. Apart from the other prototype tables:
// the actions hold free values, expressions and nested lists, whose readers for every road make
// these the heaviest tables to build.
#include "proto_records.hpp"

namespace zelto {

using proto_detail::OffsetCodec;
using proto_detail::OptOffsetCodec;

const RecordDef<ActionNavigate>& RecordTraits<ActionNavigate>::def() {
    using A = ActionNavigate;
    // Initialised on the first call, once even with several threads, and alive until the program
    // ends, so callers may keep the reference. The other tables in this file follow the same
    // pattern.
    static const RecordDef<A> d{"Navigate",
                                {field<A, &A::dest>("dest", Absent::required),
                                 field<A, &A::preserve_scroll>("preserve_scroll", Absent::defaulted, "preserveScroll",
                                                               +[](const A& a) { return !a.preserve_scroll; })},
                                {}};
    return d;
}

const RecordDef<ActionScrollTo>& RecordTraits<ActionScrollTo>::def() {
    using A = ActionScrollTo;
    // The offset names its codec explicitly, OffsetCodec, which handles the point as a pair. Its
    // predicate holds only when both coordinates are 0; an offset of (0, 5) does not count as the
    // default.
    static const RecordDef<A> d{
        "ScrollTo",
        {field<A, &A::dest>("dest", Absent::required),
         field<A, &A::offset, OffsetCodec>("offset", Absent::defaulted, {},
                                           +[](const A& a) { return a.offset.x == 0 && a.offset.y == 0; })},
        {}};
    return d;
}

const RecordDef<ActionOpenOverlay>& RecordTraits<ActionOpenOverlay>::def() {
    using A = ActionOpenOverlay;
    // The other tables here pass {} as their default record. This one needs its own instance,
    // because close_on_outside defaults to true; with {} in its place that setting would be lost.
    A defaults;
    defaults.close_on_outside = true;
    // Here the offset is optional, and its predicate tests whether it is set, not its coordinates:
    // (0, 0) is a value of its own, unlike in ScrollTo. OptOffsetCodec reads null as unset.
    static const RecordDef<A> d{
        "OpenOverlay",
        {field<A, &A::dest>("dest", Absent::required), field<A, &A::position>("position"),
         field<A, &A::close_on_outside>("close_on_outside", Absent::defaulted, "closeOnOutside"),
         field<A, &A::background>("background"),
         field<A, &A::offset, OptOffsetCodec>("offset", Absent::defaulted, {},
                                                         +[](const A& a) { return !a.offset; })},
        defaults};
    return d;
}

const RecordDef<ActionSwapOverlay>& RecordTraits<ActionSwapOverlay>::def() {
    // The destination is the only field and has no fallback.
    static const RecordDef<ActionSwapOverlay> d{
        "SwapOverlay", {field<ActionSwapOverlay, &ActionSwapOverlay::dest>("dest", Absent::required)}, {}};
    return d;
}

const RecordDef<ActionOpenUrl>& RecordTraits<ActionOpenUrl>::def() {
    static const RecordDef<ActionOpenUrl> d{"OpenUrl",
                                            {field<ActionOpenUrl, &ActionOpenUrl::url>("url", Absent::required)}, {}};
    return d;
}

const RecordDef<ActionChangeTo>& RecordTraits<ActionChangeTo>::def() {
    // Has the same shape as SwapOverlay's table but is a separate record type, so a field added to
    // one does not reach the other.
    static const RecordDef<ActionChangeTo> d{
        "ChangeTo", {field<ActionChangeTo, &ActionChangeTo::dest>("dest", Absent::required)}, {}};
    return d;
}

const RecordDef<ActionSetVariable>& RecordTraits<ActionSetVariable>::def() {
    using A = ActionSetVariable;
    // The value is required even when expr is given; expr alone does not make a complete action.
    // FreeValueCodec is named because the value is free-form, while the other two fields use the
    // codec chosen for their type.
    static const RecordDef<A> d{"SetVariable",
                                {field<A, &A::variable>("variable", Absent::required),
                                 field<A, &A::value, FreeValueCodec>("value", Absent::required),
                                 field<A, &A::expr>("expr", Absent::defaulted, {}, +[](const A& a) { return !a.expr; })},
                                {}};
    return d;
}

const RecordDef<ActionSetVariableMode>& RecordTraits<ActionSetVariableMode>::def() {
    using A = ActionSetVariableMode;
    // Both halves are required, as neither the collection nor the mode has a default to fall back
    // on.
    static const RecordDef<A> d{"SetVariableMode",
                                {field<A, &A::collection>("collection", Absent::required),
                                 field<A, &A::mode>("mode", Absent::required)},
                                {}};
    return d;
}

const RecordDef<ActionConditional>& RecordTraits<ActionConditional>::def() {
    using A = ActionConditional;
    // Nesting starts here: blocks hold actions, and one of those may be another Conditional, so
    // reading and writing recurse through this table and the one for ConditionalBlock.
    static const RecordDef<A> d{"Conditional", {field<A, &A::blocks>("blocks", Absent::required)}, {}};
    return d;
}

const RecordDef<ConditionalBlock>& RecordTraits<ConditionalBlock>::def() {
    using B = ConditionalBlock;
    // A block may lack a condition, and the predicate holds exactly then. The actions field is not
    // marked required either, in contrast to the blocks field of Conditional.
    static const RecordDef<B> d{
        "ConditionalBlock",
        {field<B, &B::condition>("condition", Absent::defaulted, {}, +[](const B& b) { return !b.condition; }),
         field<B, &B::actions>("actions")},
        {}};
    return d;
}

}  // namespace zelto
