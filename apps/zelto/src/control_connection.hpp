#pragma once
// What the control server's threads share, and one connection as the server sees it.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "zelto/app/control.hpp"

namespace zelto {

struct ControlShared {
    std::shared_ptr<ControlQueue> queue;
    std::shared_ptr<ContextSlot> slot;
    std::chrono::milliseconds timeout{kControlTimeout};
    int wake_fd = -1;  // readable once the server stops
    std::mutex mutex;  // guards the connections' fields below
};

struct ControlConnection {
    int fd = -1;
    std::thread thread;
    // Under ControlShared::mutex:
    bool proven = false;   // one of its lines passed the token check
    bool busy = false;     // one of its requests is with the UI
    bool closing = false;  // evicted or stopped: it ends at its next step
    bool done = false;     // its thread is past its last use of the socket
    std::shared_ptr<ReplyChannel> waiting;                   // while busy
    std::chrono::steady_clock::time_point last_heard;        // its last bytes, for choosing whom to evict
};

// The body of one connection thread: lines in, replies out, until the peer leaves, a deadline passes,
// or the server closes it. Closes the socket at the end.
void control_serve_connection(ControlShared& shared, ControlConnection& conn);

}  // namespace zelto
