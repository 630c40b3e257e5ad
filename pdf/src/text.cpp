// Text layers: link areas, then style by style the first solid or gradient fill as real text in embedded
// fonts and every other fill, decoration, unembeddable glyph and stroke as filled outlines.
#include "text.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <spdlog/spdlog.h>

#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/curves/stroke_outline.hpp"
#include "zelto/text/font_names.hpp"
#include "zelto/text/text_geometry.hpp"
#include "zelto/text/text_layout.hpp"
#include "zelto/base/named_logger.hpp"
#include "layer.hpp"
#include "paint.hpp"

namespace zelto {

namespace {

// Counted over painter.links, which draw_page empties for each page, so the text layers of one
// page share this limit. Areas past it are dropped silently and the text itself is still drawn.
constexpr std::size_t kMaxLinksPerPage = 10000;

// The pointer leads into `layout` and must not outlive it. Null for a style index out of range, a
// style without a link, or a link that is blank once trimmed; a link that is kept comes back
// untrimmed.
const std::string* link_of(const TextLayout& layout, std::uint32_t style) {
    if (style >= layout.styles.size() || !layout.styles[style].link) return nullptr;
    const std::string& link = *layout.styles[style].link;
    return ascii_trim(link).empty() ? nullptr : &link;
}

// Runs of glyphs on one line whose styles carry the same link become one area each.
void collect_links(PdfPainter& painter, const TextLayout& layout, const Affine& t) {
    // The area starts anew on each line, so a link that wraps over two lines gives two rectangles
    // instead of one box covering both lines.
    for (const LayoutLine& line : layout.lines) {
        std::optional<Rect> area;
        const std::string* current = nullptr;
        const auto flush = [&] {
            if (area && current && painter.links.size() < kMaxLinksPerPage)
                painter.links.push_back(PdfLink{area->transformed(painter.page_transform * t), *current});
            area.reset();
            current = nullptr;
        };
        // A line's glyph range may reach past the glyph array, so its end is clamped before
        // indexing.
        const std::size_t end = std::min<std::uint64_t>(line.glyph_end, layout.glyphs.size());
        for (std::size_t i = line.glyph_start; i < end; ++i) {
            const PositionedGlyph& g = layout.glyphs[i];
            const std::string* link = link_of(layout, g.style_index);
            const bool finite = std::isfinite(g.x) && std::isfinite(g.advance);
            // Links are compared by their text, not by style, so a bold word inside a link stays
            // in the same area. A glyph without a link, or with a position that isn't finite, ends
            // the area; otherwise it would stretch over the gap or lose its bounds.
            if (!finite || !link || (current && *link != *current)) flush();
            if (!finite || !link) continue;
            // The advance may be negative: x = 20 with advance -5 gives 15..20. The height is the
            // line's, so glyphs of different sizes share one even strip.
            const Rect r{std::min(g.x, g.x + g.advance), line.top, std::max(g.x, g.x + g.advance), line.top + line.height};
            area = area ? area->union_with(r) : r;
            current = link;
        }
        flush();
    }
}

// Fonts are cached per face and variation instance, and a failure is cached as null too, so a face
// that can't be embedded is tried and warned about once. The caller gets a borrowed pointer; the
// cache keeps the font alive. New fonts also go into painter.fonts, where pdf_write_document
// finishes them after the last page is drawn.
PdfEmbeddedFont* font_for_face(PdfPainter& painter, const FontFace& face, std::vector<double> instance) {
    auto key = std::pair{face.face_number, std::move(instance)};
    if (auto it = painter.font_cache.find(key); it != painter.font_cache.end()) return it->second.get();
    std::shared_ptr<PdfEmbeddedFont> font = PdfEmbeddedFont::make(painter.objects, face, key.second);
    if (!font)
        named_logger("zelto_pdf::text")
            ->warn("PDF export: the font {} {} can't be embedded; its text is outlined", face.family, face.style);
    else
        painter.fonts.push_back(font);
    painter.font_cache.emplace(std::move(key), font);
    return font.get();
}

// One glyph with its origin and advance in the layer's space, y down.
struct RunGlyph {
    std::uint16_t glyph = 0;
    double x = 0, y = 0, advance = 0;
};
// Consecutive glyphs with the same font, size and line. glyph_runs never makes a run without a
// font or with a size of zero, and draw_run relies on both.
struct GlyphRun {
    PdfEmbeddedFont* font = nullptr;
    double size = 0;
    std::size_t line = 0;
    std::u32string text = {};
    std::vector<RunGlyph> glyphs = {};
    bool actual_text = false;  // some glyph's text is not what the font's ToUnicode map says
};

// Writes the run's text operators by hand, starting a new text matrix wherever the baseline
// changes, and gathers a rectangle that covers the ink for the surface to paint a gradient over.
void draw_run(PdfPainter& painter, PdfSurface& surface, const GlyphRun& run, const Paint& paint, double box_w,
              double box_h, const Affine& t) {
    const auto fill = pdf_fill_for_paint(painter.objects, paint, box_w, box_h, pdf_color_mode(painter));
    if (!fill || run.glyphs.empty()) return;
    const double s = run.size;
    std::string body = run.font->resource_name() + " 1 Tf\n";
    Rect bounds{run.glyphs.front().x, run.glyphs.front().y, run.glyphs.front().x, run.glyphs.front().y};
    std::size_t i = 0;
    // Each pass takes at least one glyph because a finite y equals itself. A NaN would never match
    // and the loop would not advance; glyph_runs keeps such glyphs out.
    while (i < run.glyphs.size()) {
        // One text matrix per stretch of glyphs on one baseline.
        const double y = run.glyphs[i].y;
        // The font is selected at size 1, so the matrix carries the real size. The negative y
        // scale turns the glyphs upright in a space whose y runs down.
        pdf_append_matrix(body, Affine{{s, 0, 0, -s, run.glyphs[i].x, y}}, "Tm");
        body += "[";
        std::size_t j = i;
        for (; j < run.glyphs.size() && run.glyphs[j].y == y; ++j) {
            const RunGlyph& g = run.glyphs[j];
            body += fmt::format("<{:04X}>", run.font->code(g.glyph));
            const bool last = j + 1 == run.glyphs.size() || run.glyphs[j + 1].y != y;
            // The distance to the next glyph's laid-out position, not the advance, so kerning and
            // letter spacing survive. The last glyph of a stretch has no neighbour on its baseline
            // and needs no adjustment.
            const double step = last ? g.advance : run.glyphs[j + 1].x - g.x;
            // TJ subtracts thousandths of the font size from the pen's movement. At size 10, a
            // width of 500 moves the pen 5; for a step of 6 the adjustment is 500 - 600 = -100,
            // which adds the missing 1.
            const double adjust = run.font->width(g.glyph) - step / s * 1000;
            if (!last && std::fabs(adjust) > 0.001) {
                body += ' ';
                pdf_append_num(body, adjust);
                body += ' ';
            }
            // Deliberately generous, as the outlines aren't measured: one size to the left, right
            // and below, one and a half above the baseline. Ink outside the bounds could miss its
            // gradient.
            bounds = bounds.union_with(Rect{g.x - s, g.y - 1.5 * s, g.x + std::fabs(g.advance) + s, g.y + s});
        }
        body += "] TJ\n";
        i = j;
    }
    const auto blend = pdf_blend_mode(paint.blend);
    // The blend group encloses the transform, and the marked content sits inside both, so they are
    // closed in reverse order below. The pops must match the pushes here exactly.
    if (blend) surface.push_group(blend, 1);
    surface.push_transform(t);
    if (run.actual_text) surface.begin_actual_text(pdf_utf16_hex(run.text));
    surface.text(run.font->resource_name(), run.font->object(), body, *fill, bounds);
    if (run.actual_text) surface.end_actual_text();
    surface.pop();
    if (blend) surface.pop();
}

// Solid, linear and radial paints can fill text objects; other kinds make pdf_draw_text fall back
// to outlines.
bool real_text_paint(const Paint& p) {
    if (std::holds_alternative<SolidPaint>(p.kind)) return true;
    const auto* g = std::get_if<Gradient>(&p.kind);
    return g && (g->kind == GradientKind::linear || g->kind == GradientKind::radial);
}

// The instance a glyph was shaped at, in user units; empty for the default instance. None when its style
// doesn't explain the glyph's coordinates: such a glyph is outlined.
std::optional<std::vector<double>> glyph_instance(const TextLayout& layout, const PositionedGlyph& g) {
    if (!g.coords || g.coords->empty()) return std::vector<double>{};
    if (g.style_index >= layout.styles.size()) return std::nullopt;
    // The user coordinates are worked out from the style, then normalized again and compared with
    // those the glyph was shaped at. Without a match the embedded instance could have other shapes
    // than the layout, so the glyph is refused.
    std::vector<double> user = text_face_variation_coords(*g.face, layout.styles[g.style_index]);
    if (!std::ranges::all_of(user, [](double v) { return std::isfinite(v); })) return std::nullopt;
    const NormalizedCoords again = text_face_normalized_coords(*g.face, user);
    if (!again || *again != *g.coords) return std::nullopt;
    return user;
}

// The group's glyphs as runs of real text; the outlines of the ones that cannot be written as text go
// into `outlined`.
std::vector<GlyphRun> glyph_runs(PdfPainter& painter, const TextLayout& layout, const std::vector<std::size_t>& group,
                                 const std::vector<std::size_t>& line_of, const std::u32string& chars,
                                 BezPath& outlined) {
    std::vector<GlyphRun> runs;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> previous;
    for (std::size_t index : group) {
        const PositionedGlyph& g = layout.glyphs[index];
        PdfEmbeddedFont* font = nullptr;
        // What draw_run depends on: no transform of the glyph's own, a cluster that is a non-empty
        // range inside `chars`, finite coordinates, a size it can divide by, and a face to embed.
        const bool placed = g.transform.get() == Affine::identity() && g.cluster_start < g.cluster_end &&
                            g.cluster_end <= chars.size() && std::isfinite(g.size) && g.size > 0 &&
                            std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.advance) && g.face;
        if (placed)
            if (auto instance = glyph_instance(layout, g)) font = font_for_face(painter, *g.face, std::move(*instance));
        if (!font) {
            outlined.append(text_glyph_path(g));
            continue;
        }
        // A change of font, size or line starts a new run. `previous` is forgotten then, so the
        // first glyph of the new run contributes its cluster's text even if the last run ended in
        // the same cluster.
        if (runs.empty() || runs.back().font != font || std::fabs(runs.back().size - g.size) >= 1e-9 ||
            runs.back().line != line_of[index]) {
            runs.push_back(GlyphRun{.font = font, .size = g.size, .line = line_of[index]});
            previous.reset();
        }
        GlyphRun& run = runs.back();
        const std::pair range{g.cluster_start, g.cluster_end};
        std::u32string piece;
        // Several glyphs may come from one cluster, such as a letter and its accent. The first
        // adds the characters and the following ones add nothing, so the run's text doesn't repeat
        // them.
        if (previous != range) piece = chars.substr(g.cluster_start, g.cluster_end - g.cluster_start);
        previous = range;
        run.text += piece;
        if (piece.size() != 1 || !font->use(g.glyph, piece)) run.actual_text = true;
        run.glyphs.push_back(RunGlyph{g.glyph, g.x, g.y, g.advance});
    }
    return runs;
}

}  // namespace

void pdf_draw_text(PdfPainter& painter, PdfSurface& surface, const Node& layer, const Affine& t,
                   const std::vector<PdfRasterImage>& inner_shadows) {
    const auto* text = layer.as<TextData>();
    if (!text) return;
    const auto laid = text_layout_in_box(layer);
    if (!laid) return;
    const TextLayout& layout = *laid->first;
    // The second part of the layout result shifts the text down in its box; text on a path ignores
    // it.
    const Affine tt = t * Affine::translate(0, layout.path ? 0 : laid->second);
    if (!pdf_transform_usable(tt)) return;
    // Text drawn as part of a mask isn't visible content itself, so it makes no link areas.
    if (painter.mask_depth == 0) collect_links(painter, layout, tt);
    const std::u32string chars = utf8_decode(text->characters);

    // Style groups: the glyphs and decorations of each style index, in layout order.
    std::map<std::uint64_t, std::pair<std::vector<std::size_t>, std::vector<std::size_t>>> styles;
    for (std::size_t i = 0; i < layout.glyphs.size(); ++i) styles[layout.glyphs[i].style_index].first.push_back(i);
    for (std::size_t i = 0; i < layout.decorations.size(); ++i)
        styles[layout.decorations[i].style_index].second.push_back(i);
    std::vector<std::size_t> line_of(layout.glyphs.size(), 0);
    for (std::size_t l = 0; l < layout.lines.size(); ++l)
        for (std::uint64_t g = layout.lines[l].glyph_start; g < layout.lines[l].glyph_end && g < layout.glyphs.size(); ++g)
            line_of[g] = l;

    const bool stroked = std::ranges::any_of(layer.strokes(), [](const Paint& p) { return p.visible; }) &&
                         layer.stroke().weight > 0;
    std::vector<BezPath> kept;
    for (const auto& [style, members] : styles) {
        // A style without fills of its own, or an index past the styles, takes the layer's fills.
        const std::vector<Paint>& fills =
            style < layout.styles.size() && layout.styles[style].fills ? *layout.styles[style].fills : layer.fills();
        const std::vector<std::size_t>& group = members.first;
        BezPath decorations;
        for (std::size_t i : members.second) decorations.append(text_decoration_path(layout.decorations[i]));
        // The glyphs' outlines only for a paint that can't be text, or a stroke: text written as text
        // never needs them, and a page's outlines took several times the file's size.
        std::optional<BezPath> outlined;
        const auto outline = [&]() -> BezPath& {
            if (!outlined) {
                outlined.emplace();
                for (std::size_t i : group) outlined->append(text_glyph_path(layout.glyphs[i]));
                outlined->append(decorations);
            }
            return *outlined;
        };
        bool text_written = false;
        for (const Paint& paint : fills) {
            if (!paint.visible || !(paint.opacity > 0)) continue;
            // At most one fill per style is written as text, or a reader would find the same words
            // twice. With an image, a solid and a second solid fill, the first and third are
            // outlined and the second becomes text.
            const bool as_text = !text_written && real_text_paint(paint) && !painter.options.outline_text && !layout.path;
            if (!as_text) {
                pdf_draw_paint(painter, surface, outline(), false, paint, layer.width, layer.height, tt);
                continue;
            }
            text_written = true;
            BezPath rest;
            // glyph_runs returns before the first run is drawn, so `rest` is already complete
            // here. It is painted after the runs, together with the decorations, with the same
            // paint.
            for (const GlyphRun& run : glyph_runs(painter, layout, group, line_of, chars, rest))
                draw_run(painter, surface, run, paint, layer.width, layer.height, tt);
            rest.append(decorations);
            pdf_draw_paint(painter, surface, rest, false, paint, layer.width, layer.height, tt);
        }
        // Moved out because the fills are done and `outlined` ends with this iteration. If every
        // fill was written as text, the outlines are built here for the first time.
        if (stroked) kept.push_back(std::move(outline()));
    }
    // Inner shadows lie above the fills of all styles and below the strokes, which is why strokes
    // wait in `kept` until the style loop has ended.
    for (const PdfRasterImage& image : inner_shadows) pdf_draw_raster_image(painter, surface, image, 1, BlendMode::normal);
    for (const BezPath& outline : kept) {
        const BezPath ring = path_stroke_to_outline(outline, layer.stroke().weight, layer.stroke());
        for (const Paint& paint : layer.strokes())
            pdf_draw_paint(painter, surface, ring, false, paint, layer.width, layer.height, tt);
    }
}

}  // namespace zelto
