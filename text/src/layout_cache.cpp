#include "zelto/text/layout_cache.hpp"

#include <atomic>
#include <cstring>
#include <memory>

#include "paragraphs.hpp"
#include "zelto/base/cache.hpp"
#include "zelto/base/siphash.hpp"
#include "zelto/document/node.hpp"
#include "zelto/text/text_layout.hpp"

namespace zelto {
namespace {

std::atomic<std::uint64_t> g_font_generation{0};

// The inputs of one layout. A lookup borrows the caller's text; a stored key owns a copy.
struct LayoutKey {
    std::shared_ptr<const TextData> owned;
    const TextData* text = nullptr;
    std::optional<double> width, height;
    std::uint64_t generation = 0;  // font generation the layout was made under
    std::uint64_t hash = 0;        // text_layout_key of the inputs

    LayoutKey owning() const {
        LayoutKey k = *this;
        if (!k.owned) {
            k.owned = std::make_shared<const TextData>(*text);
            k.text = k.owned.get();
        }
        return k;
    }
};

struct LayoutKeyHash {
    std::uint64_t operator()(const LayoutKey& k) const { return k.hash; }
};
struct LayoutKeyEqual {
    bool operator()(const LayoutKey& a, const LayoutKey& b) const {
        return a.generation == b.generation &&
               text_layout_inputs_equal(*a.text, a.width, a.height, *b.text, b.width, b.height);
    }
};

// At most 8 layouts share a key hash (texts that differ only in fields the hash skips, or that
// never compare equal, such as a NaN spacing); the cache is emptied whole when 32768 are held.
using LayoutCache = Cache<LayoutKey, SharedLayout, LayoutKeyHash, LayoutKeyEqual>;

LayoutCache& cache() {
    static LayoutCache c(
        {.bytes = std::size_t(256) << 20, .entries = 32768, .per_hash = 8, .keep_when_full = 0, .shards = 1});
    return c;
}

std::size_t layout_bytes(const TextData& t, const TextLayout& l) {
    return sizeof(TextData) + t.characters.size() + t.runs.size() * sizeof(t.runs[0]) + sizeof(TextLayout) +
           l.glyphs.size() * sizeof(PositionedGlyph) + l.lines.size() * sizeof(LayoutLine) +
           l.decorations.size() * sizeof(DecorationSpan) + l.styles.size() * sizeof(TextStyle) + 256;
}

bool same_limit(std::optional<double> a, std::optional<double> b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    std::uint64_t x, y;
    std::memcpy(&x, &*a, 8);
    std::memcpy(&y, &*b, 8);
    return x == y;
}

void hash_limit(detail::SipHasher<1, 3>& h, std::optional<double> v) {
    if (!v) {
        h.write_u64(0);
        return;
    }
    h.write_u64(1);
    h.write_f64(*v);
}

}  // namespace

std::uint64_t text_font_generation() { return g_font_generation.load(); }

void text_layout_cache_reset() {
    // Advanced first: a layout made under the old fonts now carries a generation no lookup asks for.
    g_font_generation.fetch_add(1);
    cache().clear();
    text_paragraph_cache_clear();
}

std::uint64_t text_layout_key(const TextData& t, std::optional<double> width, std::optional<double> height) {
    detail::SipHasher<1, 3> h;
    h.write(t.characters);
    h.write_u8(0xFF);
    h.write(t.style.font_family);
    h.write_u8(0xFF);
    h.write(t.style.font_style);
    h.write_u8(0xFF);
    h.write_f64(t.style.font_size);
    h.write_u64(t.runs.size());
    hash_limit(h, width);
    hash_limit(h, height);
    return h.finish();
}

bool text_layout_inputs_equal(const TextData& a, std::optional<double> aw, std::optional<double> ah,
                              const TextData& b, std::optional<double> bw, std::optional<double> bh) {
    if (!same_limit(aw, bw) || !same_limit(ah, bh)) return false;
    if (!(a.paragraph_spacing == b.paragraph_spacing && a.paragraph_indent == b.paragraph_indent &&
          a.list_spacing == b.list_spacing))
        return false;
    if (a.hanging_punctuation != b.hanging_punctuation || a.hanging_list != b.hanging_list ||
        a.max_lines != b.max_lines)
        return false;
    if (a.characters != b.characters) return false;
    if (!(a.style == b.style)) return false;
    if (a.runs.size() != b.runs.size()) return false;
    for (std::size_t i = 0; i < a.runs.size(); ++i)
        if (a.runs[i].start != b.runs[i].start || a.runs[i].end != b.runs[i].end || !(a.runs[i].style == b.runs[i].style))
            return false;
    if (a.auto_resize != b.auto_resize || a.align_h != b.align_h || a.align_v != b.align_v || a.list != b.list)
        return false;
    if (a.paragraphs != b.paragraphs) return false;
    if (a.leading_trim != b.leading_trim || a.features != b.features) return false;
    if (a.path.has_value() != b.path.has_value()) return false;
    if (a.path && !(a.path->start == b.path->start && a.path->flip == b.path->flip && a.path->d == b.path->d))
        return false;
    return true;
}

SharedLayout text_layout(const TextData& text, std::optional<double> width, std::optional<double> height) {
    // The height limit only truncates: a text that does not truncate shares one layout whatever its box.
    if (text.auto_resize != AutoResize::truncate) height.reset();
    LayoutKey key{nullptr, &text, width, height, g_font_generation.load(), text_layout_key(text, width, height)};
    LayoutCache& c = cache();
    if (auto hit = c.find(key, key.hash)) return std::move(*hit);
    auto layout = std::make_shared<const TextLayout>(text_shape_paragraphs(text, width, height));
    // Fonts found while this layout was made reset the cache; the stale result stays out.
    if (g_font_generation.load() != key.generation) return layout;
    return c.insert(key.owning(), key.hash, layout, layout_bytes(text, *layout));
}

TextLayoutCacheStats text_layout_cache_stats() {
    const CacheStats s = cache().stats();
    // Entries leave only when the cache is emptied or a full hash chain makes room, so every
    // entry held counts as one insertion since the cache was last emptied.
    return {s.entries, s.entries};
}

std::optional<std::pair<SharedLayout, double>> text_layout_in_box(const Node& node) {
    const TextData* t = node.as<TextData>();
    if (!t) return std::nullopt;
    if (t->path) return std::pair{text_layout(*t, std::nullopt, std::nullopt), 0.0};
    auto layout = text_layout(*t, node.width, node.height);
    double offset = 0;
    if ((t->auto_resize == AutoResize::none || t->auto_resize == AutoResize::truncate) && t->align_v != TextAlignV::top) {
        double room = node.height - layout->height;
        offset = t->align_v == TextAlignV::middle ? room * 0.5 : room;
    }
    return std::pair{layout, offset};
}

}  // namespace zelto
