#include "zelto/document/text_style_range.hpp"

#include <algorithm>
#include <bit>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "zelto/document/text_data.hpp"
#include "zelto/document/text_style_hash.hpp"

namespace zelto {

namespace {

// One stretch of characters with one effective style: a run's (by its stored index) or the base's.
struct StyleSegment {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::size_t source = 0;  // run index, or the run count for the base style
};

// The stretches of [0, n) cut at every run bound and at the range ends, each with the first run in
// stored order that covers it (the base style where none does).
std::vector<StyleSegment> style_segments(const TextData& t, std::uint64_t n, std::uint64_t a, std::uint64_t b) {
    const std::size_t base = t.runs.size();
    struct Event {
        std::uint64_t at;  // where the run starts
        std::size_t run;
    };
    std::vector<Event> events;
    events.reserve(t.runs.size());
    for (std::size_t i = 0; i < t.runs.size(); ++i) {
        const StyleRun& r = t.runs[i];
        if (r.start >= std::min(r.end, n)) continue;
        events.push_back({r.start, i});
    }
    // Stored runs are nearly always in order and apart: their bounds then come sorted.
    if (!std::ranges::is_sorted(events, {}, &Event::at)) std::ranges::sort(events, {}, &Event::at);
    std::vector<std::uint64_t> bounds;
    bounds.reserve(events.size() * 2);
    for (const Event& ev : events) {
        bounds.push_back(ev.at);
        bounds.push_back(std::min(t.runs[ev.run].end, n));
    }
    if (!std::ranges::is_sorted(bounds)) std::ranges::sort(bounds);
    std::uint64_t ends[] = {0, n, a, b};
    std::ranges::sort(ends);
    std::vector<std::uint64_t> cuts(bounds.size() + 4);
    std::ranges::merge(bounds, ends, cuts.begin());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<StyleSegment> out;
    out.reserve(cuts.size());
    // The covering runs as a heap of stored indices, the first on top; a run whose end has passed
    // leaves when it comes to the top (positions only grow).
    std::vector<std::size_t> open;
    auto first = std::greater<std::size_t>{};
    std::size_t next = 0;
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        const std::uint64_t at = cuts[c];
        if (at >= n) break;
        for (; next < events.size() && events[next].at <= at; ++next) {
            open.push_back(events[next].run);
            std::push_heap(open.begin(), open.end(), first);
        }
        while (!open.empty() && std::min(t.runs[open.front()].end, n) <= at) {
            std::pop_heap(open.begin(), open.end(), first);
            open.pop_back();
        }
        out.push_back({at, cuts[c + 1], open.empty() ? base : open.front()});
    }
    return out;
}

// Distinct style values, each numbered and held by the first object seen with it.
class StyleIds {
public:
    std::size_t id(const TextStyle& s) {
        std::vector<std::size_t>& bucket = by_hash_[doc_text_style_hash(s)];
        for (std::size_t k : bucket)
            if (*values_[k] == s) return k;
        values_.push_back(&s);
        bucket.push_back(values_.size() - 1);
        return values_.size() - 1;
    }
    const TextStyle& value(std::size_t id) const { return *values_[id]; }

private:
    std::vector<const TextStyle*> values_;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> by_hash_;
};

}  // namespace

// Equal styles hash alike: the hash reads fields that equality compares exactly.
std::uint64_t doc_text_style_hash(const TextStyle& s) {
    auto mix = [](std::uint64_t h, std::uint64_t v) { return (h ^ v) * 0x100000001b3ull; };
    const std::hash<std::string> text;
    std::uint64_t h = 0xcbf29ce484222325ull;
    h = mix(h, text(s.font_family));
    h = mix(h, text(s.font_style));
    h = mix(h, std::bit_cast<std::uint64_t>(s.font_size == 0 ? 0.0 : s.font_size));  // -0 equals 0
    h = mix(h, s.line_height.index());
    h = mix(h, s.letter_spacing.index());
    h = mix(h, static_cast<std::uint64_t>(s.decoration));
    h = mix(h, static_cast<std::uint64_t>(s.case_));
    h = mix(h, s.decoration_look.has_value());
    h = mix(h, s.fills ? s.fills->size() + 1 : 0);
    h = mix(h, s.link ? text(*s.link) : 1);
    h = mix(h, s.variations.size());
    h = mix(h, s.style_id ? text(*s.style_id) : 1);
    return h;
}


void doc_text_set_style_range(TextData& t, std::uint64_t start, std::uint64_t end,
                              const std::function<void(TextStyle&)>& change) {
    const std::uint64_t n = doc_text_char_count(t);
    if (n == 0 || (start == 0 && end >= n)) {
        change(t.style);
        for (auto& r : t.runs) change(r.style);
        doc_text_normalize_runs(t);
        return;
    }
    const std::uint64_t e = std::min(end, n);
    if (start >= e) return;
    const std::vector<StyleSegment> segments = style_segments(t, n, start, e);
    const std::size_t base = t.runs.size();
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    auto source_style = [&](std::size_t i) -> const TextStyle& { return i == base ? t.style : t.runs[i].style; };
    // Each stretch's style by the number of its value: runs of one look share it, and one edit
    // serves every run that looks alike.
    StyleIds ids;
    std::deque<TextStyle> edits;
    std::vector<std::size_t> plain(base + 1, kNone), changed(base + 1, kNone), edit_of;
    auto plain_id = [&](std::size_t src) {
        if (plain[src] == kNone) plain[src] = ids.id(source_style(src));
        return plain[src];
    };
    auto changed_id = [&](std::size_t src) {
        if (changed[src] != kNone) return changed[src];
        const std::size_t p = plain_id(src);
        if (p >= edit_of.size()) edit_of.resize(p + 1, kNone);
        if (edit_of[p] == kNone) {
            TextStyle& made = edits.emplace_back(ids.value(p));
            change(made);
            edit_of[p] = ids.id(made);
        }
        return changed[src] = edit_of[p];
    };
    auto id_of = [&](const StyleSegment& g) {
        return g.start >= start && g.start < e ? changed_id(g.source) : plain_id(g.source);
    };
    std::vector<StyleRun> runs;
    std::size_t i = 0;
    while (i < segments.size()) {
        const std::size_t group = id_of(segments[i]);
        std::size_t j = i + 1;
        while (j < segments.size() && id_of(segments[j]) == group) ++j;
        if (!(ids.value(group) == t.style)) runs.push_back({segments[i].start, segments[j - 1].end, ids.value(group)});
        i = j;
    }
    t.runs = std::move(runs);
}

}  // namespace zelto
