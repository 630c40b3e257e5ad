#pragma once
// Memory the allocator keeps, handed back to the system.
namespace zelto::server {

// Once at start: freed memory goes back to the system at once rather than after a delay, which an idle
// thread never reaches. Nothing when the program runs on another allocator.
void heap_hand_back_soon();
// What the allocator keeps for the calling thread: its own collection when it has one, else the C
// library's trim. Cheap when there is nothing to hand back.
void heap_hand_back_thread();

}  // namespace zelto::server
