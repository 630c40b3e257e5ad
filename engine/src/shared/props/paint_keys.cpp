// The paint-list and effect keys of the applier, one function per key.
#include <fmt/format.h>

#include "paint_keys.hpp"
#include "paint_parts.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "core/cmd_messages.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "shared/props/pattern_guard.hpp"

namespace zelto {

namespace paint_keys {

KeyCtx ctx_of(const PropCall& c) { return KeyCtx{c.cmd, c.doc, c.id, c.key}; }

CmdError bad(const KeyCtx& c, std::string msg) { return CmdError::invalid_params(std::string(c.cmd), std::move(msg)); }

std::expected<Node*, CmdError> node_of(const KeyCtx& c) {
    auto n = doc_node_mut(c.doc, c.id);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    return *n;
}

namespace {

[[nodiscard]] CmdStatus set_paints(const KeyCtx& c, std::vector<Paint> paints, bool strokes) {
    if (auto err = pattern_chain_error(c.doc, c.id, pattern_sources(paints))) return std::unexpected(bad(c, *err));
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    if (strokes)
        (*n)->set_strokes(std::move(paints));
    else
        (*n)->set_fills(std::move(paints));
    return {};
}

// One solid paint: the colour made opaque, its alpha the paint's opacity.
Paint single_colour(Color col) {
    Paint p = doc_solid_paint(Color{col.r, col.g, col.b, 1});
    p.opacity = col.a;
    return p;
}

}  // namespace

}  // namespace paint_keys

namespace {

template <bool Strokes>
[[nodiscard]] CmdStatus paint_list(const PropCall& call) {
    const auto c = paint_keys::ctx_of(call);
    auto paints = cmd_json_paints(call.value);
    if (!paints) return std::unexpected(paint_keys::bad(c, fmt::format("`{}` must be paints or colours", call.key)));
    return paint_keys::set_paints(c, std::move(*paints), Strokes);
}

template <bool Strokes>
[[nodiscard]] CmdStatus one_colour(const PropCall& call) {
    const auto c = paint_keys::ctx_of(call);
    auto col = cmd_json_color(call.value);
    if (!col) return std::unexpected(paint_keys::bad(c, fmt::format("`{}` must be a colour", call.key)));
    return paint_keys::set_paints(c, {paint_keys::single_colour(*col)}, Strokes);
}

}  // namespace

CmdStatus prop_apply_fills(const PropCall& call) { return paint_list<false>(call); }
CmdStatus prop_apply_strokes(const PropCall& call) { return paint_list<true>(call); }
CmdStatus prop_apply_fill(const PropCall& call) { return one_colour<false>(call); }
CmdStatus prop_apply_stroke(const PropCall& call) { return one_colour<true>(call); }

CmdStatus prop_apply_effects(const PropCall& call) {
    const auto c = paint_keys::ctx_of(call);
    // The effect reader of `effect.add` as it is: its keys and their one alias each, so a key it
    // does not know is never renamed into one it does, and two spellings of one key meet.
    auto effects = cmd_json_effects(call.value);
    if (!effects) return std::unexpected(cmd_error_undecodable(call.cmd, "effects", effects.error()));
    auto n = paint_keys::node_of(c);
    if (!n) return std::unexpected(n.error());
    (*n)->effects_mut() = std::move(*effects);
    return {};
}

}  // namespace zelto
