#include "zelto/format/zip_sniff.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "zelto/format/zip_writer.hpp"

namespace zelto {

// The same alias as the raster export's, which a batch may bring in beside it.
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes archive_of(const std::vector<std::string>& names) {
    ZipWriter w;
    for (const auto& n : names) EXPECT_TRUE(write_zip_member(w, n, kJsonMemberSettings, std::string_view("{}")));
    return *w.finish();
}

TEST(ZipSniff, FindsMembersInTheDirectoryWithoutReadingThem) {
    const Bytes fig = archive_of({"meta.json", "canvas.fig", "images/a"});
    Bytes commented = fig;
    commented[commented.size() - 2] = 5;  // a comment of five bytes after the end record
    commented.insert(commented.end(), {'h', 'e', 'l', 'l', 'o'});
    Bytes cut = fig;
    cut.erase(cut.end() - 40, cut.end() - 22);  // the directory no longer reaches its end record
    struct Case {
        const char* what;
        const Bytes& bytes;
        const char* name;
        bool want;
    };
    const Bytes junk(100, 'P'), empty;
    for (const auto& c : std::to_array<Case>({{"member", fig, "canvas.fig", true},
                                              {"last member", fig, "images/a", true},
                                              {"prefix only", fig, "canvas.fi", false},
                                              {"longer name", fig, "canvas.fig2", false},
                                              {"comment", commented, "canvas.fig", true},
                                              {"cut directory", cut, "images/a", false},
                                              {"junk", junk, "canvas.fig", false},
                                              {"empty", empty, "canvas.fig", false}}))
        EXPECT_EQ(zip_bytes_have_member(c.bytes, c.name), c.want) << c.what;
    // Past 65,534 members the large-file records hold the count.
    std::vector<std::string> many;
    for (int i = 0; i < 66000; ++i) many.push_back(fmt::format("m{}", i));
    many.push_back("canvas.fig");
    const Bytes large = archive_of(many);
    EXPECT_TRUE(zip_bytes_have_member(large, "canvas.fig"));
    EXPECT_TRUE(zip_bytes_have_member(large, "m65999"));
    EXPECT_FALSE(zip_bytes_have_member(large, "m66000"));
}

}  // namespace
}  // namespace zelto
