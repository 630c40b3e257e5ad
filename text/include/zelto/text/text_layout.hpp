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

namespace zelto {

struct Node;

// A glyph's placement on a text path. Glyphs off any path (nearly all) keep the identity and store
// nothing; a placement is held on the heap only when it is something else.
class GlyphTransform {
public:
    GlyphTransform() noexcept = default;
    GlyphTransform(const Affine& m) {  // NOLINT: a placement reads and writes as an Affine
        if (!(m == Affine::identity())) m_ = std::make_unique<const Affine>(m);
    }
    GlyphTransform(const GlyphTransform& o) : m_(o.m_ ? std::make_unique<const Affine>(*o.m_) : nullptr) {}
    GlyphTransform(GlyphTransform&&) noexcept = default;
    GlyphTransform& operator=(const GlyphTransform& o) {
        if (this != &o) m_ = o.m_ ? std::make_unique<const Affine>(*o.m_) : nullptr;
        return *this;
    }
    GlyphTransform& operator=(GlyphTransform&&) noexcept = default;

    const Affine& get() const noexcept { return m_ ? *m_ : kIdentity; }
    operator const Affine&() const noexcept { return get(); }  // NOLINT
    Point apply(Point p) const { return get().apply(p); }

    friend Affine operator*(const GlyphTransform& a, const Affine& b) { return a.get() * b; }
    friend bool operator==(const GlyphTransform& a, const GlyphTransform& b) { return a.get() == b.get(); }
    friend bool operator==(const GlyphTransform& a, const Affine& b) { return a.get() == b; }

private:
    static constexpr Affine kIdentity = Affine::identity();
    std::unique_ptr<const Affine> m_;
};

// One glyph of a layout. Kept small: a long text holds one per character. Positions count
// characters of a text, which one layer bounds well inside 32 bits; font glyph ids are 16-bit.
struct PositionedGlyph {
    SharedFace face;
    NormalizedCoords coords;
    GlyphTransform transform;  // identity, or the placement on a path (all zeros when off the path)
    double x = 0;  // pen plus offset, after alignment
    double y = 0;  // baseline minus the vertical offset
    double size = 0;
    double advance = 0;
    std::uint32_t cluster_start = 0;
    std::uint32_t cluster_end = 0;
    std::uint32_t style_index = 0;
    std::uint16_t glyph = 0;
    bool rtl = false;
};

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
    std::vector<PositionedGlyph> glyphs;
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
