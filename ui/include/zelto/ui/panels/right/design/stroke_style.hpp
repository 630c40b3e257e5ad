#pragma once
// The Stroke section's settings after its list: alignment, weight, per-side weights and the advanced
// block (dash pattern, width profile, brush, join and miter angle, caps), with their option menus.
// What they show is worked out afresh each frame by the functions below, which tests share.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/stroke_style.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/theme/color.hpp"

struct ImDrawList;

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// The stroke every found layer has as a whole record; none (mixed) when any field differs or no id
// names a layer.
std::optional<StrokeProps> stroke_common(const Document& doc, std::span<const NodeId> ids);

// What the settings row gathers: the first layer's weight and whether all share it, the shared
// alignment, the shared per-side weights, and whether the per-side button shows.
struct StrokeTailValues {
    double weight = 0;
    bool weight_common = false;
    std::optional<StrokeAlignment> align;        // none: mixed
    std::optional<std::array<double, 4>> sides;  // top, right, bottom, left; none unless all share them
    bool sides_button = false;                   // frames, rectangles, components, sets and instances only
};
StrokeTailValues stroke_tail_values(const Document& doc, std::span<const NodeId> ids);

// The tail of the Stroke section, drawn when its list is shared and not empty.
void stroke_tail(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);
// The advanced block, drawn while the "Advanced stroke" toggle is on.
void stroke_style_settings(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);

// ---- Values the block shows and its menus send

// 2 × asin(1 / L) in degrees with L clamped to 1..100, two decimals: 4 → 28.96.
double stroke_miter_angle(double miter_limit);
// The points a flip sends: reversed, [1 − t, scale] for bias 0, else [1 − t, (1 − b)·s, (1 + b)·s].
Json stroke_flipped_points(std::span<const WidthPoint> points);
// "Uniform", "Wedge", …, "Custom" for the shared profile; "Mixed" for none.
std::string_view stroke_profile_text(const std::optional<StrokeProps>& common);
// "None", a preset's label or "Mixed".
std::string_view stroke_brush_text(const std::optional<StrokeProps>& common);
// Whether the shared brush is a known scattered preset (its spacing and jitter rows show).
bool stroke_brush_scattered(const std::optional<StrokeProps>& common);
// The dash menu's "dashes": [] for "Solid", [4w, 4w] for "Dash".
Json stroke_dash_value(bool dash, double w);
// The sides menu's "strokeSides" for row 0 "All" … 5 "Custom", w the shared weight (1 when none).
Json stroke_sides_value(std::size_t row, std::optional<double> weight);
// A cap's value in upper camel case ("LineArrow"), as the cap menu sends it.
std::string_view stroke_cap_value(CapStyle cap);
std::string_view stroke_cap_label(CapStyle cap);
std::string_view stroke_join_label(LineJoin join);

// The option menus, each the body of an open popup: a chosen row runs its command and closes it.
void stroke_dash_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, double w);
void stroke_join_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids);
void stroke_cap_menu(WindowFrame wf, UiContext& ctx, std::string_view key, std::span<const NodeId> ids);
void width_profile_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids);
void brush_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids);
void stroke_align_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids);
void stroke_sides_menu(WindowFrame wf, UiContext& ctx, std::optional<double> weight, std::span<const NodeId> ids);

// ---- Previews

// The band of a width profile: 41 samples across the rectangle, (top, bottom) point pairs. No profile
// and a profile without points are both the uniform band of widths 0.5; points whose scale or bias is
// not finite are left out; the band stays inside the rectangle.
std::vector<UiVec2> width_profile_band(UiRect rect, const WidthProfile* profile);
void width_profile_preview(ImDrawList* painter, UiRect rect, const WidthProfile* profile, UiColor colour);
// A sample stroke of a brush preset along the rectangle, as wide as it is high; nothing for an
// unknown preset.
void ui_brush_preview(ImDrawList* painter, UiRect rect, std::string_view preset, UiColor colour);

}  // namespace zelto::shell
