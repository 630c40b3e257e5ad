#pragma once
// The clock of a guest connection's timers. In the program it is the steady clock, each timer an asio
// timer on the connection's strand. A test gives a clock of its own per session, standing still and
// moved by the test only while the session's strand is idle: the standard timers can't stand in, since
// asio's timer queue reads the clock type's one static `now()` for every session of the process.
#include <cstdint>
#include <functional>
#include <memory>

#include "zelto/collab_net/throttle.hpp"

namespace zelto {

class GuestStrand;

// Which timer a session arms, for a test clock that treats them apart (a reconnect pause is jumped at
// once, an idle session's deadline only as the test says, one before the welcome not at all).
enum class GuestTimerKind : std::uint8_t { joining, session, reconnect };

// One timer of a connection, used on its strand only: arming again replaces the earlier arming, and a
// cancelled or replaced arming never runs its handler, even one already due.
class GuestTimer {
public:
    virtual ~GuestTimer() = default;
    virtual void arm(NetInstant at, std::function<void()> fire) = 0;
    virtual void cancel() = 0;
};

class GuestClock {
public:
    virtual ~GuestClock() = default;
    virtual NetInstant now() = 0;
    // A timer whose handlers run on `strand`; it lives no longer than the strand.
    virtual std::unique_ptr<GuestTimer> timer(GuestStrand& strand, GuestTimerKind kind) = 0;
};

std::shared_ptr<GuestClock> guest_steady_clock();

}  // namespace zelto
