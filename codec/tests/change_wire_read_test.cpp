#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/codec/change_wire.hpp"
#include "zelto/codec/change_wire_read.hpp"
#include "zelto/codec/create_props.hpp"

using namespace zelto;

namespace {

using Bytes = std::vector<std::uint8_t>;

}  // namespace

TEST(ChangeWireRead, VarintsAtTheirLimits) {
    struct Case {
        Bytes bytes;
        std::uint64_t value;
        std::size_t used;
    };
    const Case ok64[] = {
        {{0x00}, 0, 1},
        {{0x80, 0x00}, 0, 2},
        {{0xAC, 0x02}, 300, 2},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, ~std::uint64_t{0}, 10},
    };
    for (const Case& c : ok64) {
        WireReader r{c.bytes};
        EXPECT_EQ(*wire_take_varint_u64(r), c.value);
        EXPECT_EQ(r.pos, c.used);
        WireBytes shortest;
        wire_write_varint_e(shortest, c.value);
        EXPECT_LE(shortest.size(), c.used);
    }
    const Bytes eleven(11, 0x80);
    WireReader r11{eleven};
    EXPECT_EQ(wire_take_varint_u64(r11).error().text, kWireBadVarint);
    const Bytes cut{0x80, 0x80};
    WireReader rc{cut};
    EXPECT_EQ(wire_take_varint_u64(rc).error().text, kWireEndOfData);
    const Bytes five{0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
    WireReader r5{five};
    EXPECT_EQ(*wire_take_varint_u32(r5), 0xFFFFFFFFU);
}

TEST(ChangeWireRead, ListRoomIsBoundedByTheBytesThere) {
    const Bytes ten(10, 0);
    const WireReader r{ten};
    EXPECT_EQ(wire_list_reserve(11, r, 8), 0U);  // more promised than there are bytes: nothing ahead
    EXPECT_EQ(wire_list_reserve(10, r, 8), 10U);
    // Room ahead takes no more bytes than the larger of 1 MiB and the bytes still unread, so a list
    // whose elements take more on the wire than in memory is reserved once and never doubled.
    const Bytes big(4u << 20, 0);
    const WireReader rb{big};
    EXPECT_EQ(wire_list_reserve(4u << 20, rb, sizeof(ChangeOp)), (std::size_t{4} << 20) / sizeof(ChangeOp));
    EXPECT_EQ(wire_list_reserve(20'000, rb, sizeof(ChangeOp)), 20'000U);
    WireReader late{big, (std::size_t{4} << 20) - 1000};
    EXPECT_EQ(wire_list_reserve(1000, late, 4096), (std::size_t{1} << 20) / 4096);
    EXPECT_EQ(wire_list_reserve(1000, late, 8), 1000U);
    // A count of 2^40 with two bytes after it ends at the end of the data, having reserved nothing.
    const Bytes hostile{0x80, 0x80, 0x80, 0x80, 0x80, 0x20, 0x02, 0x05};
    WireReader rh{hostile};
    EXPECT_EQ(wire_take_change_list(rh).error().text, kWireEndOfData);
}

TEST(ChangeWireRead, ListsRoundTripThroughTheSharedWriter) {
    const std::vector<ChangeOp> ops = {
        ChangeCreate{1, Json{{"frame", Json::object()}}, std::nullopt, "a0", {{NodeProp::name, Json("F")}}},
        ChangeSet{1, NodeProp::opacity, Json(0.5)},
        ChangeSetDoc{DocKey::name, Json("D")},
        ChangePut{EntryDevSnapshot{7}, Json::array()},
        ChangeRemove{EntryVariable{"VariableID:1:2"}},
        ChangeDelete{1},
    };
    WireBytes out;
    ASSERT_TRUE(wire_encode_change_list_e(out, ops));
    EXPECT_EQ(*wire_change_list_size(ops), out.size() + 1);
    WireReader r{out};
    auto back = wire_take_change_list(r);
    ASSERT_TRUE(back);
    EXPECT_EQ(r.left(), 0U);
    WireBytes again;
    ASSERT_TRUE(wire_encode_change_list_e(again, *back));
    EXPECT_EQ(again, out);
    // Every value came back as its text, and reads as the value sent.
    const auto& create = std::get<ChangeCreate>((*back)[0]);
    EXPECT_TRUE(create.kind.is_text());
    EXPECT_EQ(create.kind, (Json{{"frame", Json::object()}}));
    EXPECT_EQ(create.props[0].second.text(), "\"F\"");
    EXPECT_EQ(std::get<ChangeSet>((*back)[1]).value.text(), "0.5");
    EXPECT_EQ(std::get<ChangeSetDoc>((*back)[2]).value, Json("D"));
    EXPECT_EQ(std::get<ChangePut>((*back)[3]).value.text(), "[]");
}

namespace {

using Pairs = std::vector<std::pair<NodeProp, CompactJson>>;

Bytes encode(const std::vector<ChangeOp>& ops) {
    WireBytes out;
    EXPECT_TRUE(wire_encode_change_list_e(out, ops));
    return out;
}

std::vector<ChangeOp> decode(const Bytes& bytes) {
    WireReader r{bytes};
    auto back = wire_take_change_list(r);
    EXPECT_TRUE(back) << (back ? "" : wire_error_text(back.error()));
    EXPECT_EQ(r.left(), 0U);
    return back ? std::move(*back) : std::vector<ChangeOp>{};
}

ChangeCreate create_with(Pairs props) { return ChangeCreate{7, Json("frame"), 1, "a0", std::move(props)}; }

// The bytes of a one-create list up to its props' count: kind "1", parent 1, position "a".
Bytes create_head(std::uint8_t props) { return {0x01, 0x00, 0x07, 0x01, '1', 0x01, 0x01, 0x01, 'a', props}; }

void append(Bytes& b, std::string_view s) { b.insert(b.end(), s.begin(), s.end()); }

// The pairs as owned copies, whichever way they are held.
Pairs read_all(const CreateProps& props) { return Pairs(props.begin(), props.end()); }

}  // namespace

// Received pairs are kept in their wire form and read back as exactly the pairs sent, in order,
// repeats and all; written again they are the bytes they came as.
TEST(CreateProps, ReceivedPairsReadAsTheListSent) {
    const std::string long_name(300, 'n');  // a text whose length takes two bytes
    const std::vector<Pairs> cases = {
        {},
        {{NodeProp::name, Json("F")}},
        {{NodeProp::name, Json(long_name)}, {NodeProp::opacity, Json(0.5)}, {NodeProp::name, Json("again")}},
        {{NodeProp::kind, Json("rectangle")}, {NodeProp::devResources, Json::array({1, Json::object({{"k", nullptr}})})}},
        {{NodeProp::fills, Json::array({Json{{"color", {{"a", 1.0}, {"b", 0.25}}}, {"type", "solid"}}})},
         {NodeProp::name, Json("\xc3\xa9t\xc3\xa9 \"q\"\n")},
         {NodeProp::transform, Json::array({1.0, 0.0, 0.0, 1.0, 1e-7, 1e16})}},
    };
    for (const Pairs& sent : cases) {
        SCOPED_TRACE(json_ser_change_op_e(create_with(sent)).dump());
        const Bytes bytes = encode({create_with(sent)});
        const auto back = decode(bytes);
        ASSERT_EQ(back.size(), 1U);
        const CreateProps& props = std::get<ChangeCreate>(back[0]).props;
        EXPECT_EQ(props.wire_bytes().empty(), sent.empty());
        ASSERT_EQ(props.size(), sent.size());
        EXPECT_EQ(props.empty(), sent.empty());
        std::size_t i = 0;
        for (const auto& [p, v] : props) {
            ASSERT_LT(i, sent.size());
            EXPECT_EQ(p, sent[i].first);
            EXPECT_TRUE(v.is_text());
            EXPECT_TRUE(v.is_borrowed());  // read in place, not copied out
            EXPECT_TRUE(compact_json_strict_eq(v, sent[i].second)) << v.text();
            EXPECT_EQ(props[i].first, sent[i].first);
            EXPECT_TRUE(compact_json_strict_eq(props[i].second, sent[i].second));
            ++i;
        }
        EXPECT_EQ(i, sent.size());
        EXPECT_EQ(encode(back), bytes);
        EXPECT_EQ(json_ser_change_op_e(back[0]), json_ser_change_op_e(create_with(sent)));
        EXPECT_TRUE(std::ranges::equal(props, CreateProps(sent), [](const auto& a, const auto& b) {
            return a.first == b.first && compact_json_strict_eq(a.second, b.second);
        }));
    }
}

// A value read from the props points into them; a copy or a move of it is its own, and outlives
// them (ASan sees a read of freed bytes otherwise).
TEST(CreateProps, ReadValuesAreBorrowedCopiesOwnTheirs) {
    const Pairs sent = {{NodeProp::name, Json(std::string(40, 'x'))}, {NodeProp::width, Json(100.0)}};
    for (const bool received : {true, false}) {
        SCOPED_TRACE(received ? "received" : "built");
        auto holder = std::make_unique<ChangeCreate>(received ? std::get<ChangeCreate>(decode(encode({create_with(sent)}))[0])
                                                              : create_with(sent));
        const auto read = holder->props[0];
        EXPECT_TRUE(read.second.is_borrowed());
        CompactJson copied = read.second;
        auto moved_pair = holder->props[1];
        CompactJson moved = std::move(moved_pair.second);
        CompactJson assigned;
        assigned = holder->props[0].second;
        const Pairs owned = read_all(holder->props);
        EXPECT_FALSE(copied.is_borrowed());
        EXPECT_FALSE(moved.is_borrowed());
        EXPECT_FALSE(assigned.is_borrowed());
        EXPECT_TRUE(std::ranges::none_of(owned, [](const auto& p) { return p.second.is_borrowed(); }));
        EXPECT_EQ(copied.is_text(), received);
        holder.reset();
        EXPECT_TRUE(compact_json_strict_eq(copied, sent[0].second));
        EXPECT_TRUE(compact_json_strict_eq(assigned, sent[0].second));
        EXPECT_TRUE(compact_json_strict_eq(moved, sent[1].second));
        EXPECT_EQ(owned.size(), 2U);
        EXPECT_TRUE(compact_json_strict_eq(owned[1].second, sent[1].second));
        EXPECT_EQ(std::move(copied).take_json(), sent[0].second.json());
    }
}

// Copies of received props are deep, and changing received pairs reads them out first.
TEST(CreateProps, CopiesAndEditsOfReceivedPairs) {
    const Pairs sent = {{NodeProp::name, Json("A name longer than inline")}, {NodeProp::visible, Json(false)}};
    const Bytes bytes = encode({create_with(sent)});
    auto original = std::make_unique<ChangeCreate>(std::get<ChangeCreate>(decode(bytes)[0]));
    ChangeCreate copy = *original;
    ChangeCreate assigned;
    assigned = *original;
    original.reset();
    EXPECT_EQ(encode({copy}), bytes);
    EXPECT_EQ(encode({assigned}), bytes);

    copy.props.emplace_back(NodeProp::opacity, Json(0.25));
    EXPECT_TRUE(copy.props.wire_bytes().empty());
    ASSERT_EQ(copy.props.size(), 3U);
    EXPECT_TRUE(copy.props[0].second.is_text());
    EXPECT_TRUE(compact_json_strict_eq(copy.props[0].second, sent[0].second));
    EXPECT_EQ(copy.props[2].first, NodeProp::opacity);
    std::swap(assigned.props.pairs()[0], assigned.props.pairs()[1]);
    EXPECT_EQ(assigned.props[0].first, NodeProp::visible);
    auto edited = sent;
    edited.emplace_back(NodeProp::opacity, Json(0.25));
    EXPECT_EQ(encode({copy}), encode({create_with(edited)}));
}

// What a writer sent in longer forms than needed (zero groups in a length or a key's number,
// blanks around a value) is kept in the shortest form; a value not in the compact form is
// rewritten, and the pairs are still the ones sent.
TEST(CreateProps, LongerFormsAreKeptShortest) {
    Bytes loose = create_head(3);
    loose.insert(loose.end(), {0x82, 0x00, 0x83, 0x00});  // name, a length of 3 in two bytes
    append(loose, "\"F\"");
    loose.insert(loose.end(), {0x06, 0x05});  // opacity, " 0.5 " with its blanks
    append(loose, " 0.5\n");
    loose.insert(loose.end(), {0x0B, 0x03});  // fills
    append(loose, "[1]");
    const Pairs sent = {{NodeProp::name, Json("F")}, {NodeProp::opacity, Json(0.5)}, {NodeProp::fills, Json::array({1})}};
    const auto back = decode(loose);
    ASSERT_EQ(back.size(), 1U);
    EXPECT_FALSE(std::get<ChangeCreate>(back[0]).props.wire_bytes().empty());
    EXPECT_EQ(encode(back), encode({ChangeCreate{7, Json(1), 1, "a", sent}}));

    Bytes unsorted = create_head(2);
    unsorted.insert(unsorted.end(), {0x02, 0x03});
    append(unsorted, "\"F\"");
    const std::string object = R"({"b":1, "a":2})";
    unsorted.insert(unsorted.end(), {0x0B, static_cast<std::uint8_t>(object.size())});
    append(unsorted, object);
    const auto sorted = decode(unsorted);
    ASSERT_EQ(sorted.size(), 1U);
    const CreateProps& props = std::get<ChangeCreate>(sorted[0]).props;
    EXPECT_TRUE(props.wire_bytes().empty());
    ASSERT_EQ(props.size(), 2U);
    EXPECT_TRUE(props[0].second.is_text());
    EXPECT_FALSE(props[1].second.is_text());
    EXPECT_EQ(encode(sorted), encode({ChangeCreate{7, Json(1), 1, "a",
                                                   {{NodeProp::name, Json("F")},
                                                    {NodeProp::fills, Json{{"a", 2}, {"b", 1}}}}}}));
}

// The pairs are checked in the order they come, with the reader's own failures, before anything is
// kept; a count larger than the bytes fails at their end.
TEST(CreateProps, BadPairsFailWithTheReadersTexts) {
    struct Case {
        std::string name;
        Bytes props;  // after the count
        std::uint8_t count;
        std::string_view error;
    };
    const Case cases[] = {
        {"a property past the last", {0x02, 0x01, '1', 0x2C, 0x01, '1'}, 2, kWireRejected},
        {"a text cut short", {0x02, 0x05, '"', 'a'}, 1, kWireEndOfData},
        {"not UTF-8", {0x02, 0x03, '"', 0xFF, '"'}, 1, kWireBadText},
        {"not JSON", {0x02, 0x01, '1', 0x03, 0x02, '[', '1'}, 2, kWireRejected},
        {"two values", {0x02, 0x03, '1', ' ', '2'}, 1, kWireRejected},
        {"fewer pairs than counted", {0x02, 0x01, '1'}, 2, kWireEndOfData},
        {"a count of 127 with one pair", {0x02, 0x01, '1'}, 0x7F, kWireEndOfData},
        {"a key's number that never ends", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1, kWireBadVarint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = create_head(c.count);
        b.insert(b.end(), c.props.begin(), c.props.end());
        WireReader r{b};
        const auto got = wire_take_change_list(r);
        ASSERT_FALSE(got);
        EXPECT_EQ(wire_error_text(got.error()), c.error);
    }
}
