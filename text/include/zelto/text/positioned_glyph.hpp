#pragma once
// One glyph of a laid-out text and its placement on a text path.
#include <cstdint>
#include <memory>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/text/font_face.hpp"

namespace zelto {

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

}  // namespace zelto
