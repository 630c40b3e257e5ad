#include "zelto/base/sha256.hpp"

// The small hash library rather than the large crypto one: a digest there loads every algorithm the
// library has on first use, about 2 MB of a server's memory for the one hash it needs.
#include <nettle/sha2.h>

namespace zelto {

std::string sha256_hex(std::span<const std::uint8_t> bytes) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    // The hash takes its length as size_t: no piece is needed for any size.
    sha256_update(&ctx, bytes.size(), bytes.data());
    unsigned char md[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof md, md);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * sizeof md);
    for (unsigned char c : md) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 0x0F]);
    }
    return out;
}

}  // namespace zelto
