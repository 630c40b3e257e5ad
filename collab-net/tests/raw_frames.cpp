/*
 * Derives the accept key by appending a fixed text to the client's key as sent, without decoding
 * it, and encoding the SHA-1 digest in base64.
 */
#include "raw_frames.hpp"

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <span>

#include "zelto/base/base64.hpp"

namespace zelto {

std::string ws_accept_key(std::string_view client_key) {
    std::string input(client_key);
    input += "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int len = 0;
    EVP_Digest(input.data(), input.size(), digest.data(), &len, EVP_sha1(), nullptr);
    // SHA-1 fills just 20 bytes of the larger array, so len bounds the input.
    return base64_encode(std::span<const std::uint8_t>(digest.data(), len));
}

}  // namespace zelto
