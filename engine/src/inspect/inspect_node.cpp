// The layer description: one JSON object per layer with lower-camel-case keys, built top-down
// through a work list so a deep tree never deepens the stack.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "inspect_parts.hpp"
#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/doc/color.hpp"
#include "zelto/doc/enum_names.hpp"
#include "zelto/doc/style.hpp"
#include "zelto/doc/tree_query.hpp"
#include "zelto/doc/width_ops.hpp"
#include "zelto/engine/dev_resources.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/engine/props/brush_values.hpp"
#include "zelto/engine/routines/component_slots.hpp"
#include "zelto/engine/routines/layer_entries.hpp"
#include "zelto/layout/grid_layout.hpp"

namespace zelto {

// JSON has no NaN or infinity, so those become null. Negative zero equals 0 and is written as
// plain 0.0.
Json inspect_num(double v) {
    if (!std::isfinite(v)) return Json(nullptr);
    return Json(v == 0 ? 0.0 : v);
}

// Rounds first, so a negative zero left by the rounding is cleared as well.
Json inspect_num2(double v) { return inspect_num(dev_round2(v)); }

Json inspect_uint(std::uint64_t v) { return Json(v); }

namespace {

// Degrees in one radian, 180 / π.
constexpr double kDegrees = 57.29577951308232;

bool frame_like(const Node& n) {
    return n.is<FrameKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

// A value that is neither Inside nor Center reads as "outside".
std::string_view align_name(StrokeAlignment a) {
    return a == StrokeAlignment::Inside ? "inside" : a == StrokeAlignment::Center ? "center" : "outside";
}

Json width_profile_json(const WidthProfile& p) {
    Json o = Json::object();
    // The preset is null when the points match none; the points are written in both cases.
    const auto preset = doc_width_match_preset(p.points);
    o["preset"] = preset ? Json(std::string(doc_width_preset_name(*preset))) : Json(nullptr);
    Json points = Json::array();
    for (const WidthPoint& w : p.points) points.push_back(cmd_width_point_to_json(w));
    o["points"] = std::move(points);
    return o;
}

// Resolved grids of the parents met while describing, each resolved once.
struct Context {
    const Document& doc;
    // An empty optional is kept too, so a parent without a grid is not resolved again for each of
    // its children.
    std::map<NodeId, std::optional<GridLayout>> grids;

    // try_emplace inserts an empty entry just when the parent is new, and `fresh` tells the two
    // cases apart. The returned reference stays valid while other parents are added, since a
    // std::map does not move its entries.
    const std::optional<GridLayout>& grid_of(NodeId parent) {
        auto [it, fresh] = grids.try_emplace(parent);
        if (fresh) it->second = layout_grid_resolve(doc, parent);
        return it->second;
    }
};

void geometry_keys(const Document& doc, const Node& n, Json& out) {
    // The position is taken through enclosing groups, while the rotation below comes from the
    // layer's own transform.
    const Affine at = doc_node_transform_through_groups(doc, n.id);
    out["x"] = inspect_num2(at.e());
    out["y"] = inspect_num2(at.f());
    out["width"] = inspect_num2(n.width);
    out["height"] = inspect_num2(n.height);
    // The angle of the transformed x axis with its sign turned: a = 0, b = 1 gives -90, and a = 0,
    // b = -1 gives 90.
    double r = -std::atan2(n.transform.b(), n.transform.a()) * kDegrees;
    // Clears rounding noise and the negative zero that the minus sign makes of an unrotated layer.
    if (std::fabs(r) < 1e-9) r = 0;
    // Keeps the result above -180 and up to 180, so a half turn computed as -180 is written as
    // 180.
    if (r <= -180) r += 360;
    // A missing key stands for no rotation. NaN fails the comparison, so the second test keeps the
    // key for it instead of passing the layer off as unrotated.
    if (std::fabs(r) > 1e-6 || std::isnan(r)) out["rotation"] = inspect_num2(r);
    if (auto box = doc_node_world_bounds(doc, n.id)) {
        Json b = Json::object();
        b["x"] = inspect_num2(box->x0);
        b["y"] = inspect_num2(box->y0);
        b["width"] = inspect_num2(box->x1 - box->x0);
        b["height"] = inspect_num2(box->y1 - box->y0);
        out["absoluteBounds"] = std::move(b);
    }
}

// Keys with an ordinary value are left out, so a missing "visible" means shown and a missing
// "opacity" means full.
void appearance_keys(const Node& n, Json& out) {
    if (!n.visible) out["visible"] = false;
    if (n.locked) out["locked"] = true;
    if (n.opacity < 1) out["opacity"] = inspect_num(static_cast<double>(n.opacity));
    if (n.blend != BlendMode::passThrough && n.blend != BlendMode::normal) out["blend"] = std::string(doc_enum_name(n.blend));
    if (!n.fills().empty()) out["fills"] = dev_inspect_paints(n.fills());
    // Stroke settings are written just when there is a stroke paint; a weight set on a layer
    // without one does not appear.
    if (!n.strokes().empty()) {
        const StrokeProps& s = n.stroke();
        out["strokes"] = dev_inspect_paints(n.strokes());
        out["strokeWeight"] = inspect_num(s.weight);
        out["strokeAlign"] = std::string(align_name(s.align));
        // Weights per side are written beside strokeWeight, not in place of it.
        if (s.sides) {
            Json sides = Json::array();
            for (double v : *s.sides) sides.push_back(inspect_num(v));
            out["strokeSides"] = std::move(sides);
        }
        if (!s.dashes.empty()) {
            Json dashes = Json::array();
            for (double v : s.dashes) dashes.push_back(inspect_num(v));
            out["dashes"] = std::move(dashes);
        }
        // A missing strokeJoin means miter.
        if (s.join != LineJoin::Miter) out["strokeJoin"] = s.join == LineJoin::Bevel ? "bevel" : "round";
        if (s.join == LineJoin::Miter && s.miter_limit != 4) {
            // The clamp keeps 1 / limit between 0.01 and 1, inside the range asin accepts, and
            // rules out a division by zero.
            const double limit = std::clamp(s.miter_limit, 1.0, 100.0);
            // Turns the miter limit into the corner angle it stands for: a limit of 2 gives 2 ·
            // asin(0.5) = 60 degrees, and 1 gives 180.
            out["miterAngle"] = inspect_num2(2 * std::asin(1 / limit) * kDegrees);
        }
        if (s.width_profile && !s.width_profile->points.empty()) out["widthProfile"] = width_profile_json(*s.width_profile);
        if (s.brush) out["brush"] = json_keys_to_camel(json_ser_brush_e(*s.brush));
    }
    if (!n.effects().empty()) out["effects"] = json_keys_to_camel(json_ser_effects_e(n.effects()));
    const auto& c = n.corners();
    // With no radius above zero, the smoothing is left out along with the radius.
    if (std::any_of(c.radii.begin(), c.radii.end(), [](double v) { return v > 0; })) {
        const auto& r = c.radii;
        // Four equal radii become one number, so 8, 8, 8, 8 is written as 8, while 8, 8, 0, 0
        // stays an array. Readers must accept both forms.
        if (r[0] == r[1] && r[1] == r[2] && r[2] == r[3]) {
            out["cornerRadius"] = inspect_num(r[0]);
        } else {
            Json radii = Json::array();
            for (double v : r) radii.push_back(inspect_num(v));
            out["cornerRadius"] = std::move(radii);
        }
        if (c.smoothing > 0) out["cornerSmoothing"] = inspect_num(c.smoothing);
    }
}

void layout_keys(Context& ctx, const Node& n, const Node* parent, Json& out) {
    const ChildLayout& cl = n.child_layout();
    if (n.layout()) out["layout"] = json_keys_to_camel(json_ser_auto_layout_e(*n.layout()));
    // `parent` may be null, which counts as no auto layout.
    const bool parent_auto = parent && parent->layout().has_value();
    // Sizing is described where a layer lays out children, is laid out by its parent, or is text.
    if (n.layout() || parent_auto || n.is<TextData>()) {
        Json sizing = Json::object();
        sizing["horizontal"] = std::string(doc_enum_name(cl.sizing_h));
        sizing["vertical"] = std::string(doc_enum_name(cl.sizing_v));
        out["sizing"] = std::move(sizing);
    }
    if (cl.absolute) out["absolute"] = true;
    if (cl.min_w) out["minWidth"] = inspect_num(*cl.min_w);
    if (cl.max_w) out["maxWidth"] = inspect_num(*cl.max_w);
    if (cl.min_h) out["minHeight"] = inspect_num(*cl.min_h);
    if (cl.max_h) out["maxHeight"] = inspect_num(*cl.max_h);
    if (parent_auto) {
        // Empty for a parent whose layout does not resolve to a grid; the layer then gets no
        // gridCell.
        if (const auto& grid = ctx.grid_of(parent->id)) {
            for (const GridPlacement& p : grid->placements) {
                // The first placement of this child is taken. A child without one gets no gridCell
                // either.
                if (p.child != n.id) continue;
                Json cell = Json::object();
                cell["column"] = inspect_uint(p.column);
                cell["row"] = inspect_uint(p.row);
                cell["columnSpan"] = inspect_uint(p.column_span);
                cell["rowSpan"] = inspect_uint(p.row_span);
                // True once the layer sets a column or a row itself; one of the two is enough.
                cell["anchored"] = cl.grid_column.has_value() || cl.grid_row.has_value();
                // Null tells that the layer sets no alignment of its own, and the key is present
                // all the same.
                cell["alignH"] = cl.grid_align_h ? Json(std::string(doc_enum_name(*cl.grid_align_h))) : Json(nullptr);
                cell["alignV"] = cl.grid_align_v ? Json(std::string(doc_enum_name(*cl.grid_align_v))) : Json(nullptr);
                out["gridCell"] = std::move(cell);
                break;
            }
        }
    }
    // Constraints are described for a child of a frame-like parent that has no auto layout, or
    // that the child is taken out of by absolute placement.
    if (parent && frame_like(*parent) && (!parent_auto || cl.absolute))
        out["constraints"] = json_ser_constraints_e(n.constraints);
    // Written for true and false alike, so a missing key means the layer is not frame-like.
    if (frame_like(n)) out["clip"] = static_cast<bool>(n.clip);
}

void developer_keys(const Document& doc, const Node& n, const Node* parent, Json& out) {
    if (n.dev_status != DevStatus::none) out["devStatus"] = std::string(doc_enum_name(n.dev_status));
    if (n.dev_changed) out["devChanged"] = true;
    if (!n.dev_note().empty()) out["devNote"] = n.dev_note();
    // Written for a section even when false, unlike the flags around it.
    if (const auto* s = n.as<SectionKind>()) out["sectionContentsHidden"] = s->contents_hidden;
    if (n.is_mask) {
        out["isMask"] = true;
        out["maskType"] = std::string(doc_enum_name(n.mask_type));
    }
    if (!n.grids().empty()) out["grids"] = json_keys_to_camel(ValueCodec<std::vector<LayoutGrid>>::write(n.grids()));
    if (!n.exports().empty()) {
        Json list = Json::array();
        for (const ExportSetting& e : n.exports()) list.push_back(json_ser_export_setting_e(e));
        out["exports"] = std::move(list);
    }
    if (!n.annotations().empty()) out["annotations"] = ValueCodec<std::vector<Annotation>>::write(n.annotations());
    if (!n.code_links().empty())
        out["codeLinks"] = json_keys_to_camel(ValueCodec<std::vector<CodeLink>>::write(n.code_links()));
    // Only an instance shows links it does not hold itself.
    if (n.dev_resources().empty() && !n.is<InstanceKind>()) {
    } else if (const auto resources = dev_resources_list(doc, n.id); !resources.empty()) {
        Json list = Json::array();
        for (const DevResourceEntry& r : resources) list.push_back(dev_resource_entry_json(r));
        out["devResources"] = std::move(list);
    }
    if (!n.interactions().empty()) out["interactions"] = json_ser_interactions_e(n.interactions());
    // Compared with a default StyleRefs, so a layer without any style reference gets no key.
    if (!doc_style_refs_eq(n.styles(), StyleRefs{})) out["styles"] = json_ser_style_refs_e(n.styles());
    if (!n.bound().empty()) out["boundVariables"] = ValueCodec<std::map<std::string, std::string>>::write(n.bound());
    if (!n.overrides().empty()) {
        Json list = Json::array();
        for (const std::string& o : n.overrides()) list.push_back(o);
        out["overrides"] = std::move(list);
    }
    if (auto slot = comp_slot_prop_of_frame(doc, n.id)) out["slot"] = slot->first;
    // Described just for a layer directly inside a boolean operation; elsewhere a stored operation
    // is left out.
    if (n.bool_op && parent && parent->is<BooleanOpKind>()) out["operandOperation"] = std::string(doc_enum_name(*n.bool_op));
}

// One layer still to describe and the JSON slot its object goes into. `depth` counts down the
// levels the caller asked for; `level` counts up from the root, so kInspectDepthLimit holds
// however large the asked depth is.
struct Pending {
    Json* into;
    NodeId id;
    std::uint64_t depth;
    std::uint64_t level;
};

}  // namespace

// Solid paints get a short form with a hex color, and defaults left out; other kinds go through
// the codec in full. Order is kept, and hidden paints stay in the list.
Json dev_inspect_paints(const std::vector<Paint>& paints) {
    Json out = Json::array();
    for (const Paint& p : paints) {
        const auto* solid = std::get_if<SolidPaint>(&p.kind);
        if (!solid) {
            out.push_back(ValueCodec<Paint>::write(p));
            continue;
        }
        Json o = Json::object();
        o["type"] = "solid";
        o["color"] = doc_color_hex(solid->color);
        if (p.opacity < 1) o["opacity"] = inspect_num(static_cast<double>(p.opacity));
        if (p.blend != BlendMode::normal) o["blend"] = std::string(doc_enum_name(p.blend));
        if (!p.visible) o["visible"] = false;
        out.push_back(std::move(o));
    }
    return out;
}

// Null for an unknown id. Depth 0 gives the layer alone with its childCount; depth 1 on a frame of
// three gives the frame and its three children, and those with children of their own show a
// childCount.
Json dev_inspect_node(const Document& doc, NodeId id, std::uint64_t depth) {
    Json root(nullptr);
    Context ctx{doc, {}};
    std::vector<Pending> work{{&root, id, depth, 0}};
    while (!work.empty()) {
        // Copied, because the pushes at the end of the loop may move the storage of the work list.
        const Pending p = work.back();
        work.pop_back();
        const Node* n = doc_node(doc, p.id);
        if (!n) continue;  // stays null
        Json& out = *p.into;
        out = Json::object();
        out["id"] = inspect_uint(n->id);
        out["name"] = n->name;
        out["type"] = std::string(layer_type_name(n->kind));
        if (doc_is_page(*n)) {
            inspect_page_keys(*n, out);
        } else {
            // Stays null when the parent is not in the document; the key writers below check for
            // that.
            const Node* parent = n->parent ? doc_node(doc, *n->parent) : nullptr;
            geometry_keys(doc, *n, out);
            appearance_keys(*n, out);
            layout_keys(ctx, *n, parent, out);
            developer_keys(doc, *n, parent, out);
            inspect_kind_keys(doc, *n, out);
        }
        // A leaf gets neither "children" nor "childCount".
        if (n->children.empty()) continue;
        // The count tells the reader that children exist but were not described.
        if (p.depth == 0 || p.level >= kInspectDepthLimit) {
            out["childCount"] = inspect_uint(n->children.size());
            continue;
        }
        // The array is sized before its elements are handed out, so their addresses stay put.
        Json& kids = out["children"] = Json::array();
        // The new elements are null, and a child id without a node leaves its null in place, so
        // positions keep matching the layer's own child list.
        kids.get_ref<Json::array_t&>().resize(n->children.size());
        // Counts down and tests before the decrement, so the unsigned index ends cleanly at 0. The
        // first child is pushed last and so described first.
        for (std::size_t i = n->children.size(); i-- > 0;)
            work.push_back({&kids[i], n->children[i], p.depth - 1, p.level + 1});
    }
    return root;
}

}  // namespace zelto
