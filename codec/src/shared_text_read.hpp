#pragma once
// A layer's shared member (its paint lists, stroke, effects) read from the text once a thread for
// each text it meets: the same bytes read with the same settings give the same value, so layers
// that repeat a list (most of a file's) share one record instead of each reading and allocating
// its own. Copies share such records already; a write unshares first.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "zelto/codec/source_read.hpp"
#include "zelto/document/shared.hpp"

namespace zelto::codec_detail {

// Texts longer than this are read each time: the list's bytes would be held twice.
inline constexpr std::size_t kSharedTextMax = 512;
// Distinct texts kept a thread and value type; past it the table starts again.
inline constexpr std::size_t kSharedTextKept = 1024;

struct SharedTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

template <class Codec, class T>
[[nodiscard]] CodecResult<Cow<T>> codec_text_read_shared(JsonReader& r, const ReadCtx& ctx) {
    thread_local std::unordered_map<std::string, Cow<T>, SharedTextHash, std::equal_to<>> kept;
    const JsonReader::Mark at = r.mark();
    // The read's settings lead the key: a text read under others may read to another value or fail.
    std::string key;
    // Held to the nesting a read would meet; anything the skip refuses is left to the read, for its error.
    if (r.skip(true)) {
        const std::string_view text = r.text().substr(at.at, r.offset() - at.at);
        if (text.size() <= kSharedTextMax) {
            key.reserve(text.size() + 3);
            key.push_back(static_cast<char>(ctx.buffered));
            key.push_back(static_cast<char>(ctx.f32));
            key.push_back(static_cast<char>(ctx.depth));
            key.append(text);
            if (auto it = kept.find(std::string_view(key)); it != kept.end()) return it->second;
        }
    }
    r.rewind(at);
    auto v = codec_text_read<Codec>(r, ctx);
    if (!v) return std::unexpected(std::move(v.error()));
    Cow<T> made(std::move(*v));
    if (!key.empty()) {
        if (kept.size() >= kSharedTextKept) kept.clear();
        kept.emplace(std::move(key), made);
    }
    return made;
}

}  // namespace zelto::codec_detail
