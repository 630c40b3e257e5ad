#pragma once
// Filled regions of the edited layer: which one lies under the pointer, and the diagonal stripes
// the canvas marks the selected and hovered ones with.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/path_seg.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/engine/vector_edit_session.hpp"

namespace zelto {

struct EngineCaches;

// The region under a page point; none near a point (3.5 screen pixels) or a segment (2), on a
// layer without a visible fill, or where no region fills. The later of two regions wins.
std::optional<std::uint64_t> vec_region_at_point(const Document& doc, const VectorEditSession& session, double x,
                                                 double y, double zoom);

struct HatchLine {
    Point p0, p1;
    std::int64_t index = 0;  // counted from the hatch origin
    friend bool operator==(const HatchLine&, const HatchLine&) = default;
};

// Parallel lines `spacing` apart across the box, placed from `origin`; none past 20,001 lines.
std::vector<HatchLine> vec_hatch_lines(const Rect& box, Point origin, Point direction, double spacing);

// The pieces of the line from `s` to `t` inside the closed polylines, by the even-odd or the
// non-zero rule, in order along the line.
std::vector<LineSeg> vec_clip_line_to_polygons(std::span<const std::vector<Point>> polylines, bool even_odd, Point s,
                                               Point t);

// The stripes over the listed regions on the screen (`view` maps the page to it), within `clip`. The
// outlines and stripes of the last network hatched are kept in the engine's caches.
std::vector<LineSeg> vec_region_hatching(EngineCaches& caches, const Document& doc, const VectorEditSession& session,
                                         const std::vector<std::uint64_t>& regions, const std::optional<Rect>& clip,
                                         const Affine& view);

// The same, every stripe clipped against the whole outline: the reference the stripes are checked
// against.
std::vector<LineSeg> vec_region_hatching_plain(const Document& doc, const VectorEditSession& session,
                                               const std::vector<std::uint64_t>& regions,
                                               const std::optional<Rect>& clip, const Affine& view);

// The stripes of the named tab's session, current or not: its selected regions, and the hovered one
// unless a drag is under way; empty when no open tab has the id.
std::vector<LineSeg> vec_session_hatching(const Engine& e, TabId tab, const std::optional<Rect>& clip,
                                          const Affine& view);
// The entries for the named tab's session, current or not: its selected regions plus the hovered one
// while the canvas tools hold no drag. Empty without such a tab, a session or a way to compute them.
std::vector<LineSeg> vec_session_point_list(const Engine& e, TabId tab, const std::optional<Rect>& clip,
                                            const Affine& view, const VecPointEntries& entries);

}  // namespace zelto
