// Members' rejoin secrets: HMAC-SHA256 of the session, client and welcome number under the hub's key.
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "zelto/base/sha256.hpp"
#include "zelto/collab/hub.hpp"

namespace zelto {

namespace {

// SHA-256 works on 64-byte blocks, and HMAC pads its key to exactly one block.
constexpr std::size_t kHmacBlock = 64;

std::vector<std::uint8_t> secret_digest_bytes(const std::vector<std::uint8_t>& data) {
    const std::string hex = sha256_hex(data);
    std::vector<std::uint8_t> out;
    out.reserve(hex.size() / 2);
    // Relies on sha256_hex giving lowercase digits: "3f" becomes 3 and 15, then (3 << 4) | 15 =
    // 63.
    const auto nibble = [](char c) { return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10); };
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>((nibble(hex[i]) << 4) | nibble(hex[i + 1])));
    return out;
}

// HMAC hashes the inner pad with the message, then the outer pad with the raw bytes of that
// digest, not its hex text. A key over 64 bytes is first hashed to 32, and shorter keys are filled
// with zeros.
std::string secret_hmac_hex(std::string_view key, std::string_view message) {
    std::vector<std::uint8_t> k(key.begin(), key.end());
    if (k.size() > kHmacBlock) k = secret_digest_bytes(k);
    k.resize(kHmacBlock, 0);
    std::vector<std::uint8_t> inner;
    std::vector<std::uint8_t> outer;
    for (const std::uint8_t b : k) {
        inner.push_back(static_cast<std::uint8_t>(b ^ 0x36));
        outer.push_back(static_cast<std::uint8_t>(b ^ 0x5c));
    }
    inner.insert(inner.end(), message.begin(), message.end());
    const auto inner_digest = secret_digest_bytes(inner);
    outer.insert(outer.end(), inner_digest.begin(), inner_digest.end());
    return sha256_hex(outer);
}

}  // namespace

// Without a rejoin key there is no secret, so the result is empty. For session 7 and client 3,
// joins 0 signs "rejoin 7 3" and returns the bare digest, while joins 2 signs "rejoin 7 3 2" and
// returns "2." before the digest.
std::string collab_hub_member_secret(const HubDoc& hub, std::uint32_t client, std::uint64_t joins) {
    if (hub.rejoin_key.empty()) return {};
    if (joins == 0) return secret_hmac_hex(hub.rejoin_key, fmt::format("rejoin {} {}", hub.session, client));
    // The number travels in the clear for the hub to read back; the digest covers it.
    const std::string digest = secret_hmac_hex(hub.rejoin_key, fmt::format("rejoin {} {} {}", hub.session, client, joins));
    return fmt::format("{}.{}", joins, digest);
}

}  // namespace zelto
