// Rasterize: each target replaced by a rectangle filled with a PNG image of it, on its visual box.
#include <cmath>

#include <fmt/format.h>

#include "shared/edit_targets.hpp"
#include "areas/vector/vector_ops.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "areas/vector/vector_layers.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/format/format_error.hpp"
#include "zelto/format/image_store.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/render.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

constexpr std::string_view kRasterizeCmd = "object.rasterize";
constexpr double kMaxRasterizeScale = 64;
constexpr double kMaxSide = 16384;
// The images of one command stay within 16 million pixels: drawn and encoded on the engine's thread,
// that is a fraction of a second, where 64 million held it for seconds.
constexpr double kMaxCommandPixels = 16'000'000;

double pixels_along(double s, double len) { return std::max(1.0, std::ceil(s * len - 1e-6)); }

struct Planned {
    NodeId id = 0;
    Rect box;
};

}  // namespace

CmdResult cmd_object_rasterize(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids(kRasterizeCmd, args);
    if (!targets) return std::unexpected(targets.error());
    // Everything refused is refused before any pixel is drawn: a scale that is no number, or none above 0,
    // made the image at 1 with ok.
    const auto given = cmd_arg_number_given(kRasterizeCmd, args, "scale");
    if (!given) return std::unexpected(given.error());
    const double s = given->value_or(2);
    if (!(s > 0)) return std::unexpected(CmdError::invalid_params(std::string(kRasterizeCmd), "`scale` must be above 0"));
    if (s > kMaxRasterizeScale)
        return std::unexpected(cmd_error(kRasterizeCmd, fmt::format("`scale` must be at most {}", kMaxRasterizeScale)));
    std::vector<Planned> plan;
    double total = 0;
    for (NodeId id : *targets) {
        const Document& doc = *ctx.tab->document;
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
        total += w * h;
        plan.push_back({id, *box});
    }
    if (total > kMaxCommandPixels)
        return std::unexpected(
            cmd_error(kRasterizeCmd, "the images would be too large together: pass a lower `scale`"));

    std::vector<NodeId> made;
    for (const Planned& p : plan) {
        Document& doc = ctx.doc();
        if (!doc_node(doc, p.id)) continue;  // removed with an earlier target
        auto image = render_rasterize_nodes(doc, {p.id}, p.box, s, 0);
        if (!image) continue;
        auto png = render_encode_png(*image);
        if (!png) return std::unexpected(CmdError::message(png.error()));
        auto stored = file_store_image(doc, std::move(*png));
        if (!stored) return std::unexpected(CmdError::message(format_error_display(stored.error())));
        const Node& src = *doc_node(doc, p.id);
        const auto into_parent = doc_node_world_transform(doc, *src.parent).inverse();
        if (!into_parent) continue;  // a parent scaled to nothing has no place for the image
        auto id = doc_alloc_node_id(doc);
        if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
        const double w = p.box.x1 - p.box.x0, h = p.box.y1 - p.box.y0;
        Node rect = doc_node_new_owned(*id, RectangleKind{}, src.name, w, h);
        rect.transform = *into_parent * Affine::translate(p.box.x0, p.box.y0);
        ImagePaint fill;
        fill.image = stored->key;
        rect.set_fills({Paint{fill, 1, true, BlendMode::normal}});
        const NodeId removed[] = {p.id};
        auto placed = cmd_replace_layer(doc, std::move(rect), p.id, removed);
        if (!placed) return std::unexpected(placed.error());
        made.push_back(*placed);
    }
    // Nothing made is no success: the layers drew nothing an image could hold.
    if (made.empty())
        return std::unexpected(CmdError::unavailable(std::string(kRasterizeCmd), "the layers draw nothing to rasterize"));
    return select_made_layers(*ctx.tab, made);
}

}  // namespace zelto
