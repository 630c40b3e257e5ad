/*
 * Feeds small hand-built headers to the sniffer, which must find format and size without a whole
 * image, then follows such bytes into a document. The two ways in treat bad input differently:
 * file_store_image refuses what it can't size and adds nothing, while file_image_entry keeps even
 * those bytes and records 0 by 0. Stored images are keyed by the SHA-256 of their bytes, so the
 * digest is pinned first.
 */
#include "zelto/format/image_store.hpp"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "zelto/document/document.hpp"
#include "zelto/testkit/image_bytes.hpp"

namespace zelto {

// The same alias as the raster export's, which a batch may bring in beside it.
using Bytes = std::vector<std::uint8_t>;

namespace {

using test::put_le;
using test::text_bytes;
Bytes png(std::uint32_t w, std::uint32_t h) { return test::png_header(w, h); }

TEST(ImageStore, ContentKeyIsSha256) {
    EXPECT_EQ(file_sha256_hex(text_bytes("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(file_sha256_hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(ImageStore, HeaderSizesOfEachFormat) {
    // A segment's length counts its own two bytes, so 0x0004 leaves two to skip before the next
    // marker. The frame gives height before width.
    Bytes jpeg = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x04, 0x00, 0x00,               // APP0, 2 bytes of payload
                  0xff, 0xff, 0xc2, 0x00, 0x0b, 0x08, 0x01, 0x2c, 0x02, 0x58};  // fill byte, SOF2: 300 high, 600 wide
    Bytes gif = text_bytes("GIF89a");
    put_le(gif, 321, 2);
    put_le(gif, 123, 2);
    Bytes bmp = text_bytes("BM");
    // Twelve zeros complete the 14-byte file header; the info header starts with its own size, 40.
    put_le(bmp, 0, 12);
    put_le(bmp, 40, 4);
    put_le(bmp, 77, 4);
    put_le(bmp, std::uint32_t(-55), 4);  // top-down rows
    // The explicit length keeps the NUL after `*`; without it the view would end there and every
    // later field would sit one byte early.
    Bytes tiff = text_bytes(std::string_view("II*\0", 4));
    put_le(tiff, 8, 4);
    put_le(tiff, 2, 2);
    for (auto [tag, type, value] : {std::tuple{256, 3, 500}, std::tuple{257, 4, 70000 % 16384}}) {
        put_le(tiff, tag, 2);
        put_le(tiff, type, 2);
        put_le(tiff, 1, 4);
        put_le(tiff, value, 4);
    }
    auto riff = [](std::string_view chunk, const Bytes& payload) {
        Bytes b = text_bytes("RIFF");
        // The RIFF size leaves out its own eight bytes: 4 for `WEBP`, 8 for the chunk's tag and
        // length, then the payload. The zero padding up to 40 bytes comes later and isn't counted.
        put_le(b, 4 + 8 + payload.size(), 4);
        for (char c : std::string_view("WEBP")) b.push_back(std::uint8_t(c));
        for (char c : chunk) b.push_back(std::uint8_t(c));
        put_le(b, payload.size(), 4);
        b.insert(b.end(), payload.begin(), payload.end());
        b.resize(std::max<std::size_t>(b.size(), 40));
        return b;
    };
    Bytes vp8x = {0, 0, 0, 0};
    // VP8X holds each side less one in three bytes: 1919 means 1920.
    put_le(vp8x, 1919, 3);
    put_le(vp8x, 1079, 3);
    Bytes vp8l = {0x2f};
    // VP8L packs both sides, each less one, into 14-bit fields: 99 in the low bits is width 100,
    // 49 shifted up by 14 is height 50.
    put_le(vp8l, (99u) | (49u << 14), 4);
    Bytes vp8 = {0, 0, 0, 0x9d, 0x01, 0x2a};
    put_le(vp8, 64, 2);
    put_le(vp8, 32 | 0xc000, 2);  // the top bits are the scale, not the size

    struct Case {
        const char* what;
        Bytes bytes;
        SniffedImageFormat format;
        std::uint32_t w, h;
    };
    for (const auto& c : std::to_array<Case>({{"png", png(7, 9), SniffedImageFormat::png, 7, 9},
                                              {"jpeg", jpeg, SniffedImageFormat::jpeg, 600, 300},
                                              {"gif", gif, SniffedImageFormat::gif, 321, 123},
                                              {"bmp", bmp, SniffedImageFormat::bmp, 77, 55},
                                              {"tiff", tiff, SniffedImageFormat::tiff, 500, 70000 % 16384},
                                              {"vp8x", riff("VP8X", vp8x), SniffedImageFormat::webp, 1920, 1080},
                                              {"vp8l", riff("VP8L", vp8l), SniffedImageFormat::webp, 100, 50},
                                              {"vp8", riff("VP8 ", vp8), SniffedImageFormat::webp, 64, 32}})) {
        auto h = image_sniff_header(c.bytes);
        ASSERT_TRUE(h) << c.what << ": " << h.error();
        EXPECT_EQ(h->format, c.format) << c.what;
        EXPECT_EQ(h->width, c.w) << c.what;
        EXPECT_EQ(h->height, c.h) << c.what;
    }
    // Cut short anywhere, nothing reads past the end.
    for (const Bytes& full : {png(7, 9), jpeg, gif, bmp, tiff, riff("VP8X", vp8x)})
        for (std::size_t n = 0; n < full.size(); ++n) {
            // A copy of just n bytes, so that a read too far leaves the vector instead of quietly
            // finding the rest of the header.
            const Bytes part(full.begin(), full.begin() + std::ptrdiff_t(n));
            auto h = image_sniff_header(part);
            if (h) {
                // A cut header may still yield a size. The product is taken in 64 bits because two
                // 32-bit sides could wrap to a small number and pass.
                EXPECT_LE(std::uint64_t(h->width) * h->height, kMaxImagePixels);
            }
        }
}

TEST(ImageStore, StoresOnceByContentAndRefusesWhatIsNoImage) {
    Document doc;
    auto a = file_store_image(doc, png(300, 200));
    ASSERT_TRUE(a) << format_error_display(a.error());
    EXPECT_EQ(a->width, 300u);
    EXPECT_EQ(a->height, 200u);
    EXPECT_EQ(a->key, file_sha256_hex(png(300, 200)));
    auto again = file_store_image(doc, png(300, 200));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->key, a->key);
    EXPECT_EQ(doc.image_index->size(), 1u);
    // No limit on a side, only on the pixels in all.
    auto wide = file_store_image(doc, png(20000, 4));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width, 20000u);
    EXPECT_EQ(doc.image_index->size(), 2u);

    // The last one is recognisable as PNG but has no width, so a known format alone isn't enough
    // to be stored.
    for (const Bytes& bad : {text_bytes("just words"), Bytes{}, png(0, 4)}) {
        auto r = file_store_image(doc, bad);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, FormatError::Kind::invalid);
        EXPECT_TRUE(format_error_display(r.error()).starts_with("not a valid Zelto file: unsupported image: "))
            << format_error_display(r.error());
    }
    EXPECT_EQ(format_error_display(file_store_image(doc, text_bytes("x")).error()),
              "not a valid Zelto file: unsupported image: not a PNG, JPEG, GIF, WebP, TIFF or BMP image");
    EXPECT_EQ(doc.image_index->size(), 2u);
}

TEST(ImageStore, EntriesFromAFileNeverFail) {
    const ImageEntry png_entry = file_image_entry(png(7, 9));
    EXPECT_EQ(png_entry.width, 7u);
    EXPECT_EQ(png_entry.height, 9u);
    EXPECT_EQ(*png_entry.data, png(7, 9));
    // The data pointer must be set even for zero bytes: an empty image is an empty vector, not a
    // null pointer.
    for (const Bytes& odd : {Bytes{}, text_bytes("not an image"), png(0, 0)}) {
        const ImageEntry e = file_image_entry(odd);
        EXPECT_EQ(e.width, 0u);
        EXPECT_EQ(e.height, 0u);
        ASSERT_TRUE(e.data);
        EXPECT_EQ(*e.data, odd);
    }
}

}  // namespace
}  // namespace zelto
