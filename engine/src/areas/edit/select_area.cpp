// select.area (the marquee) and select.layersAt (what lies under a point).
#include <algorithm>
#include <cmath>

#include "select.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/hit_test.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "core/engine_caches.hpp"
#include "zelto/document/hit_index_cache.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/routines/layer_entries.hpp"
#include "zelto/engine/tools/pick.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

// Turns page coordinates into layers, either by selecting what a box covers or by listing what
// lies under a point. The box command checks its numbers, puts the corners in order and leaves the
// choice of layers to the marquee routines; the point command only reads and leaves the selection
// alone. The limit here bounds each box number, so sums such as x + width stay finite.
constexpr double kBoxLimit = 1e9;

}  // namespace

CmdResult cmd_select_area(const CmdCtx& ctx, const Json& args) {
    // One box key is enough to count as a box, so a partial one is refused below instead of
    // starting a drawing.
    const bool has_box = args.is_object() && (args.contains("x") || args.contains("y") || args.contains("width") ||
                                              args.contains("height"));
    // This comes before the tab check, so asking for a box succeeds without a document.
    if (!has_box) {
        engine_push_effect(ctx.engine, "selectArea", Json::object());
        return cmd_ok();
    }
    double v[4];
    const char* keys[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        auto it = args.find(keys[i]);
        std::optional<double> n = it == args.end() ? std::nullopt : cmd_json_number(*it);
        if (!n) return std::unexpected(CmdError::invalid_params("select.area", "pass x, y, width and height (numbers)"));
        if (!std::isfinite(*n) || std::abs(*n) >= kBoxLimit)
            return std::unexpected(CmdError::invalid_params("select.area", "the box is out of range"));
        v[i] = *n;
    }
    const double x = v[0], y = v[1];
    // A negative size is a box drawn backwards: x 100 with width -40 spans 60 to 100.
    const Rect box{std::min(x, x + v[2]), std::min(y, y + v[3]), std::max(x, x + v[2]), std::max(y, y + v[3])};
    const bool add = cmd_arg_bool_opt(args, "add").value_or(false);
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    // The scope is taken at the start point as given, not at the ordered corner, so the drawing
    // direction can matter.
    const auto scope = tool_marquee_scope(tab, x, y);
    if (!scope) return std::unexpected(scope.error());
    const bool deep = cmd_arg_bool_opt(args, "deep").value_or(false);
    const std::vector<NodeId> base = add ? tab->selection : std::vector<NodeId>{};
    auto list = tool_marquee_select(ctx.engine, tab, box, *scope, deep, base, add);
    if (!list) return std::unexpected(list.error());
    engine_set_selection(*tab, *list);
    return selection_json(*list);
}

CmdResult cmd_select_layers_at(const CmdCtx& ctx, const Json& args) {
    auto x = cmd_arg_number("select.layersAt", args, "x");
    if (!x) return std::unexpected(x.error());
    auto y = cmd_arg_number("select.layersAt", args, "y");
    if (!y) return std::unexpected(y.error());
    const Document& doc = *ctx.tab->document;
    const double zoom = ctx.tab->viewport.zoom;
    // Two units at zoom 1, divided by the zoom: 1 page unit at zoom 2 and 4 at zoom 0.5. The floor
    // prevents a division by zero.
    const double tolerance = 2.0 / (zoom > 0.000001 ? zoom : 0.000001);  // NaN zoom too
    const OutlineFn outline = tool_outline_fn(doc, ctx.tab->selection);
    Json layers = Json::array();
    // Hits without an entry are skipped, so the list can be shorter than the hit list.
    for (const HitEntry& h : doc_hit_test_all(doc, ctx.tab->page, *x, *y, tolerance, &outline, &engine_caches_of(ctx.engine)->hit_index.get()))
        if (auto entry = select_layer_entry(h.id, h.depth, doc)) layers.push_back(std::move(*entry));
    Json out = Json::object();
    out["layers"] = std::move(layers);
    return out;
}

}  // namespace zelto
