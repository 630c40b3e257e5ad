#include "heap_hand_back.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zelto::server {
namespace {

// A record that outlives its closing (a timer or a handler holding it) frees its memory when it ends, maybe
// after the idle hand-back's last turn: its end starts the turns again, and only once.
TEST(HeapHandBack, ARecordsEndAsksForTheHandBackAgain) {
    struct Held {
        HeapHandBackOnEnd ended;
        std::string payload = std::string(1 << 16, 'x');
    };
    (void)heap_hand_back_take_freed();
    auto held = std::make_shared<Held>();
    auto by_timer = held;
    held.reset();
    EXPECT_FALSE(heap_hand_back_take_freed()) << "still held";
    by_timer.reset();
    EXPECT_TRUE(heap_hand_back_take_freed());
    EXPECT_FALSE(heap_hand_back_take_freed()) << "taken once";
}

}  // namespace
}  // namespace zelto::server
