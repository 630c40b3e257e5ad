#include "zelto/codec/proto_codec.hpp"

#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/tagged_codec.hpp"
#include "zelto/codec/union_read.hpp"

namespace zelto {

namespace {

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

}  // namespace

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
             field<A, &A::offset, OffsetCodec>("offset", Absent::defaulted, {},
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
             field<A, &A::offset, OptOffsetCodec>("offset", Absent::defaulted, {}, +[](const A& a) { return !a.offset; })},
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
         field<P, &P::custom_size, OffsetCodec>("custom_size", Absent::defaulted, "customSize",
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

namespace {

const RecordDef<Interaction>& interaction_def() {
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

}  // namespace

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

CodecResult<Easing> ValueCodec<Easing>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_externally_tagged<Easing>(v, ctx, "Easing");
}
CodecResult<Easing> ValueCodec<Easing>::read_text(JsonReader& r, const ReadCtx& ctx) {
    return codec_read_externally_tagged_text<Easing>(r, ctx, "Easing");
}
CodecResult<Easing> ValueCodec<Easing>::read_content(const Content& c, const ReadCtx& ctx) {
    return codec_read_externally_tagged_content<Easing>(c, ctx, "Easing");
}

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

CodecResult<Interaction> ValueCodec<Interaction>::read(const Json& v, const ReadCtx& ctx) {
    return codec_read_record(interaction_def(), v, ctx);
}

CodecResult<Trigger> json_de_trigger_e(const Json& v) { return ValueCodec<Trigger>::read(v, {}); }
CodecResult<Action> json_de_action_e(const Json& v) { return ValueCodec<Action>::read(v, {}); }
CodecResult<Action> json_de_action_c_e(const Json& v) { return ValueCodec<Action>::read(v, ReadCtx{}.as_buffered()); }
CodecResult<std::vector<Action>> json_de_vec_action_e(const Json& v) { return codec_read_list<Action>(v, {}); }
CodecResult<ConditionalBlock> json_de_conditional_block_c_e(const Json& v) {
    return ValueCodec<ConditionalBlock>::read(v, ReadCtx{}.as_buffered());
}
CodecResult<OverlayPosition> json_de_overlay_position_c_e(const Json& v) {
    return EnumCodec<OverlayPosition>::read(v, ReadCtx{}.as_buffered());
}
CodecResult<Transition> json_de_transition_e(const Json& v) { return ValueCodec<Transition>::read(v, {}); }
CodecResult<Easing> json_de_easing_e(const Json& v) { return ValueCodec<Easing>::read(v, {}); }
CodecResult<Interaction> json_de_interaction_e(const Json& v) { return ValueCodec<Interaction>::read(v, {}); }
CodecResult<std::vector<Interaction>> json_de_interaction_list_e(const Json& v) {
    return codec_read_list<Interaction>(v, {});
}
CodecResult<Overflow> json_de_overflow_e(const Json& v) { return EnumCodec<Overflow>::read(v, {}); }
CodecResult<ScrollPosition> json_de_scroll_position_e(const Json& v) { return EnumCodec<ScrollPosition>::read(v, {}); }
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

Json json_ser_easing_e(const Easing& e) {
    if (e.index() < 11) return Json(std::string(codec_variant_names<Easing>()[e.index()]));
    Json o = Json::object();
    if (auto* b = std::get_if<EasingCustomBezier>(&e))
        o["customBezier"] = codec_write_record(RecordTraits<EasingCustomBezier>::def(), *b);
    else
        o["customSpring"] = codec_write_record(RecordTraits<EasingCustomSpring>::def(), std::get<EasingCustomSpring>(e));
    return o;
}

Json json_ser_interaction_e(const Interaction& i) { return codec_write_record(interaction_def(), i); }
Json json_ser_interactions_e(const std::vector<Interaction>& list) { return codec_write_list<Interaction>(list); }

// ---- text writers

void ValueCodec<Trigger>::write_text(JsonSink& s, const Trigger& t) { codec_write_internally_tagged_text(s, t, "type"); }
void ValueCodec<Action>::write_text(JsonSink& s, const Action& a) { codec_write_internally_tagged_text(s, a.v, "type"); }
void ValueCodec<ConditionalBlock>::write_text(JsonSink& s, const ConditionalBlock& b) {
    codec_write_record_text(s, RecordTraits<ConditionalBlock>::def(), b);
}
void ValueCodec<Transition>::write_text(JsonSink& s, const Transition& t) {
    codec_write_internally_tagged_text(s, t, "type");
}
void ValueCodec<Easing>::write_text(JsonSink& s, const Easing& e) {
    if (e.index() < 11) return s.string(codec_variant_names<Easing>()[e.index()]);
    auto o = JsonFrame::object(s);
    if (auto* b = std::get_if<EasingCustomBezier>(&e))
        codec_write_record_text(o.key("customBezier"), RecordTraits<EasingCustomBezier>::def(), *b);
    else
        codec_write_record_text(o.key("customSpring"), RecordTraits<EasingCustomSpring>::def(),
                                std::get<EasingCustomSpring>(e));
    o.close();
}
void ValueCodec<Interaction>::write_text(JsonSink& s, const Interaction& i) {
    codec_write_record_text(s, interaction_def(), i);
}

}  // namespace zelto
