#pragma once
// The preview of a stroke cap in the cap choosers: a short horizontal stroke ending in the cap.
#include <vector>

#include "zelto/curves/stroke_style.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/theme/color.hpp"

struct ImDrawList;

namespace zelto::shell {

// One shape of a cap preview: a line, an open polyline, a filled polygon or a filled circle.
struct CapGlyphShape {
    enum class Kind : std::uint8_t { line, polyline, polygon, circle };
    Kind kind = Kind::line;
    std::vector<UiVec2> points;  // line: 2; circle: the centre
    float width = 0;             // lines and polylines
    float radius = 0;            // circles
    friend bool operator==(const CapGlyphShape&, const CapGlyphShape&) = default;
};

// The stroke runs at the rectangle's middle from R − 58 to R − 14 (R its right edge); an end cap sits
// at R − 14 pointing right, a start cap is the mirror image about R − 36.
std::vector<CapGlyphShape> stroke_cap_glyph_shapes(UiRect rect, CapStyle cap, bool start);
void stroke_cap_glyph(ImDrawList* painter, UiRect rect, UiColor colour, CapStyle cap, bool start);

}  // namespace zelto::shell
