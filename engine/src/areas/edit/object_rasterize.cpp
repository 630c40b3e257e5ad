// Rasterize: each target replaced by a rectangle filled with a PNG image of it, on its visual box.
#include "object_rasterize.hpp"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "shared/edit_targets.hpp"
#include "areas/vector/vector_ops.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "core/engine_caches.hpp"
#include "areas/vector/vector_layers.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/format/format_error.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/render.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

constexpr std::string_view kRasterizeCmd = "object.rasterize";
constexpr double kMaxRasterizeScale = 64;
constexpr double kMaxSide = 16384;
// The images of one command stay within 16 million pixels: drawn and encoded beside the engine's
// thread, that is a fraction of a second, where 64 million held memory and the drawing for seconds.
constexpr double kMaxCommandPixels = 16'000'000;

double pixels_along(double s, double len) { return std::max(1.0, std::ceil(s * len - 1e-6)); }

RasterizeHandCache* hand_of(Engine& e) {
    EngineCaches* caches = engine_caches_of(e);
    return caches ? &caches->rasterized.get() : nullptr;
}

// The layer and everything under it hold the records they were drawn from: an edit of any of them
// (or of the layer's place in its parent) made a new record.
bool same_as_drawn(const Document& drawn, const Document& now, NodeId id) {
    for (NodeId n : doc_subtree_ids(drawn, id))
        if (doc_node(drawn, n) != doc_node(now, n)) return false;
    return true;
}

// The document moved on while the images were drawn: the command stands, the moment for it passed.
CmdError refused_meanwhile(std::string why) { return CmdError::unavailable(std::string(kRasterizeCmd), std::move(why)); }

// Places the images drawn beside, each where its layer stood, once every layer is as it was drawn;
// else nothing changes and the answer says which layer moved on.
CmdResult place_drawn(const CmdCtx& ctx, const RasterizeDrawn& drawn) {
    if (drawn.failure) return std::unexpected(CmdError::message(*drawn.failure));
    const RasterizePlan& plan = drawn.plan;
    if (ctx.tab->id != plan.tab)
        return std::unexpected(refused_meanwhile("the layers were drawn in another document's tab: nothing was changed"));
    const Document& was = *plan.document;
    for (const RasterizePlan::Layer& l : plan.layers) {
        const Document& now = *ctx.tab->document;
        if (!doc_node(now, l.id))
            return std::unexpected(
                refused_meanwhile(fmt::format("layer {} was deleted while it was being rasterized: nothing was changed", l.id)));
        if (!same_as_drawn(was, now, l.id))
            return std::unexpected(refused_meanwhile(
                fmt::format("layer {} changed while it was being rasterized: nothing was changed (rasterize it again)", l.id)));
    }
    std::vector<NodeId> made;
    for (const RasterizeDrawn::Image& image : drawn.images) {
        const auto l = std::ranges::find(plan.layers, image.id, &RasterizePlan::Layer::id);
        if (l == plan.layers.end()) continue;
        Document& doc = ctx.doc();
        const Node* src = doc_node(doc, l->id);
        if (!src || !src->parent) continue;  // removed with an earlier target
        // Where the parent stood when drawn: the image keeps its place in it, wherever the parent is now.
        const auto into_parent = doc_node_world_transform(was, *src->parent).inverse();
        if (!into_parent) continue;  // a parent scaled to nothing has no place for the image
        file_store_keyed_image(doc, image.key, image.png);
        auto id = doc_alloc_node_id(doc);
        if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
        const Rect& box = l->box;
        Node rect = doc_node_new_owned(*id, RectangleKind{}, src->name, box.x1 - box.x0, box.y1 - box.y0);
        rect.transform = *into_parent * Affine::translate(box.x0, box.y0);
        ImagePaint fill;
        fill.image = image.key.key;
        rect.set_fills({Paint{fill, 1, true, BlendMode::normal}});
        const NodeId removed[] = {l->id};
        auto placed = cmd_replace_layer(doc, std::move(rect), l->id, removed);
        if (!placed) return std::unexpected(placed.error());
        made.push_back(*placed);
    }
    // Nothing made is no success: the layers drew nothing an image could hold.
    if (made.empty())
        return std::unexpected(CmdError::unavailable(std::string(kRasterizeCmd), "the layers draw nothing to rasterize"));
    return select_made_layers(*ctx.tab, made);
}

}  // namespace

std::expected<RasterizePlan, CmdError> object_rasterize_plan(const DocTab& tab, const Json& args) {
    auto targets = cmd_target_ids(kRasterizeCmd, &tab, args);
    if (!targets) return std::unexpected(targets.error());
    // Everything refused is refused before any pixel is drawn: a scale that is no number, or none above 0,
    // made the image at 1 with ok.
    const auto given = cmd_arg_number_given(kRasterizeCmd, args, "scale");
    if (!given) return std::unexpected(given.error());
    const double s = given->value_or(2);
    if (!(s > 0)) return std::unexpected(CmdError::invalid_params(std::string(kRasterizeCmd), "`scale` must be above 0"));
    if (s > kMaxRasterizeScale)
        return std::unexpected(cmd_error(kRasterizeCmd, fmt::format("`scale` must be at most {}", kMaxRasterizeScale)));
    RasterizePlan plan;
    plan.tab = tab.id;
    plan.document = tab.document;
    plan.scale = s;
    const Document& doc = *tab.document;
    for (NodeId id : *targets) {
        const Node* n = doc_node(doc, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        if (!n->parent) return std::unexpected(cmd_error(kRasterizeCmd, "page"));
        const auto box = doc_node_render_bounds(doc, id);
        if (!box || !box->is_finite()) continue;
        const double w = pixels_along(s, box->x1 - box->x0), h = pixels_along(s, box->y1 - box->y0);
        if (!(w <= kMaxSide && h <= kMaxSide) || w * h > kMaxCommandPixels)
            return std::unexpected(cmd_error(
                kRasterizeCmd,
                fmt::format("layer {} would be an image of {:.0f} × {:.0f} pixels, past the limit of {} million pixels "
                            "({} on a side): pass a lower `scale`",
                            id, w, h, kMaxCommandPixels / 1e6, kMaxSide)));
        plan.pixels += w * h;
        plan.layers.push_back({id, *box});
    }
    if (plan.pixels > kMaxCommandPixels)
        return std::unexpected(
            cmd_error(kRasterizeCmd, "the images would be too large together: pass a lower `scale`"));
    return plan;
}

RasterizeDrawnPtr object_rasterize_draw(const RasterizePlan& plan, std::stop_token stop) {
    auto drawn = std::make_shared<RasterizeDrawn>();
    drawn->plan = plan;
    const Document& doc = *plan.document;
    for (const RasterizePlan::Layer& l : plan.layers) {
        if (stop.stop_requested()) {
            drawn->failure = "the rasterize was stopped";
            break;
        }
        // A layer under an earlier target went with it: the run passes it over.
        if (!doc_node(doc, l.id)) continue;
        auto image = render_rasterize_nodes(doc, {l.id}, l.box, plan.scale, 0);
        if (!image) continue;
        auto png = render_encode_png(*image);
        if (!png) {
            drawn->failure = png.error();
            break;
        }
        auto key = file_image_key(*png);
        if (!key) {
            drawn->failure = format_error_display(key.error());
            break;
        }
        drawn->images.push_back({l.id, std::move(*key), std::move(*png)});
    }
    return drawn;
}

RasterizeDrawnPtr object_rasterize_failed(std::string message) {
    auto drawn = std::make_shared<RasterizeDrawn>();
    drawn->failure = std::move(message);
    return drawn;
}

void object_rasterize_hand(Engine& e, RasterizeDrawnPtr drawn) {
    if (RasterizeHandCache* hand = hand_of(e)) hand->drawn = std::move(drawn);
}

CmdResult cmd_object_rasterize(const CmdCtx& ctx, const Json& args) {
    // Drawn beside the loop: placed now, from what was drawn, whatever is selected by now.
    if (RasterizeHandCache* hand = hand_of(ctx.engine); hand && hand->drawn) {
        const RasterizeDrawnPtr drawn = std::exchange(hand->drawn, nullptr);
        cmd_arg_taken("ids");
        cmd_arg_taken("id");
        cmd_arg_taken("scale");
        return place_drawn(ctx, *drawn);
    }
    auto plan = object_rasterize_plan(*ctx.tab, args);
    if (!plan) return std::unexpected(plan.error());
    // Small enough to draw here: about a frame's work, or a caller with no thread to draw beside.
    const RasterizeDrawnPtr drawn = object_rasterize_draw(*plan);
    return place_drawn(ctx, *drawn);
}

}  // namespace zelto
