#pragma once
// Paints turned into shaders in the layer's box space, image placement and pattern tiles.
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

enum class SpreadMode : std::uint8_t { pad, repeat };
enum class FilterQuality : std::uint8_t { bilinear, bicubic };

struct ShaderStop {
    float position = 0;
    Color color;  // straight alpha
};

struct SolidShader {
    Color color;  // straight; alpha includes the paint opacity
};
struct GradientShader {
    enum class Kind : std::uint8_t { linear, radial, sweep } kind = Kind::linear;
    std::vector<ShaderStop> stops;
    Affine transform;  // gradient unit space to box space
    Point focal;  // radial: the centre of the circle the stops start from, in unit space (the end circle is the unit one)
    double focal_radius = 0;  // radial: that circle's radius
};

// Where the point u of a radial gradient's unit space lies between its focal circle (0) and the unit
// circle (1): the largest t whose circle, centre and radius moving evenly from the focal circle to the
// unit one, passes through u with a radius of at least 0; none where no such circle does (outside the
// cone of two circles neither of which holds the other).
std::optional<double> render_radial_gradient_t(Point u, Point focal, double focal_radius = 0);
struct PatternShader {
    std::shared_ptr<const Pixmap> pixmap;
    SpreadMode spread = SpreadMode::pad;
    FilterQuality quality = FilterQuality::bilinear;
    float opacity = 1;
    Affine transform;  // pixmap pixels to box space
};
using PaintShader = std::variant<std::monostate, SolidShader, GradientShader, PatternShader>;

// Image paints draw the document's own pictures (its image table), through the decoders and caches.
PaintShader render_paint_shader(const Paint& paint, double box_width, double box_height, double raster_scale,
                                const Document& doc, double time);
Affine render_image_paint_transform(const ImagePaint& paint, double picture_width, double picture_height,
                                    double box_width, double box_height);

struct PatternTileImage {
    std::shared_ptr<const Pixmap> tile;
    std::vector<Point> offsets;
    double cell_width = 0;
    double cell_height = 0;
    double start_x = 0;
    double start_y = 0;
    double scale = 1;
    double ox = 1;
    double oy = 1;
};
inline constexpr std::uint32_t kPatternTileMaxSide = 2048;
inline constexpr int kPatternNestingLimit = 2;
// This thread's nesting of pattern expansions, shared by the tiles drawn here and the SVG writer's
// pattern definitions: one expands only while it is below kPatternNestingLimit.
int& render_pattern_depth();

std::optional<PatternTileImage> render_pattern_tile(const Document& doc, const PatternPaint& pattern,
                                                    double box_width, double box_height, double raster_scale,
                                                    double time);
PaintShader render_pattern_shader(const Document& doc, const PatternPaint& pattern, double box_width,
                                  double box_height, double raster_scale, double time, float opacity);

// The 256 x 256 premultiplied lookup image of a diamond gradient.
std::shared_ptr<const Pixmap> render_diamond_lut(const Gradient& gradient, float opacity);

}  // namespace zelto
