#pragma once
// Room for what is made once and kept until the program ends (the codecs' field tables, each kind's
// default texts). Made on whichever thread first needed them, such blocks were spread one or two to a
// page over the heaps of many threads, and each kept its page, and often its thread's whole heap, from
// being handed back once the work that made them was long over. Here they lie together in one static
// area instead; past its end they come from the heap as before.
#include <cstddef>
#include <new>
#include <string_view>
#include <vector>

namespace zelto {

// `bytes` aligned to `align` (at most the area's own, 64), from the area while it lasts, else from the heap.
void* lasting_allocate(std::size_t bytes, std::size_t align);
// A block from lasting_allocate: the heap's go back to the heap, the area's stay.
void lasting_deallocate(void* p, std::size_t bytes, std::size_t align) noexcept;
// A copy of `text` kept for the program's life.
std::string_view lasting_copy(std::string_view text);
// Whether `p` lies in the area (for tests).
bool lasting_in_area(const void* p) noexcept;

// A standard allocator over the area, for containers kept until the program ends.
template <class T>
struct LastingAllocator {
    using value_type = T;
    LastingAllocator() noexcept = default;
    template <class U>
    LastingAllocator(const LastingAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(lasting_allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { lasting_deallocate(p, n * sizeof(T), alignof(T)); }
    template <class U>
    bool operator==(const LastingAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using LastingVector = std::vector<T, LastingAllocator<T>>;

// A lasting copy of a list made the usual way, at its exact size: growing in the area would leave
// each outgrown block behind.
template <class T, class A>
LastingVector<T> lasting_vector(const std::vector<T, A>& made) {
    return LastingVector<T>(made.begin(), made.end());
}

}  // namespace zelto
