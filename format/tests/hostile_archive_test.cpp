// Archives that no save of ours writes but that a damaged or hostile file holds: repeated member
// names, folder entries, indexes full of junk, more content than the open may
// hold, more members than the plain records count.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <limits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>


#include <fmt/format.h>

#include "root_text.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/history_fields.hpp"
#include "zelto/format/image_members.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/testkit/image_bytes.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {

// The same alias as the raster export's, which a batch may bring in beside it.
using Bytes = std::vector<std::uint8_t>;

namespace {

void put(Bytes& b, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A stored archive written entry by entry as given: names may repeat, which our writer refuses.
Bytes raw_archive(const std::vector<std::pair<std::string, std::string>>& entries) {
    Bytes b, dir;
    for (const auto& [name, data] : entries) {
        const std::uint64_t offset = b.size();
        const auto crc = crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size());
        auto header = [&](Bytes& o, bool central) {
            put(o, central ? 0x02014b50 : 0x04034b50, 4);
            if (central) put(o, 20, 2);
            put(o, 10, 2);
            put(o, 0, 2);  // flags
            put(o, 0, 2);  // stored
            put(o, 0, 2);
            put(o, 0x21, 2);
            put(o, crc, 4);
            put(o, data.size(), 4);
            put(o, data.size(), 4);
            put(o, name.size(), 2);
            put(o, 0, 2);
            if (central) {
                put(o, 0, 2);
                put(o, 0, 2);
                put(o, 0, 2);
                put(o, 0, 4);
                put(o, offset, 4);
            }
            o.insert(o.end(), name.begin(), name.end());
        };
        header(b, false);
        b.insert(b.end(), data.begin(), data.end());
        header(dir, true);
    }
    const std::uint64_t dir_start = b.size();
    b.insert(b.end(), dir.begin(), dir.end());
    put(b, 0x06054b50, 4);
    put(b, 0, 4);
    put(b, entries.size(), 2);
    put(b, entries.size(), 2);
    put(b, dir.size(), 4);
    put(b, dir_start, 4);
    put(b, 0, 2);
    return b;
}

using test::root_text;

std::string text_of(const Bytes& b) { return {b.begin(), b.end()}; }

std::vector<std::string> member_names(const Bytes& archive) {
    auto a = ZipArchive::open_bytes(std::make_shared<const Bytes>(archive));
    EXPECT_TRUE(a);
    return a ? a->member_names() : std::vector<std::string>{};
}

TEST(HostileArchive, RepeatedNamesAndFolderEntries) {
    const std::string doc = root_text(doc_new_document("D"));
    // Other readers take the first or the last: which document is meant can't be told.
    auto two_docs = file_open_native(raw_archive({{"document.json", doc}, {"document.json", doc}}));
    ASSERT_FALSE(two_docs);
    EXPECT_EQ(two_docs.error(), FormatError::invalid("document.json stands more than once in the archive"));

    // A later image of a key replaces the earlier one; folder entries are no images and aren't written back.
    const std::string small = text_of(test::png_header(3, 5)), large = text_of(test::png_header(7, 5));
    auto opened = file_open_native(raw_archive({{"document.json", doc},
                                                {"images/", ""},
                                                {"images/k", small},
                                                {"images/sub/", ""},
                                                {"images/k", large},
                                                {"images/j", large},
                                                {"images/j", "not an image"}}));
    ASSERT_TRUE(opened) << format_error_display(opened.error());
    EXPECT_TRUE(opened->warnings.empty());
    const ImageTable& images = *opened->document.image_index;
    EXPECT_EQ(native_image_keys(images), (std::vector<std::string>{"j", "k"}));
    EXPECT_EQ(images.at("k").width, 7u);
    EXPECT_EQ(text_of(*images.at("j").data), "not an image");
    auto saved = file_save_native(opened->document, std::nullopt, {}, {});
    ASSERT_TRUE(saved);
    EXPECT_EQ(member_names(*saved), (std::vector<std::string>{"document.json", "images/j", "images/k"}));
}

// Reads spend from the file's budget through every budget inside it; what no longer fits is left out
// with a warning that says why.
TEST(HostileArchive, EverythingAnOpenReadsSharesOneBudget) {
    EXPECT_EQ(kOpenReadBudget, std::uint64_t{2} << 30);
    const std::string doc = root_text(doc_new_document("D"));
    const std::string index = R"({"versions":[{"id":"a"},{"id":"b"}]})";
    const std::string branches = R"({"branches":[{"id":"x"}]})";
    const Bytes bytes = raw_archive({{"versions/index.json", index},
                                     {"versions/a.json", doc},
                                     {"versions/b.json", doc},
                                     {"branches/index.json", branches},
                                     {"branches/x/base.json", doc},
                                     {"branches/x/head.json", doc}});
    auto archive = ZipArchive::open_bytes(std::make_shared<const Bytes>(bytes));
    ASSERT_TRUE(archive);
    ReadBudget file{index.size() + doc.size() + 10};
    ReadBudget versions{std::uint64_t{1} << 30, &file};
    std::vector<std::string> warnings;
    auto read = read_version_history(*archive, "versions", {}, warnings, versions);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(warnings, std::vector<std::string>{"version `b` was skipped: not a valid Zelto file: versions/b.json is "
                                                 "over the file's memory budget"});
    EXPECT_EQ(file.left, 10u);
    EXPECT_EQ(versions.left, (std::uint64_t{1} << 30) - index.size() - doc.size());

    warnings.clear();
    EXPECT_TRUE(read_branches(*archive, {}, warnings, &file).empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "the branches were skipped: not a valid Zelto file: branches/index.json is over the file's "
                           "memory budget");

    // Within its own cap, a member larger than its cap is still "too large".
    ReadBudget plenty{std::uint64_t{1} << 40};
    auto capped = read_zip_member(*archive, "versions/a.json", 5, &plenty);
    ASSERT_FALSE(capped);
    EXPECT_EQ(capped.error(), FormatError::invalid("versions/a.json is too large"));
    EXPECT_EQ(plenty.left, std::uint64_t{1} << 40);
}

// A huge index of junk gives a bounded list of warnings and stops being read after a fixed number of
// skipped entries.
TEST(HostileArchive, IndexWarningsAreCappedAndJunkStopsTheIndex) {
    std::string versions = R"({"versions":[)", branches = R"({"branches":[)";
    for (int i = 0; i < 5000; ++i) {
        versions += (i ? "," : "") + fmt::format(R"({{"id":"v{}"}})", i);
        branches += (i ? "," : "") + std::string(R"({"id":"bad/id"})");
    }
    versions += "]}";
    branches += "]}";
    auto opened = file_open_native(raw_archive({{"document.json", root_text(doc_new_document("D"))},
                                                {"versions/index.json", versions},
                                                {"branches/index.json", branches}}));
    ASSERT_TRUE(opened) << format_error_display(opened.error());
    ASSERT_EQ(opened->warnings.size(), 2 * (kMaxWarningsOfAKind + 1));
    EXPECT_EQ(opened->warnings[0], "version `v0` was skipped: not a valid Zelto file: versions/v0.json: No such file");
    EXPECT_EQ(opened->warnings[kMaxWarningsOfAKind], "981 more versions couldn't be loaded");
    EXPECT_EQ(opened->warnings[kMaxWarningsOfAKind + 1], "a branch with an invalid id was skipped");
    EXPECT_EQ(opened->warnings.back(), "981 more branch warnings were left out");
}

// Past 65,534 members the archive takes the large-file records: whatever opens can be saved again,
// and another reader reads it too.
TEST(HostileArchive, MoreMembersThanThePlainRecordsCountSaveAndOpen) {
    constexpr std::size_t kImages = 70000;
    Document doc = doc_new_document("Many");
    auto shared = std::make_shared<const Bytes>(Bytes{'x'});
    for (std::size_t i = 0; i < kImages; ++i) doc.image_index.mut()[fmt::format("{:08}", i)] = ImageEntry{shared, 0, 0};
    auto saved = file_save_native(doc, std::nullopt, {}, {});
    ASSERT_TRUE(saved) << format_error_display(saved.error());
    auto opened = file_open_native(*saved);
    ASSERT_TRUE(opened) << format_error_display(opened.error());
    EXPECT_EQ(opened->document.image_index->size(), kImages);
    EXPECT_TRUE(opened->warnings.empty());
    auto again = file_save_native(opened->document, std::nullopt, {}, {});
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *saved);

    const std::string path = ::testing::TempDir() + "many_" + std::to_string(::getpid()) + ".zelto";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(saved->data(), 1, saved->size(), f);
        std::fclose(f);
    }
    const std::string script = ::testing::TempDir() + "many_" + std::to_string(::getpid()) + ".py";
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_TRUE(f);
        const std::string text = fmt::format(
            "import zipfile\nz = zipfile.ZipFile(r'''{}''')\nassert z.testzip() is None\n"
            "n = z.namelist()\nprint(len(n), n[0], n[-1])\n",
            path);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    const auto out = testkit::run_with_input("python3", script);
    std::remove(path.c_str());
    std::remove(script.c_str());
    ASSERT_EQ(out.status, 0) << out.out;
    EXPECT_EQ(testkit::text_lines(out.out), std::vector<std::string>{"70001 document.json images/00069999"});
}

// The fuzzers' seed files of this kind: each is refused or opens with a short list of warnings, and
// what opens saves again.
TEST(HostileArchive, TheSeedCorpusOpensWithinBounds) {
    struct Case {
        const char* file;
        bool opens;
        std::size_t images;
    };
    const std::filesystem::path dir = std::filesystem::path(ZELTO_SOURCE_DIR) / "format/fuzz/corpus/native_open";
    for (const auto& c : std::to_array<Case>({{"duplicate-document.zelto", false, 0},
                                              {"repeated-image.zelto", true, 2},
                                              {"folder-entries.zelto", true, 0},
                                              {"junk-version-index.zelto", true, 0},
                                              {"junk-branch-index.zelto", true, 0},
                                              {"lying-image-size.zelto", true, 1}})) {
        SCOPED_TRACE(c.file);
        std::ifstream in(dir / c.file, std::ios::binary);
        ASSERT_TRUE(in);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto opened = file_open_native(std::move(bytes));
        ASSERT_EQ(opened.has_value(), c.opens);
        if (!opened) continue;
        EXPECT_LE(opened->warnings.size(), 2 * (kMaxWarningsOfAKind + 1));
        EXPECT_EQ(opened->document.image_index->size(), c.images);
        EXPECT_TRUE(file_save_native(opened->document, std::nullopt, opened->versions, opened->branches));
    }
}

// A number that is not finite would be written as null, which the reader refuses: the save fails and
// says where it is.
TEST(HostileArchive, ANonFiniteNumberFailsTheSaveNamingLayerAndField) {
    struct Case {
        double opacity, width;
        const char* field;
    };
    for (const auto& c : std::to_array<Case>({{std::nan(""), 10, "opacity"},
                                              {1, std::numeric_limits<double>::infinity(), "width"},
                                              {0.5, -std::numeric_limits<double>::infinity(), "width"}})) {
        Document doc = doc_new_document("D");
        Node n = doc_node_new(50, RectangleKind{}, "Card", 10, 10);
        // Set past the constructor, which clamps sizes, as a faulty edit would leave them.
        n.width = c.width;
        n.opacity = static_cast<float>(c.opacity);
        ASSERT_TRUE(doc_insert_node(doc, std::move(n), doc.pages.at(0)));
        auto saved = file_save_native(doc, std::nullopt, {}, {});
        ASSERT_FALSE(saved) << c.field;
        EXPECT_EQ(saved.error(),
                  FormatError::plain(fmt::format("layer 50 \"Card\": the field `{}` is not a finite number", c.field)));
    }
}

}  // namespace
}  // namespace zelto
