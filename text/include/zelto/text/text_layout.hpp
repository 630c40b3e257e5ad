#pragma once
// Laid-out text: positioned glyphs, lines and decoration bands of a TextData, and the cached entry point.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/text/font_face.hpp"
#include "zelto/text/layout_glyphs.hpp"

namespace zelto {

struct Node;

struct LayoutLine {
    std::uint64_t glyph_start = 0;
    std::uint64_t glyph_end = 0;
    std::uint64_t char_start = 0;
    std::uint64_t char_end = 0;
    double top = 0;
    double height = 0;
    double baseline = 0;
    double width = 0;
    double x_offset = 0;
    bool hard = false;
    bool rtl = false;
};

struct DecorationSpan {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::uint64_t style_index = 0;
    double thickness = 0;
    std::uint8_t look = 0;  // 0 solid, 1 dotted, 2 wavy
    friend bool operator==(const DecorationSpan&, const DecorationSpan&) = default;
};

struct TextPathGeometry {
    std::vector<Point> points;
    std::vector<double> lengths;
    bool closed = false;
    double offset = 0;    // arc length where the block's x = 0 lands
    double baseline = 0;  // block y that lies on the path
    bool flip = false;
};

struct TextLayout {
    LayoutGlyphs glyphs;
    std::vector<LayoutLine> lines;
    std::vector<DecorationSpan> decorations;
    std::vector<TextStyle> styles;
    std::optional<TextPathGeometry> path;
    double width = 0;
    double height = 0;
    bool truncated = false;
};

using SharedLayout = std::shared_ptr<const TextLayout>;

// The cached layout of a text under optional width and height limits. Never fails.
SharedLayout text_layout(const TextData& text, std::optional<double> width, std::optional<double> height);
// Layout of a text node in its own box, with the vertical offset its alignment calls for.
std::optional<std::pair<SharedLayout, double>> text_layout_in_box(const Node& node);
// The uncached layout behind text_layout.
TextLayout text_shape_paragraphs(const TextData& text, std::optional<double> width, std::optional<double> height);

// The 64-bit key that picks a layout's cache bucket.
std::uint64_t text_layout_key(const TextData& text, std::optional<double> width, std::optional<double> height);
// Whether a cached entry's inputs equal these inputs.
bool text_layout_inputs_equal(const TextData& a, std::optional<double> aw, std::optional<double> ah,
                              const TextData& b, std::optional<double> bw, std::optional<double> bh);

// Entry count and insertion counter of the layout cache (for tests and diagnostics).
struct TextLayoutCacheStats {
    std::size_t entries = 0;
    std::uint64_t insertions = 0;
};
TextLayoutCacheStats text_layout_cache_stats();

// Font size as every text Part uses it: 12 when not finite, else clamped to 0.5..5000.
double text_clamp_font_size(double size);

}  // namespace zelto
