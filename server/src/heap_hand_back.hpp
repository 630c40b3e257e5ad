#pragma once
// Memory the allocator keeps, handed back to the system.
#include <cstdint>

namespace zelto::server {

// Once at start: freed memory goes back to the system at once rather than after a delay, which an idle
// thread never reaches. Nothing when the program runs on another allocator.
void heap_hand_back_soon();
// Once at start, before any file is read: what the C library and the task library make once and keep for
// good (the task library's own allocator, loaded at its first use, and its reading of the cores it may use;
// the time zone) is made now among start-up's blocks, not later on whichever thread first needed it, where
// each would hold a page of that thread's heap that a file's work filled.
void heap_settle_one_offs();
// What the allocator keeps for the calling thread: its own collection when it has one, else the C
// library's trim. Cheap when there is nothing to hand back.
void heap_hand_back_thread();
// The task pool's threads, each once. They read a file's layers side by side (a publish, a session's
// open), and what they allocated is freed later on other threads into memory only they can hand back.
// Waits a moment at most for threads that are busy elsewhere.
void heap_hand_back_workers();
// Something that held much memory was let go (an open file, which may outlive its closing while a timer
// or a handler still holds it): the idle path hands back again, counting from now.
void heap_hand_back_freed();
// Whether anything was let go since the last call.
bool heap_hand_back_take_freed();
// Marks its holder's end: declared first in a record, it goes last, after what the record held.
struct HeapHandBackOnEnd {
    HeapHandBackOnEnd() = default;
    HeapHandBackOnEnd(const HeapHandBackOnEnd&) = delete;
    HeapHandBackOnEnd& operator=(const HeapHandBackOnEnd&) = delete;
    ~HeapHandBackOnEnd() { heap_hand_back_freed(); }
};
// Asks each thread that runs a loop of its own (the writer, the checkpointer) to hand back at its next turn.
void heap_hand_back_ask();
// In such a loop: hands back when asked since `seen`, which it keeps.
void heap_hand_back_if_asked(std::uint64_t& seen);

}  // namespace zelto::server
