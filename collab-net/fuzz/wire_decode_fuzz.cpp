// Payloads from a peer through both message decoders, and the same bytes as a typed invite link and
// server address. Nothing may crash or allocate from a count the bytes do not back; whatever decodes
// must encode again and decode to the same bytes, and an invite read back from its own links is the
// same invite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_debug.hpp"

using namespace zelto;

namespace {

template <class Decode, class Encode>
void round_trip(std::span<const std::uint8_t> payload, Decode decode, Encode encode) {
    auto m = decode(payload, std::uint64_t{1} << 26);
    if (!m) return;
    (void)wire_debug_text(*m);
    auto bytes = encode(*m);
    if (!bytes) return;  // a float key or similar the writer refuses
    auto again = decode(*bytes, std::uint64_t{1} << 26);
    if (!again) std::abort();
    auto bytes_again = encode(*again);
    if (!bytes_again || *bytes_again != *bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> payload(data, size);
    round_trip(payload, wire_decode, wire_encode_client_msg);
    round_trip(payload, wire_decode_server_msg, wire_encode_server_msg);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)parse_server_address(text);
    if (auto invite = parse_invite_link(text); invite && !invite->code) {
        auto app = parse_invite_link(invite_app_link(*invite));
        auto ws = parse_invite_link(invite_ws_link(*invite));
        if (!app || !ws || *app != *invite || *ws != *invite) std::abort();
    }
    return 0;
}
