/*
 * Breaks shaped text into lines and gives each glyph its position. Work goes paragraph by
 * paragraph: shared settings are computed once, each paragraph is placed on its own with its top
 * at 0 and characters counted from its start, and the join step stacks the results, then trims,
 * truncates, adds an ellipsis and aligns. The order in the join matters, because the ellipsis is
 * fitted against unaligned x positions and alignment needs the final line widths. Joined glyphs
 * stay in the paragraphs' arrays until a step has to edit them.
 */
#include "line_layout.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "zelto/text/break_class.hpp"
#include "zelto/text/display_text.hpp"
#include "zelto/text/glyph_cache.hpp"
#include "zelto/text/list_markers.hpp"
#include "zelto/text/utf8.hpp"

namespace zelto {
namespace {

constexpr std::u32string_view kHangOpening = U"\"'([{\u00A1\u00AB\u00BF\u2018\u201A\u201C\u201E\u2039";
constexpr std::u32string_view kHangClosing = U"!\"'),-.:;?]}\u00BB\u2013\u2014\u2019\u201D\u2026\u203A";

double clamp_spacing(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 10000.0) : 0.0; }

// A half-open range of shaped glyph indexes. A hard line ends at a line feed or at the paragraph's
// end, and justification leaves it unstretched.
struct BreakLine {
    std::size_t first, end;
    bool hard;
};

struct Metrics {
    double ascent = 0, descent = 0, cap = 0, height = 0;
};

// Scales the face's vertical measures to the font size, or uses fixed shares of the size when
// there is no face. Descent counts as a positive distance below the baseline.
Metrics style_metrics(const TextStyle& style, const SharedFace& face) {
    double s = text_clamp_font_size(style.font_size);
    Metrics m;
    double auto_h;
    if (face) {
        double upem = face->units_per_em;
        m.ascent = face->ascender * s / upem;
        m.descent = face->descender * s / upem;
        m.cap = face->cap_height * s / upem;
        // Automatic height is ascent, descent and any positive line gap, but at least half the
        // font size. Ascender 900, descender 300 and gap 0 at 1000 units per em give 19.2 for size
        // 16, which becomes 19 after the rounding below.
        auto_h = std::max((std::max(face->line_gap, 0.0) + face->ascender + face->descender) / upem, 0.5) * s;
    } else {
        m.ascent = 0.8 * s;
        m.descent = 0.2 * s;
        m.cap = 0.7 * s;
        auto_h = 1.2 * s;
    }
    m.height = std::visit(
        [&](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, LineHeightPixels>) return std::max(v.value, 0.0);
            else if constexpr (std::is_same_v<T, LineHeightPercent>) return std::max(v.value, 0.0) * s / 100.0;
            else return auto_h;
        },
        style.line_height);
    // Rounds half up to whole units. Heights below 1 are left alone, so 0.3 does not collapse to
    // 0.
    if (m.height >= 1) m.height = std::floor(m.height + 0.5);
    return m;
}

// NaN stands for "no value yet", so it gives way to a real number on either side; std::max alone
// would depend on the argument order.
double nan_max(double a, double b) {
    if (std::isnan(b)) return a;
    if (std::isnan(a)) return b;
    return std::max(a, b);
}

}  // namespace

bool text_hang_opening(char32_t c) { return kHangOpening.find(c) != std::u32string_view::npos; }
bool text_hang_closing(char32_t c) { return kHangClosing.find(c) != std::u32string_view::npos; }

// Paragraphs that have no entry of their own take the list kind of the whole text at indent 0.
// Markers are made from all entries together.
ParagraphLists text_paragraph_lists(const TextData& text, std::size_t paragraphs) {
    ParagraphLists out;
    out.entries.resize(paragraphs);
    for (std::size_t p = 0; p < paragraphs; ++p)
        out.entries[p] = p < text.paragraphs.size() ? ParagraphEntry{text.paragraphs[p].list, text.paragraphs[p].indent}
                                                    : ParagraphEntry{text.list, std::uint8_t{0}};
    out.markers = text_list_markers(out.entries);
    return out;
}

LineSettings text_line_settings(const TextData& text, const ParagraphLists& lists, const TextStyle& first_style,
                                const SharedFace& default_face, std::optional<double> width) {
    LineSettings s;
    // Without wrapping, avail is 0 and means nothing, so it has to be read together with this
    // flag.
    s.wrapping = text.auto_resize != AutoResize::widthAndHeight && width && *width > 0 && std::isfinite(*width);
    s.avail = s.wrapping ? *width : 0;
    s.default_face = default_face;
    s.align_h = text.align_h;
    const double first_size = text_clamp_font_size(first_style.font_size);
    // 1. List unit.
    if (std::any_of(lists.entries.begin(), lists.entries.end(), [](auto& e) { return e.first != ListKind::none; })) {
        double widest = 0;
        for (std::size_t p = 0; p < lists.entries.size(); ++p) {
            if (lists.entries[p].first != ListKind::numbered) continue;
            double w = 0;
            for (char32_t c : text_utf8_decode(lists.markers[p])) {
                // Markers are measured at the default instance with the first style's size, so one
                // unit serves all the paragraphs.
                if (default_face)
                    w += text_face_glyph_advance(*default_face, default_face->glyph_for(c), nullptr) * first_size /
                         default_face->units_per_em;
                else
                    w += 0.6 * first_size;
            }
            widest = std::max(widest, w);
        }
        // Room for the widest number plus half a font size of gap, but at least 1.5 font sizes. At
        // size 16 a widest marker of 14 gives max(22, 24) = 24, and one of 20 gives 28.
        s.unit = std::max(0.5 * first_size + widest, 1.5 * first_size);
    }
    // A hanging list takes back one unit of indent, so top-level text starts at 0 and its marker
    // sits left of it.
    s.list_hang = text.hanging_list ? s.unit : 0;
    s.first_indent = std::isfinite(text.paragraph_indent) ? std::clamp(text.paragraph_indent, 0.0, 10000.0) : 0;
    s.hang_start_on =
        text.hanging_punctuation && (text.align_h == TextAlignH::left || text.align_h == TextAlignH::justified);
    s.hang_end_on =
        text.hanging_punctuation && (text.align_h == TextAlignH::right || text.align_h == TextAlignH::justified);
    s.justify = text.align_h == TextAlignH::justified && s.wrapping;
    return s;
}

// Places one paragraph independently of its neighbours: y starts at 0 and character positions
// count from the paragraph's first character. text_join_paragraphs adds the real offsets later.
// Glyphs and lines are appended to out, and the glyph range of a line refers to out.glyphs.
void text_place_paragraph(const LineSettings& s, const ShapedText& st, const ParagraphPlace& para,
                          PlacedParagraph& out) {
    const auto& G = st.glyphs;
    const std::size_t g0 = para.first_glyph, g1 = para.end_glyph, c0 = para.first_char;
    const SharedFace& default_face = s.default_face;
    const bool wrapping = s.wrapping;
    const double avail = s.avail, unit = s.unit, list_hang = s.list_hang;
    const bool hang_start_on = s.hang_start_on, hang_end_on = s.hang_end_on;
    // A last paragraph after a final line feed has no characters and c0 equal to the text length,
    // so both are tested before para_rtl is read. Such a paragraph counts as left to right.
    const bool rtl = st.has_bidi && para.chars > 0 && c0 < st.chars.size() && st.para_rtl[c0];
    const bool is_list = para.entry.first != ListKind::none;
    auto rel = [&](std::uint64_t cluster) { return static_cast<std::uint32_t>(cluster - c0); };
    out.glyphs.reserve(out.glyphs.size() + (g1 - g0));

    // 2. Indent of a line.
    auto indent_for = [&](bool first_line) -> double {
        // All lines of a list item share this indent, so wrapped lines align with the first. Level
        // 1 with unit 24 gives 48, or 24 when the list hangs.
        if (is_list) return (static_cast<double>(para.entry.second) + 1) * unit - list_hang;
        if (!first_line) return 0;
        // The first-line indent applies only to text aligned to its reading start: left for
        // left-to-right, right for right-to-left. Centred and justified paragraphs get none.
        bool start_side = rtl ? s.align_h == TextAlignH::right : s.align_h == TextAlignH::left;
        return start_side ? s.first_indent : 0;
    };
    // Each glyph's break class, looked up once: breaking, trimming, justifying and placing ask it again and again.
    std::vector<BreakClass> classes(g1 - g0);
    for (std::size_t g = g0; g < g1; ++g) classes[g - g0] = text_break_class(G[g].ch);
    auto cls = [&](std::size_t g) { return classes[g - g0]; };
    auto blank = [&](std::size_t g) { return classes[g - g0] == BreakClass::space; };

    // 3. Breaking: the paragraph's lines end at its line feed.
    std::vector<BreakLine> blines;
    {
        std::size_t L = g0;
        // Greedy breaking: each pass takes as many glyphs from L as fit and then starts over at
        // the break, so glyphs after the chosen break point are measured again for the next line.
        while (L < g1) {
            double indent = indent_for(blines.empty());
            double sum = 0;
            std::optional<std::size_t> opp;
            bool ended = false;
            for (std::size_t g = L; g < g1; ++g) {
                if (G[g].ch == U'\n') {
                    // The line feed belongs to the line it ends, which keeps the ranges
                    // contiguous.
                    blines.push_back({L, g + 1, true});
                    L = g + 1;
                    ended = true;
                    break;
                }
                bool ltr = !rtl;
                // Marks that will hang outside the box widen the limit. The closing mark is judged
                // for the glyph at hand, as if the line ended there.
                double hs = hang_start_on && ltr && text_hang_opening(G[L].ch) ? G[L].advance : 0;
                double he = hang_end_on && ltr && text_hang_closing(G[g].ch) ? G[g].advance : 0;
                sum += G[g].advance;
                // The letter spacing after the last glyph does not count: a sum of 103 with
                // spacing 4 fits in 100. Spaces never overflow a line, and g > L leaves at least
                // one glyph on it, so the loop advances even when the box is narrower than a
                // glyph.
                if (wrapping && sum - G[g].letter_spacing > avail - indent + hs + he + 0.000001 && g > L &&
                    cls(g) != BreakClass::space) {
                    // Breaks after the last opportunity, or in the middle of a word when the line
                    // had none.
                    std::size_t brk = opp ? *opp + 1 : g;
                    blines.push_back({L, brk, false});
                    L = brk;
                    ended = true;
                    break;
                }
                // Glyphs of one cluster stay together at an ordinary break, so opportunities exist
                // only where the cluster changes.
                if (g + 1 < g1 && G[g + 1].cluster_start != G[g].cluster_start) {
                    auto c = cls(g), nx = cls(g + 1);
                    // No line may start with a space or closing mark or end with an opening one.
                    // Since the next glyph must not be a space, a run of spaces offers its break
                    // only after the last of them.
                    bool allowed = nx != BreakClass::space && nx != BreakClass::closing && c != BreakClass::opening &&
                                   (c == BreakClass::space || c == BreakClass::ideographic ||
                                    c == BreakClass::hyphen || nx == BreakClass::ideographic);
                    if (allowed) opp = g;
                }
            }
            if (!ended) break;
        }
        // An empty paragraph still gets one line, which carries its height. When the glyphs end in
        // a line feed, L equals g1 and no extra line is added here.
        if (L < g1 || blines.empty()) blines.push_back({L, g1, true});
    }

    // 4. Placing lines. The styles' sizes and each line's scratch lists are made once for the paragraph.
    std::vector<double> sizes(st.styles.size());
    for (std::size_t k = 0; k < sizes.size(); ++k) sizes[k] = text_clamp_font_size(st.styles[k].font_size);
    std::vector<std::size_t> seen, order;
    double top = 0;
    for (std::size_t li = 0; li < blines.size(); ++li) {
        const BreakLine& bl = blines[li];
        const bool first_of_para = li == 0;

        // a. Metrics.
        Metrics m{std::nan(""), std::nan(""), std::nan(""), std::nan("")};
        auto fold = [&](std::size_t style_idx) {
            // A style without a face of its own is measured with the default face, which may
            // itself be null.
            const SharedFace& face = style_idx < st.faces.size() && st.faces[style_idx] ? st.faces[style_idx] : default_face;
            Metrics sm = style_metrics(st.styles.at(style_idx), face);
            m.ascent = nan_max(m.ascent, sm.ascent);
            m.descent = nan_max(m.descent, sm.descent);
            m.cap = nan_max(m.cap, sm.cap);
            m.height = nan_max(m.height, sm.height);
        };
        if (bl.first < bl.end) {
            // Each style is folded once per line however many glyphs use it; the line takes the
            // largest ascent, descent, cap height and line height separately.
            seen.clear();
            for (std::size_t g = bl.first; g < bl.end; ++g)
                if (std::find(seen.begin(), seen.end(), G[g].style_index) == seen.end()) {
                    seen.push_back(G[g].style_index);
                    fold(G[g].style_index);
                }
        } else {
            // With no glyphs to measure, the style handed in by the caller sets the height.
            fold(para.empty_style);
        }
        // A value is still NaN if no style gave a usable number, for example a NaN line height,
        // and it would spoil the position of every later line.
        for (double* v : {&m.ascent, &m.descent, &m.cap, &m.height})
            if (std::isnan(*v)) *v = 0;

        // c. Visible part.
        std::size_t vis_end = bl.first;
        for (std::size_t g = bl.first; g < bl.end; ++g)
            if (G[g].ch != U'\n' && !blank(g)) vis_end = g + 1;
        double vis_w = 0;
        for (std::size_t g = bl.first; g < vis_end; ++g) vis_w += G[g].advance;
        if (vis_end > bl.first) vis_w -= G[vis_end - 1].letter_spacing;

        // d. Hanging.
        double hs = 0, he = 0;
        if (!rtl) {
            if (hang_start_on && vis_end > bl.first && text_hang_opening(G[bl.first].ch)) hs = G[bl.first].advance;
            // Needs two visible glyphs, so a lone mark is not hung at the end of its line.
            if (hang_end_on && vis_end >= bl.first + 2 && text_hang_closing(G[vis_end - 1].ch)) he = G[vis_end - 1].advance;
        }
        const double indent = indent_for(first_of_para);

        // e. Justification.
        double extra = 0;
        std::size_t blanks = 0;
        for (std::size_t g = bl.first; g < vis_end; ++g)
            if (blank(g)) ++blanks;
        // Shares the leftover width among the visible blanks: 100 available, 88 used and 3 blanks
        // add 4 to each. The floor of 0 means blanks are stretched but never squeezed.
        if (s.justify && !bl.hard && blanks > 0)
            extra = std::max((avail - indent + hs + he - vis_w) / static_cast<double>(blanks), 0.0);

        // f. Pen start.
        double pen;
        if (!rtl) {
            // A hanging opening mark starts left of the indent, so the glyph after it lines up
            // with the other lines.
            pen = indent - hs;
        } else {
            double trailing = 0;
            for (std::size_t g = vis_end; g < bl.end; ++g) {
                if (G[g].ch == U'\n') continue;
                trailing += G[g].advance + (blank(g) ? extra : 0);
            }
            // In a right-to-left line the trailing blanks come first from the left. Starting the
            // pen at minus their width puts the visible part at 0.
            pen = -trailing;
        }

        // g. Baseline.
        const double baseline = top + ((m.height - (m.ascent + m.descent)) * 0.5 + m.ascent);

        LayoutLine line;
        line.glyph_start = out.glyphs.size();
        // A line without glyphs sits at the paragraph's end and covers no characters.
        line.char_start = bl.first < bl.end ? rel(G[bl.first].cluster_start) : para.chars;
        line.char_end =
            bl.first < bl.end ? std::max<std::uint64_t>(line.char_start, rel(G[bl.end - 1].cluster_end)) : line.char_start;

        // h. List marker.
        if (first_of_para && is_list && !para.marker.empty()) {
            std::size_t style_idx = bl.first < bl.end ? G[bl.first].style_index : para.empty_style;
            const TextStyle& style = st.styles.at(style_idx);
            std::u32string mk = text_utf8_decode(para.marker);
            bool numbered = para.entry.first == ListKind::numbered;
            // Marker glyphs are laid left to right without reordering, so the dot is moved by
            // hand: "3." becomes ".3" and the number is next to the text's far side.
            if (rtl && numbered) {
                while (!mk.empty() && mk.back() == U'.') mk.pop_back();
                mk.insert(mk.begin(), U'.');
            }
            // One face must have every marker character, so a marker is not mixed from several
            // fonts.
            auto has_all = [&](const SharedFace& f) {
                return f && std::all_of(mk.begin(), mk.end(), [&](char32_t c) { return f->glyph_for(c) != 0; });
            };
            SharedFace mface;
            NormalizedCoords mcoords;
            const SharedFace& sface = style_idx < st.faces.size() ? st.faces[style_idx] : default_face;
            if (has_all(sface)) {
                mface = sface;
                mcoords = text_style_coords(*sface, style);
            } else {
                // A fallback face is used at its default instance, as mcoords stays null.
                for (const auto& f : st.fallback)
                    if (has_all(f)) {
                        mface = f;
                        break;
                    }
                if (!mface) {
                    // No face covers the marker, so the line's first glyph lends its face;
                    // characters it lacks become glyph 0.
                    if (bl.first < bl.end && G[bl.first].face) {
                        mface = G[bl.first].face;
                        mcoords = G[bl.first].coords;
                    } else {
                        mface = default_face;
                    }
                }
            }
            if (mface) {
                double size = text_clamp_font_size(style.font_size);
                std::vector<std::pair<std::uint32_t, double>> mg;
                double mw = 0;
                for (char32_t c : mk) {
                    std::uint32_t gid = mface->glyph_for(c);
                    double adv = text_face_glyph_advance(*mface, gid, mcoords) * size / mface->units_per_em;
                    mg.emplace_back(gid, adv);
                    mw += adv;
                }
                double level = static_cast<double>(para.entry.second);
                // Numbers end half a font size before the text, while other markers start at the
                // edge of the unit. With unit 24, size 16, width 10, level 0 and no hang, a number
                // spans 6 to 16 and the text starts at 24. Right-to-left lines mirror this beyond
                // the right end of the visible text.
                double x = !rtl ? level * unit - list_hang + (numbered ? std::max(unit - 0.5 * size - mw, 0.0) : 0.0)
                                : vis_w + static_cast<double>(blanks) * extra +
                                      (numbered ? 0.5 * size : std::max(unit - mw, 0.0));
                for (auto [gid, adv] : mg) {
                    PositionedGlyph pg;
                    pg.face = mface;
                    pg.coords = mcoords;
                    pg.x = x;
                    pg.y = baseline;
                    pg.size = size;
                    pg.advance = adv;
                    // An empty cluster marks the glyph as standing for no character; the ellipsis
                    // step relies on this to keep markers.
                    pg.cluster_start = pg.cluster_end = static_cast<std::uint32_t>(line.char_start);
                    pg.style_index = static_cast<std::uint32_t>(style_idx);
                    pg.glyph = static_cast<std::uint16_t>(gid);  // font glyph ids are 16-bit
                    out.glyphs.push_back(std::move(pg));
                    x += adv;
                }
            }
        }

        // i. Display order.
        order.clear();
        for (std::size_t g = bl.first; g < bl.end; ++g) order.push_back(g);
        if (st.has_bidi && !order.empty()) {
            std::vector<std::uint8_t> lv;
            // Trailing blanks take the paragraph's direction whatever their own level, so they
            // gather at the line's end instead of landing inside the text.
            for (std::size_t g = bl.first; g < bl.end; ++g) lv.push_back(g >= vis_end ? (rtl ? 1 : 0) : G[g].level);
            auto vis = text_visual_order(lv);
            for (std::size_t k = 0; k < vis.size(); ++k) order[k] = bl.first + vis[k];
        }

        // j. Emission.
        for (std::size_t g : order) {
            const ShapedGlyph& sg = G[g];
            if (sg.ch == U'\n') continue;
            const bool is_space = blank(g);
            // A space the font lacks is not emitted, so no missing-glyph box is drawn, yet the pen
            // still moves past it below.
            if (!(sg.glyph == 0 && is_space)) {
                PositionedGlyph pg;
                pg.face = sg.face;
                pg.coords = sg.coords;
                pg.x = pen + sg.x_offset;
                // Shaping offsets point up while layout y points down, hence the subtraction.
                // Offsets move the glyph only, not the pen.
                pg.y = baseline - sg.y_offset;
                pg.size = sizes.at(sg.style_index) * sg.scale;
                pg.advance = sg.advance;
                pg.cluster_start = rel(sg.cluster_start);
                pg.cluster_end = rel(sg.cluster_end);
                pg.style_index = sg.style_index;
                pg.glyph = static_cast<std::uint16_t>(sg.glyph);
                pg.rtl = (sg.level & 1) != 0;
                out.glyphs.push_back(std::move(pg));
            }
            pen += sg.advance + (is_space ? extra : 0);
        }

        // k. Record.
        line.glyph_end = out.glyphs.size();
        line.top = top;
        line.height = m.height;
        line.baseline = baseline;
        line.width = vis_w + indent - hs - he;
        line.hard = bl.hard;
        line.rtl = rtl;
        out.lines.push_back(line);
        if (li == 0) out.first_cap = m.cap;
        top += m.height;
    }
    out.height = top;
}

// Stacks the placed paragraphs and applies what depends on the whole text. The pieces are shared
// and are not changed; glyphs are copied out of them only when a step must edit.
void text_join_paragraphs(const TextData& text, const LineSettings& s, std::span<const ParagraphPiece> pieces,
                          std::optional<double> width, std::optional<double> height, TextLayout& out) {
    std::optional<std::size_t> line_limit;
    // A max_lines of 0 means no limit, and other resize modes ignore the value.
    if (text.auto_resize == AutoResize::truncate && text.max_lines != 0) line_limit = text.max_lines;
    LayoutGlyphs& glyphs = out.glyphs;

    // 4. The paragraphs one below the other, with their spacing: each line's glyphs stay where the
    // paragraph holds them and are moved into place on reading.
    double top = 0;
    double first_cap = 0;
    for (std::size_t pi = 0; pi < pieces.size() && !out.truncated; ++pi) {
        const ParagraphPiece& piece = pieces[pi];
        const PlacedParagraph& pp = *piece.placed;
        const auto c = static_cast<std::uint32_t>(piece.char_start);
        // List spacing applies only between two neighbouring list paragraphs; a list next to plain
        // text uses paragraph spacing.
        if (pi > 0) top += clamp_spacing(piece.list && pieces[pi - 1].list ? text.list_spacing : text.paragraph_spacing);
        if (pi == 0) first_cap = pp.first_cap;
        // Keeps the paragraph alive, since the stretches below point into its glyph array.
        glyphs.hold(piece.placed);
        const std::uint32_t styles = piece.styles ? glyphs.add_styles(*piece.styles) : LayoutGlyphs::kSameStyles;
        for (const LayoutLine& pl : pp.lines) {
            // Tested before adding a line, so a text with exactly the permitted number of lines is
            // not marked as truncated.
            if (line_limit && out.lines.size() >= *line_limit) {
                out.truncated = true;
                break;
            }
            LayoutLine line = pl;
            line.glyph_start = glyphs.size();
            // An empty line gets its stretch too, which keeps stretch numbers equal to line
            // numbers for the alignment step.
            glyphs.add_stretch(pp.glyphs.data() + pl.glyph_start, pl.glyph_end - pl.glyph_start, top, c, styles);
            line.glyph_end = glyphs.size();
            line.char_start += c;
            line.char_end += c;
            line.top = top + pl.top;
            line.baseline = top + pl.baseline;
            out.lines.push_back(line);
        }
        top += pp.height;
    }
    const bool wrapping = s.wrapping;
    const double avail = s.avail;
    // 5. Content size and leading trim.
    auto content_height = [&]() -> double {
        if (out.lines.empty()) return 0;
        const auto& last = out.lines.back();
        // With cap-height trim the content ends at the last baseline, leaving out the space below
        // it.
        double h = text.leading_trim == LeadingTrim::capHeight && !text.path ? last.baseline : last.top + last.height;
        return std::max(h, 0.0);
    };
    out.width = 0;
    for (const auto& l : out.lines) out.width = std::max(out.width, l.width);
    if (text.leading_trim == LeadingTrim::capHeight && !text.path && !out.lines.empty()) {
        // Moves the first line's cap height to y = 0: baseline 16 with cap height 11 shifts
        // everything up by 5.
        double shift = out.lines.front().baseline - first_cap;
        for (auto& l : out.lines) {
            l.top -= shift;
            l.baseline -= shift;
        }
        if (glyphs.stretch_count() > 0) glyphs.trim_y(shift);
        else
            for (auto& g : glyphs.flat()) g.y -= shift;
    }
    out.height = content_height();

    // 6. Height truncation.
    if (text.auto_resize == AutoResize::truncate && height && out.height > *height + 0.5) {
        bool trim = text.leading_trim == LeadingTrim::capHeight && !text.path;
        std::size_t keep = 0;
        for (const auto& l : out.lines) {
            double bottom = trim ? l.baseline : l.top + l.height;
            if (bottom <= *height + 0.5) ++keep;
            else break;
        }
        // The first line stays even when it is taller than the box.
        keep = std::max<std::size_t>(keep, 1);
        if (keep < out.lines.size()) {
            out.lines.resize(keep);
            // Lines and glyphs are cut together; the glyphs must be flattened first, because
            // stretches cannot be shortened here.
            glyphs.flat().resize(out.lines.back().glyph_end);
            out.truncated = true;
            out.height = content_height();
        }
    }

    // 7. Ellipsis.
    if (out.truncated && !out.lines.empty() && out.lines.back().glyph_end > 0 &&
        out.lines.back().glyph_end <= glyphs.size()) {
        std::vector<PositionedGlyph>& G = glyphs.flat();
        LayoutLine& last = out.lines.back();
        // A copy, not a reference, because the pops and the push below may remove or move the
        // glyph.
        const PositionedGlyph ref = G[last.glyph_end - 1];
        if (ref.face) {
            const FontFace& face = *ref.face;
            std::uint32_t eg = face.glyph_for(0x2026);
            // A font without an ellipsis character gets a single full stop instead.
            if (eg == 0) eg = face.glyph_for(U'.');
            double ew = text_face_glyph_advance(face, eg, ref.coords) * ref.size / face.units_per_em;
            while (G.size() > last.glyph_start) {
                const auto& g = G.back();
                // Drops glyphs until the ellipsis fits: with 100 available and an ellipsis of 10,
                // a glyph at 88 with advance 6 reaches 104 and goes. Text that does not wrap keeps
                // them all.
                if (!(wrapping && g.x + g.advance + ew > avail)) break;
                G.pop_back();
            }
            while (G.size() > last.glyph_start) {
                const auto& g = G.back();
                std::uint32_t space = g.face ? g.face->glyph_for(U' ') : 0;
                // Spaces before the ellipsis go as well, so it follows the last word closely. List
                // markers, with their empty cluster, stop the loop.
                if (g.cluster_start == g.cluster_end || g.glyph != space) break;
                G.pop_back();
            }
            double x = G.size() > last.glyph_start ? G.back().x + G.back().advance : 0;
            PositionedGlyph e = ref;
            e.x = x;
            e.y = last.baseline;
            e.advance = ew;
            e.glyph = static_cast<std::uint16_t>(eg);
            // Covers no characters and sits where the kept text ended before glyphs were dropped
            // to make room.
            e.cluster_start = e.cluster_end = ref.cluster_end;
            e.rtl = false;
            e.transform = Affine::identity();
            G.push_back(std::move(e));
            last.glyph_end = G.size();
            last.width = x + ew;
        }
    }

    // 8. Alignment.
    double box = width && text.auto_resize != AutoResize::widthAndHeight && std::isfinite(*width) ? *width : out.width;
    // One stretch per line while no step above needed the glyphs in hand.
    const bool stretched = glyphs.stretch_count() == out.lines.size() && !out.lines.empty();
    for (std::size_t li = 0; li < out.lines.size(); ++li) {
        LayoutLine& l = out.lines[li];
        double shift = 0;
        if (text.align_h == TextAlignH::center) shift = (box - l.width) * 0.5;
        else if (text.align_h == TextAlignH::right) shift = box - l.width;
        if (shift == 0 || !std::isfinite(shift)) continue;
        if (stretched) {
            // Line and stretch numbers agree here, so one offset moves the whole line without
            // copying glyphs.
            glyphs.move_stretch_x(li, shift);
        } else {
            std::vector<PositionedGlyph>& G = glyphs.flat();
            for (std::uint64_t g = l.glyph_start; g < l.glyph_end && g < G.size(); ++g) G[g].x += shift;
        }
        l.x_offset = shift;
    }
}

// Places a whole shaped text in one go by cutting it at line feeds. It reads the first style
// without a check, so st must have at least one.
void text_place_lines(const TextData& text, const ShapedText& st, std::optional<double> width,
                      std::optional<double> height, TextLayout& out) {
    const auto& G = st.glyphs;
    // A final line feed opens one more, empty paragraph: "a\n" counts as two.
    const std::size_t para_count = 1 + static_cast<std::size_t>(std::count(st.chars.begin(), st.chars.end(), U'\n'));
    const ParagraphLists lists = text_paragraph_lists(text, para_count);
    const LineSettings s = text_line_settings(text, lists, st.styles.front(),
                                              st.faces.empty() ? nullptr : st.faces.front(), width);
    std::vector<std::shared_ptr<PlacedParagraph>> placed(para_count);
    std::vector<ParagraphPiece> pieces(para_count);
    std::size_t g = 0, c = 0;
    for (std::size_t p = 0; p < para_count; ++p) {
        ParagraphPlace place;
        place.first_glyph = g;
        while (g < G.size() && G[g].ch != U'\n') ++g;
        if (g < G.size()) ++g;
        // Glyphs and characters are walked separately to their next line feed, so the two stay in
        // step only if each line feed character has one glyph.
        place.end_glyph = g;
        place.first_char = c;
        std::size_t end_char = c;
        while (end_char < st.chars.size() && st.chars[end_char] != U'\n') ++end_char;
        if (end_char < st.chars.size()) ++end_char;
        place.chars = end_char - c;
        place.entry = lists.entries[p];
        place.marker = lists.markers[p];
        // An empty last paragraph takes the style of the line feed before it, and an empty text
        // takes style 0.
        place.empty_style = place.first_glyph > 0 ? G[place.first_glyph - 1].style_index : 0;
        placed[p] = std::make_shared<PlacedParagraph>();
        text_place_paragraph(s, st, place, *placed[p]);
        // The null styles pointer keeps style indexes as they are, since they already number the
        // whole text's styles.
        pieces[p] = {placed[p], c, nullptr, lists.entries[p].first != ListKind::none};
        c = end_char;
    }
    text_join_paragraphs(text, s, pieces, width, height, out);
}

}  // namespace zelto
