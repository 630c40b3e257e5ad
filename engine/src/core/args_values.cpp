/*
 * Turns JSON arguments into target layers, colours, paints and effects. Both target functions read
 * through one helper and part ways on a fault: one notes it and returns an empty list, the other
 * returns an error and also refuses an empty list or, given a tab, an id its document lacks. Paint
 * reading tries the colour reading first, and decoded paints and effects are brought into range
 * before they are returned.
 */
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <fmt/format.h>

#include "core/arg_faults.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/document/value_ranges.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

namespace {

float clamp_component(float v) {
    // Tested before the clamp because NaN fails each comparison and would pass through min and
    // max; infinity gives 0 as well, not 1.
    if (!std::isfinite(v)) return 0;
    return std::min(std::max(v, 0.0f), 1.0f);
}

Color clamped(Color c) { return {clamp_component(c.r), clamp_component(c.g), clamp_component(c.b), clamp_component(c.a)}; }

}  // namespace

namespace {

// An `ids` or `id` that names no layers: the key and what it must be.
struct TargetFault {
    // A view suffices, since the faults are built with string literals as keys.
    std::string_view key;
    std::string what;
};

std::expected<std::vector<std::uint64_t>, TargetFault> target_ids_of(const DocTab* tab, const Json& args) {
    const auto fault = [](std::string_view key, std::string what) { return std::unexpected(TargetFault{key, std::move(what)}); };
    // A present `ids` decides alone: `id` is not read, and an empty array gives no targets instead
    // of the selection.
    if (const Json* ids = cmd_arg_value_opt(args, "ids")) {
        if (!ids->is_array()) return fault("ids", "must be an array of node ids");
        // A layer named twice is one target: acting once per mention compounds scales, turns and copies.
        std::vector<std::uint64_t> out;
        std::unordered_set<std::uint64_t> seen;
        for (std::size_t i = 0; i < ids->size(); ++i) {
            const auto id = cmd_json_node_id((*ids)[i]);
            if (!id) return fault("ids", fmt::format("must be an array of node ids (item {} is not one)", i));
            // First mentions keep their order: [5, 3, 5] gives [5, 3].
            if (seen.insert(*id).second) out.push_back(*id);
        }
        return out;
    }
    if (const Json* id = cmd_arg_value_opt(args, "id")) {
        if (auto one = cmd_json_node_id(*id)) return std::vector<std::uint64_t>{*one};
        return fault("id", "must be a node id");
    }
    return tab ? tab->selection : std::vector<std::uint64_t>{};
}

}  // namespace

std::vector<std::uint64_t> cmd_arg_target_ids(const DocTab* tab, const Json& args) {
    auto ids = target_ids_of(tab, args);
    if (ids) return std::move(*ids);
    cmd_arg_note_fault(ids.error().key, ids.error().what);
    return {};
}

std::expected<std::vector<std::uint64_t>, CmdError> cmd_target_ids(std::string_view cmd, const DocTab* tab,
                                                                   const Json& args) {
    auto got = target_ids_of(tab, args);
    if (!got)
        return std::unexpected(
            CmdError::invalid_params(std::string(cmd), fmt::format("`{}` {}", got.error().key, got.error().what)));
    auto ids = std::move(*got);
    if (ids.empty()) return std::unexpected(CmdError::unavailable(std::string(cmd), "nothing is selected (pass `ids`)"));
    // Without a tab the ids go back unchecked; with one, the first missing id fails the whole
    // call.
    if (tab) {
        NodeFinder finder;
        for (auto id : ids)
            if (!doc_nodes_get(tab->document->nodes, id, finder)) return std::unexpected(CmdError::no_such_node(id));
    }
    return ids;
}

std::optional<Color> cmd_json_color(const Json& v) {
    if (v.is_string()) return doc_parse_color(v.get_ref<const std::string&>());
    if (v.is_array()) {
        std::vector<float> n;
        for (const Json& el : v)
            if (el.is_number()) n.push_back(static_cast<float>(el.get<double>()));
        // Three components mean an opaque colour: [2, 0.5, -1] becomes 1, 0.5, 0 with alpha 1.
        if (n.size() == 3) return clamped({n[0], n[1], n[2], 1});
        if (n.size() == 4) return clamped({n[0], n[1], n[2], n[3]});
        return std::nullopt;
    }
    if (v.is_object()) {
        auto c = json_de_color_e(v);
        if (!c) return std::nullopt;
        return clamped(*c);
    }
    return std::nullopt;
}

std::optional<Paint> cmd_json_paint(const Json& v) {
    if (auto c = cmd_json_color(v)) {
        // The alpha moves to the paint's opacity, so [1, 0, 0, 0.5] gives an opaque red at opacity
        // 0.5.
        Paint p = doc_solid_paint(Color{c->r, c->g, c->b, 1});
        p.opacity = c->a;
        return p;
    }
    if (!v.is_object()) return std::nullopt;
    auto p = json_de_paint_e(v);
    if (!p) return std::nullopt;
    doc_paint_clamp_ranges(*p);
    return *p;
}

std::optional<std::vector<Paint>> cmd_json_paints(const Json& v) {
    // An array is always a list here: [1, 0, 0] is three items that are no paints and gives
    // nothing, while [[1, 0, 0]] is one red paint. One unreadable item rejects the whole list.
    if (v.is_array()) {
        std::vector<Paint> out;
        out.reserve(v.size());
        for (const Json& el : v) {
            auto p = cmd_json_paint(el);
            if (!p) return std::nullopt;
            out.push_back(std::move(*p));
        }
        return out;
    }
    if (auto p = cmd_json_paint(v)) return std::vector<Paint>{std::move(*p)};
    return std::nullopt;
}

std::expected<Effect, std::string> cmd_json_effect(const Json& v) {
    auto e = json_de_effect_elem_e(v);
    if (!e) return std::unexpected(std::move(e.error().text));
    doc_effect_clamp_ranges(*e);
    return std::move(*e);
}

std::expected<std::vector<Effect>, std::string> cmd_json_effects(const Json& v) {
    auto list = json_de_vec_effect_e(v);
    if (!list) return std::unexpected(std::move(list.error().text));
    for (Effect& e : *list) doc_effect_clamp_ranges(e);
    return std::move(*list);
}

}  // namespace zelto
