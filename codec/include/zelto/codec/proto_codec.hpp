/*
 * Declares how prototype records pass to and from JSON. Free functions work on value trees, while
 * the `ValueCodec` specialisations add reads from text and buffered content and a writer into a
 * text sink. Their `write` forwards to the matching `json_ser_` function, so the tree form has one
 * source. Flows and presentation settings take another path: both get their codec from a field
 * table through `RecordCodec`.
 */
#pragma once
// Prototype records as JSON values: triggers, actions and their conditional blocks, overlay
// positions, transitions, easings, interactions, overflow and scroll position.
#include <vector>

#include "zelto/codec/expr_codec.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/prototype.hpp"

namespace zelto {

// The writers return a plain `Json`, with no way to report a refusal; only the readers return a
// `CodecResult`.
Json json_ser_trigger_e(const Trigger& t);
Json json_ser_action_e(const Action& a);
Json json_ser_conditional_block_e(const ConditionalBlock& b);
Json json_ser_overlay_position_e(OverlayPosition p);
Json json_ser_transition_e(const Transition& t);
Json json_ser_direction_e(Direction d);
Json json_ser_easing_e(const Easing& e);
// `delay_ms` is left out when 0.
Json json_ser_interaction_e(const Interaction& i);
Json json_ser_interactions_e(const std::vector<Interaction>& list);

// Tagged by `type` (an object, or an array led by the tag). Action tags may be indexes only inside
// a conditional block.
[[nodiscard]] CodecResult<Trigger> json_de_trigger_e(const Json& v);
// The free readers take no `ReadCtx`. Code that already holds one should go through
// `ValueCodec<Action>::read`, or its context is lost.
[[nodiscard]] CodecResult<Action> json_de_action_e(const Json& v);
[[nodiscard]] CodecResult<Action> json_de_action_c_e(const Json& v);
[[nodiscard]] CodecResult<std::vector<Action>> json_de_vec_action_e(const Json& v);
[[nodiscard]] CodecResult<ConditionalBlock> json_de_conditional_block_c_e(const Json& v);
[[nodiscard]] CodecResult<OverlayPosition> json_de_overlay_position_c_e(const Json& v);
[[nodiscard]] CodecResult<Transition> json_de_transition_e(const Json& v);
[[nodiscard]] CodecResult<Easing> json_de_easing_e(const Json& v);
[[nodiscard]] CodecResult<Interaction> json_de_interaction_e(const Json& v);
[[nodiscard]] CodecResult<std::vector<Interaction>> json_de_interaction_list_e(const Json& v);
[[nodiscard]] CodecResult<Overflow> json_de_overflow_e(const Json& v);
[[nodiscard]] CodecResult<ScrollPosition> json_de_scroll_position_e(const Json& v);
// The buffered-identifier step of an action's tag: a name, or an index below 11.
[[nodiscard]] CodecResult<std::size_t> json_de_action_tag_c_e(const Json& tag);

// This specialisation and those below must be declared before anything instantiates `ValueCodec`
// for their types. A field table naming such a member therefore needs this header included first;
// using the general template earlier makes the program ill-formed, possibly without a diagnostic.
template <>
struct ValueCodec<Trigger> {
    [[nodiscard]] static CodecResult<Trigger> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Trigger> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Trigger> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const Trigger& t) { return json_ser_trigger_e(t); }
    // Defined apart from `write`, so a change to the JSON shape in `json_ser_trigger_e` has to be
    // checked against this function too.
    static void write_text(JsonSink& s, const Trigger& t);
};
// Actions and conditional blocks contain one another, so reading or writing either can recurse as
// deep as the value nests. Both codecs are declared here before the definitions that need them.
template <>
struct ValueCodec<Action> {
    [[nodiscard]] static CodecResult<Action> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Action> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Action> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const Action& a) { return json_ser_action_e(a); }
    static void write_text(JsonSink& s, const Action& a);
};
template <>
struct ValueCodec<ConditionalBlock> {
    [[nodiscard]] static CodecResult<ConditionalBlock> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<ConditionalBlock> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<ConditionalBlock> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const ConditionalBlock& b) { return json_ser_conditional_block_e(b); }
    static void write_text(JsonSink& s, const ConditionalBlock& b);
};
template <>
struct ValueCodec<Transition> {
    [[nodiscard]] static CodecResult<Transition> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Transition> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Transition> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const Transition& t) { return json_ser_transition_e(t); }
    static void write_text(JsonSink& s, const Transition& t);
};
template <>
struct ValueCodec<Easing> {
    [[nodiscard]] static CodecResult<Easing> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Easing> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Easing> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const Easing& e) { return json_ser_easing_e(e); }
    static void write_text(JsonSink& s, const Easing& e);
};
// A delay of 0 writes no `delay_ms`, while 250 writes the key. Whoever reads the output has to
// take a missing key as 0 to get the same interaction back.
template <>
struct ValueCodec<Interaction> {
    [[nodiscard]] static CodecResult<Interaction> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Interaction> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Interaction> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const Interaction& i) { return json_ser_interaction_e(i); }
    static void write_text(JsonSink& s, const Interaction& i);
};

// A page's flows and presentation settings.
template <>
struct RecordTraits<Flow> {
    // The one table of a flow's keys; a change to its fields belongs there, since the codec below
    // has no members of its own.
    static const RecordDef<Flow>& def();
};
template <>
struct RecordTraits<PrototypeSettings> {
    static const RecordDef<PrototypeSettings>& def();
};
// Inheriting instantiates `RecordCodec<Flow>` on the spot, so the `RecordTraits` specialisations
// stand above it: a specialisation has to be declared before its first use.
template <>
struct ValueCodec<Flow> : RecordCodec<Flow> {};
template <>
struct ValueCodec<PrototypeSettings> : RecordCodec<PrototypeSettings> {};

// Shortcuts for callers holding a value tree and no `ReadCtx`.
[[nodiscard]] CodecResult<Flow> json_de_flow_e(const Json& v);
[[nodiscard]] CodecResult<PrototypeSettings> json_de_prototype_settings_e(const Json& v);
Json json_ser_prototype_settings_e(const PrototypeSettings& p);

}  // namespace zelto
