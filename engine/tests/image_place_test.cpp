/*
 * Runs the `image.place` command through an engine, then tests the base64 decoder, the content key
 * and the header sniffer it relies on by calling them directly. The builders below make byte
 * strings that hold little more than an image header, and these go in as base64 text or as a file
 * on disk. The command's effects are then read back in three places: its JSON answer, the new
 * layer and the document's image table, where the bytes sit under a key computed from their
 * content. Failures are compared as whole error texts, so a reworded message breaks these tests as
 * surely as a changed rule.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <variant>

#include <fmt/format.h>

#include "engine_test_support.hpp"
#include "zelto/doc/tree_edit.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/engine/image_store.hpp"

namespace zelto {
namespace {

using test::args_of;
using Bytes = std::vector<std::uint8_t>;

// Most significant byte first, as PNG stores its numbers: 640 is written as 00 00 02 80. The shift
// count is signed because the loop ends when it drops below zero.
void put_be32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}
void put_le(Bytes& b, std::uint64_t v, int n) {
    // Shifting a 64-bit value by 64 or more is undefined, so bytes past the eighth are written as
    // plain zeros. The 12-byte run in the BMP header below depends on this.
    for (int i = 0; i < n; ++i) b.push_back(i < 8 ? static_cast<std::uint8_t>(v >> (8 * i)) : std::uint8_t{0});
}
Bytes text_bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Only the header matters: the size is read from it, pixels are never decoded here.
Bytes png(std::uint32_t w, std::uint32_t h) {
    // The signature has no zero byte, so the conversion from a C string keeps all eight bytes. The
    // TIFF header below does contain one and has to pass its length.
    Bytes b = text_bytes("\x89PNG\r\n\x1a\n");
    // The chunk length counts only the data after the chunk name: 4 bytes of width, 4 of height
    // and the 5 single bytes, 13 in all.
    put_be32(b, 13);
    for (char c : std::string_view("IHDR")) b.push_back(std::uint8_t(c));
    put_be32(b, w);
    put_be32(b, h);
    for (int x : {8, 6, 0, 0, 0}) b.push_back(static_cast<std::uint8_t>(x));
    put_be32(b, 0);  // CRC, not checked by the sniffer
    return b;
}

// Packs three bytes at a time into 24 bits and writes them as four 6-bit symbols, with `=` for
// each symbol that has no input byte behind it. The single byte 0x41 gives 16, 16 and two pads, so
// "QQ==". The unused low bits stay zero, which the strict decoder insists on.
std::string base64(const Bytes& in) {
    static constexpr char kA[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        std::uint32_t v = std::uint32_t(in[i]) << 16;
        if (i + 1 < in.size()) v |= std::uint32_t(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += kA[(v >> 18) & 63];
        out += kA[(v >> 12) & 63];
        out += i + 1 < in.size() ? kA[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kA[v & 63] : '=';
    }
    return out;
}

// A directory of its own for one test, removed with everything in it when the object goes out of
// scope, also when an ASSERT leaves the test early.
struct TempDir {
    std::filesystem::path dir;
    TempDir() {
        // `mkdtemp` overwrites the X's in place, so this must be a writable array and not a
        // pointer to the literal.
        char tmpl[] = "/tmp/zelto-image-place-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(dir); }
    std::string write(const char* name, const Bytes& b) const {
        const auto p = dir / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return p.string();
    }
};

// Binds the fixture's helpers to the one command. `place` is for calls that must succeed. This
// `err` hides the inherited one of the same name, which is why the call inside it is qualified.
struct ImagePlace : test::EngineFixture {
    Json place(const Json& args) { return run("image.place", args); }
    std::string err(const Json& args) { return EngineFixture::err("image.place", args); }
};

TEST_F(ImagePlace, SizesFollowThePixelSize) {
    struct Case {
        std::uint32_t iw, ih;
        Json extra;
        double w, h;
    };
    // Without a size, 4000 × 2000 comes out as 1000 × 500, while 640 × 480 is kept. A width alone
    // scales the height with it (320 gives 240), but a height alone leaves the width at 640. In
    // the last case the scaled height would be 1e308 × 4 / 2, beyond what a double can hold, so
    // the pixel height 4 is expected instead.
    for (const auto& c : std::to_array<Case>({{4000, 2000, Json::object(), 1000, 500},
                                              {640, 480, Json::object(), 640, 480},
                                              {640, 480, args_of({{"width", 320}}), 320, 240},
                                              {640, 480, args_of({{"height", 100}}), 640, 100},
                                              {640, 480, args_of({{"width", "50"}, {"height", 70}}), 50, 70},
                                              {2, 4, args_of({{"width", 1e308}}), 1e308, 4}})) {
        Json args = c.extra;
        args["data"] = base64(png(c.iw, c.ih));
        const Json out = place(args);
        EXPECT_EQ(out["width"].get<double>(), c.w) << c.iw << "x" << c.ih << " " << c.extra.dump();
        EXPECT_EQ(out["height"].get<double>(), c.h) << c.iw << "x" << c.ih << " " << c.extra.dump();
        // The answer and the stored layer are checked separately, since either could be wrong
        // while the other is right.
        const Node& n = node(out["id"].get<NodeId>());
        EXPECT_EQ(n.width, c.w);
        EXPECT_EQ(n.height, c.h);
    }
}

TEST_F(ImagePlace, MakesAnImageRectangleAndStoresTheBytesOnce) {
    const Bytes bytes = png(640, 480);
    // Takes the loose spellings together: a data URL, a number with a unit and a mode in capitals.
    // They must come out as plain bytes, 20 and `ScaleMode::fit`.
    const Json out = place(args_of({{"data", "data:image/png;base64," + base64(bytes)}, {"x", 10}, {"y", "20px"}, {"mode", "FIT"}}));
    const std::string key = out["image"].get<std::string>();
    EXPECT_EQ(key, image_content_key(bytes));
    // 32 digest bytes as two hex characters each.
    EXPECT_EQ(key.size(), 64u);
    EXPECT_EQ(out["imageProfile"], Json(nullptr));  // no profile reader installed: untagged
    const NodeId id = out["id"].get<NodeId>();
    // Placing an image also replaces the selection with the new layer.
    EXPECT_EQ(tab().selection, std::vector<NodeId>{id});
    const Node& n = node(id);
    EXPECT_TRUE(n.is<RectangleKind>());
    EXPECT_EQ(n.name, "Image");
    // With no `parent` argument the layer goes on the first page.
    EXPECT_EQ(n.parent, std::optional<NodeId>(doc().pages.front()));
    EXPECT_EQ(n.transform, Affine::translate(10, 20));
    ASSERT_EQ(n.fills().size(), 1u);
    const auto& ip = std::get<ImagePaint>(n.fills()[0].kind);
    EXPECT_EQ(ip.image, key);
    EXPECT_EQ(ip.scale_mode, ScaleMode::fit);
    EXPECT_EQ(n.fills()[0].opacity, 1);
    EXPECT_EQ(n.fills()[0].blend, BlendMode::normal);
    ASSERT_EQ(doc().image_index->size(), 1u);
    EXPECT_EQ(doc().image_index->at(key).width, 640u);
    EXPECT_EQ(*doc().image_index->at(key).data, bytes);

    // The same bytes without the data-URL prefix: another layer, the same single table entry.
    const Json again = place(args_of({{"data", "  " + base64(bytes) + "\n"}, {"mode", "stretch"}, {"name", "Photo"}}));
    // White space around the base64 is dropped before decoding, so the bytes and therefore the key
    // are the same. A line break inside the text is refused, as `BadDataAndFiles` shows.
    EXPECT_EQ(again["image"], out["image"]);
    EXPECT_NE(again["id"], out["id"]);
    EXPECT_EQ(doc().image_index->size(), 1u);
    // The argument `stretch` is stored as `ScaleMode::fill`; the two names differ on purpose of
    // the check, so don't align them by search and replace.
    EXPECT_EQ(std::get<ImagePaint>(node(again["id"].get<NodeId>()).fills()[0].kind).scale_mode, ScaleMode::fill);
    EXPECT_EQ(node(again["id"].get<NodeId>()).name, "Photo");
    EXPECT_EQ(tab().undo.back().label, "Place image");
}

TEST_F(ImagePlace, ParentsAreTheLayersOwnCoordinates) {
    Document& d = doc_mut(tab());
    const NodeId group = *doc_create_node(d, d.pages.front(), GroupKind{}, "Group", 0, 0, 10, 10);
    (void)test::add_rect(d, 0, 0, 10, 10, group);
    // Moves the group away from the page origin. With the group at (0, 0), page and parent
    // coordinates would be equal and the test could not tell them apart.
    doc_node_mut_opt(d, group)->transform = Affine::translate(100, 100);
    const NodeId rect = test::add_rect(d, 0, 0, 10, 10);
    const Bytes bytes = png(8, 8);

    // The id is passed as text here and as a number further down; both forms are accepted. The
    // position (5, 6) is kept as the layer's own transform, which puts it at (105, 106) on the
    // page.
    const Json out = place(args_of({{"data", base64(bytes)}, {"parent", std::to_string(group)}, {"x", 5}, {"y", 6}}));
    const Node& n = node(out["id"].get<NodeId>());
    EXPECT_EQ(n.parent, std::optional<NodeId>(group));
    EXPECT_EQ(n.transform, Affine::translate(5, 6));

    // A failed placement leaves neither the layer nor the image behind.
    const std::size_t images = doc().image_index->size();
    // These use a 9 × 9 image because the 8 × 8 one is already in the table: a leftover copy of it
    // would share that entry and the count would not show it.
    EXPECT_EQ(err(args_of({{"data", base64(png(9, 9))}, {"parent", rect}})), fmt::format("{} can't contain children", rect));
    EXPECT_EQ(err(args_of({{"data", base64(png(9, 9))}, {"parent", 987654}})), "no such node 987654");
    EXPECT_EQ(doc().image_index->size(), images);
}

TEST_F(ImagePlace, BadDataAndFiles) {
    const std::string p = "invalid parameters for `image.place`: ";
    const std::string good = base64(png(4, 4));
    EXPECT_EQ(err(args_of({{"x", 1}})), p + "pass `data` (base64) or `path`");
    // The offset counts from the start of the text, and 10 is the byte value of the line break
    // inserted after eight symbols.
    EXPECT_EQ(err(args_of({{"data", good.substr(0, 8) + "\n" + good.substr(8)}})), p + "`data`: Invalid symbol 10, offset 8.");
    // This text is valid base64, so it passes the decoder and is turned down only when its bytes
    // match no known image signature.
    EXPECT_EQ(err(args_of({{"data", "aGVsbG8gd29ybGQ="}})),
              p + "not a valid Zelto file: unsupported image: not a PNG, JPEG, GIF, WebP, TIFF or BMP image");
    EXPECT_EQ(err(args_of({{"data", base64(png(0, 4))}})),
              p + "not a valid Zelto file: unsupported image: the image has no pixels (0 × 4)");
    // The side limit and the pixel limit are tried apart. 20000 exceeds 16384 on one side, whereas
    // 16384 × 16384 passes that check but makes 268435456 pixels, twice the number allowed.
    EXPECT_EQ(err(args_of({{"data", base64(png(20000, 4))}})),
              p + "not a valid Zelto file: unsupported image: 20000 × 4 pixels is beyond the decoder limits (16384 on a side)");
    // Within the side limit but over the pixel count: the reason names the count.
    EXPECT_EQ(err(args_of({{"data", base64(png(16384, 16384))}})),
              p + "not a valid Zelto file: unsupported image: 16384 × 16384 pixels is beyond the decoder limits "
                  "(134217728 pixels in all)");

    TempDir tmp;
    const std::string text = tmp.write("notes.txt", text_bytes("just words"));
    // The name says nothing about the format, so placing this file shows that the type is taken
    // from the content and not from the extension.
    const std::string image = tmp.write("pic.bin", png(30, 20));
    // Data wins over path, also when the data is broken.
    EXPECT_EQ(err(args_of({{"data", "@@@@"}, {"path", image}})), p + "`data`: Invalid symbol 64, offset 0.");
    const Json out = place(args_of({{"path", image}}));
    EXPECT_EQ(out["width"].get<double>(), 30);
    EXPECT_EQ(err(args_of({{"path", text}})), p + "not a valid Zelto file: unsupported image: not a PNG, JPEG, GIF, WebP, TIFF or BMP image");
    const std::string missing = (tmp.dir / "nope.png").string();
    // Failures to read the file start with its path and carry no parameter prefix, unlike a file
    // that was read but holds no image.
    EXPECT_EQ(err(args_of({{"path", missing}})), missing + ": No such file or directory");
    EXPECT_EQ(err(args_of({{"path", tmp.dir.string()}})), tmp.dir.string() + ": Is a directory");
    // A named pipe is refused at once instead of waiting for a writer.
    const std::string fifo = (tmp.dir / "pipe").string();
    // An ASSERT, because without the pipe the next check would only meet a missing file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(err(args_of({{"path", fifo}})), fifo + ": not a regular file");

    // Comes last, since the calls above need the open tab. The data is valid, so the absent
    // document is the sole reason to fail.
    e.tabs.clear();
    EXPECT_EQ(err(args_of({{"data", good}})), "no open document");
}

TEST(ImageBytes, StrictBase64) {
    struct Case {
        const char* text;
        const char* error;  // nullptr: decodes to `bytes`
        const char* bytes;
    };
    // A length of 1 or 5 leaves a lone symbol, whose 6 bits can't fill a byte. In "QR==" the R is
    // 17, binary 010001: only its top two bits belong to the byte, and the nonzero rest is an
    // error. "QUJ=" fails likewise on the low two bits of J. A `=` anywhere but in the final
    // padding counts as an invalid symbol at its own offset.
    for (const auto& c : std::to_array<Case>({
             {"", nullptr, ""},
             {"QQ==", nullptr, "A"},
             {"QUI=", nullptr, "AB"},
             {"QUJD", nullptr, "ABC"},
             {"QUJDRA==", nullptr, "ABCD"},
             {"Q", "Invalid input length: 1", nullptr},
             {"QUJDR", "Invalid input length: 5", nullptr},
             {"QQ", "Invalid padding", nullptr},
             {"QUI", "Invalid padding", nullptr},
             {"QQ=", "Invalid padding", nullptr},
             {"QR==", "Invalid last symbol 82, offset 1.", nullptr},
             {"QUJ=", "Invalid last symbol 74, offset 2.", nullptr},
             {"QQ=A", "Invalid symbol 61, offset 2.", nullptr},
             {"Q===", "Invalid symbol 61, offset 1.", nullptr},
             {"QQ===", "Invalid symbol 61, offset 2.", nullptr},
             {"QQ==QQ==", "Invalid symbol 61, offset 2.", nullptr},
             {"QU JD", "Invalid symbol 32, offset 2.", nullptr},
             {"QUJD-A==", "Invalid symbol 45, offset 4.", nullptr},
         })) {
        auto r = image_base64_decode(c.text);
        if (c.error) {
            // Stops the test here, because reading `error()` from a result that holds a value is
            // not allowed.
            ASSERT_FALSE(r) << c.text;
            EXPECT_EQ(r.error(), c.error) << c.text;
        } else {
            ASSERT_TRUE(r) << c.text << ": " << r.error();
            EXPECT_EQ(*r, text_bytes(c.bytes)) << c.text;
        }
    }
}

TEST(ImageBytes, ContentKeyIsSha256) {
    EXPECT_EQ(image_content_key(text_bytes("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(image_content_key({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(ImageBytes, HeaderSizesOfEachFormat) {
    // Segment lengths include their own two bytes. In the frame header the height comes first: 01
    // 2c is 300 and 02 58 is 600. The data ends right after the width although the length 11
    // promises more, so the size must be readable from an unfinished segment.
    Bytes jpeg = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x04, 0x00, 0x00,               // APP0, 2 bytes of payload
                  0xff, 0xff, 0xc2, 0x00, 0x0b, 0x08, 0x01, 0x2c, 0x02, 0x58};  // fill byte, SOF2: 300 high, 600 wide
    Bytes gif = text_bytes("GIF89a");
    put_le(gif, 321, 2);
    put_le(gif, 123, 2);
    Bytes bmp = text_bytes("BM");
    put_le(bmp, 0, 12);
    put_le(bmp, 40, 4);
    put_le(bmp, 77, 4);
    // A negative height marks rows stored from the top down. The sniffer has to report 55, not the
    // huge number these four bytes make when read as unsigned.
    put_le(bmp, std::uint32_t(-55), 4);  // top-down rows
    Bytes tiff = text_bytes(std::string_view("II*\0", 4));
    put_le(tiff, 8, 4);
    put_le(tiff, 2, 2);
    // Tag 256 is the width and 257 the height, each with one value placed in the entry itself. One
    // is a 16-bit and the other a 32-bit type, so both readings are covered; the height works out
    // as 4464.
    for (auto [tag, type, value] : {std::tuple{256, 3, 500}, std::tuple{257, 4, 70000 % 16384}}) {
        put_le(tiff, tag, 2);
        put_le(tiff, type, 2);
        put_le(tiff, 1, 4);
        put_le(tiff, value, 4);
    }
    auto riff = [](std::string_view chunk, const Bytes& payload) {
        Bytes b = text_bytes("RIFF");
        // The outer size covers the 4 bytes of "WEBP", the 8-byte chunk header and the payload.
        put_le(b, 4 + 8 + payload.size(), 4);
        for (char c : std::string_view("WEBP")) b.push_back(std::uint8_t(c));
        for (char c : chunk) b.push_back(std::uint8_t(c));
        put_le(b, payload.size(), 4);
        b.insert(b.end(), payload.begin(), payload.end());
        // Pads short files with zeros to 40 bytes and never shortens a longer one. The size fields
        // were written before this and don't count the padding.
        b.resize(std::max<std::size_t>(b.size(), 40));
        return b;
    };
    Bytes vp8x = {0, 0, 0, 0};
    // This variant stores each side minus one in three bytes, so 1919 means 1920.
    put_le(vp8x, 1919, 3);
    put_le(vp8x, 1079, 3);
    Bytes vp8l = {0x2f};
    // Both sides minus one, packed as 14 bits each: 99 in the low bits and 49 above them stand for
    // 100 × 50.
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
            // Copies the first n bytes into a vector of their own, so that a read past the cut
            // leaves the allocation, where the address sanitizer can report it. Some cuts take
            // away only bytes after the size, so success is allowed and just the width is bounded.
            const Bytes part(full.begin(), full.begin() + std::ptrdiff_t(n));
            auto h = image_sniff_header(part);
            if (h) {
                EXPECT_LE(h->width, kMaxImageSide);
            }
        }
}

TEST_F(ImagePlace, ReportsTheProfileThatTheInstalledReaderFinds) {
    static const Bytes* seen = nullptr;
    const Bytes bytes = png(4, 4);
    seen = &bytes;
    // The lambda captures nothing and reaches the expected bytes through the static pointer. It
    // names a profile only for exactly those bytes, so the answer also proves that the reader is
    // given the decoded image and not the base64 text.
    e.context.image_profile_reader = [](std::span<const std::uint8_t> b) -> std::optional<std::string> {
        if (seen && b.size() == seen->size() && std::equal(b.begin(), b.end(), seen->begin())) return "Display P3";
        return std::nullopt;
    };
    const Json out = place(args_of({{"data", base64(bytes)}}));
    EXPECT_EQ(out["imageProfile"], Json("Display P3"));
    // The reader is this engine's own: another engine has none and reports the image untagged.
    Engine other = engine_new_with_document(new_empty_document("Other"));
    auto r = other.execute("image.place", args_of({{"data", base64(bytes)}}));
    ASSERT_TRUE(r);
    EXPECT_TRUE((*r)["imageProfile"].is_null());
}

}  // namespace
}  // namespace zelto
