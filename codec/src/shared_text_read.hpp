#pragma once
// A layer's shared member (its paint lists, stroke, effects, layout settings) read from the text once a thread for
// each text it meets: the same bytes read with the same settings give the same value, so layers
// that repeat a list (most of a file's) share one record instead of each reading and allocating
// its own. Copies share such records already; a write unshares first. The tables last as long as
// the read (see SharedReadScope).
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shared_read_scope.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/document/shared.hpp"

namespace zelto::codec_detail {

// Texts are found by their first bytes (with the read's settings) and then compared whole: an
// array or object whose bytes all match is that value, wherever the text goes on after it.
inline constexpr std::size_t kSharedTextLead = 48;
// Shorter texts are read each time (cheap: an empty list, one short record); longer ones would be held twice.
inline constexpr std::size_t kSharedTextMax = 1024;
// Distinct texts and their bytes kept a thread and value type; past either the table starts again.
inline constexpr std::size_t kSharedTextKept = 1024;
inline constexpr std::size_t kSharedTextBytes = std::size_t{256} << 10;

struct SharedTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

template <class T>
struct SharedTexts {
    struct Kept {
        std::string text;
        int depth_left;  // the reader's nesting left when it was read: no less is needed again
        Cow<T> value;
    };
    std::unordered_map<std::string, std::vector<Kept>, SharedTextHash, std::equal_to<>> by_lead;
    std::size_t count = 0;
    std::size_t bytes = 0;

    void clear() {
        decltype(by_lead)().swap(by_lead);
        count = 0;
        bytes = 0;
    }
};

template <class T>
SharedTexts<T>& codec_shared_texts() {
    thread_local SharedTexts<T> kept;
    thread_local bool listed = false;
    if (!listed) {
        listed = true;
        codec_shared_text_tables().push_back(+[] { codec_shared_texts<T>().clear(); });
    }
    return kept;
}

// The read's settings and the first bytes at the reader, or nothing where fewer bytes are left.
inline bool codec_shared_text_lead(const JsonReader& r, const ReadCtx& ctx, std::string& lead) {
    const std::string_view rest = r.text().substr(r.offset());
    if (rest.size() < kSharedTextLead) return false;
    lead.clear();
    lead.push_back(static_cast<char>(ctx.buffered));
    lead.push_back(static_cast<char>(ctx.f32));
    lead.push_back(static_cast<char>(ctx.depth));
    lead.append(rest.substr(0, kSharedTextLead));
    return true;
}

template <class Codec, class T>
[[nodiscard]] CodecResult<Cow<T>> codec_text_read_shared(JsonReader& r, const ReadCtx& ctx) {
    if (!SharedReadScope::open()) {
        auto v = codec_text_read<Codec>(r, ctx);
        if (!v) return std::unexpected(std::move(v.error()));
        return Cow<T>(std::move(*v));
    }
    SharedTexts<T>& kept = codec_shared_texts<T>();
    thread_local std::string lead;
    const JsonReader::Mark at = r.mark();
    const bool found_lead = codec_shared_text_lead(r, ctx, lead);
    if (found_lead)
        if (auto it = kept.by_lead.find(std::string_view(lead)); it != kept.by_lead.end()) {
            const std::string_view rest = r.text().substr(at.at);
            for (const auto& k : it->second)
                if (k.text.size() <= rest.size() && r.depth_left() >= k.depth_left &&
                    std::memcmp(k.text.data(), rest.data(), k.text.size()) == 0) {
                    r.rewind(JsonReader::Mark{at.at + k.text.size(), at.depth});
                    return k.value;
                }
        }
    auto v = codec_text_read<Codec>(r, ctx);
    if (!v) return std::unexpected(std::move(v.error()));
    Cow<T> made(std::move(*v));
    const std::string_view text = r.text().substr(at.at, r.offset() - at.at);
    // Only a whole array or object ends where its bytes do; the reader is back at its nesting after it.
    if (found_lead && text.size() >= kSharedTextLead && text.size() <= kSharedTextMax && r.depth_left() == at.depth &&
        (text.front() == '[' || text.front() == '{')) {
        if (kept.count >= kSharedTextKept || kept.bytes + text.size() > kSharedTextBytes) kept.clear();
        kept.by_lead[lead].push_back({std::string(text), at.depth, made});
        ++kept.count;
        kept.bytes += text.size();
    }
    return made;
}

}  // namespace zelto::codec_detail
