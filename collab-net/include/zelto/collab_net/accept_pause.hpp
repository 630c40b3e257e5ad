#pragma once
// An accept that failed for want of descriptors or memory: trying again at once fails again at once, so
// the loop waits a moment instead of spinning a thread for as long as the shortage lasts.
#include <boost/system/error_code.hpp>

#include <cerrno>
#include <chrono>

namespace zelto {

inline constexpr std::chrono::milliseconds kAcceptPause{100};

// An accept's error is always the system's own: its number says what it is.
inline bool accept_starved(const boost::system::error_code& ec) {
    if (!ec) return false;
    const int e = ec.value();
    return e == EMFILE || e == ENFILE || e == ENOBUFS || e == ENOMEM;
}

}  // namespace zelto
