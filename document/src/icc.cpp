/*
 * Builds an ICC profile as a vector of big-endian bytes: a 128-byte header, a tag table, then the
 * tag data. The small put functions append to a vector, and the tag writers use them to make
 * self-contained byte blocks. The profile builder first makes all the blocks, because the table
 * ahead of them needs their sizes and offsets. The total size comes last, written over the zero
 * that the header holds in its first four bytes.
 */
#include "zelto/document/icc.hpp"

#include <array>
#include <cmath>
#include <string>

#include "expr_chars.hpp"
#include "zelto/base/internal_error.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/color_profile.hpp"

namespace zelto {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr size_t kHeaderSize = 128;
// Sizes the tag array, the count field and the table that the offsets start after, so it must
// equal the number of tags listed in the profile builder.
constexpr std::uint32_t kTagCount = 10;

// D50, the connection-space white.
constexpr double kD50X = 0.9642, kD50Y = 1.0, kD50Z = 0.8249;

// Bradford adaptation from D65 to D50, row by row.
constexpr ColorMatrix kBradfordD65ToD50{
    1.0478860032225505,    0.022918765174779525, -0.05021609531173302,
    0.029581782498003504,  0.9904835184905488,   -0.0170787077044827,
    -0.009251880839208838, 0.015072607487031327, 0.7516781336176036,
};

// High byte first; the second cast drops all but the low eight bits.
void put_u16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void put_u32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_sig(Bytes& out, std::string_view sig) {
    zelto_assert(sig.size() == 4, "ICC signatures have four bytes");
    for (char ch : sig) out.push_back(static_cast<std::uint8_t>(ch));
}

// One byte at a time: GCC 12 warns of false overreads in the bulk insert and resize of a young vector.
void put_zeros(Bytes& out, size_t n) {
    for (size_t i = 0; i < n; ++i) out.push_back(0);
}

// Signed fixed point with 16 fraction bits: 1.0 becomes 0x00010000 and 0.9642 rounds to 63190, or
// 0x0000F6D6. NaN and infinity are written as 0, and values out of range saturate instead of
// wrapping.
void put_s15f16(Bytes& out, double v) {
    std::int32_t fixed = 0;
    if (std::isfinite(v)) fixed = saturating_round<std::int32_t>(v * 65536.0);
    put_u32(out, static_cast<std::uint32_t>(fixed));
}

// Overwrites four bytes in place and never grows the vector; at() throws if the range runs past
// the end.
void set_u32(Bytes& out, size_t at, std::uint32_t v) {
    for (size_t i = 0; i < 4; ++i) out.at(at + i) = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

Bytes chad_tag() {
    Bytes out;
    put_sig(out, "sf32");
    put_zeros(out, 4);
    // Nine values in row order, the same matrix that adapts the colorants, so a reader can undo
    // the adaptation.
    for (double v : kBradfordD65ToD50) put_s15f16(out, v);
    return out;
}

// Parametric curve of function type 3: the sRGB decoding.
Bytes trc_tag() {
    Bytes out;
    put_sig(out, "para");
    put_zeros(out, 4);
    put_u16(out, 3);
    put_zeros(out, 2);
    // In order: gamma, a, b, c, d. From 0.04045 up the result is (a * x + b) ^ 2.4, below it x /
    // 12.92.
    for (double v : {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045}) put_s15f16(out, v);
    return out;
}

Bytes header() {
    Bytes out;
    put_u32(out, 0);  // size, filled in at the end
    put_u32(out, 0);
    out.insert(out.end(), {0x04, 0x30, 0x00, 0x00});
    put_sig(out, "mntr");
    put_sig(out, "RGB ");
    put_sig(out, "XYZ ");
    // A constant creation date, not the clock, keeps the output identical from one run to the
    // next.
    for (int v : {2026, 1, 1, 0, 0, 0}) put_u16(out, static_cast<std::uint16_t>(v));
    put_sig(out, "acsp");
    put_zeros(out, 4 + 4 + 4 + 4 + 8 + 4);  // platform, flags, manufacturer, model, attributes, intent
    put_s15f16(out, kD50X);
    put_s15f16(out, kD50Y);
    put_s15f16(out, kD50Z);
    put_zeros(out, 4 + 16 + 28);  // creator, profile id, reserved
    zelto_assert(out.size() == kHeaderSize, "ICC header is 128 bytes");
    return out;
}

}  // namespace

std::vector<std::uint8_t> write_icc_xyz_tag(double x, double y, double z) {
    Bytes out;
    put_sig(out, "XYZ ");
    put_zeros(out, 4);
    put_s15f16(out, x);
    put_s15f16(out, y);
    put_s15f16(out, z);
    return out;
}

// Wraps the text as one localized record in UTF-16, big-endian. The string is encoded first
// because its length in bytes precedes it.
std::vector<std::uint8_t> write_icc_mluc_tag(std::string_view text) {
    Bytes utf16;
    for (char32_t c : detail::utf8_to_chars(text)) {
        if (c >= 0x10000) {
            // Characters above 0xFFFF need a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D
            // and 0xDE00.
            const char32_t v = c - 0x10000;
            put_u16(utf16, static_cast<std::uint16_t>(0xD800 + (v >> 10)));
            put_u16(utf16, static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            put_u16(utf16, static_cast<std::uint16_t>(c));
        }
    }
    Bytes out;
    put_sig(out, "mluc");
    put_zeros(out, 4);
    put_u32(out, 1);   // record count
    put_u32(out, 12);  // record size
    put_sig(out, "enUS");
    put_u32(out, static_cast<std::uint32_t>(utf16.size()));
    // Where the string starts, counted from the start of the tag: seven four-byte fields come
    // before it.
    put_u32(out, 28);
    out.insert(out.end(), utf16.begin(), utf16.end());
    return out;
}

std::vector<std::uint8_t> build_icc_profile(ColorProfile profile) {
    const ColorMatrix to_xyz = doc_profile_rgb_to_xyz(profile);
    std::array<Bytes, 3> colorants;
    // Each column of the matrix is the XYZ of one primary; multiplying it by the Bradford rows
    // moves it from D65 to D50.
    for (size_t col = 0; col < 3; ++col) {
        std::array<double, 3> adapted{};
        for (size_t row = 0; row < 3; ++row)
            adapted[row] = kBradfordD65ToD50[row * 3] * to_xyz[col] + kBradfordD65ToD50[row * 3 + 1] * to_xyz[3 + col] +
                           kBradfordD65ToD50[row * 3 + 2] * to_xyz[6 + col];
        colorants[col] = write_icc_xyz_tag(adapted[0], adapted[1], adapted[2]);
    }
    const Bytes trc = trc_tag();
    struct Tag {
        std::string_view sig;
        Bytes data;
    };
    const std::array<Tag, kTagCount> tags{{
        {"desc", write_icc_mluc_tag(profile == ColorProfile::displayP3 ? "Display P3" : "sRGB")},
        {"cprt", write_icc_mluc_tag("No copyright, use freely")},
        {"wtpt", write_icc_xyz_tag(kD50X, kD50Y, kD50Z)},
        {"chad", chad_tag()},
        {"rXYZ", colorants[0]},
        {"gXYZ", colorants[1]},
        {"bXYZ", colorants[2]},
        {"rTRC", trc},
        {"gTRC", trc},
        {"bTRC", trc},
    }};

    Bytes out = header();
    put_u32(out, kTagCount);
    // The first tag's data starts after the header, the count and 12 bytes per table entry: 128 +
    // 4 + 120 = 252.
    size_t offset = kHeaderSize + 4 + 12 * kTagCount;
    for (const Tag& tag : tags) {
        put_sig(out, tag.sig);
        put_u32(out, static_cast<std::uint32_t>(offset));
        put_u32(out, static_cast<std::uint32_t>(tag.data.size()));
        // The table holds the unpadded size, while the offset moves on by the size rounded up to
        // four: 30 bytes advance it by 32. The padding written below must follow the same rule or
        // later offsets point to the wrong bytes.
        offset += (tag.data.size() + 3) / 4 * 4;
    }
    for (const Tag& tag : tags) {
        out.insert(out.end(), tag.data.begin(), tag.data.end());
        put_zeros(out, (4 - tag.data.size() % 4) % 4);
    }
    set_u32(out, 0, static_cast<std::uint32_t>(out.size()));
    return out;
}

}  // namespace zelto
