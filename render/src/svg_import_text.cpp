// SVG text into text layers: horizontal chunks grouped into multi-line layers, single-chunk text on a
// path, and outlines (with a warning) for what the text model can't hold; families mapped onto the
// installed ones, weights named.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "svg_import_context.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/polyline.hpp"
#include "zelto/render/svg_export_format.hpp"
#include "zelto/text/font_match.hpp"
#include "zelto/text/glyph_cache.hpp"
#include "zelto/text/font_names.hpp"
#include "zelto/text/text_layout.hpp"
#include "zelto/text/utf8.hpp"

namespace zelto {

namespace {

// Turns one parsed text element into document layers, and gives the parser the faces and kerning
// for outlined text. svg_import_text composes the transforms and picks import_outlines,
// import_on_path or import_horizontal. The last two turn chunks into SvgTextChunkRecords, join
// them into TextData and hand both to text_layer, which converts the paints and adds the nodes.
// Layers and parser callbacks share svg_text_style, so they settle on the same family and style
// name. Installed family names are kept in lower case and must be looked up that way. Records
// point into the SvgText's spans, so the text has to outlive them.
bool finite_affine(const Affine& m) {
    return std::all_of(m.m.begin(), m.m.end(), [](double v) { return std::isfinite(v); });
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

// Order is preference: svg_text_style takes the first entry that is installed, so moving one
// changes the face generic text gets. The spelling used here also ends up in the style's
// font_family.
constexpr std::array<std::string_view, 8> kSansSerif{"Inter", "Helvetica", "Arial", "Segoe UI", "Roboto",
                                                     "Noto Sans", "DejaVu Sans", "Liberation Sans"};
constexpr std::array<std::string_view, 6> kSerif{"Times New Roman", "Times", "Georgia",
                                                 "Noto Serif", "DejaVu Serif", "Liberation Serif"};
constexpr std::array<std::string_view, 6> kMonospace{"Menlo", "Consolas", "Courier New",
                                                     "Noto Sans Mono", "DejaVu Sans Mono", "Liberation Mono"};

// The candidates of a generic family word (lower case); empty for a family name.
std::span<const std::string_view> generic_candidates(std::string_view word) {
    if (word == "sans-serif" || word == "system-ui" || word == "cursive" || word == "fantasy") return kSansSerif;
    if (word == "serif") return kSerif;
    if (word == "monospace") return kMonospace;
    return {};
}

double anchor_factor(std::uint8_t anchor) { return anchor == 1 ? 0.5 : anchor == 2 ? 1.0 : 0.0; }

// Must read the anchor codes as anchor_factor does. That one places the layer's box and this one
// aligns the lines inside it, so a disagreement would pull lines off their anchor.
TextAlignH align_of(std::uint8_t anchor) {
    return anchor == 1 ? TextAlignH::center : anchor == 2 ? TextAlignH::right : TextAlignH::left;
}

std::unordered_set<std::string> lowered_family_names() {
    std::unordered_set<std::string> set;
    for (const std::string& name : text_family_names()) set.insert(lower(name));
    return set;
}

// Filled on first use and kept in the context, so later texts don't gather the family names again.
const std::unordered_set<std::string>& installed_families(SvgImportContext& ctx) {
    if (!ctx.installed_families) ctx.installed_families = lowered_family_names();
    return *ctx.installed_families;
}

// The chunk's spans as runs over character indices; an offset off a character boundary is the end.
SvgTextChunkRecord chunk_record(const SvgTextChunk& chunk, double scale, const std::unordered_set<std::string>& installed,
                                double x, double y) {
    SvgTextChunkRecord rec;
    rec.text = chunk.text;
    rec.x = x;
    rec.y = y;
    rec.anchor = static_cast<std::uint8_t>(chunk.anchor);
    // The list ends with the text's full byte length, hence one more offset than characters. For
    // "é!" it holds 0, 2 and 3: byte 2 gives index 1, while byte 1 falls inside the é and gives 2,
    // the end.
    const std::vector<std::size_t> offsets = text_char_byte_offsets(chunk.text);
    const std::uint64_t count = offsets.size() - 1;
    const auto index = [&](std::size_t byte) -> std::uint64_t {
        const auto it = std::lower_bound(offsets.begin(), offsets.end(), byte);
        return it != offsets.end() && *it == byte ? static_cast<std::uint64_t>(it - offsets.begin()) : count;
    };
    for (const SvgTextSpan& span : chunk.spans)
        rec.runs.push_back({&span, index(span.start), index(span.end), svg_text_style(span, scale, installed)});
    return rec;
}

bool same_stops(const std::vector<SvgStop>& a, const std::vector<SvgStop>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SvgStop& x, const SvgStop& y) {
        return x.offset == y.offset && x.color == y.color && x.opacity == y.opacity;
    });
}

bool same_paint(const SvgPaint& a, const SvgPaint& b) {
    if (a.index() != b.index()) return false;
    if (const auto* c = std::get_if<SvgRgb>(&a)) return *c == std::get<SvgRgb>(b);
    if (const auto* l = std::get_if<std::shared_ptr<const SvgLinearGradient>>(&a)) {
        const auto& m = std::get<std::shared_ptr<const SvgLinearGradient>>(b);
        return *l == m || (*l && m && (*l)->x1 == m->x1 && (*l)->y1 == m->y1 && (*l)->x2 == m->x2 && (*l)->y2 == m->y2 &&
                           (*l)->transform == m->transform && (*l)->spread == m->spread && same_stops((*l)->stops, m->stops));
    }
    if (const auto* r = std::get_if<std::shared_ptr<const SvgRadialGradient>>(&a)) {
        const auto& q = std::get<std::shared_ptr<const SvgRadialGradient>>(b);
        return *r == q || (*r && q && (*r)->cx == q->cx && (*r)->cy == q->cy && (*r)->r == q->r && (*r)->fx == q->fx &&
                           (*r)->fy == q->fy && (*r)->fr == q->fr && (*r)->transform == q->transform && (*r)->spread == q->spread &&
                           same_stops((*r)->stops, q->stops));
    }
    // Patterns match only as the same object. Equal patterns held in two objects count as
    // different, and spans stroked with them send the text to outlines.
    return std::get<std::shared_ptr<const SvgPattern>>(a) == std::get<std::shared_ptr<const SvgPattern>>(b);
}

bool same_stroke(const std::optional<SvgStroke>& a, const std::optional<SvgStroke>& b) {
    if (!a || !b) return !a && !b;
    return same_paint(a->paint, b->paint) && a->opacity == b->opacity && a->width == b->width && a->dashes == b->dashes &&
           a->dash_offset == b->dash_offset && a->miter_limit == b->miter_limit && a->cap == b->cap && a->join == b->join &&
           a->non_scaling == b->non_scaling;
}

// A text layer has one stroke: spans stroked apart from the first visible one can't be held by it.
bool spans_stroked_apart(const SvgText& text) {
    // Looks across the chunks of the whole text, even though those may land in separate layers. A
    // text with no visible span returns false.
    const SvgTextSpan* first = nullptr;
    for (const SvgTextChunk& chunk : text.chunks)
        for (const SvgTextSpan& span : chunk.spans) {
            if (!span.visible) continue;
            if (!first) first = &span;
            else if (!same_stroke(first->stroke, span.stroke) || first->stroke_first != span.stroke_first) return true;
        }
    return false;
}

constexpr std::string_view kOutlinedShapes = "text on a path, vertical or with rotated glyphs came in as outlines";

void import_outlines(SvgImportContext& ctx, const SvgText& text, NodeId parent, const Affine& t, std::size_t depth,
                     std::string_view why = kOutlinedShapes) {
    ctx.warnings.insert(std::string(why));
    const auto g = svg_add_group(ctx, parent, svg_layer_name(text.id, "Text"), true);
    if (!g) return;
    // The walk gets the caller's t, not the m composed in svg_import_text, so the text's
    // abs_transform isn't applied here.
    if (text.outlines) svg_walk_group(ctx, *text.outlines, *g, t, depth + 1);
    svg_finish_group(ctx, *g);
}

// Builds the layer for one group of records. Both transform and m lead to the same outer space,
// the first from the layer's own space and the second from the text's user units; scale is the
// factor already multiplied into the font sizes. Spans are listed in the order svg_text_data
// writes its runs, so span i and run i belong together.
void text_layer(SvgImportContext& ctx, std::string_view id, const std::vector<SvgTextChunkRecord>& records, TextData data,
                const Affine& transform, double w, double h, const Affine& m, double scale, NodeId parent) {
    std::vector<const SvgTextSpan*> spans;
    for (const SvgTextChunkRecord& r : records)
        for (const SvgTextRun& run : r.runs) spans.push_back(run.span);
    // none_of is also true for an empty list, so past this line spans, lists and records each have
    // a front element.
    if (std::none_of(spans.begin(), spans.end(), [](const SvgTextSpan* s) { return s->visible; })) return;
    const auto inv = transform.inverse();
    if (!inv) return;
    // Takes user units to the layer's own space for the paints. With m scaling by 2 and a layer 60
    // wide placed at x 170, user x 100 goes to 200 and then to 30, the layer's middle.
    const Affine rel = *inv * m;
    std::vector<std::vector<Paint>> lists;
    for (const SvgTextSpan* s : spans) {
        std::vector<Paint> list;
        if (s->visible && s->fill)
            if (auto p = svg_convert_paint(ctx, s->fill->paint, s->fill->opacity, rel, w, h)) list.push_back(std::move(*p));
        lists.push_back(std::move(list));
    }
    // The first span's paints become the node's own fills, and only runs that differ carry an
    // override. An invisible span has an empty list, so beside a filled first span it gets an
    // explicit empty fill.
    const std::vector<Paint> base = lists.front();
    for (std::size_t i = 0; i < data.runs.size() && i < lists.size(); ++i)
        if (lists[i] != base) data.runs[i].style.fills = lists[i];
    // Has to follow the loop above, which pairs runs with paint lists by index. If the number of
    // runs changed before it, spans would take each other's fills.
    doc_text_normalize_runs(data);
    std::string name;
    if (!id.empty()) {
        name = svg_layer_name(id, "Text");
    } else {
        const std::string& first = records.front().text;
        const auto offsets = text_char_byte_offsets(first);
        // A text without an id is named after its first record, cut after 64 characters. The cut
        // uses character offsets, so it can't split a multi-byte character; a shorter text is used
        // whole.
        name = first.substr(0, offsets[std::min<std::size_t>(64, offsets.size() - 1)]);
    }
    if (!std::isfinite(w) || !std::isfinite(h) || !finite_affine(transform)) return;
    const SvgTextSpan* first = spans.front();
    std::vector<Paint> strokes;
    if (first->stroke)
        if (auto p = svg_convert_paint(ctx, first->stroke->paint, first->stroke->opacity, rel, w, h)) strokes.push_back(std::move(*p));
    const auto add = [&](TextData text, std::vector<Paint> fills, std::vector<Paint> stroke_paints) {
        auto node_id = doc_alloc_node_id(ctx.document);
        if (!node_id) return;
        Node node = doc_node_new(*node_id, KindBox<TextData>(std::move(text)), name, w, h);
        node.transform = transform;
        node.set_fills(std::move(fills));
        if (first->stroke) {
            node.set_strokes(std::move(stroke_paints));
            node.set_stroke(svg_stroke_props(*first->stroke, scale));
        }
        (void)svg_add_layer(ctx, std::move(node), parent);
    };
    const bool filled = !base.empty() || std::any_of(data.runs.begin(), data.runs.end(), [](const StyleRun& r) {
        return r.style.fills && !r.style.fills->empty();
    });
    // Text strokes are drawn centred over the fill: a stroke painted first comes in as a layer of its own,
    // the text stroked alone, under the text filled alone.
    if (first->stroke_first && !strokes.empty() && filled) {
        // Copied before data is moved into the second layer. The fill overrides are then dropped
        // from its runs, or a span with a colour of its own would be filled in the stroke layer
        // too.
        TextData outline = data;
        for (StyleRun& r : outline.runs) r.style.fills.reset();
        doc_text_normalize_runs(outline);
        add(std::move(outline), {}, std::move(strokes));
        add(std::move(data), base, {});
        return;
    }
    add(std::move(data), base, std::move(strokes));
}

// One chunk on a path; false when the path can't carry it (the caller draws outlines).
bool import_on_path(SvgImportContext& ctx, const SvgText& text, NodeId parent, const Affine& m) {
    const SvgTextChunk& chunk = text.chunks.front();
    const BezPath p = svg_path_from_parser(chunk.text_path->path);
    const auto box = path_bbox(p);
    const auto polys = geom_path_to_polylines(p);
    if (!box || !polys || polys->empty()) return false;
    // Only the first polyline is measured, and the start offset is stored as a fraction of it: 50
    // along a length of 200 becomes 0.25. The negated test below also turns away a NaN length.
    const double length = polys->front().length();
    if (!(length > 1e-9)) return false;
    const auto& installed = installed_families(ctx);
    const std::vector<SvgTextChunkRecord> records{chunk_record(chunk, 1, installed, 0, 0)};
    TextData data = svg_text_data(records, 1);
    data.align_h = align_of(records.front().anchor);
    BezPath moved = p;
    // The layer's own space begins at the corner of the path's bounding box. The path is moved
    // there, and the corner, sent through m, becomes the layer's translation instead.
    moved.apply_affine(Affine::translate(-box->x0, -box->y0));
    data.path = TextPath{svg_path_data(moved), chunk.text_path->start_offset / length, false};
    const Point o = m.apply({box->x0, box->y0});
    const Affine transform{{m.a(), m.b(), m.c(), m.d(), o.x, o.y}};
    text_layer(ctx, text.id, records, std::move(data), transform, std::max(box->width(), 1.0),
               std::max(box->height(), 1.0), m, 1, parent);
    return true;
}

void import_horizontal(SvgImportContext& ctx, const SvgText& text, NodeId parent, const Affine& m) {
    Point c1{m.a(), m.b()}, c2{m.c(), m.d()};
    const Point t{m.e(), m.f()};
    const double l1 = std::hypot(c1.x, c1.y), l2 = std::hypot(c2.x, c2.y);
    double s = 1;
    // Perpendicular columns of equal length leave only rotation, mirroring and an even scale. That
    // scale moves into the font size and the columns become unit vectors: under a scale of 2, text
    // of size 10 becomes size 20 in an unscaled layer. With skew or uneven scale, s stays 1 and
    // the transform keeps the columns as they are.
    if (l1 > 1e-9 && l2 > 1e-9 && finite_affine(m) && std::abs(c1.x * c2.x + c1.y * c2.y) <= 1e-6 * l1 * l2 &&
        std::abs(l1 - l2) <= 1e-6 * std::max(l1, l2)) {
        s = l1;
        c1 = {c1.x / l1, c1.y / l1};
        c2 = {c2.x / l2, c2.y / l2};
    }
    const auto& installed = installed_families(ctx);
    std::vector<SvgTextChunkRecord> records;
    std::size_t k = 0;
    double rx = 0, ry = 0;
    for (std::size_t i = 0; i < text.chunks.size(); ++i) {
        const SvgTextChunk& chunk = text.chunks[i];
        double x = chunk.x ? *chunk.x : rx;
        // dx and dy are indexed by character over the whole text. k counts the characters of the
        // chunks before this one, so it picks the shift of this chunk's first character, if the
        // list reaches that far.
        if (k < text.dx.size()) x += text.dx[k];
        double y = chunk.y ? *chunk.y : ry;
        if (k < text.dy.size()) y += text.dy[k];
        SvgTextChunkRecord rec = chunk_record(chunk, s, installed, x, y);
        k += text_char_count(chunk.text);
        if (chunk.spans.empty()) continue;
        if (i + 1 < text.chunks.size() && !text.chunks[i + 1].x) {
            const TextLayout alone = text_shape_paragraphs(svg_text_data({rec}, s), std::nullopt, std::nullopt);
            // The pen ends at the line's right edge: x plus the width for a start anchor, plus
            // half of it for a middle one, x itself for an end one. The layout is in scaled units,
            // hence the division by s.
            rx = x + (alone.width / s) * (1 - anchor_factor(rec.anchor));
        }
        ry = y;
        records.push_back(std::move(rec));
    }
    for (std::size_t q = 0; q < records.size();) {
        std::size_t j = q + 1;
        if (j < records.size()) {
            // The first two records set the pitch and later ones must keep it within 0.01.
            // Baselines at 20, 44 and 68 make one layer with a pitch of 24; a fourth at 100 starts
            // a new group. A pitch of zero or less never groups, so chunks side by side on one
            // baseline stay separate layers.
            const double pitch = records[q + 1].y - records[q].y;
            while (j < records.size() && records[j].anchor == records[q].anchor &&
                   std::abs(records[j].x - records[q].x) < 0.01 && records[j].runs.front().style == records[q].runs.front().style &&
                   pitch > 0 && std::abs((records[j].y - records[j - 1].y) - pitch) <= 0.01)
                ++j;
        }
        const std::vector<SvgTextChunkRecord> group(records.begin() + static_cast<std::ptrdiff_t>(q),
                                                    records.begin() + static_cast<std::ptrdiff_t>(j));
        TextData data = svg_text_data(group, s);
        data.align_h = align_of(group.front().anchor);
        const TextLayout layout = text_shape_paragraphs(data, std::nullopt, std::nullopt);
        const double w = std::max(std::ceil(layout.width), 1.0), h = std::max(layout.height, 1.0);
        const double baseline = layout.lines.empty() ? 0 : layout.lines.front().baseline;
        // The layer's top left in scaled units, before rotation. Anchored in the middle at x 100,
        // with s 2 and a width of 60, lx is 200 - 30 = 170. The record's y is a baseline, so the
        // first line's baseline offset comes off to reach the top.
        const double lx = s * group.front().x - w * anchor_factor(group.front().anchor);
        const double ly = s * group.front().y - baseline;
        const Affine transform{{c1.x, c1.y, c2.x, c2.y, t.x + c1.x * lx + c2.x * ly, t.y + c1.y * lx + c2.y * ly}};
        text_layer(ctx, text.id, group, std::move(data), transform, w, h, m, s, parent);
        q = j;
    }
}

}  // namespace

std::string svg_font_style_name(std::uint16_t weight, bool italic) {
    static constexpr std::array<std::string_view, 10> kNames{"Thin",      "Thin",  "Extra Light", "Light",
                                                             "Regular",   "Medium", "Semi Bold", "Bold",
                                                             "Extra Bold", "Black"};
    const auto clamped = static_cast<std::uint16_t>(std::clamp<std::uint16_t>(weight, 1, 1000));
    // Rounds to the nearest hundred: 349 gives Light and 350 Regular. Without the cap, 950 would
    // give 10, past the end of the names.
    const std::size_t cls = std::min<std::size_t>((clamped + 50u) / 100u, 9);
    if (!italic) return std::string(kNames[cls]);
    if (cls == 4) return "Italic";
    return fmt::format("{} Italic", kNames[cls]);
}

TextStyle svg_text_style(const SvgTextSpan& span, double scale, const std::unordered_set<std::string>& installed) {
    TextStyle style;
    std::optional<std::string> family;
    // The first family that can be satisfied wins, and a generic word is satisfied by any
    // installed candidate. With "Foo, serif" and only Georgia installed, the result is Georgia.
    for (const std::string& f : span.families) {
        const std::string word = lower(f);
        const auto candidates = generic_candidates(word);
        if (!candidates.empty()) {
            for (const std::string_view c : candidates)
                if (installed.contains(lower(c))) {
                    family = std::string(c);
                    break;
                }
        } else if (installed.contains(word)) {
            family = f;
        }
        if (family) break;
    }
    // With no match, the first real family name is kept even though it isn't installed. Generic
    // words are passed over, and a list of nothing else ends at Inter.
    if (!family)
        for (const std::string& f : span.families)
            if (!f.empty() && generic_candidates(lower(f)).empty()) {
                family = f;
                break;
            }
    style.font_family = family.value_or("Inter");
    style.font_style = svg_font_style_name(span.weight, span.style != SvgFontStyle::normal);
    // Sizes the file makes infinite never reach a layer: the saved file must read back.
    const double size = span.font_size * scale;
    style.font_size = std::isfinite(size) ? size : 12;
    const double spacing = span.letter_spacing * scale;
    if (spacing == 0 || !std::isfinite(spacing)) style.letter_spacing = LetterSpacingPercent{0};
    else style.letter_spacing = LetterSpacingPixels{spacing};
    style.line_height = LineHeightAuto{};
    style.decoration = span.underline      ? TextDecoration::underline
                       : span.line_through ? TextDecoration::strikethrough
                                           : TextDecoration::none;
    style.case_ = span.small_caps ? TextCase::smallCaps : TextCase::original;
    return style;
}

TextData svg_text_data(const std::vector<SvgTextChunkRecord>& records, double scale) {
    TextData data;
    for (std::size_t i = 0; i < records.size(); ++i) data.characters += (i ? "\n" : "") + records[i].text;
    if (!records.empty() && !records.front().runs.empty()) data.style = records.front().runs.front().style;
    // Record positions are in user units and the layer is in scaled ones: baselines 24 apart at
    // scale 2 give a line height of 48. The first gap stands for the rest, so records must be
    // evenly spaced.
    if (records.size() >= 2) data.style.line_height = LineHeightPixels{scale * (records[1].y - records[0].y)};
    std::uint64_t offset = 0;
    for (const SvgTextChunkRecord& r : records) {
        for (const SvgTextRun& run : r.runs) {
            StyleRun out{run.start + offset, run.end + offset, run.style};
            out.style.line_height = data.style.line_height;
            data.runs.push_back(std::move(out));
        }
        // The extra one is the newline between records, which belongs to no run. After "ab", a run
        // from 0 to 2 in the next record becomes 3 to 5.
        offset += text_char_count(r.text) + 1;
    }
    return data;
}

void svg_import_text(SvgImportContext& ctx, const SvgText& text, NodeId parent, const Affine& t, std::size_t depth) {
    const Affine m = t * svg_to_f64(text.abs_transform);
    if (!finite_affine(m)) return;
    const bool on_path = std::any_of(text.chunks.begin(), text.chunks.end(), [](const SvgTextChunk& c) { return c.text_path.has_value(); });
    const bool rotated = std::any_of(text.rotate.begin(), text.rotate.end(), [](float r) { return !(r == 0); });
    if (rotated || text.vertical || (on_path && text.chunks.size() > 1)) return import_outlines(ctx, text, parent, t, depth);
    // Tested ahead of the path case because import_on_path, too, ends in text_layer, which reads a
    // single span's stroke.
    if (spans_stroked_apart(text))
        return import_outlines(ctx, text, parent, t, depth, "text whose spans are stroked differently came in as outlines");
    if (on_path) {
        if (!import_on_path(ctx, text, parent, m)) import_outlines(ctx, text, parent, t, depth);
        return;
    }
    import_horizontal(ctx, text, parent, m);
}

void svg_parser_fonts(SvgParseOptions& options) {
    // Without this face the function leaves the options untouched, so neither span callback is
    // set.
    SharedFace face = text_font_resolve("Inter", "Regular");
    if (!face) return;
    options.face = std::move(face);
    // Outlines take the face the span's text layer would: its family mapped as layers map it, its
    // weight and slant. One face by family and style name for the whole parse.
    struct Faces {
        std::optional<std::unordered_set<std::string>> installed;
        std::map<std::pair<std::string, std::string>, SharedFace> by_name;
    };
    // Both callbacks share ownership of this cache, so it outlives the function, and a face found
    // by one is reused by the other. Failed lookups are stored as well and not repeated.
    const auto faces = std::make_shared<Faces>();
    const auto face_of = [faces](const TextStyle& style) {
        auto [it, added] = faces->by_name.try_emplace({style.font_family, style.font_style});
        if (added) it->second = text_font_resolve(style.font_family, style.font_style);
        return it->second;
    };
    options.span_face = [faces, face_of](const SvgTextSpan& span) -> std::shared_ptr<const FontFace> {
        if (!faces->installed) faces->installed = lowered_family_names();
        return face_of(svg_text_style(span, 1, *faces->installed));
    };
    // A run shaped as a text layer would shape it, without letter spacing or small capitals; its
    // glyphs' advances against the face's own give the kerning between the characters.
    options.span_kerning = [faces, face_of](const SvgTextSpan& span, std::u32string_view chars) -> std::vector<double> {
        if (chars.size() < 2) return {};
        if (!faces->installed) faces->installed = lowered_family_names();
        SvgTextSpan plain = span;
        plain.letter_spacing = 0;
        plain.small_caps = plain.underline = plain.line_through = false;
        TextData data;
        data.style = svg_text_style(plain, 1, *faces->installed);
        const SharedFace face = face_of(data.style);
        if (!face || !(face->units_per_em > 0)) return {};
        data.characters = utf8_encode(chars);
        const TextLayout layout = text_shape_paragraphs(data, std::nullopt, std::nullopt);
        // Kerning can be told per character only if each one has its own glyph. A ligature of f
        // and i gives one glyph for two characters, and the run then reports no kerning.
        if (layout.glyphs.size() != chars.size()) return {};
        std::vector<double> out(chars.size());
        for (std::size_t k = 0; k < chars.size(); ++k) {
            const PositionedGlyph& g = layout.glyphs[k];
            if (g.face != face || g.rtl || g.cluster_start != k || g.glyph != face->glyph_for(chars[k])) return {};
            // The face's advance is in font units: 1200 at 2000 per em and size 20 is 12, so a
            // shaped advance of 11 leaves a kerning of -1.
            out[k] = g.advance - text_face_glyph_advance(*face, g.glyph, nullptr) * span.font_size / face->units_per_em;
            if (!std::isfinite(out[k])) return {};
        }
        return out;
    };
}

}  // namespace zelto
