#pragma once
// The built-in vector icons: drawings on a 16 × 16 unit grid (y downward, angles clockwise on the
// screen), fitted to whole physical pixels and painted with the toolkit's shape painter.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"

struct ImDrawList;

namespace zelto {

enum class Icon : std::uint8_t {
    Move, Scale, Hand, Frame, Section, Slice, Rectangle, Line, Arrow, Ellipse, Polygon, Star, Image, Pen, Pencil, Text,
    Comment, Actions, Chevron, ChevronRight, ChevronLeft, ChevronUp, Plus, Minus, Eye, EyeOff, Lock, Unlock, Component,
    Instance, ComponentSet, Group, Vector, Bend, PaintBucket, Lasso, Cut, Boolean, Page, Check, Close, WinMinimize,
    WinMaximize, WinRestore, Search, Grid, AlignLeft, AlignHCenter, AlignRight, AlignTop, AlignVCenter, AlignBottom,
    DistributeH, DistributeV, Rotate, FlipH, FlipV, CornerRadius, IndependentCorners, LinkOn, LinkOff, LayoutH, LayoutV,
    LayoutWrap, LayoutGrid, AutoLayout, ClipContent, Effects, Styles, Menu, Play, Home, Bell, Panels, Help, Dots, Mask,
    TextAlignLeft, TextAlignCenter, TextAlignRight, TextAlignJustify, TextTop, TextMiddle, TextBottom, Eyedropper, Code,
    Assets, Library, Layers, Opacity, Blend, Export, StrokeIcon, Fill, Sun, Moon, Undo, Redo, Union, Subtract, Intersect,
    Exclude, Hug, FillContainer, Fixed, PaddingH, PaddingV, Gap, Reset, Detach, Variable, Clock, Eraser, VariableWidth,
    ShapeBuilder, ShapeBuilderRemove, Swap, Link, Prototype, Preview, Section2, Logo, AbsolutePosition, Slot, Adjust,
    ViewList, ViewGrid, Reaction, DragHandle, ArcStart, ArcSweep, ArcRatio, GamutWarning, Online, LiveShared, LivePrivate,
};
inline constexpr std::size_t kIconCount = 136;
std::string_view ui_icon_name(Icon icon);

// One shape in screen points, as handed to the painter.
struct IconShape {
    enum class Kind : std::uint8_t { segment, path, circle, rect, mesh };
    Kind kind = Kind::path;
    std::vector<UiVec2> points;          // segment: 2; path: the outline; mesh: vertices; rect: min, max
    std::vector<std::uint32_t> indices;  // mesh triangles
    bool closed = false;
    UiVec2 centre;                       // circle
    float radius = 0;                    // circle radius, rect corner radius
    float stroke_width = 0;              // 0: no stroke
    UiColor stroke;
    UiColor fill;                        // transparent: no fill
};

// Maps grid units to the screen; every primitive adds its shapes to `out`.
struct IconPainter {
    std::vector<IconShape>* out = nullptr;
    UiVec2 origin;
    float stroke_width = 1;  // points; a whole number of physical pixels
    UiColor stroke;
    float unit = 1;          // points per grid unit
    float pixel = 1;         // points per physical pixel
    UiColor fill;

    UiVec2 map(float x, float y) const { return {origin.x + unit * x, origin.y + unit * y}; }
    float half_offset() const;
    float snap_stroked(float v) const;  // a coordinate carrying a stroked edge
    float snap_whole(float v) const;    // a coordinate that only bounds a segment or filled area
};

// Fits the grid into a rectangle at the pixels-per-point scale; both colours set to `color`.
IconPainter ui_icon_fit(UiRect rect, float pixels_per_point, UiColor color, std::vector<IconShape>* out);

// Drawing primitives, all in grid units.
void icon_line(const IconPainter& p, UiVec2 a, UiVec2 b);
void icon_polyline(const IconPainter& p, std::span<const UiVec2> pts, bool closed);
void icon_polyline_snapped(const IconPainter& p, std::span<const UiVec2> pts, bool closed);
void icon_rect_stroke(const IconPainter& p, UiVec2 a, UiVec2 b, float radius);
void icon_rect_fill(const IconPainter& p, UiVec2 a, UiVec2 b, float radius);
void icon_circle_stroke(const IconPainter& p, UiVec2 c, float r);
void icon_circle_fill(const IconPainter& p, UiVec2 c, float r);
void icon_arc(const IconPainter& p, UiVec2 c, float r, float a0, float a1);
void icon_arrow_head(const IconPainter& p, UiVec2 tip, float dir, float arm);
void icon_polygon_fill(const IconPainter& p, std::span<const UiVec2> pts);
void icon_corner(const IconPainter& p, UiVec2 corner, float dx, float dy, float leg, float r);
void icon_circular_arrow(const IconPainter& p, float a0, float a1);
void icon_dashed_square(const IconPainter& p);
std::vector<UiVec2> icon_capsule(UiVec2 a, UiVec2 b, float r);
// The points of an arc in grid units, by the arc segment rule (n + 1 points), appended to `out`.
void icon_arc_points(std::vector<UiVec2>& out, UiVec2 c, float r, float a0, float a1);
int icon_arc_segments(float r, float a0, float a1);

// Draws one icon with an already filled painter.
void ui_icon_paint(const IconPainter& p, Icon icon);
// The shapes of an icon fitted into a rectangle.
std::vector<IconShape> ui_icon_shapes(UiRect rect, float pixels_per_point, Icon icon, UiColor color);
// Hands shapes to the toolkit's painter; colours are converted to its straight alpha there.
void ui_paint_shapes(ImDrawList* draw, std::span<const IconShape> shapes);
void ui_icon_paint_in_rect(ImDrawList* draw, float pixels_per_point, UiRect rect, Icon icon, UiColor color);

// What a widget did this frame.
struct UiResponse {
    UiId id = 0;
    UiRect rect;
    bool hovered = false;
    bool held = false;
    bool clicked = false;
};
// A square icon button of `size` points at the toolkit's cursor (a toolkit frame must be running).
UiResponse ui_icon_button(UiContext& ctx, Icon icon, float size, bool selected, std::string_view tooltip);
// The same with an id of its own (from `key`) that shows no tooltip: `name` reaches the screen reader and
// the caller shows the tooltip, e.g. only while the button's menu is closed.
UiResponse ui_icon_button_keyed(UiContext& ctx, std::string_view key, Icon icon, float size, bool selected,
                                std::string_view name);
// The full-window gallery of every icon at 12, 16, 24 and 32 points.
void icon_gallery(UiContext& ctx);
// Gallery cell of icon i for a window `width` points wide: its top-left corner from the overlay's corner.
UiVec2 icon_gallery_cell(std::size_t i, float width);

}  // namespace zelto
