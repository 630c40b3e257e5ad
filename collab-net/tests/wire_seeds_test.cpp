// The wire fuzz target's seed files, run here so the sanitizer build reads them on every test run:
// each message seed decodes on the side it was taken from and encodes back to its own bytes; what
// the other side makes of it either fails or round-trips; each link seed reads as an invite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "zelto/collab_net/address.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_debug.hpp"
#include "zelto_test_paths.hpp"

using namespace zelto;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t kLimit = std::uint64_t{1} << 26;

Bytes seed(const std::string& name) {
    std::ifstream in(std::filesystem::path(ZELTO_SOURCE_DIR) / "collab-net/fuzz/corpus/wire_decode" / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Decoded on `decode`'s side: shown, encoded again, and the same bytes each time.
template <class Decode, class Encode>
void expect_round_trip(const Bytes& bytes, Decode decode, Encode encode, bool must_decode) {
    auto m = decode(bytes, kLimit);
    if (must_decode) {
        ASSERT_TRUE(m) << collab_error_text(m.error());
    }
    if (!m) return;
    EXPECT_FALSE(wire_debug_text(*m).empty());
    auto again = encode(*m);
    ASSERT_TRUE(again);
    if (must_decode) {
        EXPECT_EQ(*again, bytes);
    }
    auto twice = decode(*again, kLimit);
    ASSERT_TRUE(twice);
    EXPECT_EQ(encode(*twice), again);
}

}  // namespace

TEST(WireSeeds, EachMessageSeedDecodesOnItsSideAndEncodesToItsOwnBytes) {
    enum class Side { client, server };
    struct Case {
        const char* file;
        Side side;
    };
    const Case cases[] = {
        {"admin_hello", Side::client}, {"batch_set", Side::client}, {"hello", Side::client},
        {"presence", Side::client},    {"resolve", Side::client},   {"publish_saved", Side::client},
        {"peer_left", Side::server},
        {"pong", Side::server},        {"refused", Side::server},   {"reported", Side::server},
        {"welcome", Side::server},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes bytes = seed(c.file);
        ASSERT_FALSE(bytes.empty());
        expect_round_trip(bytes, wire_decode, wire_encode_client_msg, c.side == Side::client);
        expect_round_trip(bytes, wire_decode_server_msg, wire_encode_server_msg, c.side == Side::server);
    }
}

TEST(WireSeeds, EachLinkSeedReadsAsAnInviteWhoseLinksReadBack) {
    for (const char* file : {"invite_app", "invite_server", "invite_code"}) {
        SCOPED_TRACE(file);
        const Bytes bytes = seed(file);
        const std::string text(bytes.begin(), bytes.end());
        auto invite = parse_invite_link(text);
        ASSERT_TRUE(invite);
        if (invite->code) continue;
        EXPECT_EQ(parse_invite_link(invite_app_link(*invite)), invite);
        EXPECT_EQ(parse_invite_link(invite_ws_link(*invite)), invite);
    }
}
