#pragma once
// Who a member is beyond the name it asks for: an Ed25519 key of its install. The hub asks each
// connection to sign a fresh nonce with it and keeps, per person, the key's fingerprint; the key itself
// never leaves the install, and only fingerprints are logged or stored.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/collab/messages.hpp"

namespace zelto {

inline constexpr std::size_t kIdentityPublicKeySize = 32;
inline constexpr std::size_t kIdentitySignatureSize = 64;
inline constexpr std::size_t kIdentitySeedSize = 32;
inline constexpr std::size_t kIdentityNonceSize = 16;

// Where a proof was made for: the host as the member dialled it (the address or server name of its
// link, "host:port" as written), and the connection's TLS exporter value (kIdentityChannelLabel, as
// hex; empty over a plain connection). A proof relayed by another host names that host, and one made
// over another connection carries that connection's value.
struct IdentityPlace {
    std::string host;
    std::string channel;
    friend bool operator==(const IdentityPlace&, const IdentityPlace&) = default;
};
inline constexpr std::string_view kIdentityChannelLabel = "EXPORTER-zelto-live-identity";
inline constexpr std::size_t kIdentityChannelSize = 32;
// The hello word of a client whose proofs name their place; only such a client is asked for one.
inline constexpr std::string_view kIdentityFeature = "identity-place";
// The hello word of a client that answers a welcome held back for its proof (collab_welcome_holds_back)
// with that proof, before the welcome itself comes. A host that admits only known keys asks a client
// without it nothing: it refuses it.
inline constexpr std::string_view kIdentityFirstFeature = "proof-first";
// A welcome that holds everything back (no member yet: client id 0, session 0) and asks only for the
// proof of the install's key over its nonce; the real welcome follows once the proof shows a member the
// host knows.
[[nodiscard]] inline bool collab_welcome_holds_back(const Welcome& w) { return w.client_id == 0 && w.identity_nonce.has_value(); }
[[nodiscard]] Welcome collab_held_back_welcome(std::string nonce);

// What a member signs: a fixed label, then the nonce, session, client id, file, host and channel, each
// length-prefixed so that no two different tuples give the same bytes.
[[nodiscard]] std::string collab_identity_payload(std::string_view nonce, std::uint64_t session, std::uint32_t client,
                                                  std::string_view file, const IdentityPlace& place);
// Whether `host` (as a proof names it) is one of `own`, the names a hub is known by: letters compared
// without case; a name of `own` without a port stands for `port` (the one the hub listens on), and for
// none when that is 0.
[[nodiscard]] bool collab_identity_host_is(const std::vector<std::string>& own, std::string_view host,
                                           std::uint16_t port);
// Whether `host` names the loopback address: "localhost", 127.x.x.x or [::1], with any port.
[[nodiscard]] bool collab_identity_host_loopback(std::string_view host);
// Whether `signature` is the key's over `payload`; false for a key or signature of the wrong size.
[[nodiscard]] bool collab_identity_verify(std::string_view public_key, std::string_view signature,
                                          std::string_view payload);
// The stored and logged form of a public key: "ed25519:" and the SHA-256 hex of its 32 bytes.
[[nodiscard]] std::string collab_identity_fingerprint(std::string_view public_key);
// A connection's channel value as a place carries it: hex.
[[nodiscard]] std::string collab_identity_channel_text(std::span<const std::uint8_t> value);
// A fresh nonce from the operating system's random source, as hex.
[[nodiscard]] std::string collab_identity_new_nonce();

// The proof as the wire carries it (bytes), from the key and signature, and a byte list seen as text.
[[nodiscard]] Identify collab_identify(std::string_view public_key, std::string_view signature,
                                       const IdentityPlace& place);
[[nodiscard]] std::string_view collab_bytes_text(const std::vector<std::uint8_t>& bytes);

// The signing step an install hands its network side: the public key, and a signature of any payload.
// Holds the private key inside; nothing outside sees it.
struct IdentitySigner {
    std::string public_key;
    std::function<std::optional<std::string>(std::string_view payload)> sign;
};
// The signer of a 32-byte seed; none when the seed is of the wrong size or the library refuses it.
[[nodiscard]] std::optional<IdentitySigner> collab_identity_signer(const std::vector<std::uint8_t>& seed);
// A fresh 32-byte seed from the operating system's random source; none when it has none to give.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> collab_identity_new_seed();

}  // namespace zelto
