// REST nodes into layers: the kind table, size and placement, the ids map, and the walk down the
// children with an explicit stack (the depth limit bounds it, not the thread's stack).
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/document/tree_edit.hpp"
#include "rest/rest_finish.hpp"
#include "rest/rest_vector.hpp"
#include "rest/rest_json.hpp"
#include "rest/rest_layer_fields.hpp"
#include "rest/rest_pieces.hpp"
#include "rest/rest_tree.hpp"

namespace zelto {

namespace {

// One full turn in radians. It is the largest sweep of an ellipse in either direction, and the
// sweep used when no end angle is given.
constexpr double kTwoPi = 2 * std::numbers::pi;

// What choose_kind decided for a node. The default name is only a view, which holds because
// choose_kind fills it from string literals.
struct KindChoice {
    NodeKind kind;
    std::string_view default_name;
};

// The views returned are literals, so they may be kept. Union leaves the switch through break and
// shares the last return.
std::string_view bool_op_name(BoolOp op) {
    switch (op) {
        case BoolOp::subtract: return "Subtract";
        case BoolOp::intersect: return "Intersect";
        case BoolOp::exclude: return "Exclude";
        case BoolOp::union_: break;
    }
    return "Union";
}

// Looks the node up in the metadata table by its own REST id. A missing id, entry or description
// gives an empty text, and a description that is found is cut to 200 characters.
std::string component_description(const std::map<std::string, FlatValue, std::less<>>& meta, FlatValue node) {
    auto id = rest_get_text(node, "id");
    if (!id) return {};
    auto it = meta.find(*id);
    if (it == meta.end() || !it->second) return {};
    auto d = rest_get_text(*it->second, "description");
    return d ? rest_cut_text(*d) : std::string();
}

void warn_default_point_count(RestImport& im) {
    rest_import_warn(im, "stars and polygons without point counts or geometry use the default point count");
}

// Without arcData the kind keeps its defaults. Angles are clamped to -1000..1000 before they are
// subtracted, and the sweep keeps its sign: start 1 and end 0.5 give -0.5, while start 0 and end
// 10 give one full turn, about 6.283.
EllipseKind ellipse_kind(FlatValue node) {
    EllipseKind k;
    FlatValue arc = rest_get_object(node, "arcData");
    if (!arc) return k;
    const double start = rest_clamp(rest_get_number(*arc, "startingAngle").value_or(0), -1000, 1000);
    auto end_in = rest_get_number(*arc, "endingAngle");
    // A missing end is counted from the start, so the ellipse makes a full turn wherever it
    // begins.
    const double end = end_in ? rest_clamp(*end_in, -1000, 1000) : start + kTwoPi;
    k.start = start;
    k.sweep = rest_clamp(end - start, -kTwoPi, kTwoPi);
    k.inner = rest_clamp(rest_get_number(*arc, "innerRadius").value_or(0), 0, 1);
    return k;
}

// The kind by "type", or none after the warning of a skip.
std::optional<KindChoice> choose_kind(RestImport& im, FlatValue node, std::string_view type) {
    // Asked of stars and polygons only: every other layer would pay two lookups of absent keys.
    const auto geometry = [&] {
        // Stroke geometry is asked for only when there is no fill geometry.
        return rest_has_geometry(im, node, "fillGeometry") || rest_has_geometry(im, node, "strokeGeometry");
    };
    if (type == "FRAME" || type == "INSTANCE") return KindChoice{FrameKind{}, "Frame"};
    if (type == "GROUP") return KindChoice{GroupKind{}, "Group"};
    if (type == "SECTION")
        return KindChoice{SectionKind{rest_get_bool(node, "sectionContentsHidden").value_or(false)}, "Section"};
    if (type == "RECTANGLE") return KindChoice{RectangleKind{}, "Rectangle"};
    if (type == "ELLIPSE") return KindChoice{ellipse_kind(node), "Ellipse"};
    if (type == "LINE") return KindChoice{LineKind{}, "Line"};
    if (type == "VECTOR") return KindChoice{KindBox<VectorKind>(VectorKind{}), "Vector"};
    if (type == "SLICE") return KindChoice{SliceKind{}, "Slice"};
    if (type == "REGULAR_POLYGON") {
        auto count = rest_get_number(node, "pointCount");
        // With too few points but with geometry, the node becomes a vector layer instead of a
        // polygon with a guessed count. A valid count wins even when geometry exists.
        if ((!count || *count < 3) && geometry()) return KindChoice{KindBox<VectorKind>(VectorKind{}), "Vector"};
        PolygonKind k;
        if (count && *count >= 3) {
            // The upper bound comes before the cast, because converting a double that doesn't fit
            // the integer type is undefined. Fractions are dropped: 5.7 gives 5.
            k.count = static_cast<std::uint32_t>(std::min(*count, 1000.0));
        } else {
            warn_default_point_count(im);
            k.count = 3;
        }
        return KindChoice{k, "Polygon"};
    }
    if (type == "STAR") {
        auto count = rest_point_count(node);
        // rest_point_count has already turned counts below 3 into none, so a star needs to test
        // only for presence here.
        if (!count && geometry()) return KindChoice{KindBox<VectorKind>(VectorKind{}), "Vector"};
        StarKind k;
        if (count) {
            k.count = *count;
        } else {
            warn_default_point_count(im);
            k.count = 5;
        }
        auto inner = rest_get_number(node, "innerRadius");
        k.inner_ratio = inner ? rest_clamp(*inner, 0.01, 1) : 0.382;
        return KindChoice{k, "Star"};
    }
    if (type == "BOOLEAN_OPERATION") {
        BooleanOpKind k;
        const auto op = rest_get_text(node, "booleanOperation");
        // An absent optional equals none of these texts, so a missing operation ends as union,
        // just like an unknown one. The default name follows the chosen operation, not the text
        // that was read.
        k.op = op == "SUBTRACT" ? BoolOp::subtract : op == "INTERSECT" ? BoolOp::intersect
               : op == "EXCLUDE"  ? BoolOp::exclude
                                  : BoolOp::union_;
        return KindChoice{k, bool_op_name(k.op)};
    }
    if (type == "COMPONENT") {
        ComponentKind k;
        k.description = component_description(rest_tables(im).component_meta, node);
        return KindChoice{KindBox<ComponentKind>(std::move(k)), "Component"};
    }
    if (type == "COMPONENT_SET")
        return KindChoice{ComponentSetKind{component_description(rest_tables(im).component_set_meta, node)}, "Component set"};
    if (type == "TEXT") {
        if (auto text = rest_text_payload(im, node)) return KindChoice{KindBox<TextData>(std::move(*text)), "Text"};
        rest_import_warn(im, "TEXT layers are not supported and were skipped");
        return std::nullopt;
    }
    // The type is text from the input, so it is cut before it goes into the message.
    rest_import_warn(im, fmt::format("{} layers are not supported and were skipped", rest_cut_text(type)));
    return std::nullopt;
}

// The box in absolute coordinates, or none unless all four numbers are there. The far corner is
// built from the clamped near one: x -20 with width 100 gives -20..80, and a negative width gives
// a box of zero width, never an inverted one.
std::optional<Rect> absolute_box(FlatValue node) {
    FlatValue b = rest_get_object(node, "absoluteBoundingBox");
    if (!b) return std::nullopt;
    auto x = rest_get_number(*b, "x"), y = rest_get_number(*b, "y");
    auto w = rest_get_number(*b, "width"), h = rest_get_number(*b, "height");
    if (!x || !y || !w || !h) return std::nullopt;
    const double x0 = rest_clamp(*x, -1e7, 1e7), y0 = rest_clamp(*y, -1e7, 1e7);
    return Rect{x0, y0, x0 + rest_clamp(*w, 0, 1e6), y0 + rest_clamp(*h, 0, 1e6)};
}

Point layer_size(FlatValue node, const std::optional<Rect>& box, double theta) {
    if (FlatValue s = rest_member(node, "size"))
        if (auto v = rest_read_vector(*s)) return {rest_clamp(v->x, 0, 1e6), rest_clamp(v->y, 0, 1e6)};
    if (!box) return {0, 0};
    const double W = box->width(), H = box->height();
    // At whole and half turns the box has the layer's own sides, so nothing needs solving.
    if (std::abs(std::sin(theta)) < 1e-9) return {W, H};
    const double C = std::abs(std::cos(theta)), S = std::abs(std::sin(theta));
    const double det = std::cos(theta) * std::cos(theta) - std::sin(theta) * std::sin(theta);
    // Near 45 degrees the two equations become almost the same and det goes to zero, so dividing
    // by it would magnify small errors in the box.
    if (std::abs(det) > 0.05) {
        const double w = (C * W - S * H) / det, h = (C * H - S * W) / det;
        if (w >= 0 && h >= 0) return {w, h};
    }
    // Used near 45 degrees, or when solving gave a negative side. It treats both sides as equal: a
    // 100 by 100 box at 45 degrees gives about 70.7 by 70.7.
    return {W / (C + S), H / (C + S)};
}

// A rotation by theta whose offset puts the centre of the layer on the centre of the box. With
// theta 0, size 100 by 50 and a box centred at (60, 35), the offset is (10, 10).
Affine box_rule(const Rect& box, double theta, Point size) {
    const double c = std::cos(theta), s = std::sin(theta);
    const Point centre = box.center();
    const double e = centre.x - (c * size.x + s * size.y) / 2;
    const double f = centre.y + (s * size.x - c * size.y) / 2;
    return Affine{{c, -s, s, c, e, f}};
}

// The sum of the gaps between the four edges of the transformed layer's bounds and those of the
// box; 0 means an exact match.
double box_distance(const Affine& world, Point size, const Rect& box) {
    const Rect r = geom_affine_rect_bbox(world, Rect{0, 0, size.x, size.y});
    return std::abs(r.x0 - box.x0) + std::abs(r.y0 - box.y0) + std::abs(r.x1 - box.x1) + std::abs(r.y1 - box.y1);
}

// Picks the layer's transform in absolute coordinates from whatever the node offers: both the
// relative transform and the box, either one alone, or the parent's transform after a warning.
Affine world_transform(RestImport& im, FlatValue node, const RestLayerPlace& place, Point size,
                       const std::optional<Rect>& box, double theta) {
    std::optional<Affine> m;
    if (FlatValue t = rest_member(node, "relativeTransform")) m = rest_read_transform(*t);
    if (m && box) {
        if (place.top_level) return box_rule(*box, theta, size);
        // The relative transform may count from the direct parent or from the nearest ancestor
        // that isn't a group or boolean operation, so both are tried and the one nearer the box
        // wins. For a group at x 100 in a frame at 0, a child with offset 120 and a box starting
        // at 120 misses by 100 on each vertical edge through the parent and by 0 through the
        // frame. A tie goes to the frame.
        const Affine by_parent = place.parent_world * *m, by_space = place.space_world * *m;
        return box_distance(by_parent, size, *box) < box_distance(by_space, size, *box) ? by_parent : by_space;
    }
    if (m) return place.space_world * *m;
    if (box) return box_rule(*box, theta, size);
    rest_import_warn(im, "layers without a position were placed at their parent's origin");
    return place.parent_world;
}

// Solves world = parent_world * local for local. A parent that is flattened to almost no area
// can't be inverted, so only the difference of the offsets is kept. A result that isn't finite
// becomes the identity, so no such number reaches the node.
Affine local_transform(const Affine& parent_world, const Affine& world) {
    Affine local;
    auto inv = parent_world.inverse();
    if (std::abs(parent_world.determinant()) <= 1e-12 || !inv) {
        local = Affine::translate(world.e() - parent_world.e(), world.f() - parent_world.f());
    } else {
        local = *inv * world;
    }
    return local.is_finite() ? local : Affine::identity();
}

// What the walk needs to know of a layer just made. The place and the children are filled in only
// when walk_children is set; fit asks for the layer to be fitted to its children once they exist.
struct Created {
    NodeId id = 0;
    bool walk_children = false;
    bool fit = false;
    RestLayerPlace children_place;
    RestChildren children;
};

// One layer without its children; none when it was skipped.
std::optional<Created> create_layer(RestImport& im, FlatValue json, const RestLayerPlace& place, RestJsonSource source) {
    if (place.depth > kRestMaxDepth) {
        rest_import_warn(im, fmt::format("layers nested deeper than {} levels were skipped", kRestMaxDepth));
        return std::nullopt;
    }
    // The count goes up only after a layer is inserted, so skipped nodes don't use up the limit.
    if (im.layer_count >= im.max_layers) {
        rest_import_warn(im, fmt::format("the file has more than {} layers; the rest were skipped", im.max_layers));
        return std::nullopt;
    }
    if (!rest_piece_may_make(im)) return std::nullopt;
    // The layer's own fields are asked for a hundred keys, most of them absent, before its children.
    if (json.tree()) json.tree()->index_members(json.ref());
    auto type = rest_get_text(json, "type");
    if (!type) {
        rest_import_warn(im, "layers without a type were skipped");
        return std::nullopt;
    }
    // The kind is settled before an id is allocated, so an unsupported node costs no id.
    auto choice = choose_kind(im, json, *type);
    if (!choice) return std::nullopt;
    const auto box = absolute_box(json);
    const double theta = rest_clamp(rest_get_number(json, "rotation").value_or(0), -1000, 1000);
    const Point size = layer_size(json, box, theta);
    const Affine world = world_transform(im, json, place, size, box, theta);
    auto id = doc_alloc_node_id(im.document);
    if (!id) return std::nullopt;
    auto name = rest_get_text(json, "name");
    // Only a missing name gets the default; a name that is present but empty stays empty.
    Node node = doc_node_new_owned(*id, std::move(choice->kind), name ? rest_cut_text(*name) : std::string(choice->default_name),
                                   size.x, size.y);
    // The stored transform is relative to the direct parent, even when the position was worked out
    // from the space around a group.
    node.transform = local_transform(place.parent_world, world);
    rest_apply_layer_fields(im, node, json, place.parent_layout);
    // These facts are read now because the node is moved into the document below.
    const bool container = doc_kind_is_container(node.kind);
    const bool grouping = node.is<GroupKind>() || node.is<BooleanOpKind>();
    std::optional<LayoutMode> own_layout;
    if (node.layout()) own_layout = node.layout()->mode;
    if (!doc_insert_node(im.document, std::move(node), place.parent)) return std::nullopt;
    ++im.layer_count;
    if (im.share) rest_piece_made(im);
    // The first layer with a REST id keeps the mapping. A later one with the same id is still in
    // the document, but the map doesn't lead to it.
    if (auto rest_id = rest_get_text(json, "id")) {
        if (!im.node_ids.try_emplace(*rest_id, *id))
            rest_import_warn(im, "layers that repeat the id of an earlier layer were given fresh ids");
    }
    // An instance is made as a plain frame here and queued with its JSON for later work.
    if (*type == "INSTANCE") im.pending_instances.emplace_back(*id, json);
    Created out;
    out.id = *id;
    RestChildren children(im, json, source);
    if (children.size() == 0) return out;
    if (!container) {
        rest_import_warn(im, fmt::format("children of {} layers were skipped", rest_cut_text(*type)));
        return out;
    }
    out.walk_children = true;
    out.fit = grouping;
    out.children = std::move(children);
    // Groups and boolean operations pass on the space they were given, while other containers
    // become the space of their children. The parent's own transform is handed down in both cases.
    out.children_place = RestLayerPlace{*id, world, grouping ? place.space_world : world, own_layout, place.depth + 1, false};
    return out;
}

}  // namespace

// Counts below 3 are none and larger ones are cut to 1000: 2 gives none, 5.9 gives 5 and 5000
// gives 1000.
std::optional<std::uint32_t> rest_point_count(FlatValue node) {
    auto count = rest_get_number(node, "pointCount");
    if (!count || *count < 3) return std::nullopt;
    return static_cast<std::uint32_t>(std::min(*count, 1000.0));
}

// Makes the layer and then everything below it, each parent before its children and siblings in
// order. None means the top layer itself was skipped; a skipped descendant loses only its own
// subtree.
std::optional<NodeId> rest_import_layer(RestImport& im, FlatValue node, const RestLayerPlace& place,
                                        RestJsonSource source) {
    // A layer read from text is freed once made: what the finishing pass needs of it moves out first.
    const bool transient = !im.text_parts.empty();
    auto root = create_layer(im, node, place, source);
    if (transient) rest_keep_for_finish(im);
    if (!root) return std::nullopt;
    const NodeId root_id = root->id;
    struct Level {
        Created layer;
        std::size_t next = 0;
    };
    std::vector<Level> stack;
    if (root->walk_children) stack.push_back({std::move(*root)});
    while (!stack.empty()) {
        Level& top = stack.back();
        if (top.next < top.layer.children.size()) {
            const RestJsonSource from = top.layer.children.child_source();
            FlatValue child = top.layer.children.at(top.next++);
            auto made = create_layer(im, child, top.layer.children_place, from);
            if (transient) rest_keep_for_finish(im);
            // This push may move the stack's elements and leave top dangling, so the loop starts
            // over without touching it again.
            if (made && made->walk_children) stack.push_back({std::move(*made)});
            continue;
        }
        // Fitting waits until the children are finished. Inner groups leave the stack first, so an
        // outer group is fitted around inner ones that already have their final bounds.
        if (top.layer.fit) (void)doc_fit_to_children(im.document, top.layer.id);
        stack.pop_back();
    }
    return root_id;
}

}  // namespace zelto
