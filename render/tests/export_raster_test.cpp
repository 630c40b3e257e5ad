/*
 * Exports small pixmaps to PNG, JPEG and WebP and examines the bytes both by hand and with
 * independent decoders. Chunk walkers check the container layout, the format libraries decode the
 * pixels again, and command-line tools give a further opinion where they are installed. Pixmaps
 * hold premultiplied colour while PNG and WebP store straight alpha, so the expected pixels differ
 * from the input. Most cases run with and without the wide-gamut flag, which changes the embedded
 * colour information but not the pixel values.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
// jpeglib needs stdio first.
#include <jpeglib.h>

#include "image_test_util.hpp"
#include "zelto/document/icc.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto {
namespace {

struct Chunk {
    std::string type;
    Bytes data;
};

std::vector<Chunk> png_chunks(const Bytes& png) {
    std::vector<Chunk> out;
    // Skips the 8-byte signature. Each chunk is then a big-endian length, a 4-byte type, the data
    // and a 4-byte CRC, 12 bytes more than its data.
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        std::uint32_t len = std::uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        // A chunk that claims more data than is left ends the walk, so a damaged file gives a
        // shorter list and no read past the end.
        if (at + 12 + len > png.size()) break;
        out.push_back({std::string(png.begin() + std::ptrdiff_t(at + 4), png.begin() + std::ptrdiff_t(at + 8)),
                       Bytes(png.begin() + std::ptrdiff_t(at + 8), png.begin() + std::ptrdiff_t(at + 8 + len))});
        at += 12 + len;
    }
    return out;
}

std::vector<std::string> riff_chunks(const Bytes& webp) {
    std::vector<std::string> out;
    // Skips the RIFF tag, the file size and the WEBP tag, 4 bytes each.
    std::size_t at = 12;
    while (at + 8 <= webp.size()) {
        std::uint32_t len = webp[at + 4] | webp[at + 5] << 8 | webp[at + 6] << 16 | std::uint32_t(webp[at + 7]) << 24;
        out.emplace_back(webp.begin() + std::ptrdiff_t(at), webp.begin() + std::ptrdiff_t(at + 4));
        // RIFF pads odd payloads to an even length and the stored length leaves the padding out: a
        // payload of 5 bytes advances by 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
    return out;
}

Pixmap pixmap_of(std::vector<std::uint8_t> px, std::uint32_t w, std::uint32_t h) {
    Pixmap p = *Pixmap::create(w, h);
    // Replaces the allocated pixels, so px must hold exactly w * h * 4 bytes of premultiplied
    // RGBA.
    p.data = std::move(px);
    return p;
}

Bytes decode_png_rgba(const Bytes& png, std::uint32_t& w, std::uint32_t& h) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    // Any failure returns an empty buffer and leaves w and h as the caller set them, so callers
    // should start them at 0.
    if (!png_image_begin_read_from_memory(&img, png.data(), png.size())) return {};
    img.format = PNG_FORMAT_RGBA;
    Bytes out(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.data(), 0, nullptr)) return {};
    w = img.width, h = img.height;
    return out;
}

TEST(ExportRaster, StraightAlphaConversion) {
    Pixmap p = pixmap_of({128, 0, 0, 128, 100, 100, 100, 200, 0, 0, 0, 0, 255, 255, 255, 255}, 4, 1);
    // Colour is divided by alpha and rounded: 128 at alpha 128 becomes 255, and 100 at alpha 200
    // is 127.5, which becomes 128. At alpha 0 there is nothing to divide by and the pixel stays
    // zero.
    EXPECT_EQ(render_pixmap_to_rgba(p), (Bytes{255, 0, 0, 128, 128, 128, 128, 200, 0, 0, 0, 0, 255, 255, 255, 255}));
    // Opaque pixels keep every channel value both ways; the translucent ones between them do not.
    Bytes mixed;
    for (unsigned v = 0; v < 256; ++v)
        mixed.insert(mixed.end(), {std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t(v / 2), 255, 200, 100, 50, 128});
    // Two pixels per value of v, one opaque and one translucent, make a row of 512. Alternating
    // them keeps a shortcut for opaque runs from hiding errors at the switch.
    const auto premultiplied = render_premultiply_rgba(mixed, 512, 1);
    ASSERT_TRUE(premultiplied.has_value());
    const Bytes back = render_pixmap_to_rgba(*premultiplied);
    for (std::size_t i = 0; i < mixed.size(); i += 8) {
        for (std::size_t c = 0; c < 4; ++c) {
            ASSERT_EQ(premultiplied->data[i + c], mixed[i + c]) << "pixel " << i / 4 << " channel " << c;
            ASSERT_EQ(back[i + c], mixed[i + c]) << "pixel " << i / 4 << " channel " << c;
        }
        ASSERT_EQ((Bytes{premultiplied->data.begin() + long(i) + 4, premultiplied->data.begin() + long(i) + 8}),
                  (Bytes{100, 50, 25, 128}));
        // Premultiplying loses precision: 200 * 128 / 255 rounds to 100, and 100 * 255 / 128 gives
        // back 199, not 200.
        ASSERT_EQ((Bytes{back.begin() + long(i) + 4, back.begin() + long(i) + 8}), (Bytes{199, 100, 50, 128}));
    }
}

TEST(ExportRaster, PngRoundTripAndColourChunks) {
    Pixmap p = pixmap_of({128, 0, 0, 128, 100, 100, 100, 200, 0, 0, 0, 0, 10, 20, 30, 255}, 2, 2);
    for (bool p3 : {false, true}) {
        auto png = render_export_raster(p, ExportFormat::png, p3);
        ASSERT_TRUE(png.has_value()) << png.error();
        auto chunks = png_chunks(*png);
        ASSERT_GE(chunks.size(), 3u);
        EXPECT_EQ(chunks[0].type, "IHDR");
        int iccp = 0, srgb = 0;
        // Counts over the whole file, so that a duplicate or a chunk of the other colour
        // description is noticed wherever it stands.
        for (const auto& c : chunks) iccp += c.type == "iCCP", srgb += c.type == "sRGB";
        if (p3) {
            EXPECT_EQ(chunks[1].type, "cICP");
            EXPECT_EQ(chunks[1].data, (Bytes{12, 13, 0, 1}));
            EXPECT_EQ(iccp, 1);
            EXPECT_EQ(srgb, 0);
        } else {
            EXPECT_EQ(chunks[1].type, "sRGB");
            EXPECT_EQ(chunks[1].data, (Bytes{0}));
            EXPECT_EQ(iccp, 0);
            EXPECT_EQ(srgb, 1);
        }
        std::uint32_t w = 0, h = 0;
        Bytes rgba = decode_png_rgba(*png, w, h);
        ASSERT_EQ(w, 2u);
        ASSERT_EQ(h, 2u);
        // The same bytes are expected for both values of p3: the flag labels the pixels and does
        // not convert them.
        EXPECT_EQ(rgba, (Bytes{255, 0, 0, 128, 128, 128, 128, 200, 0, 0, 0, 0, 10, 20, 30, 255}));
        // pngcheck predates cICP and calls it illegal, so it only checks the sRGB file.
        std::string out;
        int rc = p3 ? 0 : test::run_tool("pngcheck -v {}", *png, ".png", &out);
        // 127 is the shell's exit code for a command it cannot find, and a wait status holds the
        // exit code in its high byte. The check is skipped on machines without the tool.
        if (rc != 127 << 8) {
            EXPECT_EQ(rc, 0) << out;
        }
        rc = test::run_tool("identify -format '%wx%h' {}", *png, ".png", &out);
        if (rc != 127 << 8) {
            EXPECT_EQ(out, "2x2");
        }
    }
}

TEST(ExportRaster, PngKeepsTheProfileItWasGiven) {
    auto name = render_read_image_profile_name(*render_export_raster(test::make_pattern(3, 3), ExportFormat::png, true));
    ASSERT_TRUE(name.has_value());
    EXPECT_FALSE(name->empty());
    // This file carries an sRGB chunk and no embedded profile, so the name has to come from that
    // chunk.
    EXPECT_EQ(render_read_image_profile_name(*render_export_raster(test::make_pattern(3, 3), ExportFormat::png, false)),
              "sRGB");
}

TEST(ExportRaster, JpegOverWhiteWithProfile) {
    // JPEG has no alpha, so the pixels are laid over white: black at alpha 128 leaves 255 - 128 =
    // 127, and the fully transparent pixel becomes 255. The checks allow 3 either way because the
    // format is lossy.
    Pixmap p = pixmap_of({0, 0, 0, 128, 0, 0, 0, 0}, 2, 1);
    for (bool p3 : {false, true}) {
        auto jpg = render_export_raster(p, ExportFormat::jpg, p3);
        ASSERT_TRUE(jpg.has_value()) << jpg.error();
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, jpg->data(), jpg->size());
        // Must come before the header is read, because libjpeg drops APP2 markers unless told to
        // keep them, and the ICC profile is stored there.
        jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
        ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
        JOCTET* icc = nullptr;
        unsigned icc_len = 0;
        const bool has_icc = jpeg_read_icc_profile(&cinfo, &icc, &icc_len);
        EXPECT_EQ(has_icc, p3);
        if (p3) {
            EXPECT_EQ(Bytes(icc, icc + icc_len), build_icc_profile(ColorProfile::displayP3));
        }
        // libjpeg allocates the profile with malloc and leaves it to the caller. Without a profile
        // the pointer is still null, which free accepts.
        std::free(icc);
        // Reading the header sets a default output space, so the choice has to be made after it
        // and before decompression starts.
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        Bytes row(2 * 3);
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        EXPECT_NEAR(row[0], 127, 3);
        EXPECT_NEAR(row[3], 255, 3);
    }
}

TEST(ExportRaster, WebpContainers) {
    Pixmap p = pixmap_of({128, 0, 0, 128, 0, 0, 0, 0, 5, 6, 7, 255}, 3, 1);
    for (bool p3 : {false, true}) {
        auto webp = render_export_raster(p, ExportFormat::webp, p3);
        ASSERT_TRUE(webp.has_value()) << webp.error();
        const Bytes& b = *webp;
        const std::uint32_t riff = b[4] | b[5] << 8 | b[6] << 16 | std::uint32_t(b[7]) << 24;
        // The RIFF size does not count the tag and the size field itself, 8 bytes together.
        EXPECT_EQ(riff, b.size() - 8);
        auto chunks = riff_chunks(b);
        if (p3) {
            ASSERT_EQ(chunks, (std::vector<std::string>{"VP8X", "ICCP", "VP8L"}));
            // Byte 20 is the first of the VP8X payload, after 12 bytes of file header and 8 of
            // chunk header. The canvas size follows from byte 24 in two 3-byte little-endian
            // fields, each stored less one.
            EXPECT_EQ(b[20], 0x30);
            EXPECT_EQ(b[24] | b[25] << 8 | b[26] << 16, 2);  // width - 1
            EXPECT_EQ(b[27] | b[28] << 8 | b[29] << 16, 0);  // height - 1
        } else {
            EXPECT_EQ(chunks, (std::vector<std::string>{"VP8L"}));
        }
        int w = 0, h = 0;
        std::uint8_t* px = WebPDecodeRGBA(b.data(), b.size(), &w, &h);
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(Bytes(px, px + 12), (Bytes{255, 0, 0, 128, 0, 0, 0, 0, 5, 6, 7, 255}));
        // The decoder allocated this buffer, so it has to be released with the library's own
        // function.
        WebPFree(px);
        std::string out;
        int rc = test::run_tool("webpinfo {}", b, ".webp", &out);
        ZELTO_REQUIRE_INSTALLED(rc != 127 << 8, "webpinfo is not installed");
        EXPECT_EQ(rc, 0) << out;
        EXPECT_EQ(out.find("ICCP") != std::string::npos, p3) << out;
    }
}

TEST(ExportRaster, RefusedFormatsAndFailures) {
    Pixmap p = test::make_pattern(2, 2);
    EXPECT_EQ(render_export_raster(p, ExportFormat::svg, false).error(), "SVG is not a pixel format");
    EXPECT_EQ(render_export_raster(p, ExportFormat::pdf, true).error(), "PDF is not a pixel format");
    Pixmap broken;
    // The size promises 64 bytes but the data is empty; each encoder must report an error and not
    // read from it.
    broken.width = 4, broken.height = 4;  // no pixel data
    for (ExportFormat f : {ExportFormat::png, ExportFormat::jpg, ExportFormat::webp})
        EXPECT_FALSE(render_export_raster(broken, f, false).has_value());
    Pixmap wide;
    // One pixel past the 16383 that WebP allows. The data is complete, so only the width can be
    // the reason for the failure.
    wide.width = 16384, wide.height = 1;
    wide.data.assign(16384 * 4, 255);
    EXPECT_FALSE(render_encode_webp_lossless(wide, std::nullopt).has_value());
}

TEST(ExportRaster, ChunkInsertion) {
    // Input that cannot take a chunk comes back unchanged. 32 bytes is one short of the smallest
    // start of a PNG, the 8-byte signature and an IHDR chunk of 25; the second buffer is long
    // enough but lacks the signature.
    Bytes small(32, 0);
    const std::uint8_t d[] = {1};
    EXPECT_EQ(render_png_insert_chunk(small, {'a', 'b', 'c', 'd'}, d), small);
    Bytes not_png(64, 7);
    EXPECT_EQ(render_png_insert_chunk(not_png, {'a', 'b', 'c', 'd'}, d), not_png);
    auto png = render_encode_png(test::make_pattern(2, 2));
    ASSERT_TRUE(png.has_value());
    Bytes with = render_png_insert_chunk(*png, {'t', 'E', 'X', 't'}, Bytes{'a', 0, 'b'});
    // Three data bytes plus 12 for length, type and CRC make 15.
    EXPECT_EQ(with.size(), png->size() + 15);
    std::string out;
    int rc = test::run_tool("pngcheck {}", with, ".png", &out);
    if (rc != 127 << 8) {
        EXPECT_EQ(rc, 0) << out;  // the CRC is right
    }
}

}  // namespace
}  // namespace zelto
