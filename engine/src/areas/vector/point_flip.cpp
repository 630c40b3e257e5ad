/*
 * Flips or rotates the selected points of a vector edit session within their own box, and declines
 * when the command is not meant for points. Both entry points go through apply_to_points, which
 * checks the arguments and the session, asks the ops for the bounds, builds a page transform from
 * them and hands it back to the ops. An empty result means nothing was changed here; a filled one
 * carries success or the error of the transform.
 */
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/vector/point_flip.hpp"

#include <cmath>
#include <numbers>

#include "zelto/base/json.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {
namespace {

// A null value counts as absent, so {"id": null} still acts on the points, while an empty "ids"
// array counts as an explicit target.
bool has_explicit_targets(const Json& args) {
    if (!args.is_object()) return false;
    for (const char* key : {"ids", "id"}) {
        auto it = args.find(key);
        if (it != args.end() && !it->is_null()) return true;
    }
    return false;
}

bool finite_point(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool usable(const VecPointsBounds& b) {
    return !b.vertices.empty() && finite_point(b.origin) && finite_point(b.x_axis) && finite_point(b.y_axis) &&
           std::isfinite(b.width) && std::isfinite(b.height);
}

Affine frame_of(const VecPointsBounds& b) {
    return Affine{{b.x_axis.x, b.x_axis.y, b.y_axis.x, b.y_axis.y, b.origin.x, b.origin.y}};
}

template <class MakeTransform>
std::optional<CmdResult> apply_to_points(DocTab* tab, const Json& args, const VecPointOps& ops, MakeTransform make) {
    if (has_explicit_targets(args)) return std::nullopt;
    if (tab == nullptr || !tab->vector_edit || !tab->document || !ops.points_bounds || !ops.transform_points)
        return std::nullopt;
    auto bounds = ops.points_bounds(*tab->document, *tab->vector_edit);
    if (!bounds || !usable(*bounds)) return std::nullopt;
    std::optional<Affine> t = make(*bounds);
    // A frame that can't be inverted has no usable flip: the layer behaviour applies instead.
    if (!t || !t->is_finite()) return std::nullopt;
    NodeId node = tab->vector_edit->node;
    // doc_mut is reached only after all the checks above, so a declined call never asks for a
    // writable document.
    auto r = ops.transform_points(doc_mut(*tab), node, bounds->vertices, *t);
    if (!r) return std::unexpected(r.error());
    return cmd_ok();
}

}  // namespace

std::optional<Affine> vec_flip_transform(const VecPointsBounds& b, bool horizontal) {
    Affine frame = frame_of(b);
    auto inv = frame.inverse();
    if (!inv) return std::nullopt;
    Affine flip = Affine::identity();
    // In box units x runs from 0 to width, so the flip is width - x: with width 10, x = 2 lands on
    // 8. A box without extent keeps the identity, and its points stay in place.
    if (horizontal && b.width > 1e-9) flip = Affine{{-1, 0, 0, 1, b.width, 0}};
    if (!horizontal && b.height > 1e-9) flip = Affine{{1, 0, 0, -1, 0, b.height}};
    // Read from the right: page to box units, mirror, back to the page. The mirror therefore
    // follows the layer's own axes, also when the layer is rotated.
    return frame * flip * *inv;
}

Affine vec_rotate_transform(const VecPointsBounds& b, double degrees) {
    // The sign is reversed before the matrix is built: 90 degrees gives cs 0 and sn -1, which
    // sends (1, 0) to (0, -1).
    double r = -degrees * std::numbers::pi / 180;
    Point c{b.origin.x + b.width / 2 * b.x_axis.x + b.height / 2 * b.y_axis.x,
            b.origin.y + b.width / 2 * b.x_axis.y + b.height / 2 * b.y_axis.y};
    double cs = std::cos(r), sn = std::sin(r);
    Affine rot{{cs, sn, -sn, cs, 0, 0}};
    return Affine::translate(c.x, c.y) * rot * Affine::translate(-c.x, -c.y);
}

std::optional<CmdResult> vec_flip_selected_points(DocTab* tab, const Json& args, bool horizontal,
                                                  const VecPointOps& ops) {
    return apply_to_points(tab, args, ops, [&](const VecPointsBounds& b) { return vec_flip_transform(b, horizontal); });
}

std::optional<CmdResult> vec_rotate_selected_points(DocTab* tab, const Json& args, double degrees,
                                                    const VecPointOps& ops) {
    return apply_to_points(tab, args, ops,
                           [&](const VecPointsBounds& b) { return std::optional(vec_rotate_transform(b, degrees)); });
}

}  // namespace zelto
