#pragma once
// The byte pipe between a TLS session and its socket: records the session makes are appended to
// `out` in place, and records received are read from `in` where the receive put them. A memory
// buffer pair would copy each record once more on either side and grow and compact as it goes.
#include <openssl/bio.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zelto {

inline constexpr std::size_t kTlsRecvChunk = 32 * 1024;

struct TlsBuffers {
    // Records made, not yet handed to the socket.
    std::vector<std::uint8_t> out;
    // Received bytes in [in_begin, in_end), not yet taken by the session.
    std::unique_ptr<std::array<std::uint8_t, kTlsRecvChunk>> in = std::make_unique<std::array<std::uint8_t, kTlsRecvChunk>>();
    std::size_t in_begin = 0;
    std::size_t in_end = 0;
    // The peer closed the stream: an empty `in` reads as its end instead of "try again".
    bool in_ended = false;
};

// One BIO over `buffers` for both directions (the session holds it once); null when out of memory.
// The buffers must outlive it and are touched only by the session's calls.
BIO* tls_buffer_bio(TlsBuffers& buffers);

}  // namespace zelto
