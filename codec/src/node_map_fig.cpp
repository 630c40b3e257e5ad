// The node map as the export's value, its layers built in parallel: each worker builds its layers'
// values with its own tree builder, then the map's object is assembled in key order.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "zelto/codec/fig_value.hpp"
#include "zelto/codec/node_codec.hpp"

namespace zelto {

namespace {

// A layer's key: its decimal id, and the first eight bytes of that as a big-endian number (zeros
// after a shorter one), which alone order ids below 10^8 as text.
struct IdKey {
    std::uint64_t prefix;
    char digits[20];
    std::uint8_t len;
    // The layer's place in id order.
    std::size_t at;

    std::string_view text() const { return {digits, len}; }
    bool operator<(const IdKey& o) const { return prefix != o.prefix ? prefix < o.prefix : text() < o.text(); }
};

IdKey id_key(std::uint64_t id, std::size_t at) {
    char text[kJsonNumberPlaces];
    IdKey k;
    k.len = static_cast<std::uint8_t>(json_format_u64(text, id));
    std::memcpy(k.digits, text, k.len);
    k.at = at;
    k.prefix = 0;
    for (std::size_t i = 0; i < 8; ++i) k.prefix = k.prefix << 8 | (i < k.len ? static_cast<unsigned char>(k.digits[i]) : 0u);
    return k;
}

// Layers per task: enough to pay for taking a builder, few enough to spread a small map.
constexpr std::size_t kLayersPerTask = 64;

}  // namespace

CodecResult<Json> json_fig_node_map(const NodeMap& nodes) {
    std::vector<const Node*> layers;
    std::vector<IdKey> keys;
    layers.reserve(nodes.size());
    keys.reserve(nodes.size());
    for (auto [id, ref] : nodes) {
        keys.push_back(id_key(id, layers.size()));
        layers.push_back(&*ref);
    }
    // Built in key order, so the values line up with the map's members.
    std::sort(keys.begin(), keys.end());
    std::vector<Json> values(layers.size());
    std::atomic<bool> refused{false};
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, keys.size(), kLayersPerTask), [&](const auto& r) {
        JsonTreeLease lease;
        JsonTreeBuilder& tree = lease.get();
        // Each layer stands inside the map's object.
        tree.nest(1);
        JsonSink s(tree);
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            if (refused.load(std::memory_order_relaxed)) return;
            ValueCodec<Node>::write_text(s, *layers[keys[i].at]);
            std::optional<Json> v = s.ok() ? tree.take() : std::nullopt;
            if (!v) {
                refused.store(true, std::memory_order_relaxed);
                return;
            }
            values[i] = std::move(*v);
        }
    });
    // A layer the tree can't stand for: the whole map by the one road, for the text reader's error.
    if (refused.load()) {
        std::vector<Json>().swap(values);
        return codec_fig_tree([&](JsonSink& s) { json_text_node_map(s, nodes); });
    }

    Json out(Json::value_t::object);
    auto& m = out.get_ref<Json::object_t&>();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Ids are unique, so each member goes at the end.
        m.emplace_hint(m.end(), std::piecewise_construct, std::forward_as_tuple(keys[i].text()),
                       std::forward_as_tuple(std::move(values[i])));
    }
    return out;
}

}  // namespace zelto
