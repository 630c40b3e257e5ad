/*
 * Feeds the decoder images built in memory and checks format detection, pixels, profile names,
 * colour conversion and size limits. Small helpers make the inputs: a pattern is encoded, then
 * given a gamma chunk or an ICC profile, or has header bytes overwritten. The final test damages
 * valid files of several formats in a repeatable way, expecting either no result or a pixmap whose
 * buffer matches its size.
 */
#include <gtest/gtest.h>
#include <lcms2.h>

#include <random>
#include <string>

#include "image_test_util.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/image_cache.hpp"
#include "zelto/render/image_decode.hpp"

namespace zelto {
namespace {

// PNG stores its integers high byte first, so 45455 (0xB18F) becomes 00 00 B1 8F.
Bytes be32(std::uint32_t v) { return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)}; }

Bytes plain_png(std::uint32_t w = 4, std::uint32_t h = 3) { return *render_encode_png(test::make_pattern(w, h)); }

Bytes png_with_gamma(std::uint32_t gamma) {
    // The gAMA chunk holds the encoding gamma times 100000: 45455 is 1/2.2 and 50000 is 0.5.
    return render_png_insert_chunk(plain_png(), {'g', 'A', 'M', 'A'}, be32(gamma));
}

// An sRGB-like profile with a chosen description, or none.
Bytes icc_with_description(const wchar_t* text) {
    cmsHPROFILE p = cmsCreate_sRGBProfile();
    if (text) {
        cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
        cmsMLUsetWide(mlu, "en", "US", text);
        cmsWriteTag(p, cmsSigProfileDescriptionTag, mlu);
        cmsMLUfree(mlu);
    } else {
        // Writing a null value removes the tag, which leaves a valid profile that has no
        // description.
        cmsWriteTag(p, cmsSigProfileDescriptionTag, nullptr);
    }
    cmsUInt32Number n = 0;
    // The first call, without a buffer, only reports the size needed; the second fills a buffer of
    // that size.
    cmsSaveProfileToMem(p, nullptr, &n);
    Bytes out(n);
    cmsSaveProfileToMem(p, out.data(), &n);
    cmsCloseProfile(p);
    return out;
}

Bytes jpeg_with_icc(const Bytes& icc) { return *render_encode_jpeg(test::make_pattern(5, 4), 90, icc); }

TEST(ImageDecode, DetectsFormatsBySignature) {
    EXPECT_EQ(render_detect_image_format(plain_png()), ImageFormat::png);
    EXPECT_EQ(render_detect_image_format(test::make_bmp(1, 1, {1, 2, 3})), ImageFormat::bmp);
    // Six signature bytes are enough: detection does not need a file that could be decoded.
    EXPECT_EQ(render_detect_image_format(Bytes{'G', 'I', 'F', '8', '9', 'a'}), ImageFormat::gif);
    EXPECT_EQ(render_detect_image_format(Bytes{'h', 'e', 'l', 'l', 'o'}), ImageFormat::unknown);
    EXPECT_EQ(render_detect_image_format(Bytes{}), ImageFormat::unknown);
}

TEST(ImageDecode, EveryFormatDecodesToThePattern) {
    Pixmap pat = test::make_pattern(6, 5);
    Bytes rgb, rgba = render_pixmap_to_rgba(pat);
    // Drops the alpha byte of each pixel for the BMP, which takes three bytes a pixel. The
    // comparison below still includes alpha, so it relies on the pattern being opaque.
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), rgba.begin() + long(i), rgba.begin() + long(i) + 3);
    struct Case {
        const char* what;
        Bytes bytes;
        int tolerance;
    };
    std::vector<Case> cases = {
        {"png", *render_export_raster(pat, ExportFormat::png, false), 0},
        {"webp", *render_export_raster(pat, ExportFormat::webp, false), 0},
        {"jpeg", *render_export_raster(pat, ExportFormat::jpg, false), 40},
        {"bmp", test::make_bmp(6, 5, rgb), 0},
        {"tiff", test::make_tiff(6, 5, rgba), 0},
    };
    for (const auto& c : cases) {
        auto d = render_decode_image(c.bytes, ColorProfile::srgb);
        ASSERT_TRUE(d.has_value()) << c.what;
        EXPECT_TRUE(d->untagged) << c.what;
        ASSERT_EQ(d->pixmap.width, 6u) << c.what;
        ASSERT_EQ(d->pixmap.height, 5u) << c.what;
        int worst = 0;
        for (std::size_t i = 0; i < pat.data.size(); ++i)
            worst = std::max(worst, std::abs(int(pat.data[i]) - int(d->pixmap.data[i])));
        EXPECT_LE(worst, c.tolerance) << c.what;
    }
}

TEST(ImageDecode, ProfileNames) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::optional<std::string> want;
    };
    Bytes pattern_rgb(3 * 4, 9);
    std::wstring long_text(100, L'a');
    // A gamma name shows the decoding exponent, the inverse of the stored value: 1 / 0.5 gives
    // 2.00. A stored 1000 means 0.01, an exponent of 100, and is ignored. Descriptions lose
    // control characters and outer spaces and are cut at 64 characters. A profile that can't be
    // parsed gives no name at all.
    for (const auto& c : std::vector<Case>{
             {"sRGB chunk", *render_export_raster(test::make_pattern(2, 2), ExportFormat::png, false), "sRGB"},
             {"gamma 1/2.2", png_with_gamma(45455), "sRGB"},
             {"gamma 0.5", png_with_gamma(50000), "Gamma 2.00"},
             {"gamma out of range", png_with_gamma(1000), std::nullopt},
             {"plain png", plain_png(), std::nullopt},
             {"cleaned description", jpeg_with_icc(icc_with_description(L"  Display\x07 Profile  ")), "Display Profile"},
             {"long description", jpeg_with_icc(icc_with_description(long_text.c_str())), std::string(64, 'a')},
             {"no description", jpeg_with_icc(icc_with_description(nullptr)), ""},
             {"garbage profile", jpeg_with_icc(Bytes(200, 0x41)), std::nullopt},
             {"tiff profile", test::make_tiff(2, 2, Bytes(16, 200), icc_with_description(L"Tiff One")), "Tiff One"},
             {"bmp", test::make_bmp(2, 2, pattern_rgb), std::nullopt},
             {"gif", test::make_gif(2, 1, {{0, 0, 2, 1, {1, 2}}}), std::nullopt},
             {"unknown", Bytes{1, 2, 3}, std::nullopt},
         }) {
        EXPECT_EQ(render_read_image_profile_name(c.bytes), c.want) << c.what;
    }
}

TEST(ImageDecode, ConvertsThroughEmbeddedAndBuiltProfiles) {
    // With gamma 0.5 the picture counts as tagged, since its colours need a profile built from
    // that value. Gamma 1/2.2 is taken as plain sRGB, so that picture stays untagged.
    auto gamma = render_decode_image(png_with_gamma(50000), ColorProfile::srgb);
    ASSERT_TRUE(gamma.has_value());
    EXPECT_FALSE(gamma->untagged);
    auto srgb = render_decode_image(png_with_gamma(45455), ColorProfile::srgb);
    ASSERT_TRUE(srgb.has_value());
    EXPECT_TRUE(srgb->untagged);
    // A P3 export decoded for a P3 document comes back as it was written.
    Pixmap pat = test::make_pattern(4, 4);
    auto p3 = render_decode_image(*render_export_raster(pat, ExportFormat::png, true), ColorProfile::displayP3);
    ASSERT_TRUE(p3.has_value());
    EXPECT_FALSE(p3->untagged);
    int worst = 0;
    for (std::size_t i = 0; i < pat.data.size(); ++i)
        worst = std::max(worst, std::abs(int(pat.data[i]) - int(p3->pixmap.data[i])));
    // Small rounding differences are allowed, as the pixels pass through the encoder and the
    // decoder's colour handling.
    EXPECT_LE(worst, 2);
    // ...and decoded for an sRGB document it is converted: saturated red leaves the sRGB gamut and clips.
    auto webp = render_decode_image(*render_export_raster(pat, ExportFormat::webp, true), ColorProfile::srgb);
    ASSERT_TRUE(webp.has_value());
    EXPECT_FALSE(webp->untagged);
}

TEST(ImageDecode, SizeLimitsAndAllowance) {
    // A 16385-pixel-wide PNG is refused from its header.
    Bytes png = plain_png(1, 1);
    auto set_size = [&](std::uint32_t w, std::uint32_t h) {
        Bytes b = png;
        Bytes wb = be32(w), hb = be32(h);
        // In a PNG the width sits at byte 16 and the height at byte 20, after the 8-byte signature
        // and the length and type of the first chunk.
        std::copy(wb.begin(), wb.end(), b.begin() + 16);
        std::copy(hb.begin(), hb.end(), b.begin() + 20);
        return b;
    };
    EXPECT_FALSE(render_decode_image(set_size(16385, 1), ColorProfile::srgb).has_value());
    // 16384 x 16384 would need 1 GiB: beyond the 512 MiB allowance, refused before any allocation.
    EXPECT_FALSE(render_decode_image(set_size(16384, 16384), ColorProfile::srgb).has_value());
    Bytes gif = test::make_gif(1, 1, {{0, 0, 1, 1, {1}}});
    // GIF sizes are stored low byte first, so 00 40 is 0x4000 = 16384. The frame itself is still 1
    // x 1: the logical screen alone must be enough for the refusal.
    gif[6] = 0x00, gif[7] = 0x40, gif[8] = 0x00, gif[9] = 0x40;  // 16384 x 16384 logical screen
    EXPECT_FALSE(render_decode_image(gif, ColorProfile::srgb).has_value());
    EXPECT_FALSE(render_premultiply_rgba(Bytes(4), 16385, 1).has_value());
    EXPECT_FALSE(render_premultiply_rgba(Bytes(4), 0, 1).has_value());
    // Four bytes are given for a picture that needs eight. The pixel present is premultiplied, 255
    // * 128 / 255 = 128, and the absent one becomes transparent instead of being read past the end
    // of the input.
    auto short_input = render_premultiply_rgba(Bytes{255, 255, 255, 128}, 2, 1);
    ASSERT_TRUE(short_input.has_value());
    EXPECT_EQ(short_input->data, (Bytes{128, 128, 128, 128, 0, 0, 0, 0}));
}

TEST(ImageDecode, CorruptedInputNeverCrashes) {
    Pixmap pat = test::make_pattern(9, 7);
    Bytes rgba = render_pixmap_to_rgba(pat), rgb;
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), rgba.begin() + long(i), rgba.begin() + long(i) + 3);
    std::vector<std::uint8_t> idx(9 * 7);
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = std::uint8_t(i % 4);
    const std::vector<Bytes> seeds = {
        *render_export_raster(pat, ExportFormat::png, true),
        *render_export_raster(pat, ExportFormat::jpg, true),
        *render_export_raster(pat, ExportFormat::webp, true),
        *render_export_raster(pat, ExportFormat::webp, false),
        test::make_gif(9, 7, {{0, 0, 9, 7, idx, 5, 0, -1, true}, {2, 1, 5, 4, Bytes(20, 2), 5, 3, 0, false}}),
        test::make_bmp(9, 7, rgb),
        test::make_tiff(9, 7, rgba, icc_with_description(L"T")),
    };
    // The fixed seed makes each run damage the same bytes, so a failure can be reproduced.
    std::mt19937 rng(1234);
    int decoded = 0;
    for (const Bytes& seed : seeds) {
        // The undamaged file has to decode first; otherwise the rounds below would exercise little
        // more than an early refusal.
        ASSERT_TRUE(render_decode_image(seed, ColorProfile::displayP3).has_value());
        for (int round = 0; round < 150; ++round) {
            Bytes b = seed;
            // The three kinds of damage take turns, 50 rounds each per file. Every round starts
            // from a fresh copy, so the modulo never sees an empty buffer, even after a round that
            // cut the file to nothing.
            switch (round % 3) {
                case 0: b.resize(rng() % b.size()); break;
                case 1:
                    // Flips one to eight randomly chosen bytes. The value is between 1 and 255,
                    // never 0, so each flip changes the byte it hits.
                    for (int k = 1 + int(rng() % 8); k > 0; --k) b[rng() % b.size()] ^= std::uint8_t(1 + rng() % 255);
                    break;
                default: {
                    const std::size_t at = rng() % b.size();
                    // Up to four bytes of 0xFF turn a length or size field into a huge number; the
                    // bound stops the run at the end of the file.
                    for (std::size_t k = at; k < std::min(b.size(), at + 4); ++k) b[k] = 0xFF;
                }
            }
            auto d = render_decode_image(b, ColorProfile::displayP3);
            // A damaged file may still decode, and that is no error. What must hold is that the
            // buffer has exactly width * height * 4 bytes, computed in size_t to keep the product
            // from overflowing 32 bits.
            if (d) {
                ++decoded;
                EXPECT_EQ(d->pixmap.data.size(), std::size_t(d->pixmap.width) * d->pixmap.height * 4);
            }
            (void)render_read_image_profile_name(b);
        }
    }
    // Without at least one decoded picture the size check above would never have run.
    EXPECT_GT(decoded, 0);
}

}  // namespace
}  // namespace zelto
