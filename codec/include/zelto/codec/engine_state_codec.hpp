#pragma once
// The engine's view and editing state as JSON values: a tab's view, the text editing session, the
// vector edit overlay and width points, the canvas tools' overlay with its cursor, hover targets and
// labels, the arc handles of an ellipse, and the published-file, page, online and branch states of
// live sessions. None of these is stored in a document; they are written only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/result_record.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/view_records.hpp"

namespace zelto {

// ---- a tab's view
// Written from any record that has the 24 view members under their JSON names (the engine's
// `Viewport`), so the view is kept in one record only. Every key is always present.
template <class V>
Json json_ser_viewport_e(const V& v) {
    Json o = Json::object();
    auto flag = [&](std::string_view k, bool b) { codec_put(o, k, Json(b)); };
    codec_put(o, "cx", json_f64(v.cx));
    codec_put(o, "cy", json_f64(v.cy));
    codec_put(o, "zoom", json_f64(v.zoom));
    codec_put(o, "vw", json_f64(v.vw));
    codec_put(o, "vh", json_f64(v.vh));
    flag("pixel_grid", v.pixel_grid);
    flag("layout_grids", v.layout_grids);
    flag("rulers", v.rulers);
    flag("outlines", v.outlines);
    flag("outlines_selection", v.outlines_selection);
    flag("outline_hidden", v.outline_hidden);
    flag("outline_bounds", v.outline_bounds);
    flag("mask_outlines", v.mask_outlines);
    flag("pixel_preview", v.pixel_preview);
    codec_put(o, "pixel_scale", Json(static_cast<std::uint64_t>(static_cast<std::uint8_t>(v.pixel_scale))));
    flag("show_slices", v.show_slices);
    flag("comments", v.comments);
    flag("multiplayer_cursors", v.multiplayer_cursors);
    flag("frame_outlines", v.frame_outlines);
    flag("proof_srgb", v.proof_srgb);
    flag("snap_geometry", v.snap_geometry);
    flag("snap_objects", v.snap_objects);
    flag("snap_pixel", v.snap_pixel);
    flag("ui_hidden", v.ui_hidden);
    return o;
}

ZELTO_CODEC_ENUM_NAMES(CursorKind, "Default", "Crosshair", "Move", "Resize", "Rotate", "Grab", "Grabbing", "Text",
                     "Pen", "Copy", "Pointer", "Eyedropper", "Comment", "NotAllowed");
ZELTO_CODEC_ENUM_NAMES(PenCursor, "New", "Close", "Add", "Bend");
ZELTO_CODEC_ENUM_NAMES(WidthSide, "left", "right");
ZELTO_CODEC_ENUM_NAMES(ArcHandle, "sweep", "start", "ratio");
ZELTO_CODEC_ENUM_NAMES(OnlineStatus, "unknown", "online", "gone");
ZELTO_CODEC_ENUM_NAMES(BranchState, "active", "merged", "archived");

// ---- writers (they do not fail; non-finite numbers become null)
Json json_ser_text_preedit_e(const TextPreedit& p);
Json json_ser_text_edit_state_e(const TextEditView& s);
Json json_ser_vector_handle_line_e(const VectorHandleLine& h);
Json json_ser_vector_edit_overlay_e(const VectorEditOverlay& o);
Json json_ser_width_point_view_e(const WidthPointView& w);
Json json_ser_width_point_views_e(const std::vector<WidthPointView>& list);
Json json_ser_guide_line_e(const GuideLine& g);
Json json_ser_guide_lines_e(const std::vector<GuideLine>& list);
Json json_ser_cursor_e(const ToolCursor& c);
Json json_ser_vector_hover_e(const VectorHover& h);
Json json_ser_width_hover_e(const WidthHover& h);
Json json_ser_arc_handles_e(const ArcHandles& a);
Json json_ser_arc_label_e(const ArcLabel& a);
Json json_ser_shape_handle_e(const ShapeHandle& h);
Json json_ser_shape_label_e(const ShapeLabel& s);
Json json_ser_scale_overlay_e(const ScaleOverlay& s);
Json json_ser_tool_overlay_e(const ToolOverlayView& o);
Json json_ser_published_file_e(const PublishedFile& f);
Json json_ser_page_ref_e(const PageRef& p);
Json json_ser_page_refs_e(const std::vector<PageRef>& list);

ZELTO_CODEC_WRITE_ONLY(TextPreedit);
ZELTO_CODEC_WRITE_ONLY(TextEditView);
ZELTO_CODEC_WRITE_ONLY(VectorHandleLine);
ZELTO_CODEC_WRITE_ONLY(VectorEditOverlay);
ZELTO_CODEC_WRITE_ONLY(WidthPointView);
ZELTO_CODEC_WRITE_ONLY(GuideLine);
ZELTO_CODEC_WRITE_ONLY(ArcHandles);
ZELTO_CODEC_WRITE_ONLY(ArcLabel);
ZELTO_CODEC_WRITE_ONLY(ShapeLabel);
ZELTO_CODEC_WRITE_ONLY(ScaleOverlay);
ZELTO_CODEC_WRITE_ONLY(ToolOverlayView);
ZELTO_CODEC_WRITE_ONLY(PublishedFile);
ZELTO_CODEC_WRITE_ONLY(PageRef);

template <>
struct ValueCodec<ToolCursor> {
    static Json write(const ToolCursor& c) { return json_ser_cursor_e(c); }
};
template <>
struct ValueCodec<VectorHover> {
    static Json write(const VectorHover& h) { return json_ser_vector_hover_e(h); }
};
template <>
struct ValueCodec<WidthHover> {
    static Json write(const WidthHover& h) { return json_ser_width_hover_e(h); }
};
template <>
struct ValueCodec<ShapeHandle> {
    static Json write(const ShapeHandle& h) { return json_ser_shape_handle_e(h); }
};

}  // namespace zelto
