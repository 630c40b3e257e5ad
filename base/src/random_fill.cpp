/*
 * Fills a buffer from the kernel's random source, asking again until no byte is left or a call
 * fails.
 */
#include "zelto/base/random_fill.hpp"

#include <sys/random.h>

#include <cerrno>

namespace zelto {

bool random_fill(unsigned char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::getrandom(p, n, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // getrandom may deliver fewer bytes than asked.
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace zelto
