// The uncached layout, paragraph by paragraph: a paragraph laid out before under the same inputs is
// reused from a process-wide cache, so an edit lays out only the paragraphs it touched.
#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "decorations.hpp"
#include "line_layout.hpp"
#include "paragraphs.hpp"
#include "shape.hpp"
#include "zelto/base/cache.hpp"
#include "zelto/base/parallel_loop.hpp"
#include "zelto/base/siphash.hpp"
#include "zelto/text/layout_cache.hpp"
#include "zelto/text/text_layout.hpp"
#include "zelto/text/utf8.hpp"

namespace zelto {
namespace {

// Paragraphs to lay out that add up to fewer characters than this are laid out on the calling
// thread: waking the pool costs more than it spreads.
constexpr std::size_t kParallelChars = 2048;

// Everything one paragraph's layout depends on. A lookup borrows the text's data; a stored key
// points into its own copy (`hold`).
struct ParagraphKey {
    std::string_view chars;  // UTF-8, its line feed included
    std::span<const ShapeSpan> spans;
    std::span<const TextStyle* const> styles;
    std::span<const SharedFace> faces;
    std::span<const SharedFace> fallback;
    const std::map<std::string, bool>* features = nullptr;
    ParagraphEntry entry;
    std::string_view marker;
    const LineSettings* settings = nullptr;
    bool first = false;  // no character before it
    std::uint32_t empty_style = 0;
    std::uint64_t generation = 0;
    std::uint64_t hash = 0;
    std::shared_ptr<const void> hold;
};

struct ParagraphKeyCopy {
    std::string chars;
    std::vector<ShapeSpan> spans;
    std::vector<TextStyle> style_values;
    std::vector<const TextStyle*> styles;
    std::vector<SharedFace> faces, fallback;
    std::map<std::string, bool> features;
    std::string marker;
    LineSettings settings;
};

ParagraphKey owning(const ParagraphKey& k) {
    auto c = std::make_shared<ParagraphKeyCopy>();
    c->chars = k.chars;
    c->spans.assign(k.spans.begin(), k.spans.end());
    for (const TextStyle* s : k.styles) c->style_values.push_back(*s);
    for (const TextStyle& s : c->style_values) c->styles.push_back(&s);
    c->faces.assign(k.faces.begin(), k.faces.end());
    c->fallback.assign(k.fallback.begin(), k.fallback.end());
    c->features = *k.features;
    c->marker = k.marker;
    c->settings = *k.settings;
    ParagraphKey out = k;
    out.chars = c->chars;
    out.spans = c->spans;
    out.styles = c->styles;
    out.faces = c->faces;
    out.fallback = c->fallback;
    out.features = &c->features;
    out.marker = c->marker;
    out.settings = &c->settings;
    out.hold = std::move(c);
    return out;
}

std::uint64_t paragraph_hash(const ParagraphKey& k) {
    detail::SipHasher<1, 3> h;
    h.write(k.chars);
    h.write_u8(0xFF);
    h.write_u64(k.spans.size());
    for (const ShapeSpan& s : k.spans) {
        h.write_u64(s.end - s.start);
        h.write_f64(k.styles[s.style]->font_size);
    }
    h.write_u8(static_cast<std::uint8_t>(k.entry.first));
    h.write_u8(k.entry.second);
    h.write_f64(k.settings->avail);
    return h.finish();
}

struct ParagraphKeyHash {
    std::uint64_t operator()(const ParagraphKey& k) const { return k.hash; }
};
struct ParagraphKeyEqual {
    bool operator()(const ParagraphKey& a, const ParagraphKey& b) const {
        auto same_faces = [](std::span<const SharedFace> x, std::span<const SharedFace> y) {
            return std::ranges::equal(x, y, [](const SharedFace& p, const SharedFace& q) { return p.get() == q.get(); });
        };
        return a.generation == b.generation && a.first == b.first && a.empty_style == b.empty_style &&
               a.entry == b.entry && a.chars == b.chars && a.marker == b.marker &&
               std::ranges::equal(a.spans, b.spans) &&
               std::ranges::equal(a.styles, b.styles, [](const TextStyle* x, const TextStyle* y) { return *x == *y; }) &&
               same_faces(a.faces, b.faces) && same_faces(a.fallback, b.fallback) && *a.features == *b.features &&
               *a.settings == *b.settings;
    }
};

using SharedPlaced = std::shared_ptr<const PlacedParagraph>;
using ParagraphCache = Cache<ParagraphKey, SharedPlaced, ParagraphKeyHash, ParagraphKeyEqual>;

ParagraphCache& paragraph_cache() {
    static ParagraphCache c({.bytes = std::size_t(64) << 20, .entries = 65536, .shards = 4});
    return c;
}

std::size_t placed_bytes(const ParagraphKey& k, const PlacedParagraph& p) {
    return sizeof(ParagraphKeyCopy) + k.chars.size() + k.styles.size() * sizeof(TextStyle) +
           p.glyphs.size() * sizeof(PositionedGlyph) + p.lines.size() * sizeof(LayoutLine) + 256;
}

// One paragraph of the text: its bytes and characters, its spans with styles of its own numbering.
struct Paragraph {
    std::size_t first_byte = 0, end_byte = 0;
    std::size_t first_char = 0, chars = 0;
    std::vector<ShapeSpan> spans;         // positions from the paragraph's first character
    std::vector<std::uint32_t> styles;    // the text's style index of each of its own
};

TextLayout lay_out(const TextData& text, std::optional<double> width, std::optional<double> height, bool reuse) {
    const std::string_view bytes = text.characters;
    const std::uint64_t generation = text_font_generation();

    // Paragraphs, each up to and with its line feed.
    std::vector<Paragraph> paras;
    {
        std::size_t b = 0, c = 0;
        while (true) {
            const std::size_t lf = bytes.find('\n', b);
            const std::size_t e = lf == std::string_view::npos ? bytes.size() : lf + 1;
            Paragraph p;
            p.first_byte = b;
            p.end_byte = e;
            p.first_char = c;
            p.chars = text_char_count(bytes.substr(b, e - b));
            paras.push_back(std::move(p));
            c += paras.back().chars;
            b = e;
            if (lf == std::string_view::npos) break;
        }
    }
    const std::size_t n = paras.back().first_char + paras.back().chars;

    // The text's styles and faces.
    ShapedText whole;
    TextShapeSpans spans = text_shape_spans(text, n);
    whole.styles = std::move(spans.styles);
    text_shape_faces(text_font_db(), whole);
    const ParagraphLists lists = text_paragraph_lists(text, paras.size());
    const LineSettings settings =
        text_line_settings(text, lists, whole.styles.front(), whole.faces.empty() ? nullptr : whole.faces.front(), width);

    // Each paragraph's spans, and the style of the character before each paragraph.
    std::vector<std::uint32_t> before_style(paras.size(), 0);
    {
        std::size_t si = 0;
        for (std::size_t p = 0; p < paras.size(); ++p) {
            Paragraph& para = paras[p];
            const std::size_t a = para.first_char, b = a + para.chars;
            while (si < spans.spans.size() && spans.spans[si].end <= a && spans.spans[si].end < n) ++si;
            if (p > 0) {
                // The span holding character a - 1: the last one starting before a.
                std::size_t k = si;
                while (k > 0 && spans.spans[k].start >= a) --k;
                before_style[p] = static_cast<std::uint32_t>(spans.spans[k].style);
            }
            for (std::size_t k = si; k < spans.spans.size() && spans.spans[k].start < b; ++k) {
                const ShapeSpan& sp = spans.spans[k];
                const std::size_t from = std::max(sp.start, a), to = std::min(sp.end, b);
                if (from >= to) continue;
                auto own = std::ranges::find(para.styles, static_cast<std::uint32_t>(sp.style));
                const auto local = static_cast<std::size_t>(own - para.styles.begin());
                if (own == para.styles.end()) para.styles.push_back(static_cast<std::uint32_t>(sp.style));
                para.spans.push_back({from - a, to - a, local});
            }
            if (para.styles.empty()) para.styles.push_back(p > 0 ? before_style[p] : 0);
        }
    }

    // The paragraphs found in the cache, and the ones to lay out with their keys; with reuse, a
    // paragraph repeated in the text is laid out once. The keys borrow their styles and faces from two
    // lists that hold only those of the paragraphs to lay out, reserved whole so that they never move.
    std::vector<const TextStyle*> style_ptrs;
    std::vector<SharedFace> faces;
    {
        std::size_t total = 0;
        for (const Paragraph& para : paras) total += para.styles.size();
        style_ptrs.reserve(total);
        faces.reserve(total);
    }
    struct Missing {
        std::size_t para;
        ParagraphKey key;
    };
    ParagraphCache& cache = paragraph_cache();
    std::vector<SharedPlaced> placed(paras.size());
    std::vector<Missing> missing;
    std::vector<std::pair<std::size_t, std::size_t>> repeats;  // a paragraph and the missing one it repeats
    std::size_t missing_chars = 0;
    {
        std::unordered_map<std::uint64_t, std::vector<std::size_t>> missing_by_hash;
        for (std::size_t p = 0; p < paras.size(); ++p) {
            const Paragraph& para = paras[p];
            const std::size_t from = style_ptrs.size();
            for (std::uint32_t s : para.styles) {
                style_ptrs.push_back(&whole.styles[s]);
                faces.push_back(whole.faces[s]);
            }
            ParagraphKey key;
            key.chars = bytes.substr(para.first_byte, para.end_byte - para.first_byte);
            key.spans = para.spans;
            key.styles = std::span<const TextStyle* const>(style_ptrs).subspan(from, para.styles.size());
            key.faces = std::span<const SharedFace>(faces).subspan(from, para.styles.size());
            key.fallback = whole.fallback;
            key.features = &text.features;
            key.entry = lists.entries[p];
            key.marker = lists.markers[p];
            key.settings = &settings;
            key.first = p == 0;
            // An empty paragraph's line takes the style before it: its own first style then.
            key.empty_style = 0;
            key.generation = generation;
            key.hash = paragraph_hash(key);
            if (reuse) {
                bool found = false;
                if (auto hit = cache.find(key, key.hash)) {
                    placed[p] = std::move(*hit);
                    found = true;
                } else {
                    std::vector<std::size_t>& alike = missing_by_hash[key.hash];
                    const auto earlier = std::ranges::find_if(
                        alike, [&](std::size_t m) { return ParagraphKeyEqual{}(missing[m].key, key); });
                    if (earlier != alike.end()) {
                        repeats.emplace_back(p, *earlier);
                        found = true;
                    } else {
                        alike.push_back(missing.size());
                    }
                }
                if (found) {
                    style_ptrs.resize(from);
                    faces.resize(from);
                    continue;
                }
            }
            missing.push_back({p, std::move(key)});
            missing_chars += para.chars;
        }
    }

    // A paragraph's glyphs hold their faces through a count block of the paragraph's own, which holds
    // the text's faces once: a count shared by every glyph would be one memory word written by every
    // thread laying out a paragraph, for each glyph made, copied and dropped.
    std::shared_ptr<const void> text_faces;
    if (!missing.empty())
        text_faces = std::make_shared<const std::pair<std::vector<SharedFace>, std::vector<SharedFace>>>(
            whole.faces, whole.fallback);
    const auto lay_out_one = [&](const Missing& m) {
        const std::size_t p = m.para;
        const Paragraph& para = paras[p];
        const ParagraphKey& key = m.key;
        const auto own = std::make_shared<const std::shared_ptr<const void>>(text_faces);
        const auto counted_here = [&](const SharedFace& f) { return f ? SharedFace(own, f.get()) : SharedFace(); };
        ShapedText st;
        for (const TextStyle* s : key.styles) st.styles.push_back(*s);
        st.faces.reserve(key.faces.size());
        for (const SharedFace& f : key.faces) st.faces.push_back(counted_here(f));
        st.fallback.reserve(whole.fallback.size());
        for (const SharedFace& f : whole.fallback) st.fallback.push_back(counted_here(f));
        text_shape_chars(text_utf8_decode(key.chars), para.spans, text.features,
                         p > 0 ? std::optional<char32_t>(U'\n') : std::nullopt, st);
        ParagraphPlace place;
        place.first_glyph = 0;
        place.end_glyph = st.glyphs.size();
        place.first_char = 0;
        place.chars = para.chars;
        place.entry = key.entry;
        place.marker = key.marker;
        place.empty_style = 0;
        auto laid = std::make_shared<PlacedParagraph>();
        text_place_paragraph(settings, st, place, *laid);
        placed[p] = std::move(laid);
    };
    // A long text's paragraphs are laid out on the pool, each on its own: a paragraph reads only the
    // text's shared inputs and writes only its own slot. The waiting thread runs only these pieces: a
    // caller may hold a lock other pool work waits on.
    if (missing.size() > 1 && missing_chars >= kParallelChars) {
        parallel_for_pieces(
            missing.size(), 1,
            [&](std::size_t from, std::size_t to) {
                for (std::size_t i = from; i < to; ++i) lay_out_one(missing[i]);
            },
            "zelto-text", LoopWait::own_pieces);
    } else {
        for (const Missing& m : missing) lay_out_one(m);
    }

    // Fonts found meanwhile make the layout stale: it stays out of the cache.
    if (reuse && text_font_generation() == generation)
        for (const Missing& m : missing)
            placed[m.para] =
                cache.insert(owning(m.key), m.key.hash, placed[m.para], placed_bytes(m.key, *placed[m.para]));
    for (const auto& [p, m] : repeats) placed[p] = placed[missing[m].para];
    std::vector<ParagraphPiece> pieces(paras.size());
    for (std::size_t p = 0; p < paras.size(); ++p)
        pieces[p] = {placed[p], paras[p].first_char, &paras[p].styles, lists.entries[p].first != ListKind::none};

    TextLayout out;
    text_join_paragraphs(text, settings, pieces, width, height, out);
    out.styles = whole.styles;
    text_add_decorations_and_path(text, whole, out);
    return out;
}

}  // namespace

TextLayout text_shape_paragraphs(const TextData& text, std::optional<double> width, std::optional<double> height) {
    return lay_out(text, width, height, true);
}

TextLayout text_shape_paragraphs_afresh(const TextData& text, std::optional<double> width,
                                        std::optional<double> height) {
    return lay_out(text, width, height, false);
}

void text_paragraph_cache_clear() { paragraph_cache().clear(); }

}  // namespace zelto
