#include "zelto/doc/text_style_range.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "zelto/doc/text_data.hpp"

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

}  // namespace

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
    auto source_style = [&](std::size_t i) -> const TextStyle& { return i == base ? t.style : t.runs[i].style; };
    // One edit per distinct source style inside the range.
    std::vector<std::optional<TextStyle>> edited(base + 1);
    auto in_range = [&](const StyleSegment& g) { return g.start >= start && g.start < e; };
    auto style_of = [&](const StyleSegment& s) -> const TextStyle& {
        if (!in_range(s)) return source_style(s.source);
        std::optional<TextStyle>& slot = edited[s.source];
        if (!slot) {
            slot = source_style(s.source);
            change(*slot);
        }
        return *slot;
    };
    // Segments of one source on the same side of the range's ends share one style object.
    auto same = [&](const StyleSegment& a, const StyleSegment& b) {
        if (a.source == b.source && in_range(a) == in_range(b)) return true;
        return style_of(a) == style_of(b);
    };
    std::vector<StyleRun> runs;
    std::size_t i = 0;
    while (i < segments.size()) {
        const TextStyle& group = style_of(segments[i]);
        std::size_t j = i + 1;
        while (j < segments.size() && same(segments[i], segments[j])) ++j;
        if (!(group == t.style)) runs.push_back({segments[i].start, segments[j - 1].end, group});
        i = j;
    }
    t.runs = std::move(runs);
}

}  // namespace zelto
