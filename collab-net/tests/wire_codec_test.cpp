/*
 * Pins the byte form of the collaboration messages from both directions: what a message encodes
 * to, what the bytes decode to, and which error text malformed bytes give. Tables pair a message
 * with its exact bytes, and a loop encodes, decodes and encodes again, because two messages are
 * compared here by their bytes and not as values. The later tests feed in broken frames, odd JSON,
 * cut trailing fields and very long lists. The helpers below turn a result into bytes or a plain
 * string, so that a check stays a single comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/codec/change_wire_read.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/identity.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_index.hpp"

using namespace zelto;

namespace {

using Bytes = std::vector<std::uint8_t>;

// 1,048,576 bytes: room enough that the frame's size check stays out of the way where a test is
// about something else. The size check has its own cases, with limits of 0 and 2.
constexpr std::uint64_t kBig = 1 << 20;

// The result is dereferenced without a check, so pass only messages that can be written. The test
// of encoding failures calls the wire functions itself for that reason.
Bytes encode(const ClientMessage& m) { return *wire_encode_client_msg(m); }
Bytes encode(const ServerMessage& m) { return *wire_encode_server_msg(m); }

// Success gives the word "decoded", so one string comparison tells a wrong error from an
// unexpected success and prints either.
std::string client_error(const Bytes& b, std::uint64_t limit = kBig) {
    auto r = wire_decode(b, limit);
    return r ? "decoded" : collab_error_text(r.error());
}
// The direction matters because both sides number their messages from the same range: 0x01 0x07 is
// a whole Pong from the server, but the start of a LibraryHello from a client.
std::string server_error(const Bytes& b, std::uint64_t limit = kBig) {
    auto r = wire_decode_server_msg(b, limit);
    return r ? "decoded" : collab_error_text(r.error());
}
// Decoding errors reach the caller with this prefix. The kWire constants hold the bare reason, so
// expected texts are built through here.
std::string cant(std::string_view text) { return "can't decode: " + std::string(text); }

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The count is a single byte, which matches the wire's varint only up to 127 characters. A text of
// 128 would need 0x80 0x01, so longer ones must go through wire_write_text_e.
Bytes text_bytes(std::string_view s) {
    Bytes out{static_cast<std::uint8_t>(s.size())};
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

}  // namespace

// The first byte is the wire version, 1, the second the message's index, and the fields follow.
// Numbers are varints, low seven bits first: 300 is 2 * 128 + 44, so Ack{300} ends in 0xAC (44
// with the high bit for "more follows") and 0x02.
TEST(WireCodec, WorkedClientPayloads) {
    struct Case {
        const char* what;
        ClientMessage message;
        Bytes bytes;
    };
    // Wire order isn't the order of the members. Hello's last-named 2 is written first and its
    // rejoin after the texts, HelloRejoin{5, 7, 1} goes out as 5, 1, 7, and a batch puts its two
    // numbers before its changes. Reordering a record's members must leave these bytes as they
    // are.
    const std::vector<Case> cases = {
        {"ping", Ping{}, {0x01, 0x04}},
        {"ack", Ack{300}, {0x01, 0x03, 0xAC, 0x02}},
        {"report", Report{"x"}, {0x01, 0x0D, 0x01, 0x78}},
        {"empty batch", ClientChanges{{}, 0, 1}, {0x01, 0x01, 0x00, 0x01, 0x00}},
        {"hello", Hello{std::nullopt, "f", "t", "A", "", "v", 2},
         {0x01, 0x00, 0x02, 0x01, 0x66, 0x01, 0x74, 0x01, 0x41, 0x00, 0x01, 0x76, 0x00}},
        {"hello rejoining", Hello{HelloRejoin{5, 7, 1}, "f", "t", "A", "", "v", 2},
         {0x01, 0x00, 0x02, 0x01, 0x66, 0x01, 0x74, 0x01, 0x41, 0x00, 0x01, 0x76, 0x01, 0x05, 0x01, 0x07}},
        // The secret comes after everything an older peer writes: present, it adds its bytes at the end.
        {"hello rejoining with its secret", Hello{HelloRejoin{5, 7, 1, "s"}, "f", "t", "A", "", "v", 2},
         {0x01, 0x00, 0x02, 0x01, 0x66, 0x01, 0x74, 0x01, 0x41, 0x00, 0x01, 0x76, 0x01, 0x05, 0x01, 0x07, 0x01, 0x01,
          0x73}},
        // A second tab's proof of its person follows the rejoin (and its secret) or the absent one.
        {"hello of another tab", Hello{std::nullopt, "f", "t", "A", "", "v", 2, MemberProof{3, "m"}},
         {0x01, 0x00, 0x02, 0x01, 0x66, 0x01, 0x74, 0x01, 0x41, 0x00, 0x01, 0x76, 0x00, 0x01, 0x03, 0x01, 0x6D}},
        {"hello of another tab rejoining", Hello{HelloRejoin{5, 7, 1, "s"}, "f", "t", "A", "", "v", 2, MemberProof{3, "m"}},
         {0x01, 0x00, 0x02, 0x01, 0x66, 0x01, 0x74, 0x01, 0x41, 0x00, 0x01, 0x76, 0x01, 0x05, 0x01, 0x07, 0x01, 0x01,
          0x73, 0x01, 0x03, 0x01, 0x6D}},
        {"admin hello", AdminHello{2, "k", "v"}, {0x01, 0x05, 0x02, 0x01, 0x6B, 0x01, 0x76}},
        {"resolve", Resolve{2, "v", "K"}, {0x01, 0x0E, 0x02, 0x01, 0x76, 0x01, 0x4B}},
        {"links", AdminCall{manage::admin::Links{"f"}}, {0x01, 0x06, 0x02, 0x01, 0x66}},
        {"create link", AdminCall{manage::admin::CreateLink{"f", Access::view, ""}},
         {0x01, 0x06, 0x03, 0x01, 0x66, 0x01, 0x00}},
        // The saved file's form of a publish: the next index after the owner's check, its name, then its bytes.
        {"publish saved", AdminCall{manage::admin::PublishSaved{"F", {0x50, 0x4B}}},
         {0x01, 0x06, 0x0E, 0x01, 0x46, 0x02, 0x50, 0x4B}},
        {"library fetch", LibraryCall{manage::library::Fetch{}}, {0x01, 0x08, 0x00, 0x00, 0x00}},
        {"plugin fetch", PluginsCall{manage::plugins::Fetch{"p", std::nullopt}}, {0x01, 0x0B, 0x01, 0x01, 0x70, 0x00}},
        {"unpublish every version", PluginsCall{manage::plugins::Unpublish{"p", std::nullopt}},
         {0x01, 0x0B, 0x03, 0x01, 0x70, 0x00}},
        {"empty presence", ClientPresence{}, {0x01, 0x02, 0x00, 0x00, 0x00, 0x00}},
        {"presence with a selection", ClientPresence{PeerPresence{std::nullopt, std::vector<NodeId>{5, 9}, std::nullopt, std::nullopt}},
         {0x01, 0x02, 0x00, 0x01, 0x02, 0x05, 0x09, 0x00, 0x00}},
        {"editing text", ClientPresence{PeerPresence{std::nullopt, std::nullopt, std::nullopt, EditingText{7, 3, std::nullopt}}},
         {0x01, 0x02, 0x00, 0x00, 0x00, 0x01, 0x07, 0x03, 0x00}},
        {"spotlight", ClientSignal{PeerSignal{"spotlight", "on"}},
         cat({{0x01, 0x09}, text_bytes("spotlight"), {0x02, 0x6F, 0x6E}})},
        {"publish hello", PublishHello{2, "v", "", ""}, {0x01, 0x0C, 0x02, 0x01, 0x76, 0x00, 0x00}},
        {"library hello", LibraryHello{2, "f", "t", "v"}, {0x01, 0x07, 0x02, 0x01, 0x66, 0x01, 0x74, 0x01, 0x76}},
        {"plugins hello", PluginsHello{2, "", "v"}, {0x01, 0x0A, 0x02, 0x00, 0x01, 0x76}},
        // The proof of a member's key: the last index of the client messages.
        {"identify", Identify{{'k'}, {'s'}}, {0x01, 0x0F, 0x01, 0x6B, 0x01, 0x73}},
        // Then the place it was made for, host and channel, each written as present.
        {"identify naming its place", collab_identify("k", "s", {"h", ""}),
         {0x01, 0x0F, 0x01, 0x6B, 0x01, 0x73, 0x01, 0x01, 0x68, 0x01, 0x00}},
    };
    // The expected bytes are decoded as well, not just what the encoder made, so writer and reader
    // are each held to the table and can't drift together.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(encode(c.message), c.bytes);
        auto back = wire_decode(c.bytes, kBig);
        // Must be an ASSERT: the next lines dereference the decoded message.
        ASSERT_TRUE(back) << collab_error_text(back.error());
        EXPECT_EQ(encode(*back), c.bytes);
        // The index is written as a varint, but the ones here are below 128 and so fill exactly
        // the second byte.
        EXPECT_EQ(wire_index_of(*back), c.bytes[1]);
    }
}

// The server's side of the same layout. An optional value is a 0 or 1 tag with the value after the
// 1: Reported{"x"} is 01, then count 01 and 78. Trailing fields added later differ, leaving
// nothing at all when absent.
TEST(WireCodec, WorkedServerPayloads) {
    struct Case {
        const char* what;
        ServerMessage message;
        Bytes bytes;
    };
    // Left at its defaults, which the "hosting" case writes as six zero bytes.
    manage::HostInfo host;
    // In the delta welcome, after 1, 2, 3 come the catch-up's kind 01 with its count 00, then
    // Processed as 03 00, one peer, and the access, 01 for view. The snapshot welcomes have kind
    // 00 in the same place, and edit is 00.
    const std::vector<Case> cases = {
        {"pong", Pong{}, {0x01, 0x07}},
        {"peer left", PeerLeft{300}, {0x01, 0x05, 0xAC, 0x02}},
        {"refused", Refused{"full"}, {0x01, 0x06, 0x04, 0x66, 0x75, 0x6C, 0x6C}},
        {"reported", Reported{std::nullopt}, {0x01, 0x0D, 0x00}},
        {"reported with an error", Reported{"x"}, {0x01, 0x0D, 0x01, 0x01, 0x78}},
        {"resolved", Resolved{"f", "t"}, {0x01, 0x0E, 0x01, 0x66, 0x01, 0x74}},
        {"done", AdminAnswer{manage::answer::Done{}}, {0x01, 0x08, 0x05}},
        {"failed", AdminAnswer{manage::answer::Failed{"no"}}, {0x01, 0x08, 0x06, 0x02, 0x6E, 0x6F}},
        // A code's expiry follows it only when the server gives one; an older server's code reads as none.
        {"code", AdminAnswer{manage::answer::Code{"K7"}}, {0x01, 0x08, 0x0B, 0x02, 0x4B, 0x37}},
        {"code with its expiry", AdminAnswer{manage::answer::Code{"K7", 1000}},
         {0x01, 0x08, 0x0B, 0x02, 0x4B, 0x37, 0x01, 0xE8, 0x07}},
        {"plugins ready", PluginsReply{manage::plugins::Ready{false}}, {0x01, 0x0B, 0x00, 0x00}},
        {"library ready", LibraryReply{manage::library::Ready{Access::view}}, {0x01, 0x09, 0x00, 0x01}},
        {"unchanged", LibraryReply{manage::library::Unchanged{4}}, {0x01, 0x09, 0x02, 0x04}},
        {"signal", ServerSignal{3, PeerSignal{"ready", ""}}, cat({{0x01, 0x0A, 0x03}, text_bytes("ready"), {0x00}})},
        {"hosting", Hosting{host}, {0x01, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"first welcome", Welcome{1, 2, 0, SnapshotCatchUp{}, Processed{}, {}, Access::edit},
         {0x01, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"view-only welcome with a delta", Welcome{1, 2, 3, DeltaCatchUp{}, Processed{{}, 3}, {Peer{1, "H", "#0D99FF"}}, Access::view},
         cat({{0x01, 0x00, 0x01, 0x02, 0x03, 0x01, 0x00, 0x03, 0x00, 0x01, 0x01}, text_bytes("H"), text_bytes("#0D99FF"), {0x01}})},
        {"welcome with a rejoin secret", Welcome{1, 2, 0, SnapshotCatchUp{}, Processed{}, {}, Access::edit, "ab"},
         {0x01, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x61, 0x62}},
        // The identity nonce follows the secret, only ever beside it.
        {"welcome asking for an identity", Welcome{1, 2, 0, SnapshotCatchUp{}, Processed{}, {}, Access::edit, "ab", "no"},
         {0x01, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x61, 0x62, 0x01, 0x02, 0x6E, 0x6F}},
        {"reject", Reject{9, "no", {ChangeOp{ChangeDelete{5}}}}, {0x01, 0x02, 0x09, 0x02, 0x6E, 0x6F, 0x01, 0x02, 0x05}},
        {"changes", ServerChanges{Accepted{4, 2, 7, {ChangeOp{ChangeRemove{EntryComment{7}}}}}},
         {0x01, 0x01, 0x04, 0x02, 0x07, 0x01, 0x05, 0x01, 0x07}},
        {"hosted without expiry", AdminAnswer{manage::answer::Hosted{}},
         {0x01, 0x08, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // file
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          // edit link and token
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          // view link and token
          0x00, 0x00}},                                                // owner, no expiry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(encode(c.message), c.bytes);
        auto back = wire_decode_server_msg(c.bytes, kBig);
        ASSERT_TRUE(back) << collab_error_text(back.error());
        EXPECT_EQ(encode(*back), c.bytes);
        EXPECT_EQ(wire_index_of(*back), c.bytes[1]);
    }
}

// An operation is its index and then its fields. JSON values travel as their text behind a byte
// count: setting the name of node 300 to "A" is 01, AC 02 for the node, 02 for the property, then
// 03 and the three characters of the quoted letter.
TEST(WireCodec, WorkedChangeOperations) {
    struct Case {
        const char* what;
        ChangeOp op;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"delete", ChangeDelete{5}, {0x02, 0x05}},
        {"set name", ChangeSet{300, NodeProp::name, Json("A")}, {0x01, 0xAC, 0x02, 0x02, 0x03, 0x22, 0x41, 0x22}},
        {"remove comment 7", ChangeRemove{EntryComment{7}}, {0x05, 0x01, 0x07}},
        {"remove comment 300", ChangeRemove{EntryComment{300}}, {0x05, 0x01, 0xAC, 0x02}},
        {"put image", ChangePut{EntryImage{"h"}, Json(nullptr)}, {0x04, 0x05, 0x01, 0x68, 0x04, 0x6E, 0x75, 0x6C, 0x6C}},
        {"set object", ChangeSet{1, NodeProp::kind, Json::parse(R"({"a":1})")},
         {0x01, 0x01, 0x03, 0x07, 0x7B, 0x22, 0x61, 0x22, 0x3A, 0x31, 0x7D}},
        {"create without parent or props", ChangeCreate{9, Json(1), std::nullopt, "a", {}},
         {0x00, 0x09, 0x01, 0x31, 0x00, 0x01, 0x61, 0x00}},
        {"create with parent", ChangeCreate{9, Json(1), NodeId{9}, "a", {{NodeProp::devResources, Json(true)}}},
         {0x00, 0x09, 0x01, 0x31, 0x01, 0x09, 0x01, 0x61, 0x01, 0x2B, 0x04, 0x74, 0x72, 0x75, 0x65}},
        {"set doc", ChangeSetDoc{DocKey::variableOrder, Json(1.0)}, {0x03, 0x0E, 0x03, 0x31, 0x2E, 0x30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WireBytes out;
        ASSERT_TRUE(wire_write_change_op_e(out, c.op));
        EXPECT_EQ(out, c.bytes);
        WireReader r{out};
        auto back = wire_take_change_op(r);
        ASSERT_TRUE(back) << wire_error_text(back.error());
        // An operation carries no length of its own, so the reader has to stop exactly at its end.
        // One byte more or less and the next operation of a list would be read from the wrong
        // place.
        EXPECT_EQ(r.left(), 0U);
        WireBytes again;
        ASSERT_TRUE(wire_write_change_op_e(again, *back));
        // Compared with the table, not with the first writing, so a failure names the bytes that
        // are expected.
        EXPECT_EQ(again, c.bytes);
    }
    WireBytes empty_list;
    ASSERT_TRUE(wire_encode_change_list_e(empty_list, {}));
    // An empty list is still written: its count of zero takes one byte.
    EXPECT_EQ(empty_list, Bytes{0x00});
}

// When a frame is wrong in more than one way, the first check to fail decides the text. The order
// is size limit, empty message, version, index, fields, and last the bytes left over.
TEST(WireCodec, FrameChecksRunInOrder) {
    const Bytes pong{0x01, 0x07};
    // The limit is inclusive: two bytes pass under a limit of 2.
    EXPECT_EQ(server_error(pong, 2), "decoded");
    // The same three bytes fail further down as "1 bytes after the message" under a large limit.
    // Here the size is refused before anything is read.
    EXPECT_EQ(server_error({0x01, 0x07, 0x00}, 2), cant("message of 3 bytes is over the 2-byte limit"));
    // Zero bytes aren't over a limit of 0, so the size check lets them by and the emptiness is
    // what gets reported.
    EXPECT_EQ(server_error({}, 0), cant("empty message"));
    EXPECT_EQ(client_error({}, 0), cant("empty message"));
    EXPECT_EQ(server_error({0x02, 0x07}), cant("wire version 2, expected 1"));
    // A wrong version is never decoded, whatever follows it.
    EXPECT_EQ(client_error({0x00, 0xFF, 0xFF}), cant("wire version 0, expected 1"));
    // A good version with nothing after it: the reader runs out of data while looking for the
    // index.
    EXPECT_EQ(server_error({0x01}), cant(kWireEndOfData));
    EXPECT_EQ(server_error({0x01, 0x0F}), cant(kWireRejected));
    EXPECT_EQ(client_error({0x01, 0x10}), cant(kWireRejected));  // past the last client index, Identify's 15
    EXPECT_EQ(server_error({0x01, 0x07, 0x00}), cant("1 bytes after the message"));
    EXPECT_EQ(client_error({0x01, 0x04, 0x00, 0x00}), cant("2 bytes after the message"));
    // 0x87 0x00 is 7 in a longer spelling: the high bit promises another byte, and that byte adds
    // nothing. The reader takes it and uses up both bytes, so nothing counts as left over.
    EXPECT_EQ(server_error({0x01, 0x87, 0x00}), "decoded");
    // Checks that the long spelling picked the same message, since "decoded" alone would hold for
    // another index too.
    EXPECT_TRUE(std::holds_alternative<Pong>(*wire_decode_server_msg(Bytes{0x01, 0x87, 0x00}, 3)));
}

TEST(WireCodec, ValueFailuresHaveTheirTexts) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::string_view text;
    };
    // Many rows share the start 01 02 01 00 01: a Reject of number 1 with an empty text and one
    // fix, so the bytes after it are that fix. Several indexes sit one past a value the tables
    // above use: property 44 after devResources at 43 (0x2B), document key 15 after variableOrder
    // at 14. In the first row, four bytes carry 28 bits and the fifth has room for four more, so
    // 0x10 would be bit 32.
    const std::vector<Case> server = {
        {"u32 fifth byte 0x10", {0x01, 0x05, 0x80, 0x80, 0x80, 0x80, 0x10}, kWireBadVarint},
        {"u32 six bytes", {0x01, 0x05, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, kWireBadVarint},
        {"option tag 2", {0x01, 0x0D, 0x02}, kWireBadOption},
        {"bool 2", {0x01, 0x0B, 0x00, 0x02}, kWireBadBool},
        {"string count past the end", {0x01, 0x06, 0x05, 0x61, 0x62, 0x63}, kWireEndOfData},
        {"not utf-8", {0x01, 0x06, 0x02, 0xFF, 0xFE}, kWireBadText},
        {"link access 2", {0x01, 0x09, 0x00, 0x02}, kWireRejected},
        {"server answer 13", {0x01, 0x08, 0x0D}, kWireRejected},
        {"library answer 7", {0x01, 0x09, 0x07}, kWireRejected},
        {"plugin answer 6", {0x01, 0x0B, 0x06}, kWireRejected},
        {"catch-up 3", {0x01, 0x00, 0x01, 0x02, 0x00, 0x03}, kWireRejected},
        {"change op 6", {0x01, 0x02, 0x01, 0x00, 0x01, 0x06}, kWireRejected},
        {"node prop 44", {0x01, 0x02, 0x01, 0x00, 0x01, 0x01, 0x05, 0x2C, 0x01, 0x31}, kWireRejected},
        {"doc key 15", {0x01, 0x02, 0x01, 0x00, 0x01, 0x03, 0x0F, 0x01, 0x31}, kWireRejected},
        {"entry kind 6", {0x01, 0x02, 0x01, 0x00, 0x01, 0x05, 0x06, 0x00}, kWireRejected},
        {"two json values", {0x01, 0x02, 0x01, 0x00, 0x01, 0x03, 0x00, 0x03, 0x31, 0x20, 0x32}, kWireRejected},
        {"json then a letter", {0x01, 0x02, 0x01, 0x00, 0x01, 0x03, 0x00, 0x03, 0x31, 0x20, 0x61}, kWireRejected},
        {"lone brace", {0x01, 0x02, 0x01, 0x00, 0x01, 0x03, 0x00, 0x01, 0x7B}, kWireRejected},
        // 2^40 promised elements, two bytes there: the end of data, and nothing reserved for the count.
        {"huge list count", {0x01, 0x02, 0x01, 0x00, 0x80, 0x80, 0x80, 0x80, 0x80, 0x20, 0x02, 0x05}, kWireEndOfData},
    };
    // An expected text of "decoded" can't occur here, so a row that starts to decode fails with
    // that word beside the reason it should have given.
    for (const Case& c : server) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(server_error(c.bytes), cant(c.text));
    }
    // The fifth byte 0x0F is the last one a 32-bit varint may hold: the top four bits.
    auto left = wire_decode_server_msg(Bytes{0x01, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, kBig);
    ASSERT_TRUE(left);
    EXPECT_EQ(std::get<PeerLeft>(*left).client_id, 0xFFFFFFFFU);
    // The tenth byte of a 64-bit varint: 1 gives 2^63 and more, 2 fails.
    Bytes ack{0x01, 0x03, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01};
    EXPECT_EQ(std::get<Ack>(*wire_decode(ack, kBig)).seq, std::uint64_t{1} << 63);
    ack.back() = 0x02;
    EXPECT_EQ(client_error(ack), cant(kWireBadVarint));
    Bytes ack_max = encode(ClientMessage{Ack{std::numeric_limits<std::uint64_t>::max()}});
    // Version, index and ten varint bytes: 64 bits at seven to a byte fill nine bytes and leave
    // one bit for the tenth.
    EXPECT_EQ(ack_max.size(), 12U);
    EXPECT_EQ(std::get<Ack>(*wire_decode(ack_max, kBig)).seq, std::numeric_limits<std::uint64_t>::max());
}

TEST(WireCodec, JsonTextsReadByTheProgramsReader) {
    // Wraps a JSON text in the smallest message that carries one: a Reject whose single fix sets
    // property 2, the name, of node 5. The text's count comes from wire_write_text_e, because the
    // deep nesting cases run to 200,000 characters and need a count of several bytes.
    const auto set_json = [](std::string_view text) {
        Bytes b{0x01, 0x02, 0x01, 0x00, 0x01, 0x01, 0x05, 0x02};
        WireBytes t;
        wire_write_text_e(t, text);
        b.insert(b.end(), t.begin(), t.end());
        return b;
    };
    // Blanks before and after the value are accepted and dropped. The count covers them, so they
    // are part of the text and not bytes after the message.
    auto spaced = wire_decode_server_msg(set_json(" true \n"), kBig);
    ASSERT_TRUE(spaced);
    const auto& set = std::get<ChangeSet>(std::get<Reject>(*spaced).fixes[0]);
    EXPECT_EQ(set.value, Json(true));
    EXPECT_TRUE(wire_decode_server_msg(set_json("true\t\r"), kBig));
    // Only JSON's four blanks may follow the value.
    EXPECT_EQ(server_error(set_json("true\f")), cant(kWireRejected));
    // nested(2) is "[[]]". The brackets balance at any depth, so a refusal comes from the depth
    // and not from broken JSON.
    const auto nested = [](int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); };
    // 127 levels are the deepest accepted, and 128 the first refused.
    EXPECT_TRUE(wire_decode_server_msg(set_json(nested(127)), kBig));
    EXPECT_EQ(server_error(set_json(nested(128))), cant(kWireRejected));
    // Far deeper input fails the same way, without recursing through it.
    EXPECT_EQ(server_error(set_json(nested(100000))), cant(kWireRejected));

    // 1.0 stays a float across the wire, and non-finite floats are written as null.
    ClientMessage batch = ClientChanges{{ChangeSet{1, NodeProp::opacity, Json(1.0)},
                                         ChangeSet{1, NodeProp::width, Json(std::nan(""))},
                                         ChangeSet{1, NodeProp::height, Json(-std::numeric_limits<double>::infinity())}},
                                        0, 1};
    auto back = wire_decode(encode(batch), kBig);
    ASSERT_TRUE(back);
    const auto& ops = std::get<ClientChanges>(*back).changes;
    // Asks for the kind of number, not its value: had 1.0 been written as "1", it would come back
    // as an integer.
    EXPECT_TRUE(std::get<ChangeSet>(ops[0]).value.json().is_number_float());
    EXPECT_EQ(std::get<ChangeSet>(ops[1]).value, Json(nullptr));
    EXPECT_EQ(std::get<ChangeSet>(ops[2]).value, Json(nullptr));
    // Object members go in ascending key order.
    ClientMessage sorted = ClientChanges{{ChangeSet{1, NodeProp::kind, Json{{"b", 1}, {"a", 2}}}}, 0, 1};
    const Bytes sorted_bytes = encode(sorted);
    // Looked for in the raw bytes, because the order of members on the wire no longer shows once
    // the object has been decoded.
    EXPECT_NE(std::string(sorted_bytes.begin(), sorted_bytes.end()).find(R"({"a":2,"b":1})"), std::string::npos);
}

// Presence coordinates go as the eight bytes of the double, so infinity survives here, while the
// same value inside JSON turns into null.
TEST(WireCodec, FloatsTravelAsTheirBits) {
    const double xs[] = {-0.0, 1.0 / 3.0, -1e300, std::numeric_limits<double>::denorm_min(),
                         std::numeric_limits<double>::infinity()};
    for (double x : xs) {
        // The second coordinate is the negated first, so each value is tried with both signs: -0.0
        // in x puts +0.0 in y.
        ClientMessage m = ClientPresence{PeerPresence{PresenceCursor{1, x, -x}, std::nullopt, std::nullopt, std::nullopt}};
        const Bytes b = encode(m);
        auto back = wire_decode(b, kBig);
        ASSERT_TRUE(back);
        const auto& c = *std::get<ClientPresence>(*back).presence.cursor;
        // Bits are compared because == holds between -0.0 and 0.0 and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(c.x), std::bit_cast<std::uint64_t>(x));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(c.y), std::bit_cast<std::uint64_t>(-x));
    }
    // Eight bytes little-endian: 1.0 is 00 .. F0 3F.
    const Bytes one = encode(ClientMessage{ClientPresence{PeerPresence{PresenceCursor{1, 1.0, 0.0}, {}, {}, {}}}});
    // The first four bytes are the version, the index, the tag of the present cursor and its first
    // number, 1. The eight after them are x.
    EXPECT_EQ(Bytes(one.begin() + 4, one.begin() + 12), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
}

// A round trip doesn't notice a layout changed alike in writer and reader; the worked payloads
// above pin that. What it does catch is a field that is dropped, misplaced or read with the wrong
// type.
TEST(WireCodec, EveryMessageRoundTrips) {
    manage::PluginEntry entry{"p", "P", "1.0", "d", "a", 1, "read", {"c"}, true, 10, "ab", 5, {"1.0", "0.9"}};
    manage::NewLink link{{"l", "f", Access::view, "Shared (view)", 4}, "tok"};
    // The numbers all differ so that two fields swapped by the reader change the second encoding.
    // Equal values would hide the swap.
    manage::FileInfo file{"f", "F", 1, 2, 3, 4, 5};
    const std::vector<ClientMessage> client = {
        Hello{HelloRejoin{5, 7, 1}, "f", "t", "A", "#fff", "0.5.1 signals hosting", 2},
        ClientChanges{{ChangeCreate{1, Json{{"frame", Json::object()}}, NodeId{2}, "a0", {{NodeProp::name, Json("x")}}},
                       ChangePut{EntryStyle{"S:1"}, Json{{"a", Json::array({1, -2, 2.5})}}}},
                      3, 4},
        ClientPresence{PeerPresence{PresenceCursor{1, 2.5, -3}, std::vector<NodeId>{1, 2},
                                    PresenceViewport{1, 0, 0, 100, 50}, EditingText{4, 2, std::pair<std::uint64_t, std::uint64_t>{1, 2}}}},
        AdminCall{manage::admin::Publish{"F", {ChangeDelete{3}}}},
        AdminCall{manage::admin::CheckFiles{{{"f", "o"}, {"g", "p"}}}},
        AdminCall{manage::admin::PublishSaved{"F", {0, 255, 7}}},
        AdminCall{manage::admin::Operator10{"x"}},
        AdminCall{manage::admin::JoinCode{"f", "l"}},
        LibraryCall{manage::library::Fetch{3, manage::LibraryUsage{"F", {{1, 2}, {3, 4}}}}},
        LibraryCall{manage::library::Publish{{1, 2, 3}}},
        PluginsCall{manage::plugins::Publish{{0, 255}}},
    };
    for (const ClientMessage& m : client) {
        const Bytes b = encode(m);
        // Encoding the same message twice has to give the same bytes, or the comparison after
        // decoding would mean nothing.
        EXPECT_EQ(encode(m), b);
        auto back = wire_decode(b, kBig);
        ASSERT_TRUE(back) << collab_error_text(back.error());
        EXPECT_EQ(encode(*back), b);
    }
    const std::vector<ServerMessage> server = {
        AdminAnswer{manage::answer::Published{file, link, link}},
        AdminAnswer{manage::answer::Hosted{file, link, link, "owner", 99}},
        AdminAnswer{manage::answer::Listing{{manage::FileRow{file, 1, 2, true, "::1", 3}}}},
        AdminAnswer{manage::answer::Reports{{manage::ReportInfo{1, "f", "F", "l", "ip", "r"}}}},
        AdminAnswer{manage::answer::Owned{{manage::OwnedFile{"F", {"l"}, std::nullopt}, std::nullopt}}},
        AdminAnswer{manage::answer::Blocked{{"a", "b"}}},
        LibraryReply{manage::library::Usage{{manage::FileUsage{{"F", {{1, 2}}}, 3}}}},
        LibraryReply{manage::library::Library{2, {9, 9}}},
        PluginsReply{manage::plugins::Bundle{entry, {1}}},
        PluginsReply{manage::plugins::Listed{{entry, entry}}},
        ServerPresence{4, PeerPresence{std::nullopt, std::vector<NodeId>{}, std::nullopt, std::nullopt}},
        Welcome{9, 2, 5, DeltaCatchUp{{Accepted{5, 1, 1, {ChangeDelete{1}}}}}, Processed{{1, 2}, 3}, {}, Access::edit},
    };
    for (const ServerMessage& m : server) {
        const Bytes b = encode(m);
        auto back = wire_decode_server_msg(b, kBig);
        ASSERT_TRUE(back) << collab_error_text(back.error());
        EXPECT_EQ(encode(*back), b);
        ServerMessage copy = *back;  // boxed answers copy deeply
        // The copy is encoded while the decoded message still exists, and must give the same bytes
        // on its own.
        EXPECT_EQ(encode(copy), b);
    }
}

// A trailing field is absent only where the message ends: begun and cut short, or followed by more,
// the message is refused as any other.
TEST(WireCodec, ATrailingSecretIsAbsentOnlyAtTheEnd) {
    // No secret is given, so the message ends right after the access byte. Whatever is appended to
    // it below is read as the trailing fields.
    const Bytes plain = encode(ServerMessage{Welcome{1, 2, 0, SnapshotCatchUp{}, Processed{}, {}, Access::edit}});
    auto read = wire_decode_server_msg(plain, kBig);
    ASSERT_TRUE(read);
    // Absent is nullopt, which is not the same as a secret that is present and empty, written 01
    // 00.
    EXPECT_EQ(std::get<Welcome>(*read).secret, std::nullopt);
    // In turn: a tag with no text, a text of two with one letter there, an empty secret followed
    // by a zero byte, a nonce's tag with no text, and a whole nonce with a byte too many. The
    // third shows that an absent nonce can't be spelled as 00, unlike the absent rejoin of a
    // Hello: it has to be nothing.
    for (const Bytes& bad : {cat({plain, {0x01}}), cat({plain, {0x01, 0x02, 0x61}}), cat({plain, {0x01, 0x00, 0x00}}),
                             cat({plain, {0x01, 0x00, 0x01}}), cat({plain, {0x01, 0x00, 0x01, 0x01, 0x6E, 0x00}})})
        EXPECT_FALSE(wire_decode_server_msg(bad, kBig)) << bad.size();
    // A welcome with a nonce is one an older guest can't read (bytes after its message): the hub sends
    // it only to a hello that speaks "identity". Read here, the nonce is there; without it, absent.
    const Bytes asking = encode(ServerMessage{Welcome{1, 2, 0, SnapshotCatchUp{}, Processed{}, {}, Access::edit, "", "n"}});
    auto asked = wire_decode_server_msg(asking, kBig);
    ASSERT_TRUE(asked);
    EXPECT_EQ(std::get<Welcome>(*asked).identity_nonce, "n");
    // An empty secret is enough to be present, and the message may end there: the nonce is then
    // absent, not empty.
    auto secret_only = wire_decode_server_msg(cat({plain, {0x01, 0x00}}), kBig);
    ASSERT_TRUE(secret_only);
    EXPECT_EQ(std::get<Welcome>(*secret_only).identity_nonce, std::nullopt);
    const Bytes hello = encode(ClientMessage{Hello{HelloRejoin{5, 7, 1, "sss"}, "f", "t", "A", "", "v", 2}});
    // Without its last byte the secret still promises three letters and has two. The whole hello
    // has to fail; dropping the secret and keeping the rest would turn it into a different rejoin.
    EXPECT_FALSE(wire_decode(Bytes(hello.begin(), hello.end() - 1), kBig));
    auto back = wire_decode(hello, kBig);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::get<Hello>(*back).rejoin->secret, "sss");
}

// A long list of changes is written in pieces side by side: the bytes are those of one piece, whatever
// the pieces' size, and a publish of it reads back whole.
TEST(WireCodec, AListWrittenInPiecesIsTheListWrittenWhole) {
    // 8,998 changes, more than a one-byte count can tell: 70 * 128 + 38 is written A6 46. Creates
    // and sets are mixed and the ids pass 128, so operations differ in length and the pieces come
    // out uneven.
    std::vector<ChangeOp> changes;
    for (NodeId id = 2; id < 9'000; ++id) {
        if (id % 3 == 0)
            changes.push_back(ChangeCreate{id, Json::parse(R"({"type":"rectangle"})"), NodeId{1}, "a" + std::to_string(id), {}});
        else
            changes.push_back(ChangeSet{id, NodeProp::name, Json("L" + std::to_string(id))});
    }
    std::string scratch;
    Bytes whole;
    // A piece as long as the list means a single piece, which is the reference for the others.
    ASSERT_TRUE(wire_write_change_list_e(whole, changes, scratch, changes.size()));
    // Sizes picked for their last piece: 7 leaves 3 changes over, 1000 leaves 998, and one less
    // than the whole list leaves a lone change.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, kWireChangesPiece, changes.size() - 1}) {
        // The buffer already holds a byte, as it would inside a message. The writer has to append
        // behind it, and offsets worked out from the start of the buffer would show in the
        // comparison.
        Bytes pieces{0xAB};
        ASSERT_TRUE(wire_write_change_list_e(pieces, changes, scratch, piece));
        EXPECT_EQ(Bytes(pieces.begin() + 1, pieces.end()), whole) << piece;
    }
    // The same changes inside a real message, where the list stands behind the version, the
    // indexes and the file's name.
    const Bytes publish = *wire_encode_client_msg(AdminCall{manage::admin::Publish{"P", changes}});
    auto back = wire_decode(publish, kBig);
    ASSERT_TRUE(back) << collab_error_text(back.error());
    const auto& read = std::get<manage::admin::Publish>(std::get<AdminCall>(*back).request).changes;
    ASSERT_EQ(read.size(), changes.size());
    Bytes again;
    // The scratch string has been through all the calls before this one, so text left in it must
    // not find its way into the output.
    ASSERT_TRUE(wire_write_change_list_e(again, read, scratch, read.size()));
    EXPECT_EQ(again, whole);
}

// A welcome saying the client holds the file is the catch-up's kind alone: nothing of the client's copy
// travels, and it reads back as that kind with no document in it.
TEST(WireCodec, AHeldWelcomeCarriesNoDocument) {
    // A real document, so that writing any of it would make the message visibly longer.
    auto copy = std::make_shared<const CollabDoc>(collab_doc_from_document(doc_new_document("Mine")));
    const Bytes held = encode(ServerMessage{Welcome{1, 2, 0, HeldCatchUp{copy}, Processed{}, {}, Access::edit}});
    const Bytes empty = encode(ServerMessage{Welcome{1, 2, 0, SnapshotCatchUp{}, Processed{}, {}, Access::edit}});
    // The empty snapshot's welcome is eleven bytes, its kind followed by a zero count. Held must
    // be at most ten, which is what remains when the kind stands alone.
    EXPECT_LT(held.size(), empty.size()) << "more than the kind went out";
    auto back = wire_decode_server_msg(held, kBig);
    ASSERT_TRUE(back) << collab_error_text(back.error());
    // Asked through a pointer, so that another kind of catch-up ends as a failed check and not as
    // an exception.
    const auto* kind = std::get_if<HeldCatchUp>(&std::get<Welcome>(*back).catch_up);
    ASSERT_NE(kind, nullptr);
    // A held catch-up read off the wire has a null doc. The receiver must bring its own copy and
    // can't follow this pointer.
    EXPECT_EQ(kind->doc, nullptr);
    // Encoding works with the null doc too, and gives the same bytes as with the document
    // attached.
    EXPECT_EQ(encode(*back), held);
}

// The welcomes that share a snapshot copy its written form: each reads as written in full, and a
// welcome with other changes, or a list equal to the form's but not the form's own, is written whole.
TEST(WireCodec, WelcomesSharingASnapshotCopyItsWrittenForm) {
    using Changes = std::vector<ChangeOp>;
    // Held by shared_ptr because the written form is tied to this very list: the welcomes below
    // hand the same pointer to the encoder.
    const auto shared = std::make_shared<const Changes>(
        Changes{ChangeCreate{9, Json::parse(R"({"type":"frame"})"), std::nullopt, "a", {}}, ChangeSet{9, NodeProp::name, Json("F")}});
    const auto form = wire_snapshot_form(shared);
    ASSERT_TRUE(form);
    // Everything but the snapshot and the client's number is fixed. The fields on both sides of
    // the snapshot are filled in, so a copy put in the wrong place would damage something that is
    // checked.
    const auto welcome = [](SnapshotCatchUp snapshot, std::uint32_t client) {
        return ServerMessage{Welcome{1, client, 4, std::move(snapshot), Processed{{2}, 3}, {Peer{1, "A", "#0D99FF"}}, Access::edit, "s"}};
    };
    // A separate list with a single delete. Were the form copied for it all the same, the guest
    // would receive the other list's two changes.
    const auto equal_copy = std::make_shared<const Changes>(Changes{ChangeDelete{7}});
    // Two guests on the shared list, one on another list, one with no list at all, and a message
    // that isn't a welcome. The form is passed along with all of them, and the encoder has to
    // decide when it applies.
    for (const ServerMessage& m : {welcome(SnapshotCatchUp{shared}, 2), welcome(SnapshotCatchUp{shared}, 3),
                                   welcome(SnapshotCatchUp{equal_copy}, 4), welcome(SnapshotCatchUp{}, 5),
                                   ServerMessage{Refused{"no", RefusalKind::full}}}) {
        const auto spliced = wire_encode_server_msg_sharing(m, *form);
        ASSERT_TRUE(spliced);
        // The plain encoding is the measure: sharing may save work but must not change a byte.
        EXPECT_EQ(*spliced, encode(m));
        // The Refused has no client or catch-up to compare, so for it the equal bytes are the
        // whole check.
        if (const auto* w = std::get_if<Welcome>(&m)) {
            auto back = wire_decode_server_msg(*spliced, kBig);
            ASSERT_TRUE(back);
            const auto& got = std::get<Welcome>(*back);
            EXPECT_EQ(got.client_id, w->client_id);
            EXPECT_EQ(std::get<SnapshotCatchUp>(got.catch_up).list().size(), std::get<SnapshotCatchUp>(w->catch_up).list().size());
        }
    }
}

TEST(WireCodec, ProcessedTravelsInItsWireOrder) {
    // last batch first, then the refused ids, whatever the record's own order.
    const Bytes b = encode(ServerMessage{Welcome{0, 0, 0, SnapshotCatchUp{}, Processed{{}, 3}, {}, Access::edit}});
    // Seven bytes come first: version, index, three zero numbers, the snapshot's kind and its zero
    // count. Then 03 is the last batch and 00 the count of refused ids, although the record names
    // the ids first.
    EXPECT_EQ(Bytes(b.begin() + 7, b.begin() + 9), (Bytes{0x03, 0x00}));
}

TEST(WireCodec, EncodingFailsOnlyOnAValueWithoutText) {
    // A binary JSON value has no text; the whole message then fails with the one encoding text.
    const ClientMessage m = ClientChanges{{ChangeSet{1, NodeProp::pluginData, Json::binary({1, 2})}}, 0, 1};
    auto r = wire_encode_client_msg(m);
    ASSERT_FALSE(r);
    // Spelled out in full here and taken from the constant below, so a change to the constant's
    // words fails this line.
    EXPECT_EQ(collab_error_text(r.error()), "can't encode: The message holds a value that can't be written");
    // Binary with no bytes in it fails as well: the kind of value is what can't be written, not
    // its content.
    const ServerMessage s = Reject{1, "x", {ChangeSetDoc{DocKey::name, Json::binary({})}}};
    EXPECT_EQ(collab_error_text(wire_encode_server_msg(s).error()), "can't encode: " + std::string(kWireSerializeFailure));
}

namespace {

// A batch of `n` deletes written out by hand, so that no test has to hold the decoded form.
Bytes delete_batch(std::uint64_t n) {
    // Ends in the zero count of its list, so everything before the last byte is the header that
    // any batch with these numbers shares.
    Bytes out = encode(ClientMessage{ClientChanges{{}, 3, 4}});
    const Bytes one = encode(ClientMessage{ClientChanges{{ChangeOp{ChangeDelete{5}}}, 3, 4}});
    // Counts 0 and 1 both take one byte, so the two headers are equally long, and what the second
    // message has beyond the first is the operation itself: 01 01 03 04 00 against 01 01 03 04 01
    // 02 05 leaves 02 05.
    const Bytes op(one.begin() + static_cast<std::ptrdiff_t>(out.size()), one.end());
    out.pop_back();  // the empty list's count
    // A real varint, since the counts asked for go up to 33,554,432 and need several bytes.
    wire_write_varint_e(out, n);
    // Copied in doubling runs: one insert per delete took most of a minute in the sanitizer build.
    const std::size_t start = out.size();
    // Sized once before the copying, so the pointers taken in the loop stay valid.
    out.resize(start + n * op.size());
    // With no deletes there is no room after the count, and the copy below would write past the
    // end.
    if (n == 0) return out;
    std::copy(op.begin(), op.end(), out.begin() + static_cast<std::ptrdiff_t>(start));
    // What is already filled is the source for the next run. Ten deletes are 20 bytes: 2 are
    // there, the runs take it to 4, 8 and 16, and the last one adds the remaining 4.
    for (std::size_t done = op.size(), total = n * op.size(); done < total;) {
        // The run is never longer than the filled part, so source and target don't overlap, which
        // memcpy requires, and it never passes the end.
        const std::size_t step = std::min(done, total - done);
        std::memcpy(out.data() + start + done, out.data() + start, step);
        done += step;
    }
    return out;
}

}  // namespace

TEST(WireCodec, ListsDecodeWithinAMemoryBudget) {
    // 64 MiB of two-byte deletes would be gigabytes decoded: it stops at the budget instead.
    const Bytes hostile = delete_batch(32U << 20);
    ASSERT_GE(hostile.size(), std::size_t{64} << 20);
    // The limit is the message's own size, so the frame check lets it through and the refusal can
    // come only from the lists' budget.
    EXPECT_EQ(client_error(hostile, hostile.size()), cant(kWireListsTooLarge));

    // The largest batch the store takes, and one more, still decode: the store gives its own answer.
    for (const std::uint64_t n : {std::uint64_t{500'000}, std::uint64_t{500'001}}) {
        // The counted form takes the budget as an argument and reports what the lists used, next
        // to the message.
        const auto got = wire_decode_counted(delete_batch(n), std::uint64_t{64} << 20, kWireClientListBytes);
        ASSERT_TRUE(got) << n;
        EXPECT_EQ(std::get<ClientChanges>(got->message).changes.size(), n);
        // The budget counts the decoded elements, not the bytes on the wire: a two-byte delete is
        // charged as a full ChangeOp.
        EXPECT_EQ(got->list_bytes, n * sizeof(ChangeOp));
    }
    // One byte less than ten decoded changes take. The message itself is tiny, so its size plays
    // no part in the refusal.
    const auto small = wire_decode_counted(delete_batch(10), kBig, 10 * sizeof(ChangeOp) - 1);
    ASSERT_FALSE(small);
    EXPECT_EQ(collab_error_text(small.error()), cant(kWireListsTooLarge));
}
