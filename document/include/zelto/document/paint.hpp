#pragma once
// Paints of fills and strokes: solid colours, gradients, images and patterns.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto {

enum class GradientKind : std::uint8_t { linear, radial, angular, diamond };
enum class ScaleMode : std::uint8_t { fill, fit, crop, tile };
enum class PatternTile : std::uint8_t { grid, horizontalHex, verticalHex };
enum class PatternAlign : std::uint8_t { start, center, end };

struct ColorStop {
    float position = 0;
    Color color;

    friend bool operator==(const ColorStop&, const ColorStop&) = default;
};

struct SolidPaint {
    static constexpr std::string_view kName = "solid";
    Color color;

    friend bool operator==(const SolidPaint&, const SolidPaint&) = default;
};

struct Gradient {
    static constexpr std::string_view kName = "gradient";
    GradientKind kind = GradientKind::linear;
    std::vector<ColorStop> stops;
    Point from;
    Point to;
    Point width;
    // A radial gradient's focal point in its unit space (the circle through `to` and `width` is the unit
    // one): the stops run from it out to the unit circle. (0, 0) for circles sharing one centre.
    Point focal;
    // The radius of the circle the stops start from, in radii of the unit circle: 0 for a point. The
    // circle whose place is furthest along where several pass through a point paints it.
    double focal_radius = 0;

    friend bool operator==(const Gradient&, const Gradient&) = default;
};

// Each 0 when neutral, nominally -1..1.
struct ImageFilters {
    float exposure = 0;
    float contrast = 0;
    float saturation = 0;
    float temperature = 0;
    float tint = 0;
    float highlights = 0;
    float shadows = 0;

    friend bool operator==(const ImageFilters&, const ImageFilters&) = default;
};

struct ImagePreset {
    std::string name;
    ImageFilters filters;

    friend bool operator==(const ImagePreset&, const ImagePreset&) = default;
};

struct ImagePaint {
    static constexpr std::string_view kName = "image";
    std::string image;  // hex SHA-256 of the image file's bytes
    ScaleMode scale_mode = ScaleMode::fill;
    double scale = 1;
    std::int32_t rotation = 0;  // quarter turns; only the value modulo 4 matters
    std::optional<Affine> crop;
    ImageFilters filters;

    friend bool operator==(const ImagePaint&, const ImagePaint&) = default;
};

struct PatternPaint {
    static constexpr std::string_view kName = "pattern";
    NodeId source = 0;
    PatternTile tile = PatternTile::grid;
    double scale = 1;
    Point spacing;
    PatternAlign align = PatternAlign::start;

    friend bool operator==(const PatternPaint&, const PatternPaint&) = default;
};

using PaintKind = std::variant<SolidPaint, Gradient, ImagePaint, PatternPaint>;

struct Paint {
    PaintKind kind;
    float opacity = 1;
    bool visible = true;
    BlendMode blend = BlendMode::normal;

    friend bool operator==(const Paint&, const Paint&) = default;
};

// Opaque solid paint at opacity 1, visible, blend normal.
Paint doc_solid_paint(Color c);

struct PatternTiling {
    std::vector<Point> offsets;
    double cell_width = 0;
    double cell_height = 0;
    double start_x = 0;
    double start_y = 0;
    double scale = 1;

    friend bool operator==(const PatternTiling&, const PatternTiling&) = default;
};

std::string doc_paint_label(const Paint& p);
std::vector<ColorStop> doc_gradient_stops(const Gradient& g);
Color doc_gradient_color_at(const Gradient& g, float t);
std::optional<ImageFilters> doc_image_filter_preset(std::string_view text);
bool doc_image_filters_is_neutral(const ImageFilters& f);
Affine doc_image_crop_transform(const ImagePaint& p, double image_w, double image_h, double box_w,
                                double box_h);
std::optional<PatternTiling> doc_pattern_tiling(const PatternPaint& p, double tile_w, double tile_h,
                                                double box_w, double box_h);
bool doc_paint_list_eq(const std::vector<Paint>& a, const std::vector<Paint>& b);

}  // namespace zelto
