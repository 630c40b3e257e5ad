// The program's own throwing operator new, compiled into each program (not into a library): an
// allocator linked in place of the C library's may replace the C++ operators with ones that end
// the process on failure, unable to see a new-handler. These take its malloc and throw
// std::bad_alloc when it has nothing, so the command that ran out of memory fails and the
// program goes on. The deletes stay the allocator's: they free what its malloc gave.
//
// The sanitizers bring operators of their own, which check every pairing; these stay out of them.
#include "zelto/base/sanitizers.hpp"

#if !defined(ZELTO_ASAN) && !defined(ZELTO_TSAN)

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

void* alloc_operators_take(std::size_t n) {
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}

void* alloc_operators_take_aligned(std::size_t n, std::align_val_t align) {
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc takes a whole number of alignments.
    const std::size_t rounded = n == 0 ? a : (n + a - 1) / a * a;
    if (rounded < n) throw std::bad_alloc();
    if (void* p = std::aligned_alloc(a, rounded)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return alloc_operators_take(n); }
void* operator new[](std::size_t n) { return alloc_operators_take(n); }
void* operator new(std::size_t n, std::align_val_t align) { return alloc_operators_take_aligned(n, align); }
void* operator new[](std::size_t n, std::align_val_t align) { return alloc_operators_take_aligned(n, align); }

#endif
