/*
 * Checks the exporter's small rules directly, without writing a PDF: number formatting, link
 * filtering and clipping, raster sizes, colour conversion and JPEG header parsing. The tests share
 * no state, and most of their values sit at a limit or outside the valid range, where a rule must
 * clamp, round or refuse.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "content.hpp"

#include <limits>
#include <string>

#include "image.hpp"
#include "links.hpp"
#include "paint.hpp"
#include "raster.hpp"

namespace zelto {
namespace {

TEST(PdfRules, NumbersInTheContentStream) {
    struct Case {
        double value;
        const char* text;
    };
    // Numbers carry at most four decimals, without trailing zeros or an exponent, which PDF syntax
    // lacks. Rounding comes before the sign is settled: -0.00004 rounds to zero and must print as
    // "0", not "-0". NaN and infinity have no PDF form and become "0".
    for (const auto& c : std::to_array<Case>({
             {0, "0"},
             {-0.0, "0"},
             {-0.00004, "0"},
             {0.00005, "0.0001"},
             {1.5, "1.5"},
             {-2.25, "-2.25"},
             {123.45678, "123.4568"},
             {-0.1882, "-0.1882"},
             {1080, "1080"},
             {1e20, "100000000000000000000"},
             {-3e16, "-30000000000000000"},
             {std::nan(""), "0"},
             {INFINITY, "0"},
         })) {
        EXPECT_EQ(pdf_num(c.value), c.text) << c.value;
    }
}

TEST(PdfRules, LinkSchemesAndAreas) {
    EXPECT_TRUE(pdf_link_scheme_allowed("https://example.com"));
    EXPECT_TRUE(pdf_link_scheme_allowed("  HTTP://example.com"));
    EXPECT_TRUE(pdf_link_scheme_allowed("mailto:a@b.c"));
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "zelto-cmd:run", "example.com", ""})
        EXPECT_FALSE(pdf_link_scheme_allowed(bad)) << bad;

    // The rectangle holds two corners, not a corner and a size: clipped to the 100 × 100 page, -10
    // becomes 0 and 200 becomes 100 while 50 stays. Blanks around the address are trimmed.
    const auto cut = pdf_page_link({-10, 5, 50, 200}, " https://example.com/a(b) ", 100, 100);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->rect, (Rect{0, 5, 50, 100}));
    EXPECT_EQ(cut->url, "https://example.com/a(b)");
    EXPECT_FALSE(pdf_page_link({120, 5, 150, 20}, "https://example.com", 100, 100));
    EXPECT_FALSE(pdf_page_link({0, 0, 10, 10}, "   ", 100, 100));
    // The limit is 8192 characters with the scheme counted: 8 + 8185 is one too many, 8 + 8184
    // just fits.
    EXPECT_FALSE(pdf_page_link({0, 0, 10, 10}, "https://" + std::string(8185, 'a'), 100, 100));
    EXPECT_TRUE(pdf_page_link({0, 0, 10, 10}, "https://" + std::string(8184, 'a'), 100, 100));
    EXPECT_FALSE(pdf_page_link({0, 0, std::numeric_limits<double>::quiet_NaN(), 10}, "https://x", 100, 100));
}

TEST(PdfRules, RasterScaleAndSize) {
    // The option is held between 0.25 and 8; NaN falls back to 2.
    EXPECT_EQ(pdf_raster_scale_option(20), 8);
    EXPECT_EQ(pdf_raster_scale_option(0.1), 0.25);
    EXPECT_EQ(pdf_raster_scale_option(std::numeric_limits<double>::quiet_NaN()), 2);
    const PdfRasterSize blurred = pdf_raster_size(2, 140, 90);
    EXPECT_EQ(blurred.width, 280u);
    EXPECT_EQ(blurred.height, 180u);
    // At scale 2 this would be 6000 × 2000. The longer side is capped at 4096, and the other
    // follows in proportion, rounded up: 1000 × 4096 / 3000 = 1365.3 gives 1366.
    const PdfRasterSize wide = pdf_raster_size(2, 3000, 1000);
    EXPECT_EQ(wide.width, 4096u);
    EXPECT_EQ(wide.height, 1366u);
    const PdfRasterSize angular = pdf_raster_size(2 * 3, 10, 10);
    EXPECT_EQ(angular.width, 60u);
    const PdfRasterSize strip = pdf_raster_size(2, 5000, 100);
    EXPECT_EQ(strip.width, 4096u);
    EXPECT_EQ(strip.height, 82u);
}

TEST(PdfRules, DeviceColours) {
    const auto bytes = [](Color c) {
        const PdfColor p = pdf_color(c, PdfColorMode::Cmyk);
        std::array<int, 4> out{};
        for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<int>(std::lround(p.v[i] * 255));
        return out;
    };
    EXPECT_EQ(bytes({1, 0, 0, 1}), (std::array<int, 4>{0, 255, 255, 0}));
    EXPECT_EQ(bytes({0, 0, 0, 1}), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(bytes({1, 1, 1, 1}), (std::array<int, 4>{0, 0, 0, 0}));
    // A NaN channel counts as 0, so this is plain black, carried by the fourth component alone.
    EXPECT_EQ(bytes({std::numeric_limits<float>::quiet_NaN(), 0, 0, 1}), (std::array<int, 4>{0, 0, 0, 255}));
    const PdfColor rgb = pdf_color({0.5f, 2, -1, 0.3f}, PdfColorMode::Rgb);
    EXPECT_EQ(rgb.n, 3);
    // Channels are clamped to 0..1 and snapped to 8-bit steps: 0.5 × 255 = 127.5 rounds to 128.
    // Alpha is not among the three components.
    EXPECT_DOUBLE_EQ(rgb.v[0], 128 / 255.0);
    EXPECT_DOUBLE_EQ(rgb.v[1], 1);
    EXPECT_DOUBLE_EQ(rgb.v[2], 0);
}

TEST(PdfRules, JpegHeadersThatPassThrough) {
    // SOI, a baseline frame of 3 components 4 × 2, then the scan.
    std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0, 2, 0, 4, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0,
                                   0xFF, 0xDA, 0, 2};
    auto info = pdf_jpeg_passthrough_info(jpeg);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 4u);
    EXPECT_EQ(info->height, 2u);
    auto cmyk = jpeg;
    // Byte 11 is the frame's component count, and byte 3 is the marker that tells the kind of
    // frame.
    cmyk[11] = 4;
    EXPECT_FALSE(pdf_jpeg_passthrough_info(cmyk));
    auto lossless = jpeg;
    lossless[3] = 0xC3;
    EXPECT_FALSE(pdf_jpeg_passthrough_info(lossless));
    EXPECT_FALSE(pdf_jpeg_passthrough_info(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}));
}

}  // namespace
}  // namespace zelto
