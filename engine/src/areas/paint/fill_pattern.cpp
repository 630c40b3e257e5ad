// fill.pattern: a thin layer over fill.set.
#include <algorithm>
#include <cmath>

#include "fill.hpp"
#include "areas/edit/node_lists.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "shared/props/pattern_guard.hpp"
#include "core/typed_args.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Validates a pattern fill request, builds the paint from it and hands that to the fill list
// setter under the `paint` key. The source must be a layer, and a target is checked against it
// twice: for containment in the layer tree, then for chains through other pattern fills. These
// checks finish before the setter is called, so one bad target stops the command before any fill
// changes.
constexpr std::string_view kPattern = "fill.pattern";

// The target is the source or one of its ancestors.
bool holds_source(const Document& doc, NodeId target, NodeId source) {
    const Node* n = doc_node(doc, source);
    // Climbs the parent links starting at the source itself. The step limit ends the walk even if
    // the links formed a loop, and the answer is then false.
    for (std::size_t steps = 0; n && steps < kWalkUpLimit; ++steps) {
        if (n->id == target) return true;
        if (!n->parent) break;
        n = doc_node(doc, *n->parent);
    }
    return false;
}

}  // namespace

CmdResult cmd_fill_pattern(const CmdCtx& ctx, const Json& args) {
    auto source = cmd_arg_node_id(kPattern, args, "source");
    if (!source) return std::unexpected(source.error());
    const Document& doc = *ctx.tab->document;
    const Node* src = doc_node(doc, *source);
    if (!src || doc_is_page(*src))
        return std::unexpected(CmdError::invalid_params(std::string(kPattern), "`source` must be a layer"));
    auto ids = ctx.target_ids(kPattern, args);
    if (!ids) return std::unexpected(ids.error());
    const NodeId sources[] = {*source};
    for (NodeId id : *ids) {
        if (holds_source(doc, id, *source))
            return std::unexpected(CmdError::invalid_params(std::string(kPattern),
                                                            "a layer can't be filled with itself or a layer inside it"));
        // Longer loops, through the pattern fills of other layers.
        if (auto why = pattern_chain_error(doc, id, sources))
            return std::unexpected(CmdError::invalid_params(std::string(kPattern), *why));
    }
    auto tile = json_get_pattern_tile(kPattern, args, "tile");
    if (!tile) return std::unexpected(tile.error());
    auto align = json_get_pattern_align(kPattern, args, "align");
    if (!align) return std::unexpected(align.error());
    auto spacing = json_get_number_pair(kPattern, args, "spacing");
    if (!spacing) return std::unexpected(spacing.error());
    double scale = cmd_arg_number_opt(args, "scale").value_or(1);
    // NaN would pass through the clamp unchanged, so non-finite scales become 1 first. After that
    // 0 gives 0.01 and 250 gives 100.
    if (!std::isfinite(scale)) scale = 1;
    scale = std::clamp(scale, 0.01, 100.0);

    PatternPaint pattern;
    pattern.source = *source;
    pattern.tile = tile->value_or(PatternTile::grid);
    pattern.align = align->value_or(PatternAlign::start);
    auto [sx, sy] = spacing->value_or(std::pair{0.0, 0.0});
    pattern.spacing = Point{sx, sy};
    pattern.scale = scale;
    // The copy keeps keys such as `ids`, `index` and `opacity` for the setter to read, and
    // replaces any `paint` the caller sent.
    Json forwarded = args.is_object() ? args : Json::object();
    forwarded["paint"] = json_ser_paint_e(Paint{pattern});
    return paint_list_set(ctx.tab, forwarded, NodeList::fills);
}

}  // namespace zelto
