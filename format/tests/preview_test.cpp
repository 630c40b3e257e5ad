#include "zelto/format/preview.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "zelto/format/zip_writer.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/testkit/image_bytes.hpp"

namespace zelto {

// The same alias as the raster export's, which a batch may bring in beside it.
using Bytes = std::vector<std::uint8_t>;

namespace {

// A real PNG of the size: the left half opaque red, the right half transparent.
Bytes png_image(std::uint32_t w, std::uint32_t h) {
    auto pm = Pixmap::create(w, h);
    EXPECT_TRUE(pm);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w / 2; ++x) {
            std::uint8_t* p = pm->pixel(x, y);
            p[0] = 255;
            p[3] = 255;
        }
    auto png = render_encode_png(*pm);
    EXPECT_TRUE(png);
    return *png;
}

struct TempFile {
    std::string path;
    TempFile(const std::string& name, const Bytes& bytes)
        : path(::testing::TempDir() + std::to_string(::getpid()) + "_" + name) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ~TempFile() { std::remove(path.c_str()); }
};

Bytes archive(const std::vector<std::pair<std::string, std::string>>& members) {
    ZipWriter w;
    for (const auto& [name, data] : members) EXPECT_TRUE(write_zip_member(w, name, kJsonMemberSettings, std::string_view(data)));
    auto bytes = w.finish();
    EXPECT_TRUE(bytes);
    return *bytes;
}

TEST(Preview, KindsByExtension) {
    struct Case {
        const char* path;
        FileKind kind;
    };
    for (const auto& c : std::to_array<Case>({{"a/b/design.zelto", FileKind::native},
                                              {"DESIGN.ZELTO", FileKind::native},
                                              {".zelto", FileKind::other},
                                              {"dir.zelto/file", FileKind::other},
                                              {"x.fig", FileKind::fig},
                                              {"icon.svg", FileKind::svg},
                                              {"photo.JPeG", FileKind::raster},
                                              {"scan.tif", FileKind::raster},
                                              {"archive.tar.gz", FileKind::other},
                                              {"..", FileKind::other},
                                              {"noext", FileKind::other},
                                              {"trailing.", FileKind::other}}))
        EXPECT_EQ(file_kind_of_path(c.path), c.kind) << c.path;
}

TEST(Preview, ColoursFromValuesAndDocuments) {
    EXPECT_EQ(color_from_json(json_parse(R"({"r":1,"g":0.5,"b":0})")), (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(color_from_json(json_parse(R"({"r":2,"g":-1,"b":0,"a":0.25})")), (Color{1, 0, 0, 0.25f}));
    for (const char* bad : {R"([1,0,0])", R"({"r":1,"g":0})", R"({"r":1,"g":0,"b":"0"})", R"({"r":1,"g":0,"b":0,"a":null})"})
        EXPECT_FALSE(color_from_json(json_parse(bad))) << bad;

    const std::string bg = R"("background":{"r":1,"g":0.5,"b":0})";
    // Keys in any order, everything but pages and backgrounds skipped unread.
    EXPECT_EQ(first_page_background(R"({"format":"zelto","nodes":{"1":{"id":1,)" + bg +
                                    R"(,"children":[{"deep":[1,2,{"x":null}]}]},"2":{"background":{"r":0,"g":0,"b":1}}},"pages":[1,2]})"),
              (Color{1, 0.5f, 0, 1}));
    struct Case {
        std::string text;
        const char* why;
    };
    for (const auto& c : std::vector<Case>{
             {R"({"nodes":{"1":{)" + bg + "}}}", "no pages"},
             {R"({"pages":[],"nodes":{"1":{)" + bg + "}}}", "no page"},
             {R"({"pages":[3],"nodes":{"1":{)" + bg + "}}}", "no such node"},
             {R"({"pages":[1],"nodes":{"1":{"name":"Page"}}})", "no background"},
             {R"({"pages":[1],"nodes":{"1":[]}})", "a node that is no object"},
             {R"({"pages":[1],"nodes":{"1":{"background":[1,0,0]}}})", "an array"},
             {R"({"pages":[1],"nodes":{"1":{)" + bg + "}}} x", "text after the root"},
             {R"({"pages":[1],"nodes":{"1":{)" + bg + "}}", "cut short"},
             {R"({"pages":[1],"x":[1,],"nodes":{"1":{)" + bg + "}}}", "a syntax error in a skipped value"},
         })
        EXPECT_FALSE(first_page_background(c.text)) << c.why;

    EXPECT_EQ(fig_meta_background(R"({"client_meta":{"background_color":{"r":0,"g":1,"b":0,"a":1}}})"),
              (Color{0, 1, 0, 1}));
    EXPECT_FALSE(fig_meta_background(R"({"client_meta":[]})"));
    EXPECT_FALSE(fig_meta_background("{"));
}

TEST(Preview, ThumbnailsFitTheSizeByAveraging) {
    auto t = decode_thumbnail(png_image(4000, 1000), 720);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 720u);
    EXPECT_EQ(t->height, 180u);
    // Left edge red and opaque, right edge transparent, and the middle column averages both halves.
    EXPECT_EQ((std::array{t->rgba[0], t->rgba[1], t->rgba[2], t->rgba[3]}), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(t->rgba[(719) * 4 + 3], 0);
    auto small = decode_thumbnail(png_image(300, 200), 720);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 300u);
    EXPECT_EQ(small->height, 200u);
    auto dot = decode_thumbnail(png_image(30, 20), 0);
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->width, 1u);
    EXPECT_EQ(dot->height, 1u);
    // The limit on a side counts before decoding; a header alone is enough to refuse.
    EXPECT_FALSE(decode_thumbnail(test::png_header(9000, 10), 720));
    EXPECT_FALSE(decode_thumbnail(test::png_header(8000, 8000), 720));
    EXPECT_FALSE(decode_thumbnail(test::text_bytes("not an image"), 720));
}

TEST(Preview, RecentFilesFromDisk) {
    const std::string doc = R"({"pages":[5],"nodes":{"5":{"background":{"r":0,"g":0,"b":1}}}})";
    TempFile with_thumb("a.zelto", archive({{"document.json", doc}}));
    {
        // A thumbnail is stored, the document deflated.
        ZipWriter w;
        ASSERT_TRUE(write_zip_member(w, "document.json", kJsonMemberSettings, std::string_view(doc)));
        ASSERT_TRUE(write_zip_member(w, "thumbnail.png", kStoredMemberSettings, png_image(64, 32)));
        auto bytes = w.finish();
        ASSERT_TRUE(bytes);
        TempFile full("b.zelto", *bytes);
        const FilePreview p = recent_file_preview(full.path, 16);
        ASSERT_TRUE(p.thumbnail);
        EXPECT_EQ(p.thumbnail->width, 16u);
        EXPECT_EQ(p.thumbnail->height, 8u);
        EXPECT_EQ(p.background, (Color{0, 0, 1, 1}));
        EXPECT_TRUE(file_thumbnail(full.path, 16));
    }
    const FilePreview only_colour = recent_file_preview(with_thumb.path, 720);
    EXPECT_FALSE(only_colour.thumbnail);
    EXPECT_EQ(only_colour.background, (Color{0, 0, 1, 1}));

    TempFile fig("c.fig", archive({{"meta.json", R"({"client_meta":{"background_color":{"r":1,"g":1,"b":1}}})"}}));
    EXPECT_EQ(recent_file_preview(fig.path, 720).background, (Color{1, 1, 1, 1}));

    TempFile raster("d.png", png_image(40, 10));
    const FilePreview r = recent_file_preview(raster.path, 720);
    ASSERT_TRUE(r.thumbnail);
    EXPECT_EQ(r.thumbnail->width, 40u);
    EXPECT_FALSE(r.background);

    // Past the raster cap nothing is read; at it, the file is decoded (a PNG padded after its end).
    Bytes padded = png_image(8, 8);
    padded.resize(33'554'432, 0);
    TempFile at_cap("e.png", padded);
    EXPECT_TRUE(file_thumbnail(at_cap.path, 720));
    padded.push_back(0);
    TempFile over_cap("f.png", padded);
    EXPECT_FALSE(file_thumbnail(over_cap.path, 720));

    TempFile junk("g.zelto", test::text_bytes("not a zip"));
    const FilePreview none = recent_file_preview(junk.path, 720);
    EXPECT_FALSE(none.thumbnail);
    EXPECT_FALSE(none.background);
    EXPECT_FALSE(recent_file_preview("/nonexistent/x.zelto", 720).background);
    TempFile svg("h.svg", test::text_bytes("<svg/>"));
    EXPECT_FALSE(recent_file_preview(svg.path, 720).thumbnail);
}

}  // namespace
}  // namespace zelto
