#pragma once
// Small operations on one tab: zoom and fit, version previews, saved state, version list,
// developer focus frame, selected guide and guide geometry, ellipse arc frames, session endpoints.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/live_state.hpp"

namespace zelto {

inline constexpr double kZoomMin = 0.02;
inline constexpr double kZoomMax = 256;

// Zooms about the page point (x, y), which stays under the same pixel; a non-finite zoom changes nothing.
void engine_viewport_zoom_at(Viewport& vp, double zoom, double x, double y);
// Centres on the rectangle and zooms to fit it, at most `max_zoom`.
void engine_viewport_fit_rect(Viewport& vp, const Rect& r, double max_zoom);
void engine_tab_fit_page(DocTab& tab);

bool engine_tab_exit_preview(DocTab& tab);
void engine_tab_begin_preview(DocTab& tab, std::string id, std::string name, std::uint64_t time, DocPtr doc);
void engine_tab_mark_saved(DocTab& tab);
// The document the tab commits to: the one a version preview or a text preview set aside, else its own.
const DocPtr& engine_tab_committed_document(const DocTab& tab);
// Unsaved changes: the committed document is not the very one saved (identity, never content), or the
// version or branch lists changed since.
bool engine_tab_unsaved(const DocTab& tab);
DocTab& engine_tab_mark_unsaved(DocTab& tab);
DocTab& engine_tab_with_versions(DocTab& tab, std::vector<VersionEntry> versions);
std::optional<NodeId> engine_tab_focus_frame(const DocTab& tab);
std::optional<std::pair<NodeId, std::size_t>> engine_selected_guide(const DocTab& tab);

struct Segment2 {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const Segment2&, const Segment2&) = default;
};

bool guide_axis_flipped(const Document& doc, NodeId owner, bool vertical);
std::optional<Segment2> guide_page_segment(const Document& doc, NodeId owner, bool vertical, double offset);
std::optional<double> guide_offset_at(const Document& doc, NodeId owner, bool vertical, Point page_point);

struct EllipseArcFrame {
    Point x_axis;
    Point y_axis;
    Point origin;
    double half_width = 0;
    double half_height = 0;
    double start = 0;
    double sweep = 0;
    double inner = 0;
};
std::optional<EllipseArcFrame> tool_ellipse_arc_frame(const Document& doc, NodeId node);

// (server, file) of a session record; none without a server part.
std::optional<std::pair<std::string, std::string>> live_session_endpoint(const LiveSession& s);

}  // namespace zelto
