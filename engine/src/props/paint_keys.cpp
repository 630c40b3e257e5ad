#include <fmt/format.h>

#include "paint_parts.hpp"
#include "prop_families.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_error_doc.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "zelto/engine/props/pattern_guard.hpp"

namespace zelto {

namespace paint_keys {

CmdError bad(const KeyCtx& c, std::string msg) { return CmdError::invalid_params(std::string(c.cmd), std::move(msg)); }

std::expected<Node*, CmdError> node_of(const KeyCtx& c) {
    auto n = doc_node_mut(c.doc, c.id);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    return *n;
}

namespace {

CmdStatus set_paints(const KeyCtx& c, std::vector<Paint> paints, bool strokes) {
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

std::optional<CmdStatus> apply_paint_list_key(const KeyCtx& c, const Json& v) {
    const std::string& k = c.key;
    if (k == "fills" || k == "strokes") {
        auto paints = cmd_json_paints(v);
        if (!paints) return std::unexpected(bad(c, fmt::format("`{}` must be paints or colours", k)));
        return set_paints(c, std::move(*paints), k == "strokes");
    }
    if (k == "fill" || k == "stroke") {
        auto col = cmd_json_color(v);
        if (!col) return std::unexpected(bad(c, fmt::format("`{}` must be a colour", k)));
        return set_paints(c, {single_colour(*col)}, k == "stroke");
    }
    if (k == "effects") {
        // The effect reader of `effect.add` as it is: its keys and their one alias each, so a key it
        // does not know is never renamed into one it does, and two spellings of one key meet.
        auto effects = cmd_json_effects(v);
        if (!effects) return std::unexpected(bad(c, fmt::format("effects: {}", effects.error())));
        auto n = node_of(c);
        if (!n) return std::unexpected(n.error());
        (*n)->effects_mut() = std::move(*effects);
        return CmdStatus{};
    }
    return std::nullopt;
}

}  // namespace paint_keys

std::optional<CmdStatus> apply_paint_key(std::string_view cmd, Document& doc, NodeId id, const Json&,
                                         const std::string& key, const Json& value) {
    const paint_keys::KeyCtx c{cmd, doc, id, key};
    if (auto r = paint_keys::apply_paint_list_key(c, value)) return r;
    if (auto r = paint_keys::apply_stroke_key(c, value)) return r;
    return paint_keys::apply_corner_key(c, value);
}

}  // namespace zelto
