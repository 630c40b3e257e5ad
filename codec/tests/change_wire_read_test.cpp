#include <gtest/gtest.h>

#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/codec/change_wire.hpp"
#include "zelto/codec/change_wire_read.hpp"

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
    EXPECT_EQ(wire_take_varint_u64(r11).error(), kWireBadVarint);
    const Bytes cut{0x80, 0x80};
    WireReader rc{cut};
    EXPECT_EQ(wire_take_varint_u64(rc).error(), kWireEndOfData);
    const Bytes five{0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
    WireReader r5{five};
    EXPECT_EQ(*wire_take_varint_u32(r5), 0xFFFFFFFFU);
}

TEST(ChangeWireRead, ListRoomIsBoundedByTheBytesThere) {
    const Bytes ten(10, 0);
    const WireReader r{ten};
    EXPECT_EQ(wire_list_reserve(11, r, 8), 0U);  // more promised than there are bytes: nothing ahead
    EXPECT_EQ(wire_list_reserve(10, r, 8), 10U);
    const Bytes big(4u << 20, 0);
    const WireReader rb{big};
    EXPECT_EQ(wire_list_reserve(4u << 20, rb, sizeof(ChangeOp)), (std::size_t{1} << 20) / sizeof(ChangeOp));
    // A count of 2^40 with two bytes after it ends at the end of the data, having reserved nothing.
    const Bytes hostile{0x80, 0x80, 0x80, 0x80, 0x80, 0x20, 0x02, 0x05};
    WireReader rh{hostile};
    EXPECT_EQ(wire_take_change_list(rh).error(), kWireEndOfData);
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
    EXPECT_EQ(create.props.at(0).second.text(), "\"F\"");
    EXPECT_EQ(std::get<ChangeSet>((*back)[1]).value.text(), "0.5");
    EXPECT_EQ(std::get<ChangeSetDoc>((*back)[2]).value, Json("D"));
    EXPECT_EQ(std::get<ChangePut>((*back)[3]).value.text(), "[]");
}
