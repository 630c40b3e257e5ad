#pragma once
// Each engine's statement layer asks here before it runs a statement, so a test can make any one of the
// store's calls fail as a disk or database would: out of memory (thrown), an I/O error or a busy database
// (answered). Unset, as outside tests, the question is one load of a null pointer.
//
// The layer also notes, per thread, whether a statement failed for the engine (I/O, full disk, busy, out
// of memory, a lost connection) rather than refusing its row (a key taken, a value out of range): what a
// write's end makes of the store's health.
#include <atomic>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>

#include "zelto/server/server_store.hpp"

namespace zelto::server {

enum class StoreFault : std::uint8_t { none, no_memory, io, busy };

class StoreFaults {
public:
    virtual ~StoreFaults() = default;
    // The fault for the statement about to run (its SQL), or none.
    virtual StoreFault before(std::string_view sql) = 0;
};

// The test's faults, set and cleared by the test around the calls it breaks.
inline std::atomic<StoreFaults*>& store_faults() {
    static std::atomic<StoreFaults*> faults{nullptr};
    return faults;
}

inline bool& store_engine_failed_here() {
    thread_local bool failed = false;
    return failed;
}
// A statement on this thread failed for the engine.
inline void store_note_engine_failure() { store_engine_failed_here() = true; }
// Whether one did since the last call, and forgotten.
inline bool store_take_engine_failure() {
    const bool was = store_engine_failed_here();
    store_engine_failed_here() = false;
    return was;
}

inline constexpr std::string_view kStoreFaultIo = "the server's database failed: disk I/O error";
inline constexpr std::string_view kStoreFaultBusy = "the server's database failed: database is locked";

// The injected failure of the statement `sql`, if the test set one for it: thrown, or the engine's answer.
// `sql` is read only then (a text or a pointer to one).
template <class Sql>
std::optional<std::unexpected<ServerError>> store_fault_before(const Sql& sql) {
    StoreFaults* faults = store_faults().load(std::memory_order_acquire);
    if (faults == nullptr) [[likely]]
        return std::nullopt;
    switch (faults->before(std::string_view(sql))) {
        case StoreFault::none: return std::nullopt;
        case StoreFault::no_memory: store_note_engine_failure(); throw std::bad_alloc();
        case StoreFault::io: store_note_engine_failure(); return store_error(std::string(kStoreFaultIo));
        case StoreFault::busy: store_note_engine_failure(); return store_error(std::string(kStoreFaultBusy));
    }
    return std::nullopt;
}

}  // namespace zelto::server
