/*
 * Builds ICC profiles for sRGB and Display P3 and checks them at two levels. First the raw bytes
 * are compared with the layout of header, tag table and tag data; then Little CMS opens the same
 * bytes and must read the expected names and colorants from them. Last, colours converted by the
 * engine are held against the document's own converter, so the profile that is written and the
 * maths in use can't drift apart.
 */
#include "zelto/document/icc.hpp"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <memory>

#include "zelto/document/color_profile.hpp"

namespace zelto {
namespace {

// ICC numbers are big-endian. Each byte is widened to 32 bits before the shift, and at() throws
// when the offset runs past the end.
std::uint32_t read_u32(const std::vector<std::uint8_t>& b, size_t at) {
    return std::uint32_t{b.at(at)} << 24 | std::uint32_t{b.at(at + 1)} << 16 | std::uint32_t{b.at(at + 2)} << 8 |
           std::uint32_t{b.at(at + 3)};
}

// Doesn't check the range: the caller must know that four bytes are there.
std::string read_sig(const std::vector<std::uint8_t>& b, size_t at) {
    return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;

// Gives null when the engine rejects the bytes. Callers may pass a temporary vector, because the
// engine keeps its own copy of a block opened for reading.
ProfilePtr open(const std::vector<std::uint8_t>& bytes) {
    return ProfilePtr(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
}

TEST(IccTest, ProfileSizesAndLayout) {
    struct Case {
        ColorProfile profile;
        size_t size;
        std::uint32_t desc_size;
    };
    // The sizes differ only by the name, stored with 2 bytes a character after 28 bytes of tag
    // header: "sRGB" takes 28 + 8 = 36, "Display P3" 28 + 20 = 48.
    for (auto [profile, size, desc_size] :
         std::to_array<Case>({{ColorProfile::srgb, 584, 36}, {ColorProfile::displayP3, 596, 48}})) {
        const auto b = build_icc_profile(profile);
        // Has to stop the test on a mismatch, as the reads below use fixed offsets.
        ASSERT_EQ(b.size(), size);
        EXPECT_EQ(read_u32(b, 0), size);
        EXPECT_EQ(read_u32(b, 8), 0x04300000u);
        EXPECT_EQ(read_sig(b, 12), "mntr");
        EXPECT_EQ(read_sig(b, 16), "RGB ");
        EXPECT_EQ(read_sig(b, 20), "XYZ ");
        EXPECT_EQ(read_u32(b, 24), (2026u << 16) | 1u);
        EXPECT_EQ(read_sig(b, 36), "acsp");
        // The D50 white point in 16.16 fixed point: 0.9642 * 65536 rounds to 63190, which is
        // 0xF6D6.
        EXPECT_EQ(read_u32(b, 68), 0x0000F6D6u);
        EXPECT_EQ(read_u32(b, 72), 0x00010000u);
        EXPECT_EQ(read_u32(b, 76), 0x0000D32Du);
        EXPECT_EQ(read_u32(b, 128), 10u);

        const std::array<const char*, 10> sigs{"desc", "cprt", "wtpt", "chad", "rXYZ",
                                               "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"};
        const std::array<std::uint32_t, 10> sizes{desc_size, 76, 20, 44, 20, 20, 20, 32, 32, 32};
        // Data starts after the 128-byte header, the 4-byte count and ten entries of 12 bytes: 128
        // + 4 + 120 = 252. Each tag must follow the one before without a gap, and the last must
        // end at the file size.
        std::uint32_t offset = 252;
        for (size_t i = 0; i < sigs.size(); ++i) {
            const size_t entry = 132 + 12 * i;
            EXPECT_EQ(read_sig(b, entry), sigs[i]);
            EXPECT_EQ(read_u32(b, entry + 4), offset) << sigs[i];
            EXPECT_EQ(read_u32(b, entry + 8), sizes[i]) << sigs[i];
            offset += sizes[i];
        }
        EXPECT_EQ(offset, size);
        // Green and blue curves repeat the red one.
        EXPECT_TRUE(std::equal(b.end() - 96, b.end() - 64, b.end() - 64));
        EXPECT_TRUE(std::equal(b.end() - 96, b.end() - 64, b.end() - 32));
    }
}

TEST(IccTest, TagWriters) {
    EXPECT_EQ(write_icc_xyz_tag(0.9642, 1.0, 0.8249),
              (std::vector<std::uint8_t>{'X', 'Y', 'Z', ' ', 0, 0, 0, 0, 0x00, 0x00, 0xF6, 0xD6, 0x00, 0x01, 0x00,
                                         0x00, 0x00, 0x00, 0xD3, 0x2D}));
    // Negative, non-finite and out-of-range values.
    const auto odd = write_icc_xyz_tag(-1.0, std::numeric_limits<double>::quiet_NaN(), 1e9);
    EXPECT_EQ(read_u32(odd, 8), 0xFFFF0000u);
    EXPECT_EQ(read_u32(odd, 12), 0u);
    EXPECT_EQ(read_u32(odd, 16), 0x7FFFFFFFu);

    // Text is stored as UTF-16, and the emoji needs a surrogate pair, D83D DE00. That makes three
    // units, so 6 bytes; they start at 28, after the 16-byte head and one 12-byte record.
    const auto mluc = write_icc_mluc_tag("a\xF0\x9F\x98\x80");  // "a" and U+1F600
    ASSERT_EQ(mluc.size(), 28u + 6u);
    EXPECT_EQ(read_sig(mluc, 0), "mluc");
    EXPECT_EQ(read_u32(mluc, 8), 1u);
    EXPECT_EQ(read_u32(mluc, 12), 12u);
    EXPECT_EQ(read_sig(mluc, 16), "enUS");
    EXPECT_EQ(read_u32(mluc, 20), 6u);
    EXPECT_EQ(read_u32(mluc, 24), 28u);
    EXPECT_EQ((std::vector<std::uint8_t>(mluc.begin() + 28, mluc.end())),
              (std::vector<std::uint8_t>{0x00, 'a', 0xD8, 0x3D, 0xDE, 0x00}));
}

TEST(IccTest, ProfilesOpenInAColourEngine) {
    for (ColorProfile profile : {ColorProfile::srgb, ColorProfile::displayP3}) {
        const auto p = open(build_icc_profile(profile));
        ASSERT_TRUE(p) << int(profile);
        EXPECT_EQ(cmsGetDeviceClass(p.get()), cmsSigDisplayClass);
        EXPECT_EQ(cmsGetColorSpace(p.get()), cmsSigRgbData);
        EXPECT_NEAR(cmsGetProfileVersion(p.get()), 4.3, 1e-9);
        std::array<char, 64> desc{};
        cmsGetProfileInfoASCII(p.get(), cmsInfoDescription, "en", "US", desc.data(), desc.size());
        EXPECT_STREQ(desc.data(), profile == ColorProfile::srgb ? "sRGB" : "Display P3");
        std::array<char, 64> cprt{};
        cmsGetProfileInfoASCII(p.get(), cmsInfoCopyright, "en", "US", cprt.data(), cprt.size());
        EXPECT_STREQ(cprt.data(), "No copyright, use freely");

        // Colorants adapted to D50.
        using Xyz = std::array<double, 3>;
        // The three colorants add up to the D50 white: for sRGB the Y values give 0.2225 + 0.7169
        // + 0.0606 = 1. Red in Display P3 has a slightly negative Z, so the encoding must keep the
        // sign.
        const std::array<Xyz, 3> want = profile == ColorProfile::srgb
            ? std::array<Xyz, 3>{{{0.4360, 0.2225, 0.0139}, {0.3851, 0.7169, 0.0971}, {0.1430, 0.0606, 0.7139}}}
            : std::array<Xyz, 3>{{{0.5151, 0.2412, -0.0011}, {0.2920, 0.6922, 0.0419}, {0.1571, 0.0666, 0.7841}}};
        const std::array<cmsTagSignature, 3> tags{cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
        for (size_t i = 0; i < 3; ++i) {
            // The profile owns the returned value, so it isn't freed here.
            const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(p.get(), tags[i]));
            ASSERT_NE(xyz, nullptr);
            EXPECT_NEAR(xyz->X, want[i][0], 2e-4);
            EXPECT_NEAR(xyz->Y, want[i][1], 2e-4);
            EXPECT_NEAR(xyz->Z, want[i][2], 2e-4);
        }
    }
}

TEST(IccTest, ColourEngineConvertsLikeTheProfileMaths) {
    const auto srgb = open(build_icc_profile(ColorProfile::srgb));
    const auto p3 = open(build_icc_profile(ColorProfile::displayP3));
    ASSERT_TRUE(srgb && p3);
    cmsHTRANSFORM t =
        cmsCreateTransform(srgb.get(), TYPE_RGB_DBL, p3.get(), TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(t, nullptr);
    const auto conv = doc_color_profile_converter(ColorProfile::srgb, ColorProfile::displayP3);
    // Two pure primaries, a mixed colour and a grey, compared within 0.002 on each channel.
    for (const Color c : {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0.2f, 0.4f, 0.8f, 1}, Color{0.5f, 0.5f, 0.5f, 1}}) {
        const std::array<double, 3> in{c.r, c.g, c.b};
        std::array<double, 3> out{};
        cmsDoTransform(t, in.data(), out.data(), 1);
        const Color want = doc_convert_color(conv, c);
        EXPECT_NEAR(out[0], want.r, 2e-3);
        EXPECT_NEAR(out[1], want.g, 2e-3);
        EXPECT_NEAR(out[2], want.b, 2e-3);
    }
    // Transforms have no owning wrapper here, unlike the profiles, so they are deleted by hand.
    cmsDeleteTransform(t);

    // Our sRGB profile agrees with the colour engine's own sRGB.
    ProfilePtr builtin(cmsCreate_sRGBProfile());
    cmsHTRANSFORM same =
        cmsCreateTransform(srgb.get(), TYPE_RGB_DBL, builtin.get(), TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(same, nullptr);
    const std::array<double, 3> in{0.25, 0.5, 0.75};
    std::array<double, 3> out{};
    cmsDoTransform(same, in.data(), out.data(), 1);
    // Both sides describe the same space, so the colour must come back as it went in.
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(out[i], in[i], 2e-3);
    cmsDeleteTransform(same);
}

}  // namespace
}  // namespace zelto
