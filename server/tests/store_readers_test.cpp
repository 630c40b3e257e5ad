// A store's read connections: as many at once as it was given, each handed back for the next read, and
// every one closed with them (the leak check sees one that isn't).
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "store/store_readers.hpp"

namespace zelto::server {
namespace {

struct ReaderConn {
    int id = 0;
};
bool reader_conn_in_transaction(ReaderConn*) { return false; }
StoreResult<void> reader_conn_roll_back(ReaderConn*) { return {}; }
constexpr StoreConnKind<ReaderConn> kReaderConn{reader_conn_in_transaction, reader_conn_roll_back};

// Reads held one inside the other until the readers have none left to give: how many were had.
std::size_t readers_held_at_once(StoreReaders<ReaderConn>& readers, std::size_t most_tried) {
    std::size_t held = 0;
    const auto nest = [&](auto& self) -> void {
        if (held == most_tried) return;
        auto body = [&](ReaderConn*) {
            ++held;
            self(self);
            return 0;
        };
        (void)readers.read(body);
    };
    nest(nest);
    return held;
}

TEST(StoreReaders, AsManyConnectionsAreOpenAtOnceAsTheStoreWasGivenAndEachIsUsedAgain) {
    for (const std::size_t most : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
        std::vector<ReaderConn*> opened;
        {
            StoreReaders<ReaderConn> readers(
                [&] {
                    opened.push_back(new ReaderConn{static_cast<int>(opened.size())});
                    return opened.back();
                },
                [](ReaderConn* c) { delete c; }, kReaderConn, most);
            EXPECT_EQ(readers_held_at_once(readers, most + 3), most) << most;
            EXPECT_EQ(opened.size(), most) << most;
            // Handed back, they serve the next reads: none more is opened.
            EXPECT_EQ(readers_held_at_once(readers, most + 3), most) << most;
            EXPECT_EQ(opened.size(), most) << most;
        }
    }
}

}  // namespace
}  // namespace zelto::server
