/*
 * Follows fonts from files on disk to loaded faces. A folder scan reads names and leaves slots in
 * a database's pending map; loading a family then turns slots into faces and takes them out of
 * pending. Many inputs are copies of one real font with a few bytes patched, so a single property
 * decides each outcome. Most tests use a database of their own, while the last one uses the
 * process-wide database and therefore runs in child processes.
 */
#include "zelto/text/font_db.hpp"

#include <array>
#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <stop_token>
#include <gtest/gtest.h>

#include "font_test_util.hpp"
#include "zelto/text/font_match.hpp"
#include "zelto/text/layout_cache.hpp"

namespace zelto {
namespace {
namespace fs = std::filesystem;
using namespace zelto::test;

TEST(FontDb, SystemScanSwitch) {
    struct Case {
        const char* value;
        bool off;
    };
    // Only an unset variable, an empty value and exactly "0" leave the system scan on. The value
    // is not read as a number or trimmed, so "00" and a single space switch it off.
    for (auto [value, off] : std::to_array<Case>({{nullptr, false}, {"", false}, {"0", false}, {"1", true},
                                                   {"yes", true}, {"00", true}, {" ", true}}))
        EXPECT_EQ(text_system_fonts_disabled(value), off) << (value ? value : "(unset)");
}

TEST(FontDb, FolderScanPicksFontFilesOnly) {
    auto dir = temp_folder("scan");
    auto sans = read_bytes(kDejaVuSans);
    ASSERT_FALSE(sans.empty());
    write_bytes(dir / "UPPER.TTF", sans);
    write_bytes(dir / "plain.ttf.bak", sans);
    write_bytes(dir / "web.woff", sans);
    write_bytes(dir / ".ttf", sans);  // a leading dot is not an extension
    {
        // Too large: never opened.
        std::FILE* f = std::fopen((dir / "huge.ttf").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(sans.data(), 1, sans.size(), f);
        // Seeking past the end and writing one byte makes the file just over 70 MiB with a valid
        // font at its head, so nothing but its size can rule it out.
        std::fseek(f, 70 * 1024 * 1024, SEEK_SET);
        std::fputc(0, f);
        std::fclose(f);
    }
    auto hidden = sans;
    // Name 1 is the family and name 16 the typographic family. Both get the leading dot, so the
    // font counts as hidden whichever of them is read.
    set_name_first_char(hidden, 1, '.');
    set_name_first_char(hidden, 16, '.');
    write_bytes(dir / "hidden.ttf", hidden);
    auto bitmap_only = sans;
    // With the outline table's tag changed the names still read well, but the scan must leave out
    // a font without outlines.
    rename_table(bitmap_only, "glyf", "glyx");
    write_bytes(dir / "bitmap.ttf", bitmap_only);

    FoundFamilies found;
    text_fonts_scan_folder(dir, 0, found);
    // One family with one slot shows that the other files were all skipped. It also shows that the
    // extension is matched without regard to case and that the map's key is the lower-case family
    // name.
    ASSERT_EQ(found.size(), 1u);
    const auto& fam = found.at("dejavu sans");
    EXPECT_EQ(fam.display_name, "DejaVu Sans");
    ASSERT_EQ(fam.slots.size(), 1u);
    EXPECT_EQ(fam.slots[0].path.filename(), "UPPER.TTF");
    EXPECT_EQ(fam.slots[0].style, "Book");
    EXPECT_EQ(fam.slots[0].face_index, 0u);
}

TEST(FontDb, FolderScanLimitsDepthAndCollections) {
    auto dir = temp_folder("depth");
    auto sans = read_bytes(kDejaVuSans);
    fs::path p = dir;
    // Builds the nested path 1/2/3/4/5/6/7 with a font in each of the two deepest folders. The
    // scan starts at depth 0 and must reach level 6 but not level 7.
    for (int level = 1; level <= 7; ++level) {
        p /= std::string(1, static_cast<char>('0' + level));
        fs::create_directories(p);
        if (level == 6) write_bytes(p / "six.ttf", sans);
        if (level == 7) write_bytes(p / "seven.ttf", sans);
    }
    auto nameless = sans;
    // Names 2 and 17 both hold a style. With the two gone, the slot's style falls back to
    // "Regular".
    drop_name(nameless, 2);
    drop_name(nameless, 17);
    write_bytes(dir / "nameless.ttf", nameless);
    write_bytes(dir / "many.ttc", make_collection(sans, 100));

    FoundFamilies found;
    text_fonts_scan_folder(dir, 0, found);
    const auto& slots = found.at("dejavu sans").slots;
    std::size_t six = 0, seven = 0, regular = 0, in_collection = 0;
    for (const auto& s : slots) {
        if (s.path.filename() == "six.ttf") ++six;
        if (s.path.filename() == "seven.ttf") ++seven;
        if (s.path.filename() == "nameless.ttf" && s.style == "Regular") ++regular;
        if (s.path.filename() == "many.ttc") {
            // Comparing with the running count requires the collection's faces to be listed in
            // order from 0, without gaps. Of its 100 faces the first 64 are kept.
            EXPECT_EQ(s.face_index, in_collection);
            ++in_collection;
        }
    }
    EXPECT_EQ(six, 1u);
    EXPECT_EQ(seven, 0u);
    EXPECT_EQ(regular, 1u);
    EXPECT_EQ(in_collection, 64u);
}

TEST(FontDb, ReadRangeIsExact) {
    auto dir = temp_folder("range");
    write_bytes(dir / "f.bin", {1, 2, 3, 4, 5, 6, 7, 8});
    std::FILE* f = std::fopen((dir / "f.bin").c_str(), "rb");
    ASSERT_TRUE(f);
    std::vector<std::uint8_t> buf(10, 0);
    EXPECT_TRUE(text_file_read_range(f, buf, 2, 3));
    EXPECT_EQ(buf, (std::vector<std::uint8_t>{0, 0, 3, 4, 5, 0, 0, 0, 0, 0}));
    // Bytes 6 to 9 fit the ten-byte buffer, but the file holds only eight.
    EXPECT_FALSE(text_file_read_range(f, buf, 6, 4));   // file ends early
    EXPECT_FALSE(text_file_read_range(f, buf, 8, 3));   // beyond the buffer
    // The sum of offset and length wraps round to 2 here, so a bounds check that simply adds them
    // would let the read through.
    EXPECT_FALSE(text_file_read_range(f, buf, UINT64_MAX - 1, 4));  // overflow
    // An empty range succeeds even at the very end of the buffer, which is already past the end of
    // the file.
    EXPECT_TRUE(text_file_read_range(f, buf, 10, 0));
    std::fclose(f);
}

TEST(FontDb, FaceLoadReadsNamesMetricsAndTables) {
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(read_bytes(kDejaVuSans));
    auto face = text_face_load(bytes, 0, "Book");
    ASSERT_TRUE(face);
    EXPECT_EQ(face->family, "DejaVu Sans");
    EXPECT_EQ(face->style, "Book");
    EXPECT_EQ(face->weight, 400);
    EXPECT_FALSE(face->italic);
    EXPECT_EQ(face->units_per_em, 2048);
    EXPECT_GT(face->ascender, 1000);
    // The descender is kept as a positive distance below the baseline, whereas the underline
    // position below is negative.
    EXPECT_GT(face->descender, 0);
    EXPECT_GT(face->cap_height, 0);
    EXPECT_GT(face->x_height, 0);
    EXPECT_LT(face->underline_position, 0);
    // The thickness is at least 2% of the em, here 40.96 units.
    EXPECT_GE(face->underline_thickness, 0.02 * 2048);
    EXPECT_NE(face->glyph_for(U'A'), 0u);
    EXPECT_EQ(face->glyph_for(0x10FFFD), 0u);
    // The feature tags must be sorted, as the binary search on the next line depends on it.
    EXPECT_TRUE(std::is_sorted(face->features.begin(), face->features.end()));
    EXPECT_TRUE(std::binary_search(face->features.begin(), face->features.end(), text_tag("liga")));
    EXPECT_TRUE(face->axes.empty());

    auto again = text_face_load(bytes, 0, "Book");
    ASSERT_TRUE(again);
    // Loading the same bytes again gives a new face with a higher number, so the number identifies
    // a load and not a font file.
    EXPECT_GT(again->face_number, face->face_number);
    // The file holds a single face, so index 3 gives null, as do the junk bytes below.
    EXPECT_FALSE(text_face_load(bytes, 3, "Book"));
    auto junk = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>(64, 7));
    EXPECT_FALSE(text_face_load(junk, 0, "Regular"));

    auto oblique = text_face_load(
        std::make_shared<const std::vector<std::uint8_t>>(read_bytes(kDejaVuDir / "DejaVuSans-BoldOblique.ttf")), 0,
        "Bold Oblique");
    ASSERT_TRUE(oblique);
    EXPECT_EQ(oblique->weight, 700);
    EXPECT_TRUE(oblique->italic);
}

TEST(FontDb, FamilyLoadsOneFaceForAStyleThenTheRest) {
    FontDb db;
    text_fonts_scan_folders(db, {kDejaVuDir});
    EXPECT_TRUE(db.system_fonts_scanned);
    ASSERT_TRUE(db.pending.contains("dejavu sans"));
    std::size_t total = db.pending.at("dejavu sans").slots.size();
    ASSERT_GE(total, 4u);

    // Naming a style loads one slot and moves it out of pending, leaving total - 1. The later call
    // without a style loads the rest, and the pending entry disappears with its last slot.
    text_family_load(db, "DejaVu Sans", "Bold");
    ASSERT_EQ(db.faces.size(), 1u);
    EXPECT_EQ(db.faces[0]->style, "Bold");
    EXPECT_EQ(db.families.at("dejavu sans").display_name, "DejaVu Sans");
    EXPECT_EQ(db.pending.at("dejavu sans").slots.size(), total - 1);

    text_family_load(db, "dejavu SANS", std::nullopt);
    EXPECT_EQ(db.faces.size(), total);
    EXPECT_FALSE(db.pending.contains("dejavu sans"));
    EXPECT_EQ(db.families.at("dejavu sans").faces.size(), total);

    text_family_load(db, "DejaVu Sans", std::nullopt);  // nothing left to load
    EXPECT_EQ(db.faces.size(), total);
    // An unknown family is ignored without an error and loads nothing.
    text_family_load(db, "No Such Family", "Bold");
    EXPECT_EQ(db.faces.size(), total);
}

TEST(FontDb, ScanMergeKeepsKnownFamilies) {
    FontDb db;
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(read_bytes(kDejaVuSans));
    // The family has to be registered before the scan, because the merge checks it against the
    // families already loaded.
    text_db_add_face(db, *text_face_load(bytes, 0, "Book"));
    text_fonts_scan_folders(db, {kDejaVuDir, kDejaVuDir});
    EXPECT_FALSE(db.pending.contains("dejavu sans"));  // already loaded: the scan's entry is dropped
    ASSERT_TRUE(db.pending.contains("dejavu serif"));
    // Both folders' faces form one family, the first folder's first.
    const auto& slots = db.pending.at("dejavu serif").slots;
    ASSERT_EQ(slots.size() % 2, 0u);
    // The same folder was scanned twice, so the second half of the list repeats the first. Equal
    // slots at the start of each half show that the folders' order is kept and that duplicates are
    // not removed.
    EXPECT_EQ(slots[0], slots[slots.size() / 2]);
}

TEST(FontDb, FilesNamedForTheInterfacesScriptsAreKnownByName) {
    // Matching ignores case and works on the file name alone. The collection extension is not
    // enough by itself, as "serif-3.ttc" below shows.
    for (const char* name : {"NotoSansCJK-Regular.ttc", "SourceHanSansJP-Bold.otf", "wqy-microhei.ttc",
                             "NanumGothic.ttf", "ipaexg.ttf", "NotoSansArabic-Regular.ttf", "Noto_Sans_JP.otf",
                             "NOTOSANSTHAI-BOLD.TTF", "lohit_hi.ttf", "DroidSansFallbackFull.ttf"})
        EXPECT_TRUE(text_font_file_for_scripts(fs::path("/fonts") / name)) << name;
    for (const char* name : {"DejaVuSans.ttf", "Inter-Regular.otf", "NimbusRoman-Bold.otf", "serif-3.ttc"})
        EXPECT_FALSE(text_font_file_for_scripts(fs::path("/fonts") / name)) << name;
    // The folder's name says nothing about the file.
    EXPECT_FALSE(text_font_file_for_scripts("/usr/share/fonts/cjk/DejaVuSans.ttf"));
}

// The files named for the scripts are merged before the rest is read; the rest completes their families.
TEST(FontDb, ScriptFacesAreMergedBeforeTheWholeLook) {
    auto dir = temp_folder("scan-first");
    const auto sans = read_bytes(kDejaVuSans);
    const auto serif = read_bytes(kDejaVuDir / "DejaVuSerif.ttf");
    ASSERT_FALSE(sans.empty());
    ASSERT_FALSE(serif.empty());
    write_bytes(dir / "a-plain.ttf", sans);  // the same family under a name that says nothing
    write_bytes(dir / "NotoSansArabic-Regular.ttf", sans);
    write_bytes(dir / "serif.ttf", serif);

    FontDb db;
    int told = 0;
    ASSERT_TRUE(text_fonts_scan_folders(db, {dir}, {}, [&] {
        ++told;
        // The callback takes the database's lock itself, so the scan must not be holding it when
        // it calls back.
        std::shared_lock lock(db.mutex);
        EXPECT_TRUE(db.script_faces_scanned);
        EXPECT_FALSE(db.system_fonts_scanned);
        ASSERT_TRUE(db.pending.contains("dejavu sans"));
        // Both sans files belong to this family, but a-plain.ttf waits for the second stage, which
        // brings the count to two.
        ASSERT_EQ(db.pending.at("dejavu sans").slots.size(), 1u);
        EXPECT_EQ(db.pending.at("dejavu sans").slots[0].path.filename(), "NotoSansArabic-Regular.ttf");
        EXPECT_FALSE(db.pending.contains("dejavu serif"));
    }));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(db.system_fonts_scanned);
    ASSERT_TRUE(db.pending.contains("dejavu serif"));
    ASSERT_EQ(db.pending.at("dejavu sans").slots.size(), 2u);

    // A family loaded between the two keeps what it was loaded with; a scan stopped there merges no more.
    FontDb loaded;
    std::stop_source stop;
    EXPECT_FALSE(text_fonts_scan_folders(loaded, {dir}, stop.get_token(), [&] {
        // Loading a family changes the database, so this callback needs the lock exclusively.
        std::unique_lock lock(loaded.mutex);
        text_family_load(loaded, "DejaVu Sans", std::nullopt);
        stop.request_stop();
    }));
    EXPECT_EQ(loaded.faces.size(), 1u);
    EXPECT_FALSE(loaded.pending.contains("dejavu serif"));
    EXPECT_FALSE(loaded.system_fonts_scanned);
    FontDb again;
    ASSERT_TRUE(text_fonts_scan_folders(again, {dir}, {}, [&] {
        std::unique_lock lock(again.mutex);
        text_family_load(again, "DejaVu Sans", std::nullopt);
    }));
    // The second stage finds a-plain.ttf for a family that is already loaded and drops it, so the
    // family stays at one face instead of two.
    EXPECT_FALSE(again.pending.contains("dejavu sans"));
    EXPECT_EQ(again.families.at("dejavu sans").faces.size(), 1u);
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

// The system scan runs once per process and changes process-wide state: check it in a child process.
TEST(FontDbDeathTest, SystemScanMergesOnceAndResetsLayouts) {
    // The child keeps the changed environment, the global database and the generation count away
    // from the other tests. Its result comes back only as the exit code, 0 when every condition
    // held.
    EXPECT_EXIT(
        {
            ::unsetenv("ZELTO_NO_SYSTEM_FONTS");
            auto gen = text_font_generation();
            text_fonts_scan_system();
            text_fonts_scan_system();  // a second call returns at once
            const FontDb& db = text_font_db();
            // Layouts are reset once the script faces are merged and again at the end.
            bool ok = db.system_fonts_scanned && db.pending.contains("dejavu sans") &&
                      text_font_generation() == gen + 2;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // A scan stopped before it ends (the program quitting) merges nothing; the next call scans.
    EXPECT_EXIT(
        {
            ::unsetenv("ZELTO_NO_SYSTEM_FONTS");
            auto gen = text_font_generation();
            std::stop_source quit;
            quit.request_stop();
            text_fonts_scan_system(quit.get_token());
            const FontDb& db = text_font_db();
            bool ok = !db.system_fonts_scanned && db.pending.empty() && text_font_generation() == gen;
            text_fonts_scan_system();
            ok = ok && db.system_fonts_scanned && db.pending.contains("dejavu sans");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // With the scan switched off the generation must stay the same too, so no layouts are reset
    // for nothing.
    EXPECT_EXIT(
        {
            ::setenv("ZELTO_NO_SYSTEM_FONTS", "yes", 1);
            auto gen = text_font_generation();
            text_fonts_scan_system();
            const FontDb& db = text_font_db();
            bool ok = !db.system_fonts_scanned && db.pending.empty() && text_font_generation() == gen;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zelto
