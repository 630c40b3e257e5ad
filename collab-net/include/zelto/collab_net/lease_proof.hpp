#pragma once
// What a live session's upgrade shows of its link, so that a server process takes the file's lease for it
// before its hello: made from the link's token by way of the digest the server keeps of it (SHA-256, hex),
// it proves the link without being one, and a proxy's log of the request lets no one join.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "zelto/base/sha256.hpp"

namespace zelto {

// The upgrade's query parameter that carries it.
inline constexpr std::string_view kLeaseProofParam = "lease";

// From the digest a server keeps of a token.
inline std::string lease_proof_of_digest(std::string_view digest) {
    const std::string text = "zelto lease proof\n" + std::string(digest);
    return sha256_hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// From the token itself.
inline std::string lease_proof(std::string_view token) {
    return lease_proof_of_digest(sha256_hex(std::span(reinterpret_cast<const std::uint8_t*>(token.data()), token.size())));
}

}  // namespace zelto
