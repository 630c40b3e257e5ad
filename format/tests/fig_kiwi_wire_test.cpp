/*
 * Pins the byte form of the kiwi writers and of KiwiCursor's readers to worked values. Each writer
 * fills an empty buffer that is compared byte for byte, and the same bytes then go back through a
 * cursor, which has to return the value and, where checked, stop right behind it. Other cases feed
 * surplus, malformed or cut-off bytes and check the position or the error text.
 */
#include "zelto/format/fig/kiwi_wire.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zelto {

// The same alias as the raster export's, which a batch may bring in beside it.
using Bytes = KiwiBytes;

namespace {

template <class Write>
Bytes bytes_of(Write write) {
    Bytes out;
    write(out);
    return out;
}

KiwiCursor cursor(const Bytes& b) { return KiwiCursor{b, 0}; }

// Seven bits a byte, lowest first, with 0x80 meaning that more follow: 300 is 2 * 128 + 44, so it
// is written as 44 | 0x80 = 0xAC and then 0x02.
TEST(FigKiwiWire, VaruintWorkedBytesBothWays) {
    const std::vector<std::pair<std::uint32_t, Bytes>> cases = {
        {0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}, {4294967295u, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}}};
    for (const auto& [v, b] : cases) {
        EXPECT_EQ(bytes_of([&](Bytes& o) { kiwi_write_varuint(o, v); }), b) << v;
        auto c = cursor(b);
        EXPECT_EQ(c.varuint().value(), v);
        EXPECT_EQ(c.pos, b.size());
    }
}

TEST(FigKiwiWire, VaruintStopsAfterTheFifthByteAndDropsItsHighBits) {
    // The fifth byte says "more" and holds bits above 31: five bytes are read, the extra bits lost.
    const Bytes b{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x2A};
    auto c = cursor(b);
    EXPECT_EQ(c.varuint().value(), 0xFFFFFFFFu);
    EXPECT_EQ(c.pos, 5u);
    // The sixth byte is still unread, so the "more" flag on the fifth did not pull it in.
    EXPECT_EQ(c.byte().value(), 0x2A);
}

// Zigzag turns n >= 0 into 2n and n < 0 into -2n - 1 before the varuint coding, so -2 is stored as
// 3, and the 32-bit minimum as 4294967295, which takes all five bytes.
TEST(FigKiwiWire, VarintZigZagWorkedBytes) {
    const std::vector<std::pair<std::int32_t, Bytes>> cases = {
        {0, {0x00}}, {-1, {0x01}}, {1, {0x02}}, {-2, {0x03}}, {2147483647, {0xFE, 0xFF, 0xFF, 0xFF, 0x0F}},
        {std::numeric_limits<std::int32_t>::min(), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}}};
    for (const auto& [v, b] : cases) {
        EXPECT_EQ(bytes_of([&](Bytes& o) { kiwi_write_varint(o, v); }), b) << v;
        auto c = cursor(b);
        EXPECT_EQ(c.varint().value(), v);
    }
}

// Eight bytes carry 56 bits and the ninth carries the last eight without a flag. For 1 << 63 the
// ninth byte is 0x80, which is data: taken as a flag it would send the reader past the end.
TEST(FigKiwiWire, Varuint64NinthByteCarriesTheTopBitsWhole) {
    const Bytes eight_ff_then_ff(9, 0xFF);
    const std::vector<std::pair<std::uint64_t, Bytes>> cases = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {1ull << 56, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
        {1ull << 63, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
        {~0ull, eight_ff_then_ff}};
    for (const auto& [v, b] : cases) {
        EXPECT_EQ(bytes_of([&](Bytes& o) { kiwi_write_varuint64(o, v); }), b) << v;
        auto c = cursor(b);
        EXPECT_EQ(c.varuint64().value(), v);
        EXPECT_EQ(c.pos, b.size());
    }
    // No bytes are pinned for the signed form, only that write and read agree, out to both ends of
    // the range.
    for (std::int64_t v : std::vector<std::int64_t>{0, -1, 1, std::numeric_limits<std::int64_t>::min(),
                                                     std::numeric_limits<std::int64_t>::max()}) {
        const Bytes b = bytes_of([&](Bytes& o) { kiwi_write_varint64(o, v); });
        auto c = cursor(b);
        EXPECT_EQ(c.varint64().value(), v);
    }
}

// The bits are rotated so that the exponent is the first byte and the sign the lowest bit of the
// second: 1.0f is 0x3F800000 with exponent 127, hence 0x7F first, and -1.0f adds 0x01. A zero
// exponent is written as a single 0x00, so -0.0f loses its sign and denormals become zero.
TEST(FigKiwiWire, FloatRotatedWithZeroExponentAsOneByte) {
    const std::vector<std::pair<float, Bytes>> cases = {{1.0f, {0x7F, 0x00, 0x00, 0x00}},
                                                        {-1.0f, {0x7F, 0x01, 0x00, 0x00}},
                                                        {2.0f, {0x80, 0x00, 0x00, 0x00}},
                                                        {0.0f, {0x00}},
                                                        {-0.0f, {0x00}},
                                                        {std::numeric_limits<float>::denorm_min(), {0x00}}};
    for (const auto& [v, b] : cases) EXPECT_EQ(bytes_of([&](Bytes& o) { kiwi_write_float(o, v); }), b) << v;
    for (float v : {1.0f, -1.0f, 2.0f, 0.1f, -12345.678f, 3.0e38f}) {
        const Bytes b = bytes_of([&](Bytes& o) { kiwi_write_float(o, v); });
        auto c = cursor(b);
        EXPECT_EQ(c.float32().value(), v);
    }
    // A first byte of 0 is the whole number, so the 0x7F behind it has to stay unread.
    const Bytes zero{0x00, 0x7F};
    auto c = cursor(zero);
    EXPECT_EQ(c.float32().value(), 0.0f);
    EXPECT_EQ(c.pos, 1u);
}

TEST(FigKiwiWire, StringsDropNulOnWriteAndRepairUtf8OnRead) {
    // The explicit length of 3 is needed, since a view made from the bare literal would end at the
    // inner NUL.
    EXPECT_EQ(bytes_of([](Bytes& o) { kiwi_write_string(o, std::string_view("a\0b", 3)); }), (Bytes{'a', 'b', 0}));
    const Bytes bad{'x', 0xFF, 'y', 0, 'z'};
    auto c = cursor(bad);
    // The invalid 0xFF comes back as U+FFFD (EF BF BD). The read takes the NUL too, which leaves
    // only 'z' with no terminator for the next one.
    EXPECT_EQ(c.string().value(), "x\xEF\xBF\xBDy");
    EXPECT_EQ(c.pos, 4u);
    EXPECT_EQ(c.string().error(), "unterminated string");
    const Bytes empty;
    auto e = cursor(empty);
    EXPECT_EQ(e.string().error(), "unterminated string");
}

TEST(FigKiwiWire, EveryCutOffReadSaysEndOfData) {
    const std::vector<Bytes> cut = {{}, {0x80}, {0xFF, 0xFF}};
    for (const auto& b : cut) {
        auto c1 = cursor(b);
        EXPECT_EQ(c1.varuint().error(), "unexpected end of data");
        auto c2 = cursor(b);
        EXPECT_EQ(c2.varuint64().error(), "unexpected end of data");
    }
    // The nonzero first byte announces a four-byte float, and only three bytes are there.
    const Bytes three{0x7F, 0x00, 0x00};
    auto f = cursor(three);
    EXPECT_EQ(f.float32().error(), "unexpected end of data");
    const Bytes none;
    auto b = cursor(none);
    EXPECT_EQ(b.byte().error(), "unexpected end of data");
}

}  // namespace
}  // namespace zelto
