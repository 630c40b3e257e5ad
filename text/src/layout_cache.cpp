#include "zelto/text/layout_cache.hpp"

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "decorations.hpp"
#include "line_layout.hpp"
#include "shape.hpp"
#include "zelto/base/siphash.hpp"
#include "zelto/doc/node.hpp"
#include "zelto/text/text_layout.hpp"

namespace zelto {
namespace {

std::atomic<std::uint64_t> g_font_generation{0};

constexpr std::size_t kBucketSize = 8;
constexpr std::uint64_t kMaxInsertions = 32768;

struct Entry {
    TextData text;
    std::optional<double> width, height;
    SharedLayout layout;
};

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, std::vector<Entry>> map;
    std::uint64_t insertions = 0;
};

Cache& cache() {
    static Cache c;
    return c;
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

const SharedLayout* find_in(const std::vector<Entry>& bucket, const TextData& t, std::optional<double> w,
                            std::optional<double> h) {
    for (const auto& e : bucket)
        if (text_layout_inputs_equal(t, w, h, e.text, e.width, e.height)) return &e.layout;
    return nullptr;
}

}  // namespace

std::uint64_t text_font_generation() { return g_font_generation.load(); }

void text_layout_cache_reset() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    std::unordered_map<std::uint64_t, std::vector<Entry>> fresh;
    c.map.swap(fresh);
    c.insertions = 0;
    // Bumped under the lock, so an insert that checks it under the same lock can't slip in between.
    g_font_generation.fetch_add(1);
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

TextLayout text_shape_paragraphs(const TextData& text, std::optional<double> width, std::optional<double> height) {
    ShapedText st = text_shape_runs(text, text_font_db());
    TextLayout out;
    text_place_lines(text, st, width, height, out);
    out.styles = st.styles;
    text_add_decorations_and_path(text, st, out);
    return out;
}

SharedLayout text_layout(const TextData& text, std::optional<double> width, std::optional<double> height) {
    const std::uint64_t key = text_layout_key(text, width, height);
    // Fonts found while this layout is made reset the cache; the stale result must not go in afterwards.
    const std::uint64_t generation = g_font_generation.load();
    Cache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.map.find(key); it != c.map.end())
            if (const SharedLayout* hit = find_in(it->second, text, width, height)) return *hit;
    }
    auto layout = std::make_shared<const TextLayout>(text_shape_paragraphs(text, width, height));
    std::lock_guard lock(c.mutex);
    if (g_font_generation.load() != generation) return layout;
    if (c.insertions >= kMaxInsertions) {
        std::unordered_map<std::uint64_t, std::vector<Entry>> fresh;
        c.map.swap(fresh);
        c.insertions = 0;
    }
    auto& bucket = c.map[key];
    if (find_in(bucket, text, width, height)) return layout;
    if (bucket.size() >= kBucketSize)
        bucket.erase(bucket.begin());
    else
        ++c.insertions;
    bucket.push_back(Entry{text, width, height, layout});
    return layout;
}

TextLayoutCacheStats text_layout_cache_stats() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    TextLayoutCacheStats s;
    for (const auto& [k, b] : c.map) s.entries += b.size();
    s.insertions = c.insertions;
    return s;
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
