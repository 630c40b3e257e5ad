// Text elements: white space, position lists, chunks and spans, and the glyph outlines drawn in one face.
#include "svg_parse_text.hpp"

#include "svg_parse_tree.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "zelto/curves/polyline.hpp"
#include "zelto/text/font_face.hpp"
#include "zelto/text/glyph_cache.hpp"
#include "zelto/text/utf8.hpp"

namespace zelto {

// Gathers an element's characters into parallel arrays, then turns those into chunks of styled
// spans and into glyph outlines. Text is appended first, position lists are set over the character
// ranges this gives, and the finishing step trims and sizes the arrays before either reader runs.
// Both readers cut chunks with one shared test, so their boundaries agree. chars, style and path
// share one index and must stay equally long.
void svg_text_append(SvgTextContent& c, std::string_view utf8, std::uint32_t style, std::int32_t path,
                     bool preserve) {
    if (!utf8.empty()) c.last_preserved = preserve;
    for (char32_t ch : text_utf8_decode(utf8)) {
        if (preserve) {
            if (ch == U'\n' || ch == U'\r' || ch == U'\t') ch = U' ';
            // Tracked here too, so that collapsed text following a preserved space drops its own
            // leading space.
            c.last_space = ch == U' ';
            c.chars.push_back(ch);
            c.style.push_back(style);
            c.path.push_back(path);
            continue;
        }
        // Leaves last_space alone: "a\nb" becomes "ab", while "a \n b" becomes "a b".
        if (ch == U'\n' || ch == U'\r') continue;
        if (ch == U'\t') ch = U' ';
        if (ch == U' ') {
            // The flag outlives the call, so a space ending one element swallows the space
            // starting the next.
            if (c.last_space) continue;
            c.last_space = true;
        } else {
            c.last_space = false;
        }
        c.chars.push_back(ch);
        c.style.push_back(style);
        c.path.push_back(path);
    }
}

void svg_text_finish(SvgTextContent& c) {
    if (!c.chars.empty() && c.chars.back() == U' ' && !c.last_preserved) {
        c.chars.pop_back();
        c.style.pop_back();
        c.path.pop_back();
    }
    const std::size_t n = c.chars.size();
    // The lists were set before the trailing space went, so they may be one too long. x and y also
    // grow, with unset entries; dx, dy and rotate only shrink, as readers check their length.
    c.x.resize(n);
    c.y.resize(n);
    for (auto* list : {&c.dx, &c.dy, &c.rotate})
        if (list->size() > n) list->resize(n);
}

// Later calls overwrite earlier ones, so an outer element's lists must be set before those of the
// elements inside it. For x and y, characters beyond the given values keep what they had.
void svg_text_set_list(SvgTextContent& c, SvgTextList which, const std::vector<double>& values, std::size_t start,
                       std::size_t end) {
    if (values.empty() || start >= end) return;
    const auto f = [](double v) { return static_cast<float>(v); };
    if (which == SvgTextList::x || which == SvgTextList::y) {
        auto& list = which == SvgTextList::x ? c.x : c.y;
        if (list.size() < end) list.resize(end);
        for (std::size_t i = 0; i < values.size() && start + i < end; ++i) list[start + i] = f(values[i]);
        return;
    }
    auto& list = which == SvgTextList::dx ? c.dx : which == SvgTextList::dy ? c.dy : c.rotate;
    const bool rotate = which == SvgTextList::rotate;
    // With start 2, end 6 and values 10 20, rotate writes 10, 20, 20, 20, while dx writes only
    // characters 2 and 3.
    const std::size_t last = rotate ? end : std::min(end, start + values.size());
    if (list.size() < last) list.resize(last, 0.0f);
    for (std::size_t i = start; i < last; ++i) list[i] = f(values[std::min(i - start, values.size() - 1)]);
}

namespace {

// The test for i == 0 must come first, because the path comparison reads the entry before i.
bool starts_chunk(const SvgTextContent& c, std::size_t i) {
    return i == 0 || (i < c.x.size() && c.x[i]) || (i < c.y.size() && c.y[i]) || c.path[i] != c.path[i - 1];
}

}  // namespace

std::vector<SvgTextChunk> svg_text_chunks(const SvgTextContent& c) {
    std::vector<SvgTextChunk> out;
    const std::size_t n = c.chars.size();
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && !starts_chunk(c, j)) ++j;
        SvgTextChunk chunk;
        if (i < c.x.size()) chunk.x = c.x[i];
        if (i < c.y.size()) chunk.y = c.y[i];
        // The first character's style decides the anchor for the whole chunk, whatever styles
        // follow.
        chunk.anchor = c.anchors.at(c.style[i]);
        if (c.path[i] >= 0) chunk.text_path = c.paths.at(static_cast<std::size_t>(c.path[i]));
        for (std::size_t k = i; k < j;) {
            std::size_t e = k + 1;
            while (e < j && c.style[e] == c.style[k]) ++e;
            SvgTextSpan span = c.styles.at(c.style[k]);
            // Span bounds are byte offsets into the chunk's UTF-8 text, not character counts: "é"
            // then "a" in another style gives 0 to 2 and 2 to 3.
            span.start = chunk.text.size();
            for (std::size_t q = k; q < e; ++q) text_utf8_append(chunk.text, c.chars[q]);
            span.end = chunk.text.size();
            chunk.spans.push_back(std::move(span));
            k = e;
        }
        out.push_back(std::move(chunk));
        i = j;
    }
    return out;
}

namespace {

double anchor_factor(SvgTextAnchor a) {
    return a == SvgTextAnchor::middle ? 0.5 : a == SvgTextAnchor::end ? 1.0 : 0.0;
}

// A character's pen position before anchoring. It is kept because the anchor shift is known only
// once the whole chunk is laid out.
struct Placed {
    std::size_t index = 0;
    double x = 0, y = 0, advance = 0;
};

// The point and direction at arc length `at` of the first polyline; none off its ends.
std::optional<std::pair<Point, double>> along(const Polyline& line, double at) {
    // Written as a negation so that NaN is refused too.
    if (!(at >= 0) || at > line.length()) return std::nullopt;
    const auto it = std::upper_bound(line.lengths.begin(), line.lengths.end(), at);
    // With lengths 0, 10, 30, a distance of 15 gives k = 2 and t = 0.25. At exactly 30 the search
    // runs off the end, and the clamp brings it back to the last segment.
    const std::size_t k = std::clamp<std::size_t>(static_cast<std::size_t>(it - line.lengths.begin()), 1, line.points.size() - 1);
    const Point a = line.points[k - 1], b = line.points[k];
    const double seg = line.lengths[k] - line.lengths[k - 1];
    const double t = seg > 0 ? (at - line.lengths[k - 1]) / seg : 0;
    return std::pair{Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, std::atan2(b.y - a.y, b.x - a.x)};
}

}  // namespace

// Returns one path per style, in the order of the styles; all are empty when there are too few
// faces. Each chunk takes two passes: the first moves the pen and measures, the second shifts and
// draws.
std::vector<BezPath> svg_text_outlines(const SvgTextContent& c, std::span<const FontFace* const> faces, bool vertical,
                                       std::span<const double> kerning) {
    std::vector<BezPath> out(c.styles.size());
    if (faces.size() < c.styles.size()) return out;
    const std::size_t n = c.chars.size();
    const auto upem_of = [](const FontFace& face) { return face.units_per_em > 0 ? face.units_per_em : 1000.0; };
    std::vector<std::optional<Polyline>> lines(c.paths.size());
    for (std::size_t p = 0; p < c.paths.size(); ++p) {
        auto polys = geom_path_to_polylines(svg_path_to_bez(c.paths[p].path, Affine::identity()));
        // Only the first polyline carries text. A path that yields none leaves its entry unset,
        // and its characters are skipped.
        if (polys && !polys->empty()) lines[p] = std::move(polys->front());
    }
    // The pen lives outside the chunk loop, so a chunk that sets only x continues at the y reached
    // before.
    double px = 0, py = 0;
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && !starts_chunk(c, j)) ++j;
        const std::int32_t path = c.path[i];
        if (path >= 0) px = 0, py = 0;  // positions along a path start at its start
        std::vector<Placed> placed;
        double first_x = 0;
        for (std::size_t k = i; k < j; ++k) {
            const SvgTextSpan& st = c.styles.at(c.style[k]);
            const FontFace& face = *faces[c.style[k]];
            if (path < 0) {
                if (k < c.x.size() && c.x[k]) px = *c.x[k];
                if (k < c.y.size() && c.y[k]) py = *c.y[k];
            }
            if (k < c.dx.size()) px += c.dx[k];
            if (k < c.dy.size()) py += c.dy[k];
            // Taken after dx and dy, so the first character's own offset does not count towards
            // the anchored length.
            if (k == i) first_x = vertical ? py : px;
            const std::uint32_t glyph = face.glyph_for(c.chars[k]);
            const double s = st.font_size / upem_of(face);
            const double adv = vertical ? st.font_size
                                        : text_face_glyph_advance(face, glyph, nullptr) * s + (k < kerning.size() ? kerning[k] : 0.0);
            placed.push_back({k, px, py, adv});
            if (vertical) py += adv + st.letter_spacing;
            else px += adv + st.letter_spacing;
        }
        const double end = vertical ? py : px;
        // For a middle anchor with x 100, dx 5 and a total advance of 40, first_x is 105, end is
        // 145 and the shift is -20, so drawing starts at 85.
        const double shift = -(end - first_x) * anchor_factor(c.anchors.at(c.style[i]));
        for (const Placed& g : placed) {
            const SvgTextSpan& st = c.styles.at(c.style[g.index]);
            const FontFace& face = *faces[c.style[g.index]];
            const double upem = upem_of(face);
            const double s = st.font_size / upem;
            const std::uint32_t glyph = face.glyph_for(c.chars[g.index]);
            const double deg = g.index < c.rotate.size() ? c.rotate[g.index] : 0.0;
            Affine m;
            if (path >= 0) {
                if (!lines[static_cast<std::size_t>(path)]) continue;
                const double start = c.paths[static_cast<std::size_t>(path)].start_offset;
                // The path is sampled under the middle of the advance, and the glyph is then moved
                // back by half of it, so it sits centred on the tangent. Glyphs whose middle falls
                // off either end are left out.
                const auto at = along(*lines[static_cast<std::size_t>(path)], start + g.x + shift + g.advance / 2);
                if (!at) continue;
                m = Affine::translate(at->first.x, at->first.y) * Affine::rotate(at->second) *
                    Affine::translate(-g.advance / 2, g.y);
            } else if (vertical) {
                const double w = text_face_glyph_advance(face, glyph, nullptr) * s;
                // Centres the glyph across the column and drops its baseline by the ascender: size
                // 20 with ascender 800 of 1000 units gives 16.
                m = Affine::translate(g.x - w / 2, g.y + shift + st.font_size * face.ascender / upem);
            } else {
                m = Affine::translate(g.x + shift, g.y);
            }
            // The rightmost factor acts first: the glyph is scaled, turned about its own origin,
            // then placed.
            m = m * Affine::rotate(deg * std::numbers::pi / 180) * Affine::scale(s, s);
            BezPath glyph_path = *text_face_glyph_outline(face, glyph, nullptr);
            glyph_path.apply_affine(m);
            BezPath& into = out[c.style[g.index]];
            for (const PathEl& e : glyph_path) into.push(e);
            if ((st.underline || st.line_through) && path < 0 && !vertical) {
                const double thick = std::max(face.underline_thickness * s, 0.5);
                // Font positions count upwards from the baseline and y grows downwards here, hence
                // the sign change.
                const double off = st.underline ? -face.underline_position * s : -face.strikeout_position * s;
                // Letter spacing is included so that the bars of neighbouring characters meet.
                const double x0 = g.x + shift, x1 = x0 + g.advance + st.letter_spacing, y0 = g.y + off;
                into.move_to({x0, y0});
                into.line_to({x1, y0});
                into.line_to({x1, y0 + thick});
                into.line_to({x0, y0 + thick});
                into.close_path();
            }
        }
        i = j;
    }
    return out;
}

}  // namespace zelto
