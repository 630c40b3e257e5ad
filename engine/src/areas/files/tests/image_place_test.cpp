/*
 * Runs `image.place` through an engine and checks the layer it makes, the image table entry behind
 * it and the exact error texts; the strict base64 decoder is also tested on its own. Images are
 * small byte strings built in memory, turned into base64 by a local encoder or written to a
 * scratch folder, and handed over as `data` or `path`. The reply carries the new layer's id and
 * the image's key, which the tests follow back into the document. The fixture supplies an open
 * document, so the case without one has to drop the tabs first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <variant>

#include <fmt/format.h>

#include "engine_test_support.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/engine/image_store.hpp"
#include "zelto/testkit/image_bytes.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {
namespace {

using test::args_of;

using test::Bytes;
using test::text_bytes;
// The command reads w × h as the pixel size out of these bytes, which lets the tests claim sizes
// such as 0 × 4 or 16384 × 16385 without making the pixels.
Bytes png(std::uint32_t w, std::uint32_t h) { return test::png_header(w, h); }

// Packs three bytes into 24 bits and writes them as four symbols of six bits, with `=` for symbols
// that have no byte behind them. The single byte 0x41 gives 16, 16 and two pads: "QQ==".
std::string base64(const Bytes& in) {
    static constexpr char kA[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        // Bytes missing from the last group stay zero. The strict decoder depends on that, as it
        // refuses a last symbol whose unused bits are set.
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

// `dir` refers into `scratch`, so `scratch` has to be declared first. `write` returns the full
// path as text, ready for the `path` argument; its stream is a temporary that closes at the end of
// the statement, so the file is complete by then.
struct TempDir {
    zelto::test::TempDir scratch{"zelto-image-place"};
    const std::filesystem::path& dir = scratch.path;
    std::string write(const char* name, const Bytes& b) const {
        const auto p = dir / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return p.string();
    }
};

// `err` here hides the base's version that takes a command name, hence the qualified call.
struct ImagePlace : test::EngineFixture {
    Json place(const Json& args) { return run("image.place", args); }
    std::string err(const Json& args) { return EngineFixture::err("image.place", args); }
};

// Sizes are checked in the reply and again on the node, so the two can't drift apart.
TEST_F(ImagePlace, SizesFollowThePixelSize) {
    struct Case {
        std::uint32_t iw, ih;
        Json extra;
        double w, h;
    };
    // 4000 × 2000 is scaled by 1/4 to bring the long side to 1000. A width alone takes the height
    // along (320 gives 240), but a height alone leaves the width at 640. With both given, neither
    // follows the other. In the last row the height would be 1e308 · 4 / 2 = 2e308, beyond a
    // double, so the image's own height of 4 stays.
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
        const Node& n = node(out["id"].get<NodeId>());
        EXPECT_EQ(n.width, c.w);
        EXPECT_EQ(n.height, c.h);
    }
}

TEST_F(ImagePlace, MakesAnImageRectangleAndStoresTheBytesOnce) {
    const Bytes bytes = png(640, 480);
    // `y` as text and the mode in capitals are both accepted, as is a data URL in place of bare
    // base64.
    const Json out = place(args_of({{"data", "data:image/png;base64," + base64(bytes)}, {"x", 10}, {"y", "20"}, {"mode", "FIT"}}));
    const std::string key = out["image"].get<std::string>();
    // The key is the SHA-256 of the decoded bytes, written as 64 hex digits. It doesn't depend on
    // how the base64 was wrapped, which is why placing the image again below finds the same entry.
    EXPECT_EQ(key, file_sha256_hex(bytes));
    EXPECT_EQ(key.size(), 64u);
    EXPECT_EQ(out["imageProfile"], Json(nullptr));  // no profile reader installed: untagged
    const NodeId id = out["id"].get<NodeId>();
    EXPECT_EQ(tab().selection, std::vector<NodeId>{id});
    const Node& n = node(id);
    EXPECT_TRUE(n.is<RectangleKind>());
    EXPECT_EQ(n.name, "Image");
    // Without a `parent` the layer goes onto the first page.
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
    EXPECT_EQ(again["image"], out["image"]);
    EXPECT_NE(again["id"], out["id"]);
    EXPECT_EQ(doc().image_index->size(), 1u);
    // "stretch" ends up as the fill mode.
    EXPECT_EQ(std::get<ImagePaint>(node(again["id"].get<NodeId>()).fills()[0].kind).scale_mode, ScaleMode::fill);
    EXPECT_EQ(node(again["id"].get<NodeId>()).name, "Photo");
    EXPECT_EQ(tab().undo.back().label, "Place image");
}

TEST_F(ImagePlace, ParentsAreTheLayersOwnCoordinates) {
    Document& d = doc_mut(tab());
    const NodeId group = *doc_create_node(d, d.pages.front(), GroupKind{}, "Group", 0, 0, 10, 10);
    (void)test::add_rect(d, 0, 0, 10, 10, group);
    // Moving the group to (100, 100) sets its coordinates apart from the page's. The image placed
    // at (5, 6) keeps exactly that offset; converting from page coordinates would have given (-95,
    // -94).
    doc_node_mut_opt(d, group)->transform = Affine::translate(100, 100);
    const NodeId rect = test::add_rect(d, 0, 0, 10, 10);
    const Bytes bytes = png(8, 8);

    const Json out = place(args_of({{"data", base64(bytes)}, {"parent", std::to_string(group)}, {"x", 5}, {"y", 6}}));
    const Node& n = node(out["id"].get<NodeId>());
    EXPECT_EQ(n.parent, std::optional<NodeId>(group));
    EXPECT_EQ(n.transform, Affine::translate(5, 6));

    // A failed placement leaves neither the layer nor the image behind.
    const std::size_t images = doc().image_index->size();
    // The 9 × 9 image isn't in the table yet, so one left behind would raise the count. Using the
    // 8 × 8 bytes again would hide that, since they already have an entry.
    EXPECT_EQ(err(args_of({{"data", base64(png(9, 9))}, {"parent", rect}})), fmt::format("{} can't contain children", rect));
    EXPECT_EQ(err(args_of({{"data", base64(png(9, 9))}, {"parent", 987654}})), "no such node 987654");
    EXPECT_EQ(doc().image_index->size(), images);
}

// Errors in the data carry the command's prefix, while file errors start with the path instead.
// The oversized case has 16384 · 16385 = 268451840 pixels, about twice the limit of 134217728.
TEST_F(ImagePlace, BadDataAndFiles) {
    const std::string p = "invalid parameters for `image.place`: ";
    const std::string good = base64(png(4, 4));
    EXPECT_EQ(err(args_of({{"x", 1}})), p + "pass `data` (base64) or `path`");
    // Whitespace is dropped only around the data. A line break inside it is refused, with its
    // character code and offset.
    EXPECT_EQ(err(args_of({{"data", good.substr(0, 8) + "\n" + good.substr(8)}})), p + "`data`: Invalid symbol 10, offset 8.");
    EXPECT_EQ(err(args_of({{"data", "aGVsbG8gd29ybGQ="}})),
              p + "not a valid Zelto file: unsupported image: not a PNG, JPEG, GIF, WebP, TIFF or BMP image");
    EXPECT_EQ(err(args_of({{"data", base64(png(0, 4))}})),
              p + "not a valid Zelto file: unsupported image: the image has no pixels (0 × 4)");
    // Any width and height, but no more pixels than the reader's memory allows.
    EXPECT_EQ(err(args_of({{"data", base64(png(16384, 16385))}})),
              p + "not a valid Zelto file: unsupported image: 16384 × 16385 pixels is beyond the decoder limits "
                  "(134217728 pixels in all)");

    TempDir tmp;
    const std::string text = tmp.write("notes.txt", text_bytes("just words"));
    // The format is told from the bytes, so an image named .bin is placed like any other.
    const std::string image = tmp.write("pic.bin", png(30, 20));
    // Data wins over path, also when the data is broken.
    EXPECT_EQ(err(args_of({{"data", "@@@@"}, {"path", image}})), p + "`data`: Invalid symbol 64, offset 0.");
    const Json out = place(args_of({{"path", image}}));
    EXPECT_EQ(out["width"].get<double>(), 30);
    EXPECT_EQ(err(args_of({{"path", text}})), p + "not a valid Zelto file: unsupported image: not a PNG, JPEG, GIF, WebP, TIFF or BMP image");
    const std::string missing = (tmp.dir / "nope.png").string();
    EXPECT_EQ(err(args_of({{"path", missing}})), missing + ": No such file or directory");
    EXPECT_EQ(err(args_of({{"path", tmp.dir.string()}})), tmp.dir.string() + ": Is a directory");
    // A named pipe is refused at once instead of waiting for a writer.
    const std::string fifo = (tmp.dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(err(args_of({{"path", fifo}})), fifo + ": not a regular file");

    engine_drop_tabs(e);
    EXPECT_EQ(err(args_of({{"data", good}})), "no open document");
}

// Calls the decoder directly. Symbols in its errors are given as character codes: 61 is `=`, 82 is
// `R`.
TEST(ImageBytes, StrictBase64) {
    struct Case {
        const char* text;
        const char* error;  // nullptr: decodes to `bytes`
        const char* bytes;
    };
    // A last symbol may not carry bits that no byte uses. In "QR==" `R` is 17, binary 010001: its
    // top two bits finish the byte and the other four aren't zero, so it is refused, while `Q`,
    // 010000, passes. In "QUJ=" `J` is 001001, with its two spare bits at 01. One symbol over a
    // group of four can't hold a byte, so that is a length error, not a padding error.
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
            ASSERT_FALSE(r) << c.text;
            EXPECT_EQ(r.error(), c.error) << c.text;
        } else {
            ASSERT_TRUE(r) << c.text << ": " << r.error();
            EXPECT_EQ(*r, text_bytes(c.bytes)) << c.text;
        }
    }
}

TEST_F(ImagePlace, ReportsTheProfileThatTheInstalledReaderFinds) {
    // Being static, the pointer can be used in the lambda without a capture.
    static const Bytes* seen = nullptr;
    const Bytes bytes = png(4, 4);
    seen = &bytes;
    engine_set_image_profile_reader(e, [](std::span<const std::uint8_t> b) -> std::optional<std::string> {
        // Only the exact bytes get a profile, which shows that the reader is handed the decoded
        // image and not its base64 text. The size check has to come first, as `std::equal` reads
        // as many bytes from `seen` as `b` has.
        if (seen && b.size() == seen->size() && std::equal(b.begin(), b.end(), seen->begin())) return "Display P3";
        return std::nullopt;
    });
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
