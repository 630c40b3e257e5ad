#include <algorithm>

#include "zelto/base/utf8.hpp"
#include "zelto/collab/hub.hpp"

namespace zelto {

namespace {

constexpr std::size_t kMaxSignalBytes = 1024;
constexpr std::size_t kMaxChatChars = 100;
constexpr std::size_t kMaxNameChars = 64;

std::string clean_chat(std::string_view text) {
    std::u32string chars = utf8_decode(text);
    if (chars.size() > kMaxChatChars) chars.resize(kMaxChatChars);
    for (char32_t& c : chars)
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) c = U' ';
    if (std::ranges::all_of(chars, collab_is_unicode_space)) return {};
    return utf8_encode(chars);
}

}  // namespace

std::optional<PeerSignal> collab_signal_sanitize(PeerSignal signal) {
    if (signal.kind.size() + signal.text.size() > kMaxSignalBytes) return std::nullopt;
    if (signal.kind == "chat") {
        signal.text = clean_chat(signal.text);
        return signal;
    }
    if (signal.kind == "name") {
        // Cleaned as a hello's name is; one of nothing but controls and spaces is no name.
        signal.text = utf8_strip_controls(utf8_trim_white_space(signal.text), kMaxNameChars);
        return signal.text.empty() ? std::nullopt : std::optional(std::move(signal));
    }
    if (signal.kind == "ready") return signal.text.empty() ? std::optional(std::move(signal)) : std::nullopt;
    // "quiet" comes only from the hub: "on" when a member hasn't been heard from for a while, empty once it is again.
    if (signal.kind == "spotlight" || signal.kind == "quiet")
        return signal.text.empty() || signal.text == "on" ? std::optional(std::move(signal)) : std::nullopt;
    return std::nullopt;
}

std::vector<OutgoingMessage> collab_hub_relay_signal(const HubDoc& hub, std::uint32_t sender, const PeerSignal& signal) {
    std::vector<OutgoingMessage> out;
    for (std::uint32_t id : hub.signal_clients)
        if (id != sender) out.push_back({Recipients::client, id, ServerSignal{sender, signal}});
    return out;
}

}  // namespace zelto
