// The fields every layer kind shares, in the file's fixed order: visibility and transform, paints,
// stroke, effects, corners, constraints, auto layout with grid tracks, layout grids, the place in
// the parent's layout, exports, prototype settings, style links and variable maps.
#include <algorithm>
#include <cmath>

#include "zelto/document/grid_track_limit.hpp"
#include "zelto/document/width_ops.hpp"
#include "zelto/format/fig/fig_node_writers.hpp"

namespace zelto {

namespace {

// Bounds the walk in layout_owner, so that layers whose links form a circle can't keep it running
// forever.
constexpr int kMaxOwnerSteps = 32;
// The most points of a width profile that are asked of doc_width_points_clean.
constexpr std::size_t kMaxWidthPoints = 64;

using fig_value_forms::en;
using fig_value_forms::f32;
using fig_value_forms::vec;

// The kind tests build on each other: layout kinds are the frame-like ones, clipping kinds add
// sections, rectangle kinds add rectangles, and corner kinds add polygons, stars and vectors. A
// kind added here therefore passes all of them.
bool is_any_of_frame_likes(const Node& n) {
    return n.is<FrameKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() || n.is<InstanceKind>();
}
bool is_layout_kind(const Node& n) { return is_any_of_frame_likes(n); }
bool is_clipping_kind(const Node& n) { return is_any_of_frame_likes(n) || n.is<SectionKind>(); }
bool is_rectangle_kind(const Node& n) { return is_clipping_kind(n) || n.is<RectangleKind>(); }
bool is_corner_kind(const Node& n) {
    return is_rectangle_kind(n) || n.is<PolygonKind>() || n.is<StarKind>() || n.is<VectorKind>();
}

// The name functions here have no default label, so a compiler can warn about a new enum value
// that isn't handled. The case that only breaks gets the name after the switch, as would a value
// outside the enum.
const char* mask_type_name(MaskType m) {
    switch (m) {
        case MaskType::vector: return "OUTLINE";
        case MaskType::luminance: return "LUMINANCE";
        case MaskType::alpha: break;
    }
    return "ALPHA";
}

const char* align_name(StrokeAlign a) {
    switch (a) {
        case StrokeAlign::Inside: return "INSIDE";
        case StrokeAlign::Outside: return "OUTSIDE";
        case StrokeAlign::Center: break;
    }
    return "CENTER";
}

// The names don't depend on the axis: left and top are both MIN, right and bottom both MAX, and
// being tied to both sides is STRETCH.
const char* h_constraint_name(HConstraint c) {
    switch (c) {
        case HConstraint::right: return "MAX";
        case HConstraint::leftRight: return "STRETCH";
        case HConstraint::center: return "CENTER";
        case HConstraint::scale: return "SCALE";
        case HConstraint::left: break;
    }
    return "MIN";
}

const char* v_constraint_name(VConstraint c) {
    switch (c) {
        case VConstraint::bottom: return "MAX";
        case VConstraint::topBottom: return "STRETCH";
        case VConstraint::center: return "CENTER";
        case VConstraint::scale: return "SCALE";
        case VConstraint::top: break;
    }
    return "MIN";
}

const char* stack_mode_name(LayoutMode m) {
    switch (m) {
        case LayoutMode::vertical: return "VERTICAL";
        case LayoutMode::grid: return "GRID";
        case LayoutMode::horizontal: break;
    }
    return "HORIZONTAL";
}

const char* main_align_name(MainAlign a) {
    switch (a) {
        case MainAlign::center: return "CENTER";
        case MainAlign::max: return "MAX";
        case MainAlign::spaceBetween: return "SPACE_BETWEEN";
        case MainAlign::spaceAround: return "SPACE_AROUND";
        case MainAlign::spaceEvenly: return "SPACE_EVENLY";
        case MainAlign::min: break;
    }
    return "MIN";
}

const char* cross_align_name(CrossAlign a) {
    switch (a) {
        case CrossAlign::center: return "CENTER";
        case CrossAlign::max: return "MAX";
        case CrossAlign::baseline: return "BASELINE";
        case CrossAlign::min: break;
    }
    return "MIN";
}

// Fill is written as FIXED too. That a layer fills its parent is told by the grow and stretch
// fields of write_place_in_parent.
const char* sizing_name(Sizing s) { return s == Sizing::hug ? "RESIZE_TO_FIT" : "FIXED"; }

// WebP shares the PNG name; write_exports adds the warning about it.
const char* image_type_name(ExportFormat f) {
    switch (f) {
        case ExportFormat::jpg: return "JPEG";
        case ExportFormat::svg: return "SVG";
        case ExportFormat::pdf: return "PDF";
        case ExportFormat::png:
        case ExportFormat::webp: break;
    }
    return "PNG";
}

const char* overlay_position_name(OverlayPosition p) {
    switch (p) {
        case OverlayPosition::topLeft: return "TOP_LEFT";
        case OverlayPosition::topCenter: return "TOP_CENTER";
        case OverlayPosition::topRight: return "TOP_RIGHT";
        case OverlayPosition::bottomLeft: return "BOTTOM_LEFT";
        case OverlayPosition::bottomCenter: return "BOTTOM_CENTER";
        case OverlayPosition::bottomRight: return "BOTTOM_RIGHT";
        case OverlayPosition::manual: return "MANUAL";
        case OverlayPosition::center: break;
    }
    return "CENTER";
}

// The layer whose grid tracks a layer shares: through its sources and main components.
NodeId layout_owner(const Document& doc, const Node& start) {
    // Both grid_tracks_for and write_place_in_parent find their entry through this walk, so a grid
    // and its children agree on the key. Changing it for one of them alone would break the link
    // from cells to tracks.
    const Node* at = &start;
    for (int step = 0; step < kMaxOwnerSteps; ++step) {
        // A layer's own source comes first; an instance's component is followed only when there is
        // no source.
        std::optional<NodeId> next = at->source;
        if (!next)
            if (const auto* inst = at->as<InstanceKind>()) next = inst->component;
        if (!next) break;
        const Node* n = doc_nodes_get(doc.nodes, *next);
        // A link to a layer that isn't in the document ends the walk at the last one found, so the
        // result is the start or a layer that was looked up.
        if (!n) break;
        at = n;
    }
    return at->id;
}

// Counts up before returning, so the counter holds the last number given out. At the top it stays
// there instead of wrapping round to 0.
std::uint32_t next_definition(FigWriter& w) {
    if (w.definition_counter != 0xFFFFFFFFu) ++w.definition_counter;
    return w.definition_counter;
}

// Returns the track ids of the layer's owner, drawing new ones when the counts don't match. With
// the counter at 10, a grid of 2 columns and 3 rows gets columns 11 and 12 and rows 13 to 15.
// Another layer of the same owner and size reuses them; one with 3 columns replaces them by 16 to
// 18 and 19 to 21.
const FigWriter::GridTracks& grid_tracks_for(FigWriter& w, const Node& node, const AutoLayout& layout) {
    const NodeId owner = layout_owner(w.document, node);
    // The counts are clamped before the comparison below, so a grid over the limit still matches
    // its stored entry and keeps its ids.
    const std::uint32_t columns = std::min(layout.grid_columns, kMaxGridTracks);
    const std::uint32_t rows = std::min(layout.grid_rows, kMaxGridTracks);
    const auto [at, first_access] = w.grid_tracks.try_emplace(owner);
    auto& entry = at->second;
    const bool redraw = entry.column_ids.size() != columns || entry.row_ids.size() != rows || entry.columns != columns ||
                        entry.rows != rows;
    // When a piece is being recorded, each use of the shared grid entries is noted in it. This has
    // to happen before the ids are drawn, because the record keeps the counter as it was before
    // them.
    if (w.piece) {
        ++w.piece->marks;
        // try_emplace has already added the entry, so a first access is recorded on its own
        // account, whether or not ids are drawn for it.
        if (first_access || redraw) w.piece->grid_draws.push_back({owner, columns, rows, w.definition_counter, first_access});
    }
    // Columns are numbered before rows, and the old ids are cleared first, so that each list ends
    // up exactly as long as its count.
    if (redraw) {
        entry.columns = columns;
        entry.rows = rows;
        entry.column_ids.clear();
        entry.row_ids.clear();
        for (std::uint32_t i = 0; i < columns; ++i) entry.column_ids.push_back(next_definition(w));
        for (std::uint32_t i = 0; i < rows; ++i) entry.row_ids.push_back(next_definition(w));
    }
    // Only the number of tracks is written, not their sizes, so a track that doesn't fill its
    // share loses its size and calls for a warning.
    const auto sized = [](const GridTrack& t) { return t.sizing != Sizing::fill; };
    if (std::any_of(layout.column_tracks.begin(), layout.column_tracks.end(), sized) ||
        std::any_of(layout.row_tracks.begin(), layout.row_tracks.end(), sized))
        fig_warn(w, "grid tracks of fixed or content size were written as equal tracks");
    return entry;
}

void write_stroke(FigWriter& w, const Node& node, FigFields& f) {
    const StrokeProps& s = node.stroke();
    f.push_back({"strokeWeight", f32(s.weight)});
    f.push_back({"strokeAlign", en(align_name(s.align))});
    f.push_back({"strokeJoin", en(fig_stroke_join_name(s.join))});
    // There is one cap field for both ends and it takes the start's. The last check of this
    // function warns when a layer other than a vector has a different end.
    f.push_back({"strokeCap", en(fig_stroke_cap_name(s.cap_start))});
    f.push_back({"miterLimit", f32(s.miter_limit)});
    if (!s.dashes.empty()) {
        std::vector<KiwiValue> dashes;
        dashes.reserve(s.dashes.size());
        for (double d : s.dashes) dashes.push_back(f32(d));
        f.push_back({"dashPattern", KiwiValue::array(std::move(dashes))});
    }
    // The sides are stored as top, right, bottom, left. The uniform strokeWeight above is written
    // even when they are set.
    if (s.sides) {
        f.push_back({"borderStrokeWeightsIndependent", KiwiValue::boolean(true)});
        f.push_back({"borderTopWeight", f32((*s.sides)[0])});
        f.push_back({"borderRightWeight", f32((*s.sides)[1])});
        f.push_back({"borderBottomWeight", f32((*s.sides)[2])});
        f.push_back({"borderLeftWeight", f32((*s.sides)[3])});
    }
    // A profile counts only on a stroke with a positive, finite weight; the comparison with 0 also
    // turns away NaN. Otherwise the stroke keeps just its plain weight.
    if (s.width_profile && !s.width_profile->points.empty() && s.weight > 0 && std::isfinite(s.weight)) {
        const std::vector<WidthPoint> points = doc_width_points_clean(s.width_profile->points, kMaxWidthPoints);
        std::vector<KiwiValue> out;
        for (const WidthPoint& p : points) {
            if (std::abs(p.bias) > 1e-6)
                fig_warn(w, "strokes wider on one side of their path were written with that width on both sides");
            // The width is split evenly between the two sides of the path: a scale of 1 gives 0.5
            // and 0.5. The bias has no part in this, hence the warning when it is more than a
            // rounding error.
            out.push_back(KiwiValue::object({{"position", f32(p.t)}, {"ascent", f32(p.scale * 0.5)}, {"descent", f32(p.scale * 0.5)}}));
        }
        f.push_back({"variableWidthPoints", KiwiValue::array(std::move(out))});
    }
    if (s.brush) fig_warn(w, "brush strokes were written as plain strokes");
    if (s.cap_start == StrokeCap::ReversedTriangle || s.cap_end == StrokeCap::ReversedTriangle)
        fig_warn(w, "reversed triangle stroke ends were written as triangle arrows");
    if (!node.is<VectorKind>() && s.cap_start != s.cap_end)
        fig_warn(w, "lines with different stroke ends use the start's at both ends");
}

void write_corners(const Node& node, FigFields& f) {
    if (!is_corner_kind(node)) return;
    const Corners& c = node.corners();
    // Polygons, stars and vectors get only this one radius, the first of the four.
    f.push_back({"cornerRadius", f32(c.radii[0])});
    if (is_rectangle_kind(node)) {
        // Radii of 8, 8, 0, 0 give a cornerRadius of 8, the independent flag and all four fields.
        // Four times 8 gives the four fields without the flag, and four zeros give cornerRadius
        // alone.
        const bool equal = c.radii[0] == c.radii[1] && c.radii[0] == c.radii[2] && c.radii[0] == c.radii[3];
        const auto radii = [&] {
            f.push_back({"rectangleTopLeftCornerRadius", f32(c.radii[0])});
            f.push_back({"rectangleTopRightCornerRadius", f32(c.radii[1])});
            f.push_back({"rectangleBottomRightCornerRadius", f32(c.radii[2])});
            f.push_back({"rectangleBottomLeftCornerRadius", f32(c.radii[3])});
        };
        if (!equal) {
            f.push_back({"rectangleCornerRadiiIndependent", KiwiValue::boolean(true)});
            radii();
        } else if (c.radii[0] > 0) {
            radii();
        }
    }
    // Zero, negative and NaN smoothing write no field, since the comparison fails for them;
    // infinity passes it and is written as 0.
    if (c.smoothing > 0) f.push_back({"cornerSmoothing", f32(std::isinf(c.smoothing) ? 0.0 : c.smoothing)});
}

// Writes how a layer arranges its children. Its place in its own parent is the matter of
// write_place_in_parent, and a layer can have both.
void write_auto_layout(FigWriter& w, const Node& node, FigFields& f) {
    const auto& layout = node.layout();
    if (!is_layout_kind(node) || !layout) return;
    const AutoLayout& a = *layout;
    const ChildLayout& own = node.child_layout();
    const bool vertical = a.mode == LayoutMode::vertical;
    f.push_back({"stackMode", en(stack_mode_name(a.mode))});
    f.push_back({"stackWrap", en(a.wrap ? "WRAP" : "NO_WRAP")});
    // Padding is stored as top, right, bottom, left. The fields named horizontal and vertical take
    // the left and the top, while right and bottom have fields of their own.
    f.push_back({"stackHorizontalPadding", f32(a.padding[3])});
    f.push_back({"stackVerticalPadding", f32(a.padding[0])});
    f.push_back({"stackPaddingRight", f32(a.padding[1])});
    f.push_back({"stackPaddingBottom", f32(a.padding[2])});
    f.push_back({"stackPrimaryAlignItems", en(main_align_name(a.main_align))});
    f.push_back({"stackCounterAlignItems", en(cross_align_name(a.cross_align))});
    // Primary is the axis the children run along, so a vertical layout swaps the two sizings: its
    // height is primary and its width counter. A grid is treated like a horizontal layout here.
    f.push_back({"stackPrimarySizing", en(sizing_name(vertical ? own.sizing_v : own.sizing_h))});
    f.push_back({"stackCounterSizing", en(sizing_name(vertical ? own.sizing_h : own.sizing_v))});
    f.push_back({"bordersTakeSpace", KiwiValue::boolean(a.strokes_included)});
    f.push_back({"stackReverseZIndex", KiwiValue::boolean(a.reverse_z)});
    // A grid writes the same two gaps under other names, as column and row gap, so the stack
    // spacing fields belong to the other modes only.
    if (a.mode != LayoutMode::grid) {
        f.push_back({"stackSpacing", f32(a.gap)});
        f.push_back({"stackCounterSpacing", f32(a.cross_gap)});
        f.push_back({"stackCounterAlignContent", en(a.content_align == ContentAlign::spaceBetween ? "SPACE_BETWEEN" : "AUTO")});
        return;
    }
    // This call creates the entry that the children look up later, so a grid has to be written
    // before its children.
    const auto& tracks = grid_tracks_for(w, node, a);
    f.push_back({"gridColumnGap", f32(a.gap)});
    f.push_back({"gridRowGap", f32(a.cross_gap)});
    f.push_back({"gridColumns", fig_grid_tracks_value(tracks.column_ids)});
    f.push_back({"gridRows", fig_grid_tracks_value(tracks.row_ids)});
}

// Nothing is written for a layer without a parent or whose parent has no auto layout, since these
// fields have meaning only inside one.
void write_place_in_parent(FigWriter& w, const Node& node, const Node* parent, FigFields& f) {
    if (!parent || !parent->layout()) return;
    const AutoLayout& pa = *parent->layout();
    const ChildLayout& c = node.child_layout();
    const bool vertical = pa.mode == LayoutMode::vertical;
    // The axis is the parent's, not the layer's. In a vertical parent, a layer that fills the
    // height gets the grow value and one that fills the width gets STRETCH; a layer can have both.
    if ((vertical ? c.sizing_v : c.sizing_h) == Sizing::fill) f.push_back({"stackChildPrimaryGrow", KiwiValue::float32(1)});
    if ((vertical ? c.sizing_h : c.sizing_v) == Sizing::fill) f.push_back({"stackChildAlignSelf", en("STRETCH")});
    if (c.absolute) f.push_back({"stackPositioning", en("ABSOLUTE")});
    // Both limits share one vector, so a side without a limit is written as 0: a minimum width of
    // 120 alone gives 120 and 0.
    if (c.min_w || c.min_h)
        f.push_back({"minSize", KiwiValue::object({{"value", vec(c.min_w.value_or(0), c.min_h.value_or(0))}})});
    if (c.max_w || c.max_h)
        f.push_back({"maxSize", KiwiValue::object({{"value", vec(c.max_w.value_or(0), c.max_h.value_or(0))}})});
    if (pa.mode != LayoutMode::grid) return;
    const NodeId owner = layout_owner(w.document, *parent);
    // Only looks the entry up and never creates it, as drawing ids here would change the
    // numbering. A miss is recorded in the piece, and then all grid fields of this layer are left
    // out.
    auto entry = w.grid_tracks.find(owner);
    if (w.piece) {
        if (entry == w.grid_tracks.end()) w.piece->grid_misses.push_back(owner);
        else ++w.piece->marks;
    }
    if (entry == w.grid_tracks.end()) return;
    const auto& t = entry->second;
    // The stored cell is an index, turned into the id of that track. An index past the last track
    // writes no anchor, which also covers tracks cut off by the limit.
    if (c.grid_column && *c.grid_column < t.column_ids.size())
        f.push_back({"gridColumnAnchor", fig_guid_value(2, t.column_ids[*c.grid_column])});
    if (c.grid_row && *c.grid_row < t.row_ids.size()) f.push_back({"gridRowAnchor", fig_guid_value(2, t.row_ids[*c.grid_row])});
    // A span of 0 counts as not set. Larger ones are capped at 2147483647, the highest signed
    // 32-bit value.
    if (c.grid_column_span != 0) f.push_back({"gridColumnSpan", KiwiValue::uint(std::min<std::uint32_t>(c.grid_column_span, 2'147'483'647))});
    if (c.grid_row_span != 0) f.push_back({"gridRowSpan", KiwiValue::uint(std::min<std::uint32_t>(c.grid_row_span, 2'147'483'647))});
}

void write_exports(FigWriter& w, const Node& node, FigFields& f) {
    const auto& exports = node.exports();
    if (exports.empty()) return;
    std::vector<KiwiValue> out;
    for (const ExportSetting& e : exports) {
        if (e.format == ExportFormat::webp) fig_warn(w, "WebP export settings were written as PNG");
        // Scale is the starting type, and a width or height setting replaces both type and value:
        // a width of 640 becomes CONTENT_WIDTH with 640.
        const char* type = "CONTENT_SCALE";
        double value = 0;
        if (const auto* s = std::get_if<ExportScale>(&e.size)) value = s->value;
        if (const auto* s = std::get_if<ExportWidth>(&e.size)) type = "CONTENT_WIDTH", value = s->value;
        if (const auto* s = std::get_if<ExportHeight>(&e.size)) type = "CONTENT_HEIGHT", value = s->value;
        out.push_back(KiwiValue::object({{"suffix", fig_kiwi_str(e.suffix)},
                                         {"imageType", en(image_type_name(e.format))},
                                         {"constraint", KiwiValue::object({{"type", en(type)}, {"value", f32(value)}})}}));
    }
    f.push_back({"exportSettings", KiwiValue::array(std::move(out))});
}

void write_prototype(FigWriter& w, const Node& node, FigFields& f) {
    std::vector<KiwiValue> interactions;
    // An interaction that yields no value is skipped. If none is left, the field is omitted rather
    // than written as an empty list.
    for (const Interaction& it : node.interactions())
        if (auto v = fig_write_interaction(w, it)) interactions.push_back(std::move(*v));
    if (!interactions.empty()) f.push_back({"prototypeInteractions", KiwiValue::array(std::move(interactions))});
    switch (node.overflow) {
        case Overflow::horizontal: f.push_back({"scrollDirection", en("HORIZONTAL")}); break;
        case Overflow::vertical: f.push_back({"scrollDirection", en("VERTICAL")}); break;
        case Overflow::both: f.push_back({"scrollDirection", en("BOTH")}); break;
        case Overflow::none: break;
    }
    if (node.scroll_position == ScrollPosition::fixed) f.push_back({"scrollBehavior", en("FIXED_WHEN_CHILD_OF_SCROLLING_FRAME")});
    if (node.scroll_position == ScrollPosition::sticky) f.push_back({"scrollBehavior", en("STICKY_SCROLLS")});
    // Flow starts and overlay settings aren't read from the node but from tables of the writer,
    // keyed by layer id. In a flow start the first part is its position and the second its name.
    if (auto flow = w.given().flow_starts.find(node.id); flow != w.given().flow_starts.end())
        f.push_back({"prototypeStartingPoint", KiwiValue::object({{"name", fig_kiwi_str(flow->second.second)},
                                                                  {"position", KiwiValue::str(fig_position_string(flow->second.first))}})});
    if (auto o = w.given().overlays.find(node.id); o != w.given().overlays.end()) {
        const FigOverlaySettings& s = o->second;
        f.push_back({"overlayPositionType", en(overlay_position_name(s.position))});
        f.push_back({"overlayBackgroundInteraction", en(s.close_on_outside ? "CLOSE_ON_CLICK_OUTSIDE" : "NONE")});
        // Without a background color the type NONE is written explicitly instead of leaving the
        // field out.
        if (s.background)
            f.push_back({"overlayBackgroundAppearance", KiwiValue::object({{"backgroundType", en("SOLID_COLOR")},
                                                                           {"backgroundColor", fig_color_value(*s.background)}})});
        else
            f.push_back({"overlayBackgroundAppearance", KiwiValue::object({{"backgroundType", en("NONE")}})});
    }
}

void write_style_links(FigWriter& w, const Node& node, FigFields& f) {
    const StyleRefs& refs = node.styles();
    const bool layout = is_layout_kind(node), text = node.is<TextData>();
    // Each slot holds the layer's style id, the field it goes to, and whether this kind of layer
    // can carry it: grid styles need a layout kind and text styles a text.
    const std::tuple<const std::optional<std::string>*, const char*, bool> slots[] = {
        {&refs.fill, "styleIdForFill", true},       {&refs.stroke, "styleIdForStrokeFill", true},
        {&refs.effect, "styleIdForEffect", true},   {&refs.grid, "styleIdForGrid", layout},
        {&refs.text, "styleIdForText", text}};
    for (const auto& [id, field, applies] : slots) {
        if (!*id) continue;
        auto local = w.given().style_ids.find(**id);
        // A link is written only if the slot applies and the style has an id in this file. Both
        // failures share one warning, so a grid style on a text layer is reported as well.
        if (applies && local != w.given().style_ids.end())
            f.push_back({field, KiwiValue::object({{"guid", fig_guid_value(1, local->second)}})});
        else
            fig_warn(w, "links to shared styles that aren't in the document were left out (their layers keep the values)");
    }
    // A style on the whole text has been dealt with above. Without one, the base style and all
    // runs are searched first, so that at most one warning comes from here.
    if (const auto* t = node.as<TextData>(); t && !refs.text) {
        bool uses = t->style.style_id.has_value();
        for (const StyleRun& r : t->runs) uses = uses || r.style.style_id.has_value();
        if (uses) fig_warn(w, "text styles applied to part of a text were written as their values");
    }
}

}  // namespace

// Each track gets its id and a position string made from its index, which carries the order. The 2
// in the id must match the one used for the anchors in write_place_in_parent, or they would point
// at no track.
KiwiValue fig_grid_tracks_value(std::span<const std::uint32_t> track_ids) {
    std::vector<KiwiValue> entries;
    entries.reserve(track_ids.size());
    for (std::size_t i = 0; i < track_ids.size(); ++i)
        entries.push_back(KiwiValue::object({{"id", fig_guid_value(2, track_ids[i])},
                                             {"position", KiwiValue::str(fig_position_string(i))}}));
    return KiwiValue::object({{"entries", KiwiValue::array(std::move(entries))}});
}

// Appends to f in a fixed order and reports through fig_warn what the layer loses. If the parent
// is a grid, it must have been through here before its children, because they read the track ids
// it stored.
void fig_write_common_fields(FigWriter& w, const Node& node, const Node* parent, FigFields& f) {
    f.push_back({"visible", KiwiValue::boolean(node.visible)});
    f.push_back({"locked", KiwiValue::boolean(node.locked)});
    f.push_back({"opacity", f32(node.opacity)});
    f.push_back({"blendMode", en(fig_blend_mode_name(node.blend))});
    f.push_back({"size", vec(node.width, node.height)});
    f.push_back({"transform", fig_matrix_value(node.transform.m)});
    if (node.is_mask) {
        f.push_back({"mask", KiwiValue::boolean(true)});
        f.push_back({"maskType", en(mask_type_name(node.mask_type))});
    }
    // The bindings are collected first, because the paints, effects and layout grids below take
    // them. Their entries are written only near the end, in variableConsumptionMap.
    const FigBindings bindings = fig_write_variable_bindings(w, node);
    const auto* text = node.as<TextData>();
    // A text whose style has its own fills uses those in place of the layer's fills. They get
    // empty bindings, as the layer's bindings are handed only to its own lists.
    if (text && text->style.fills)
        f.push_back({"fillPaints", fig_paints_value(w, *text->style.fills, FigPaintList::fills, FigBindings{})});
    else
        f.push_back({"fillPaints", fig_paints_value(w, node.fills(), FigPaintList::fills, bindings)});
    f.push_back({"strokePaints", fig_paints_value(w, node.strokes(), FigPaintList::strokes, bindings)});
    write_stroke(w, node, f);
    if (!node.effects().empty()) {
        std::vector<KiwiValue> effects;
        effects.reserve(node.effects().size());
        // The index goes along with each effect, as it does for each layout grid below, together
        // with the bindings.
        for (std::size_t i = 0; i < node.effects().size(); ++i)
            effects.push_back(fig_effect_value(w, node.effects()[i], i, bindings));
        f.push_back({"effects", KiwiValue::array(std::move(effects))});
    }
    write_corners(node, f);
    f.push_back({"horizontalConstraint", en(h_constraint_name(node.constraints.horizontal))});
    f.push_back({"verticalConstraint", en(v_constraint_name(node.constraints.vertical))});
    // The field has the opposite sense of clip: a layer that clips writes false.
    if (is_clipping_kind(node)) f.push_back({"frameMaskDisabled", KiwiValue::boolean(!node.clip)});
    write_auto_layout(w, node, f);
    // Layout grids need a frame-like layer but no auto layout, so they are checked apart from
    // write_auto_layout.
    if (is_layout_kind(node) && !node.grids().empty()) {
        std::vector<KiwiValue> grids;
        for (std::size_t i = 0; i < node.grids().size(); ++i)
            grids.push_back(fig_write_layout_grid(node.grids()[i], i, bindings.grid_fields));
        f.push_back({"layoutGrids", KiwiValue::array(std::move(grids))});
    }
    write_place_in_parent(w, node, parent, f);
    write_exports(w, node, f);
    write_prototype(w, node, f);
    std::vector<KiwiValue> refs;
    // References that yield no value are dropped, and the map is written only if at least one
    // remains.
    for (const auto& [field, property] : node.prop_refs())
        if (auto v = fig_write_prop_ref(w, field, property)) refs.push_back(std::move(*v));
    if (!refs.empty())
        f.push_back({"parameterConsumptionMap", KiwiValue::object({{"entries", KiwiValue::array(std::move(refs))}})});
    write_style_links(w, node, f);
    if (!bindings.entries.empty())
        f.push_back({"variableConsumptionMap", KiwiValue::object({{"entries", KiwiValue::array(bindings.entries)}})});
    fig_write_variable_modes(w, node, f);
    // From here on nothing is added to f. The layer is already written, and each check only tells
    // the user about content that has no field in the output.
    if (!node.guides().empty()) fig_warn(w, "ruler guides were left out");
    // Each kind of the developer hand-off is named on its own, so that none hides behind another.
    if (!node.annotations().empty()) fig_warn(w, "Dev Mode annotations were left out");
    if (node.dev_status == DevStatus::readyForDev) fig_warn(w, "ready-for-dev marks were left out");
    if (node.dev_status == DevStatus::completed) fig_warn(w, "completed marks of Dev Mode were left out");
    if (!node.dev_resources().empty()) fig_warn(w, "developer resources were left out");
    if (!node.code_links().empty()) fig_warn(w, "code connections were left out");
    if (!node.plugin_data().empty()) fig_warn(w, "plugin data was left out");
}

}  // namespace zelto
