#pragma once
// Text forms of the containers that the value forms leave to nlohmann's ordering: maps keyed by node
// id (the decimal id in quotes, ascending id order) and sets of texts (ascending byte order). The
// record, list, text-keyed map and free-value writers stand beside the value forms in value_codec.hpp.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/codec/value_codec.hpp"

namespace zelto {

// Any map from 64-bit ids to values (`for (auto [id, v] : m)`), written in ascending id order; an
// ordered map (the node map) is copied straight through, an unordered one sorted first.
template <class Map, class Codec = ValueCodec<std::decay_t<decltype((*std::declval<const Map&>().begin()).second)>>>
void codec_write_id_map_text(JsonSink& s, const Map& m) {
    using V = std::decay_t<decltype((*m.begin()).second)>;
    std::vector<std::pair<std::uint64_t, const V*>> entries;
    for (auto&& [id, v] : m) entries.emplace_back(static_cast<std::uint64_t>(id), &v);
    if (!std::is_sorted(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; }))
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto o = JsonFrame::object(s, entries.empty());
    for (const auto& [id, v] : entries) codec_write_text<Codec>(o.id_key(id), *v);
    o.close();
}

// Any collection of texts as an array in ascending byte order.
template <class Set>
void codec_write_text_set_text(JsonSink& s, const Set& set) {
    std::vector<std::string_view> items(set.begin(), set.end());
    // Byte order: the bytes compared as unsigned values, as string_view's comparison does.
    if (!std::is_sorted(items.begin(), items.end())) std::sort(items.begin(), items.end());
    auto a = JsonFrame::array(s, items.empty());
    for (auto t : items) a.element().string(t);
    a.close();
}

// The text of one value by its codec into a growing buffer.
template <class Codec, class V>
std::string codec_text_of(const V& v, JsonTextForm form = {}) {
    std::string out;
    JsonSink s(out, form);
    codec_write_text<Codec>(s, v);
    return out;
}

}  // namespace zelto
