#pragma once
// Bytes from the kernel's random source, for secrets and nonces.
#include <cstddef>

namespace zelto {

// Fills `n` bytes at `p`; false if the source failed. The crypto library seeds its own generator from the
// same source, and its generator loads every algorithm the library has at first use (about 2 MB of a
// server's memory, held for good), so the draws that need nothing else of it come from here.
bool random_fill(unsigned char* p, std::size_t n);

}  // namespace zelto
