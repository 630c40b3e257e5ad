// Text layers drawn style by style as filled glyph outlines, with their link areas collected for the page.
#include "text.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "zelto/base/ascii.hpp"
#include "zelto/curves/stroke_outline.hpp"
#include "zelto/text/text_geometry.hpp"
#include "zelto/text/text_layout.hpp"
#include "layer.hpp"
#include "paint.hpp"

namespace zelto {

namespace {

constexpr double kMaxCoordinate = 1e9;
constexpr std::size_t kMaxLinksPerPage = 10000;

bool usable(const Affine& t) {
    return std::ranges::all_of(t.m, [](double v) { return std::isfinite(v) && std::fabs(v) < kMaxCoordinate; });
}

const std::string* link_of(const TextLayout& layout, std::uint32_t style) {
    if (style >= layout.styles.size() || !layout.styles[style].link) return nullptr;
    const std::string& link = *layout.styles[style].link;
    return ascii_trim(link).empty() ? nullptr : &link;
}

// Runs of glyphs on one line whose styles carry the same link become one area each.
void collect_links(PdfPainter& painter, const TextLayout& layout, const Affine& t) {
    for (const LayoutLine& line : layout.lines) {
        std::optional<Rect> area;
        const std::string* current = nullptr;
        const auto flush = [&] {
            if (area && current && painter.links.size() < kMaxLinksPerPage)
                painter.links.push_back(PdfLink{area->transformed(painter.page_transform * t), *current});
            area.reset();
            current = nullptr;
        };
        const std::size_t end = std::min<std::uint64_t>(line.glyph_end, layout.glyphs.size());
        for (std::size_t i = line.glyph_start; i < end; ++i) {
            const PositionedGlyph& g = layout.glyphs[i];
            const std::string* link = link_of(layout, g.style_index);
            if (!std::isfinite(g.x) || !std::isfinite(g.advance) || !link || (current && *link != *current)) {
                flush();
                if (!link || !std::isfinite(g.x) || !std::isfinite(g.advance)) continue;
            }
            const Rect r{std::min(g.x, g.x + g.advance), line.top, std::max(g.x, g.x + g.advance), line.top + line.height};
            area = area ? area->union_with(r) : r;
            current = link;
        }
        flush();
    }
}

}  // namespace

void pdf_draw_text(PdfPainter& painter, PdfSurface& surface, const Node& layer, const Affine& t,
                   const std::vector<PdfRasterImage>& inner_shadows) {
    const auto* text = layer.as<TextData>();
    if (!text) return;
    const auto laid = text_layout_in_box(layer);
    if (!laid) return;
    const TextLayout& layout = *laid->first;
    const Affine tt = t * Affine::translate(0, layout.path ? 0 : laid->second);
    if (!usable(tt)) return;
    if (painter.mask_depth == 0) collect_links(painter, layout, tt);

    std::set<std::uint32_t> styles;
    for (const PositionedGlyph& g : layout.glyphs) styles.insert(g.style_index);
    for (const DecorationSpan& d : layout.decorations) styles.insert(static_cast<std::uint32_t>(std::min<std::uint64_t>(d.style_index, UINT32_MAX)));

    const bool stroked = std::ranges::any_of(layer.strokes(), [](const Paint& p) { return p.visible; }) &&
                         layer.stroke().weight > 0;
    std::vector<BezPath> kept;
    for (std::uint32_t style : styles) {
        const std::vector<Paint>& fills =
            style < layout.styles.size() && layout.styles[style].fills ? *layout.styles[style].fills : layer.fills();
        BezPath outline;
        for (const PositionedGlyph& g : layout.glyphs)
            if (g.style_index == style) outline.append(text_glyph_path(g));
        for (const DecorationSpan& d : layout.decorations)
            if (d.style_index == style) outline.append(text_decoration_path(d));
        for (const Paint& paint : fills)
            pdf_draw_paint(painter, surface, outline, false, paint, layer.width, layer.height, tt);
        if (stroked) kept.push_back(std::move(outline));
    }
    for (const PdfRasterImage& image : inner_shadows) pdf_draw_raster_image(painter, surface, image, 1, BlendMode::normal);
    for (const BezPath& outline : kept) {
        const BezPath ring = path_stroke_to_outline(outline, layer.stroke().weight, layer.stroke());
        for (const Paint& paint : layer.strokes())
            pdf_draw_paint(painter, surface, ring, false, paint, layer.width, layer.height, tt);
    }
}

}  // namespace zelto
