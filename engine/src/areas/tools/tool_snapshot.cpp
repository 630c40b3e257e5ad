// The tool part of the interface state snapshot.
#include "zelto/base/json.hpp"
#include "zelto/codec/engine_state_codec.hpp"
#include "zelto/engine/routines/corner_handles.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

namespace {

Json point_json(Point p) {
    Json a = Json::array();
    a.push_back(json_f64(p.x));
    a.push_back(json_f64(p.y));
    return a;
}

// Any kind other than `corner` is written as "ratio", and the index goes out under "corner" in
// both cases.
Json corner_handle_json(const CornerHandle& h) {
    Json o = Json::object();
    o["kind"] = h.kind == CornerHandleKind::corner ? "radius" : "ratio";
    o["corner"] = Json(static_cast<std::uint64_t>(h.index));
    o["at"] = point_json(h.position);
    return o;
}

}  // namespace

// Fills in the engine-wide part first, then adds the handles that need a tab with a document and
// selection.
static Json snapshot_in(const Engine& e, const DocTab* tab) {
    Json out = Json::object();
    out["tool"] = std::string(tool_name(e.tools().active));
    out["busy"] = tool_state_busy(e.tools());
    out["overlay"] = json_ser_tool_overlay_e(e.tools().overlay);
    // Set before the early return so that both keys exist in every snapshot: null and an empty
    // array mean no handles.
    out["arcHandles"] = Json(nullptr);
    out["shapeHandles"] = Json::array();
    // While a vector or text is being edited, the shape handles are left out.
    if (!tab || tab->vector_edit || tab->text_edit) return out;
    const double zoom = tab->viewport.zoom;
    // Without arc handles for the selection, the null from above stays.
    if (auto arcs = tool_ellipse_arc_handles(*tab->document, tab->selection, zoom))
        out["arcHandles"] = json_ser_arc_handles_e(*arcs);
    Json shapes = Json::array();
    for (const CornerHandle& h : tool_corner_radius_handles(*tab->document, tab->selection, zoom))
        shapes.push_back(corner_handle_json(h));
    out["shapeHandles"] = std::move(shapes);
    return out;
}


// The lookup's result is passed on unchecked, since snapshot_in accepts a null tab and then
// reports only the tool, busy flag and overlay.
Json tool_snapshot(const Engine& e, TabId tab) { return snapshot_in(e, engine_tab_by_id(e, tab)); }

}  // namespace zelto
