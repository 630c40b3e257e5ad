#pragma once
// The canvas overlays' painter: every overlay adds plain shapes in screen points to one list, which the
// canvas hands to the toolkit at the end. Tests and benchmarks read the list itself: `shapes()` shows
// each dash as its own segment, while a dashed run is kept as one shape over one buffer of dash ends,
// since a frame may hold a hundred thousand dashes. A shape with a coordinate that is not finite (or
// does not fit a 32-bit float) is dropped, so broken geometry never draws a stray line across the
// screen; a stroke of width 0 or a fully zero colour adds nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/kept_vertices.hpp"
#include "zelto/ui/theme/icons.hpp"

struct ImDrawList;
struct ImFont;

namespace zelto::shell {

struct CanvasVertexRun;

struct CanvasShape {
    enum class Kind : std::uint8_t { segment, polyline, rect_fill, rect_stroke, circle_fill, circle_stroke, text, cubic, icon, poly_fill, dashes, run };
    Kind kind = Kind::segment;
    std::vector<UiVec2> points;  // segment 2; polyline and poly_fill the points; rect min, max; cubic 4; text its top-left
    bool closed = false;
    UiVec2 centre;               // circles; a run: how far its vertices move
    float radius = 0;            // circle radius, rect corner radius
    float width = 0;             // stroke width
    UiColor color;
    std::string text;
    float font_size = 0;
    bool semibold = false;
    Icon icon = Icon::Move;  // icon: drawn in the rectangle points[0]..points[1]
    // dashes: their two ends each, `count` points from `first` in the painter's buffer (`dash_ends`);
    // run: the kept vertices `first` in the painter's list (`run_of`)
    std::uint32_t first = 0, count = 0;
    // Turned by `turn` radians about `pivot` when handed to the toolkit (the vertices it made).
    float turn = 0;
    UiVec2 pivot;
};

// Text size in points of a text at a font size; the toolkit's current font when none is given.
using CanvasMeasure = std::function<UiVec2(std::string_view text, float size, bool semibold)>;

class CanvasPainter {
public:
    explicit CanvasPainter(CanvasMeasure measure = {}) : measure_(std::move(measure)) {}
    // Semibold text measured and drawn in the interface's semibold font of `ctx`, when it has one.
    explicit CanvasPainter(UiContext& ctx);

    void segment(UiVec2 a, UiVec2 b, float width, UiColor color);
    void polyline(std::span<const UiVec2> points, bool closed, float width, UiColor color);
    // A dashed polyline: dashes `dash` long with gaps `gap` long, running on across corners.
    void dashed(std::span<const UiVec2> points, bool closed, float width, UiColor color, float dash, float gap);
    void rect_fill(UiVec2 min, UiVec2 max, UiColor color, float radius = 0);
    // A convex polygon filled (a quadrilateral of a turned rectangle); fewer than 3 points add nothing.
    void polygon_fill(std::span<const UiVec2> points, UiColor color);
    // The border lies inside the rectangle's edge.
    void rect_stroke(UiVec2 min, UiVec2 max, float width, UiColor color, float radius = 0);
    void circle_fill(UiVec2 centre, float radius, UiColor color);
    void circle_stroke(UiVec2 centre, float radius, float width, UiColor color);
    void cubic(UiVec2 p0, UiVec2 p1, UiVec2 p2, UiVec2 p3, float width, UiColor color);
    void text(UiVec2 top_left, std::string_view text, float size, bool semibold, UiColor color);
    void icon(UiRect rect, Icon icon, UiColor color);
    // Vertices kept from an earlier frame, drawn as they were, moved by `offset`, less the indices of
    // `skip` (in order, not overlapping).
    void replay(std::shared_ptr<const CanvasVertexRun> run, UiVec2 offset = {},
                std::vector<UiKeptVertices::Skip> skip = {});
    const std::shared_ptr<const CanvasVertexRun>& run_of(const CanvasShape& run) const { return runs_[run.first].run; }
    std::span<const UiKeptVertices::Skip> skip_of(const CanvasShape& run) const { return runs_[run.first].skip; }
    // Adds every shape the other painter holds, after this one's, as it holds them.
    void append(const CanvasPainter& other);
    // An empty painter that measures and draws text as this one does.
    CanvasPainter sibling() const;
    UiVec2 text_size(std::string_view text, float size, bool semibold) const;
    // How many shapes were added so far; every shape from `first` on is turned about the pivot.
    std::size_t count() const { return shapes_.size(); }
    void turn_since(std::size_t first, float angle, UiVec2 pivot);

    // The shapes with every dash a segment of its own.
    const std::vector<CanvasShape>& shapes() const;
    // The shapes as kept, a dashed run as one `dashes` shape: what the toolkit is handed.
    const std::vector<CanvasShape>& kept() const { return shapes_; }
    std::span<const UiVec2> dash_ends(const CanvasShape& dashes) const {
        return std::span<const UiVec2>(dash_ends_).subspan(dashes.first, dashes.count);
    }
    ImFont* semibold_font() const { return semibold_; }
    void clear() {
        shapes_.clear();
        dash_ends_.clear();
        runs_.clear();
    }

private:
    CanvasShape& add();

    std::vector<CanvasShape> shapes_;
    std::vector<UiVec2> dash_ends_;  // one buffer for every dashed run, kept across frames
    struct Replayed {
        std::shared_ptr<const CanvasVertexRun> run;
        std::vector<UiKeptVertices::Skip> skip;
    };
    std::vector<Replayed> runs_;
    mutable std::vector<CanvasShape> plain_;
    mutable bool plain_fresh_ = false;
    CanvasMeasure measure_;
    ImFont* semibold_ = nullptr;
};

// A fixed-width measure for tests and benchmarks: 0.6 × size per byte, height = size.
UiVec2 canvas_measure_fixed(std::string_view text, float size, bool semibold);

// Turns the draw list's vertices from `first` on about the pivot (a turned shape's, or a text's glyphs).
void canvas_turn_vertices(ImDrawList* draw, int first, float angle, UiVec2 pivot);
// Hands the shapes to the toolkit's draw list (the "semibold" family for semibold text when loaded).
void canvas_paint_flush(const CanvasPainter& painter, ImDrawList* draw, float pixels_per_point = 1);
// The same for the shapes numbered from `first` up to `last`.
void canvas_paint_flush_range(const CanvasPainter& painter, ImDrawList* draw, std::size_t first, std::size_t last,
                              float pixels_per_point = 1);

}  // namespace zelto::shell
