// Paints, effects and stroke settings of 100k layers (two paints, one or two effects and a stroke
// each) written as text and read back from it through their tables.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/stroke_codec.hpp"

#include "data_scale.hpp"

namespace {

using namespace zelto;

constexpr int kPaintLayers = 100000 / bench::kDataDivisor;

struct LayerLook {
    std::vector<Paint> fills;
    std::vector<Effect> effects;
    StrokeProps stroke;
};

// Every value follows from the layer index, so the writing and reading benchmarks handle equal
// data.
std::vector<LayerLook> looks() {
    std::vector<LayerLook> out(kPaintLayers);
    for (int i = 0; i < kPaintLayers; ++i) {
        // Spreads values over 0 to 1 in steps of 0.01, both ends included: i = 1, k = 2 gives (7 +
        // 26) % 101 = 33, so 0.33.
        auto f = [&](int k) { return static_cast<float>((i * 7 + k * 13) % 101) / 100.0f; };
        LayerLook& l = out[static_cast<std::size_t>(i)];
        l.fills.push_back(doc_solid_paint(Color{f(0), f(1), f(2), 1}));
        Gradient g;
        g.stops = {{0, Color{f(3), f(4), f(5), 1}}, {1, Color{f(6), f(7), f(8), f(9)}}};
        g.to = {1, 1};
        // The flag is false for every third layer, starting with 0, so both of its values occur in
        // the text.
        l.fills.push_back(Paint{g, f(10), i % 3 != 0, BlendMode::multiply});
        DropShadow s;
        s.radius = i % 17;
        l.effects.push_back(Effect{s, true});
        // Odd layers get the second effect, which makes one and a half per layer on average.
        if (i % 2) l.effects.push_back(Effect{LayerBlur{}, true});
        l.stroke.weight = 1 + i % 5;
        if (i % 4 == 0) l.stroke.dashes = {4, 2};
    }
    return out;
}

// Writes one array with an object per layer. BM_ReadLooksText relies on these key names: it takes
// any key other than fills and effects for a stroke, so a key added here needs its own branch
// there.
void write_all(JsonSink& s, const std::vector<LayerLook>& all) {
    auto arr = JsonFrame::array(s);
    for (const auto& l : all) {
        auto o = JsonFrame::object(arr.element());
        codec_write_text<ValueCodec<std::vector<Paint>>>(o.key("fills"), l.fills);
        codec_write_text<ValueCodec<std::vector<Effect>>>(o.key("effects"), l.effects);
        codec_write_text<ValueCodec<StrokeProps>>(o.key("stroke"), l.stroke);
        o.close();
    }
    arr.close();
}

void BM_WriteLooksText(benchmark::State& state) {
    const auto all = looks();
    std::size_t bytes = 0;
    // Through the 64 KiB stream, as a file is written; the pieces are only counted.
    for (auto _ : state) {
        // Reset per pass, so the counter gives the size of one complete text and not the sum over
        // all iterations.
        bytes = 0;
        JsonSink s([&](std::string_view piece) -> std::expected<void, std::string> {
            bytes += piece.size();
            benchmark::DoNotOptimize(piece.data());
            return {};
        });
        write_all(s, all);
        // Finishing belongs to the timed work, and bytes is reported only after it has run.
        if (!s.finish()) state.SkipWithError("write failed");
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The text is produced once, before the loop, so only reading is timed; the decoded values are
// checked for success and dropped.
void BM_ReadLooksText(benchmark::State& state) {
    std::string text;
    {
        JsonSink s(text);
        write_all(s, looks());
    }
    for (auto _ : state) {
        JsonReader r(text);
        std::size_t n = 0;
        // Tracks the position in the outer array; each object gets its own key_first, since its
        // first key has no comma before it either.
        bool first = true;
        if (!r.begin_array()) state.SkipWithError("not an array");
        while (*r.next_element(first)) {
            if (!r.begin_object()) state.SkipWithError("not an object");
            bool key_first = true;
            std::string_view key;
            while (*r.next_key(key_first, key)) {
                // Copied because key is only a view, and the reader moves on past the colon before
                // the name is compared.
                const std::string k(key);
                if (!r.colon()) state.SkipWithError("no colon");
                bool ok = true;
                if (k == "fills") ok = codec_text_read<ValueCodec<std::vector<Paint>>>(r, ReadCtx{}).has_value();
                else if (k == "effects") ok = codec_text_read<ValueCodec<std::vector<Effect>>>(r, ReadCtx{}).has_value();
                else ok = codec_text_read<ValueCodec<StrokeProps>>(r, ReadCtx{}).has_value();
                if (!ok) state.SkipWithError("read failed");
            }
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
    // The length of the whole text, to set beside the count BM_WriteLooksText reports for the same
    // layers.
    state.counters["bytes"] = static_cast<double>(text.size());
}

BENCHMARK(BM_WriteLooksText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLooksText)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
