// The layer description: one JSON object per layer with lower-camel-case keys, built top-down
// through a work list so a deep tree never deepens the stack.
#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "inspect_parts.hpp"
#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/proto_codec.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/width_ops.hpp"
#include "areas/dev/dev_resources.hpp"
#include "zelto/engine/inspect.hpp"
#include "shared/props/brush_values.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/routines/layer_entries.hpp"
#include "zelto/layout/grid_layout.hpp"

namespace zelto {

Json inspect_num(double v) {
    if (!std::isfinite(v)) return Json(nullptr);
    return Json(v == 0 ? 0.0 : v);
}

Json inspect_num2(double v) { return inspect_num(dev_round2(v)); }

Json inspect_uint(std::uint64_t v) { return Json(v); }

void put_last(Json& object, std::string_view key, Json value) {
    auto& entries = object.get_ref<Json::object_t&>();
    entries.insert_or_assign(entries.end(), std::string(key), std::move(value));
}

namespace {


bool frame_like(const Node& n) {
    return n.is<FrameKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

std::string_view align_name(StrokeAlignment a) {
    return a == StrokeAlignment::Inside ? "inside" : a == StrokeAlignment::Center ? "center" : "outside";
}

Json width_profile_json(const WidthProfile& p) {
    Json o = Json::object();
    const auto preset = doc_width_match_preset(p.points);
    o["preset"] = preset ? Json(std::string(doc_width_preset_name(*preset))) : Json(nullptr);
    Json points = Json::array();
    for (const WidthPoint& w : p.points) points.push_back(cmd_width_point_to_json(w));
    o["points"] = std::move(points);
    return o;
}

// A value's description kept for the next layer, which often holds an equal one; for a reply
// written as text, kept written, so equal values are not copied at all.
template <class V>
struct Reused {
    const V* last = nullptr;
    Json json;
    std::string text;

    template <class Same, class Describe>
    void put(LayerKeys& out, std::size_t rank, bool as_text, const V& v, Same same, Describe describe) {
        if (!last || !same(*last, v)) {
            json = describe(v);
            last = &v;
            text.clear();
            if (as_text) json_write_to(text, json);
        }
        if (as_text) {
            out.put_written(rank, text);
        } else {
            out[rank] = json;
        }
    }
};

// A parent with the transforms of it and its ancestors below the page, parent first, as the walk
// up from one of its children meets them, and how many of them from the parent up are groups or
// boolean groups: walked once for all its children.
struct Ancestors {
    std::optional<NodeId> of;
    const Node* parent = nullptr;
    std::vector<Affine> transforms;
    std::size_t groups = 0;
};

// What describing keeps from layer to layer: the resolved grids of the parents met, each resolved
// once, the ancestors of the last parent, and the fills, strokes, effects and constraints last
// described.
struct Context {
    const Document& doc;
    bool as_text = false;
    std::map<NodeId, std::optional<GridLayout>> grids;
    Ancestors up;
    Reused<std::vector<Paint>> fills, strokes;
    Reused<std::vector<Effect>> effects;
    Reused<Constraints> constraints;

    const std::optional<GridLayout>& grid_of(NodeId parent) {
        auto [it, fresh] = grids.try_emplace(parent);
        if (fresh) it->second = layout_grid_resolve(doc, parent);
        return it->second;
    }

    // The walk bounded as every walk up is, stopping where the world transform's walk stops.
    const Ancestors& ancestors_of(std::optional<NodeId> parent) {
        if (up.of == parent) return up;
        up.of = parent;
        up.transforms.clear();
        up.groups = 0;
        up.parent = parent ? doc_node(doc, *parent) : nullptr;
        bool groups = true;
        const Node* a = up.parent;
        for (std::size_t i = 1; a && i < kWalkUpLimit && !doc_is_page(*a); ++i) {
            up.transforms.push_back(a->transform);
            groups = groups && (a->is<GroupKind>() || a->is<BooleanOpKind>());
            up.groups += groups ? 1 : 0;
            if (!a->parent) break;
            a = doc_node(doc, *a->parent);
        }
        return up;
    }
};

// The position through groups and the page box, from the parent's ancestors walked once: each
// product taken in the order a walk up from the layer takes it, so the numbers are the same.
void geometry_keys(const Ancestors& up, const Node& n, LayerKeys& out) {
    Affine at = n.transform;
    for (std::size_t k = 0; k < up.groups; ++k) at = up.transforms[k] * at;
    Affine world = n.transform;
    for (const Affine& a : up.transforms) world = a * world;
    out[layer_key("x")] = inspect_num2(at.e());
    out[layer_key("y")] = inspect_num2(at.f());
    out[layer_key("width")] = inspect_num2(n.width);
    out[layer_key("height")] = inspect_num2(n.height);
    double r = -std::atan2(n.transform.b(), n.transform.a()) * kDegrees;
    if (std::fabs(r) < 1e-9) r = 0;
    if (r <= -180) r += 360;
    if (std::fabs(r) > 1e-6 || std::isnan(r)) out[layer_key("rotation")] = inspect_num2(r);
    const Rect box = Rect{0, 0, n.width, n.height}.transformed(world);
    Json b = Json::object();
    put_last(b, "height", inspect_num2(box.y1 - box.y0));
    put_last(b, "width", inspect_num2(box.x1 - box.x0));
    put_last(b, "x", inspect_num2(box.x0));
    put_last(b, "y", inspect_num2(box.y0));
    out[layer_key("absoluteBounds")] = std::move(b);
}

void appearance_keys(Context& ctx, const Node& n, LayerKeys& out) {
    if (!n.visible) out[layer_key("visible")] = false;
    if (n.locked) out[layer_key("locked")] = true;
    if (n.opacity < 1) out[layer_key("opacity")] = inspect_num(static_cast<double>(n.opacity));
    if (n.blend != BlendMode::passThrough && n.blend != BlendMode::normal) out[layer_key("blend")] = std::string(doc_enum_name(n.blend));
    if (!n.fills().empty())
        ctx.fills.put(out, layer_key("fills"), ctx.as_text, n.fills(), inspect_paints_same, dev_inspect_paints);
    if (!n.strokes().empty()) {
        const StrokeProps& s = n.stroke();
        ctx.strokes.put(out, layer_key("strokes"), ctx.as_text, n.strokes(), inspect_paints_same, dev_inspect_paints);
        out[layer_key("strokeWeight")] = inspect_num(s.weight);
        out[layer_key("strokeAlign")] = std::string(align_name(s.align));
        if (s.sides) {
            Json sides = Json::array();
            for (double v : *s.sides) sides.push_back(inspect_num(v));
            out[layer_key("strokeSides")] = std::move(sides);
        }
        if (!s.dashes.empty()) {
            Json dashes = Json::array();
            for (double v : s.dashes) dashes.push_back(inspect_num(v));
            out[layer_key("dashes")] = std::move(dashes);
        }
        if (s.join != LineJoin::Miter) out[layer_key("strokeJoin")] = s.join == LineJoin::Bevel ? "bevel" : "round";
        if (s.join == LineJoin::Miter && s.miter_limit != 4) {
            const double limit = std::clamp(s.miter_limit, 1.0, 100.0);
            out[layer_key("miterAngle")] = inspect_num2(2 * std::asin(1 / limit) * kDegrees);
        }
        if (s.width_profile && !s.width_profile->points.empty()) out[layer_key("widthProfile")] = width_profile_json(*s.width_profile);
        if (s.brush) out[layer_key("brush")] = json_keys_to_camel(json_ser_brush_e(*s.brush));
    }
    if (!n.effects().empty())
        ctx.effects.put(out, layer_key("effects"), ctx.as_text, n.effects(), inspect_effects_same,
                        [](const std::vector<Effect>& l) { return json_keys_to_camel(json_ser_effects_e(l)); });
    const auto& c = n.corners();
    if (std::any_of(c.radii.begin(), c.radii.end(), [](double v) { return v > 0; })) {
        const auto& r = c.radii;
        if (r[0] == r[1] && r[1] == r[2] && r[2] == r[3]) {
            out[layer_key("cornerRadius")] = inspect_num(r[0]);
        } else {
            Json radii = Json::array();
            for (double v : r) radii.push_back(inspect_num(v));
            out[layer_key("cornerRadius")] = std::move(radii);
        }
        if (c.smoothing > 0) out[layer_key("cornerSmoothing")] = inspect_num(c.smoothing);
    }
}

void layout_keys(Context& ctx, const Node& n, const Node* parent, LayerKeys& out) {
    const ChildLayout& cl = n.child_layout();
    if (n.layout()) out[layer_key("layout")] = json_keys_to_camel(json_ser_auto_layout_e(*n.layout()));
    const bool parent_auto = parent && parent->layout().has_value();
    if (n.layout() || parent_auto || n.is<TextData>()) {
        Json sizing = Json::object();
        put_last(sizing, "horizontal", std::string(doc_enum_name(cl.sizing_h)));
        put_last(sizing, "vertical", std::string(doc_enum_name(cl.sizing_v)));
        out[layer_key("sizing")] = std::move(sizing);
    }
    if (cl.absolute) out[layer_key("absolute")] = true;
    if (cl.min_w) out[layer_key("minWidth")] = inspect_num(*cl.min_w);
    if (cl.max_w) out[layer_key("maxWidth")] = inspect_num(*cl.max_w);
    if (cl.min_h) out[layer_key("minHeight")] = inspect_num(*cl.min_h);
    if (cl.max_h) out[layer_key("maxHeight")] = inspect_num(*cl.max_h);
    if (parent_auto) {
        if (const auto& grid = ctx.grid_of(parent->id)) {
            for (const GridPlacement& p : grid->placements) {
                if (p.child != n.id) continue;
                Json cell = Json::object();
                cell["column"] = inspect_uint(p.column);
                cell["row"] = inspect_uint(p.row);
                cell["columnSpan"] = inspect_uint(p.column_span);
                cell["rowSpan"] = inspect_uint(p.row_span);
                cell["anchored"] = cl.grid_column.has_value() || cl.grid_row.has_value();
                cell["alignH"] = cl.grid_align_h ? Json(std::string(doc_enum_name(*cl.grid_align_h))) : Json(nullptr);
                cell["alignV"] = cl.grid_align_v ? Json(std::string(doc_enum_name(*cl.grid_align_v))) : Json(nullptr);
                out[layer_key("gridCell")] = std::move(cell);
                break;
            }
        }
    }
    if (parent && frame_like(*parent) && (!parent_auto || cl.absolute))
        ctx.constraints.put(out, layer_key("constraints"), ctx.as_text, n.constraints, std::equal_to<>{},
                            json_ser_constraints_e);
    if (frame_like(n)) out[layer_key("clip")] = static_cast<bool>(n.clip);
}

void developer_keys(const Document& doc, const Node& n, const Node* parent, LayerKeys& out) {
    if (n.dev_status != DevStatus::none) out[layer_key("devStatus")] = std::string(doc_enum_name(n.dev_status));
    if (n.dev_changed) out[layer_key("devChanged")] = true;
    if (!n.dev_note().empty()) out[layer_key("devNote")] = n.dev_note();
    if (const auto* s = n.as<SectionKind>()) out[layer_key("sectionContentsHidden")] = s->contents_hidden;
    if (n.is_mask) {
        out[layer_key("isMask")] = true;
        out[layer_key("maskType")] = std::string(doc_enum_name(n.mask_type));
    }
    if (!n.grids().empty()) out[layer_key("grids")] = json_keys_to_camel(ValueCodec<std::vector<LayoutGrid>>::write(n.grids()));
    if (!n.exports().empty()) {
        Json list = Json::array();
        for (const ExportSetting& e : n.exports()) list.push_back(json_ser_export_setting_e(e));
        out[layer_key("exports")] = std::move(list);
    }
    if (!n.annotations().empty()) out[layer_key("annotations")] = ValueCodec<std::vector<Annotation>>::write(n.annotations());
    if (!n.code_links().empty())
        out[layer_key("codeLinks")] = json_keys_to_camel(ValueCodec<std::vector<CodeLink>>::write(n.code_links()));
    // Only an instance shows links it does not hold itself.
    if (n.dev_resources().empty() && !n.is<InstanceKind>()) {
    } else if (const auto resources = dev_resources_list(doc, n.id); !resources.empty()) {
        Json list = Json::array();
        for (const DevResourceEntry& r : resources) list.push_back(dev_resource_entry_json(r));
        out[layer_key("devResources")] = std::move(list);
    }
    if (!n.interactions().empty()) out[layer_key("interactions")] = json_ser_interactions_e(n.interactions());
    if (!doc_style_refs_eq(n.styles(), StyleRefs{})) out[layer_key("styles")] = json_ser_style_refs_e(n.styles());
    if (!n.bound().empty()) out[layer_key("boundVariables")] = ValueCodec<std::map<std::string, std::string>>::write(n.bound());
    if (!n.overrides().empty()) {
        Json list = Json::array();
        for (const std::string& o : n.overrides()) list.push_back(o);
        out[layer_key("overrides")] = std::move(list);
    }
    if (auto slot = comp_slot_prop_of_frame(doc, n.id)) out[layer_key("slot")] = slot->first;
    if (n.bool_op && parent && parent->is<BooleanOpKind>()) out[layer_key("operandOperation")] = std::string(doc_enum_name(*n.bool_op));
}

// A layer's own keys, its child count when its children are not listed; whether they are.
bool gather_keys(Context& ctx, const Node& n, std::uint64_t d, std::uint64_t level, LayerKeys& out) {
    const Document& doc = ctx.doc;
    out[layer_key("id")] = inspect_uint(n.id);
    out[layer_key("name")] = n.name;
    out[layer_key("type")] = std::string(layer_type_name(n.kind));
    if (doc_is_page(n)) {
        inspect_page_keys(n, out);
    } else {
        const Ancestors& up = ctx.ancestors_of(n.parent);
        const Node* parent = up.parent;
        geometry_keys(up, n, out);
        appearance_keys(ctx, n, out);
        layout_keys(ctx, n, parent, out);
        developer_keys(doc, n, parent, out);
        inspect_kind_keys(doc, n, out);
    }
    const bool open_level = !n.children.empty() && d > 0 && level < kInspectDepthLimit;
    if (!n.children.empty() && !open_level) out[layer_key("childCount")] = inspect_uint(n.children.size());
    return open_level;
}

// A layer whose children are being described: its object, the children described so far and the
// next one. They wait in a deque, whose small blocks stay put as it grows, and become the layer's
// array when the last is done: the one large allocation comes after the many small ones.
struct Pending {
    const Node* parent;
    Json* into;
    std::deque<Json> kids;
    std::size_t next;
    std::uint64_t depth;
    std::uint64_t level;
};

// The same for a reply written as text: a layer whose children are being written, and its keys
// that come after them, already written.
struct PendingText {
    const Node* parent;
    std::size_t next;
    std::uint64_t depth;
    std::uint64_t level;
    std::string tail;
};

}  // namespace

Json dev_inspect_paints(const std::vector<Paint>& paints) {
    Json out = Json::array();
    for (const Paint& p : paints) {
        const auto* solid = std::get_if<SolidPaint>(&p.kind);
        if (!solid) {
            out.push_back(ValueCodec<Paint>::write(p));
            continue;
        }
        Json o = Json::object();
        if (p.blend != BlendMode::normal) put_last(o, "blend", std::string(doc_enum_name(p.blend)));
        put_last(o, "color", doc_color_hex(solid->color));
        if (p.opacity < 1) put_last(o, "opacity", inspect_num(static_cast<double>(p.opacity)));
        put_last(o, "type", "solid");
        if (!p.visible) put_last(o, "visible", false);
        out.push_back(std::move(o));
    }
    return out;
}

Json LayerKeys::take() {
    Json out = Json::object();
    auto& obj = out.get_ref<Json::object_t&>();
    for (std::size_t r = 0; r < kLayerKeys.size(); ++r)
        if (present_.test(r)) obj.emplace_hint(obj.end(), kLayerKeys[r], std::move(slots_[r]));  // leaves null
    present_.reset();
    return out;
}

void LayerKeys::write(JsonSink& sink, std::size_t from, std::size_t to, bool& comma) {
    for (std::size_t r = from; r < to; ++r) {
        if (!present_.test(r)) continue;
        sink.plain_key(kLayerKeys[r], comma);
        comma = true;
        if (written_.test(r)) {
            sink.raw(texts_[r]);
        } else {
            sink.value(slots_[r]);
            slots_[r] = nullptr;
        }
        present_.reset(r);
        written_.reset(r);
    }
}

Json dev_inspect_node(const Document& doc, NodeId id, std::uint64_t depth) {
    Json root(nullptr);
    Context ctx{doc, false, {}, {}, {}, {}, {}, {}};
    LayerKeys out;
    // One entry per level being described, so a deep tree never deepens the stack. A deque, so that
    // opening a level never moves the levels above it (their children are pointed at).
    std::deque<Pending> open;
    const auto describe = [&](Json& into, NodeId nid, std::uint64_t d, std::uint64_t level) {
        const Node* n = doc_node(doc, nid);
        if (!n) return;  // stays null
        const bool open_level = gather_keys(ctx, *n, d, level, out);
        into = out.take();
        if (open_level) open.push_back({n, &into, {}, 0, d - 1, level + 1});
    };
    describe(root, id, depth, 0);
    while (!open.empty()) {
        Pending& p = open.back();
        if (p.next == p.parent->children.size()) {
            Json kids = Json::array();
            auto& list = kids.get_ref<Json::array_t&>();
            list.reserve(p.kids.size());
            for (Json& k : p.kids) list.push_back(std::move(k));
            (*p.into)["children"] = std::move(kids);
            open.pop_back();
            continue;
        }
        const NodeId child = p.parent->children[p.next++];
        const std::uint64_t d = p.depth, level = p.level;
        Json& into = p.kids.emplace_back();  // stays put while its own children are described
        describe(into, child, d, level);
    }
    return root;
}

std::string dev_inspect_node_write(const Document& doc, NodeId id, std::uint64_t depth) {
    // Buffered sinks, whose fast roads copy keys and numbers straight in: one for the text, one
    // reused for each level's keys after its children, each handing its bytes to its string.
    std::string text;
    std::string* tail_into = nullptr;
    JsonSink sink([&text](std::string_view bytes) -> std::expected<void, std::string> {
        text.append(bytes);
        return {};
    });
    JsonSink tail_sink([&tail_into](std::string_view bytes) -> std::expected<void, std::string> {
        tail_into->append(bytes);
        return {};
    });
    Context ctx{doc, true, {}, {}, {}, {}, {}, {}};
    LayerKeys out;
    // Written top-down in one pass: a layer's keys before its children, the children, then its keys
    // after them, kept written until then. One entry per level being written.
    std::vector<PendingText> open;
    const auto describe = [&](NodeId nid, std::uint64_t d, std::uint64_t level) {
        const Node* n = doc_node(doc, nid);
        if (!n) return sink.null();
        const bool open_level = gather_keys(ctx, *n, d, level, out);
        bool comma = false;
        sink.raw('{');
        if (!open_level) {
            out.write(sink, 0, kLayerKeys.size(), comma);
            return sink.raw('}');
        }
        out.write(sink, 0, kChildrenRank, comma);
        sink.plain_key("children", comma);
        sink.raw('[');
        std::string tail;
        tail_into = &tail;
        comma = true;
        out.write(tail_sink, kChildrenRank, kLayerKeys.size(), comma);
        tail_sink.raw('}');
        (void)tail_sink.finish();  // appending to a string never fails
        open.push_back({n, 0, d - 1, level + 1, std::move(tail)});
    };
    describe(id, depth, 0);
    while (!open.empty()) {
        PendingText& p = open.back();
        if (p.next == p.parent->children.size()) {
            sink.raw(']');
            sink.raw(p.tail);
            open.pop_back();
            continue;
        }
        if (p.next > 0) sink.raw(',');
        const NodeId child = p.parent->children[p.next++];
        describe(child, p.depth, p.level);  // may open a level, moving `p`
    }
    (void)sink.finish();
    return text;
}

}  // namespace zelto
