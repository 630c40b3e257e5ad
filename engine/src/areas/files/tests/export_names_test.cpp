// Export jobs and their file names, and the export setting readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "areas/files/export_names.hpp"
#include "areas/files/file_export.hpp"
#include "engine_test_support.hpp"
#include "zelto/base/utf8.hpp"

namespace zelto {
namespace {

using namespace test;

// The suffix defaults to empty, which leaves the job to derive one from the size: a scale of 2
// gives "@2x", while a scale of 1 or a fixed width gives none.
ExportSetting setting(ExportSize size, ExportFormat format = ExportFormat::png, std::string suffix = "") {
    ExportSetting s;
    s.size = size;
    s.format = format;
    s.suffix = std::move(suffix);
    return s;
}

// Names are made unique within one call of the job builder and not across the document, so a test
// can add more layers called "Logo" and its next call starts again at "Logo.png".
struct ExportNames : ::testing::Test {
    Document doc = new_empty_document("Doc");
    // Replaces the whole list of export settings and hands back the id rather than the node
    // pointer, so adding further layers cannot leave a test with a stale pointer.
    NodeId layer(std::string name, std::vector<ExportSetting> exports) {
        NodeId id = add_rect(doc, 0, 0, 10, 10);
        Node* n = doc_node_mut_opt(doc, id);
        n->name = std::move(name);
        n->exports_mut() = std::move(exports);
        return id;
    }
    std::vector<std::string> names(const std::vector<NodeId>& ids) {
        std::vector<std::string> out;
        for (const ExportJob& job : file_export_jobs(doc, ids)) out.push_back(job.name);
        return out;
    }
};

TEST(ExportNameParts, SanitiseAndBaseNames) {
    // Forbidden and control characters turn into one underscore each, the slash included, because
    // this function cleans a single name. Splitting a layer name into folders is the work of
    // file_export_base_name.
    EXPECT_EQ(file_name_sanitize("a\"b/c\\d:e*f?g<h>i|j\x01k\u0085l\u00e9", 200), "a_b_c_d_e_f_g_h_i_j_k_l\u00e9");
    EXPECT_EQ(file_name_sanitize("\u00e9\u00e9\u00e9", 2), "\u00e9\u00e9") << "counts characters, not bytes";
    struct Case {
        std::string name;
        std::string want;
    };
    std::string forty;
    // Builds p0/p1/.../p39. Only the first 32 parts survive, so the expected name ends at p31.
    for (int i = 0; i < 40; ++i) forty += fmt::format("{}p{}", i ? "/" : "", i);
    std::string thirty_two;
    for (int i = 0; i < 32; ++i) thirty_two += fmt::format("{}p{}", i ? "/" : "", i);
    // Slashes split the name into parts, and parts left empty by trimming are dropped: ".." loses
    // its trailing dots and vanishes, leaving "secret". With no part left the name is "Untitled".
    // Trimming runs once, blanks first and then trailing dots, so " . . " becomes ". ." and then
    // ". ", whose new trailing blank stays. Direction marks vanish where control characters become
    // underscores, hence "Logo_" in the last row.
    for (const auto& [name, want] : std::vector<Case>{
             {"Icons/Home", "Icons/Home"},
             {"../secret", "secret"},
             {"a:b", "a_b"},
             {" / ", "Untitled"},
             {"", "Untitled"},
             {"name.", "name"},
             {"/lead//trail/", "lead/trail"},
             {" . . /x", ". /x"},  // dots go only after the blanks
             {"\u3000wide\u3000", "wide"},
             {forty, thirty_two},
             // Direction marks, embeddings, overrides and isolates go: no name shows reordered.
             {"\u202Egpj.exe", "gpj.exe"},
             {"a\u202Ab\u202Bc\u202Cd\u202De", "abcde"},
             {"\u2066x\u2067y\u2068z\u2069", "xyz"},
             {"l\u200Er\u200Fm\u061C", "lrm"},
             {"\u202E/\u202E", "Untitled"},
             {"Logo\u202E\u0001", "Logo_"},
         })
        EXPECT_EQ(file_export_base_name(name), want) << name;
}

TEST_F(ExportNames, SuffixesCountersAndCase) {
    const NodeId home = layer("Icons/Home", {setting(ExportScale{1}), setting(ExportScale{2})});
    EXPECT_EQ(names({home}), (std::vector<std::string>{"Icons/Home.png", "Icons/Home@2x.png"}));

    const NodeId l1 = layer("Logo", {setting(ExportScale{1})});
    const NodeId l2 = layer("Logo", {setting(ExportScale{1}), setting(ExportScale{1}, ExportFormat::svg)});
    // Names are compared without regard to case, since some file systems would let logo.png
    // replace Logo.png. Both "logo.png" and "logo 2.png" count as taken by then, so this layer
    // gets 3. The svg before it needs no counter because its extension already sets it apart.
    const NodeId l3 = layer("logo", {setting(ExportScale{1})});
    EXPECT_EQ(names({l1, l2, l3}), (std::vector<std::string>{"Logo.png", "Logo 2.png", "Logo.svg", "logo 3.png"}));

    const NodeId s1 = layer("Logo", {setting(ExportScale{2}), setting(ExportScale{2}), setting(ExportScale{1.5})});
    // A suffix of its own replaces the one from the scale, so the jpg at scale 3 has no "@3x". Its
    // slash becomes an underscore and cannot open a folder.
    const NodeId s2 = layer("Logo", {setting(ExportWidth{512}), setting(ExportScale{1}, ExportFormat::png, "-dark"),
                                     setting(ExportScale{3}, ExportFormat::jpg, "a/b")});
    // The counter comes after the suffix and before the extension, as in "Logo@2x 2.png".
    EXPECT_EQ(names({s1, s2}), (std::vector<std::string>{"Logo@2x.png", "Logo@2x 2.png", "Logo@1.5x.png", "Logo.png",
                                                         "Logo-dark.png", "Logoa_b.jpg"}));
    const NodeId none = layer("Empty", {});
    EXPECT_EQ(names({none, 424242}), std::vector<std::string>{});
    auto jobs = file_export_jobs(doc, std::vector<NodeId>{home});
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].node, home);
    EXPECT_EQ(jobs[1].setting, setting(ExportScale{2}));

    // Assets use the layer's current name and their own settings; gone layers give nothing.
    const std::array<ExportAsset, 2> assets{{{home, {setting(ExportScale{1}, ExportFormat::svg)}}, {424242, {setting(ExportScale{1})}}}};
    // The layer itself holds two png settings, so a single svg job shows that only the asset's
    // settings were read.
    auto asset_jobs = file_export_names(doc, assets);
    ASSERT_EQ(asset_jobs.size(), 1u);
    EXPECT_EQ(asset_jobs[0].name, "Icons/Home.svg");
}

TEST_F(ExportNames, AtMostAThousandJobs) {
    std::vector<NodeId> ids;
    // Three layers of 400 settings ask for 1200 jobs. The cap falls inside the third layer, which
    // keeps its first 200.
    for (int i = 0; i < 3; ++i) ids.push_back(layer("Same", std::vector<ExportSetting>(400, setting(ExportScale{1}))));
    auto jobs = file_export_jobs(doc, ids);
    ASSERT_EQ(jobs.size(), 1000u);
    EXPECT_EQ(jobs.front().name, "Same.png");
    EXPECT_EQ(jobs.back().name, "Same 1000.png");
    EXPECT_EQ(jobs.back().node, ids[2]);
}

// Names of 200 characters of several bytes each would pass the 255-byte limit of one file name.
TEST_F(ExportNames, TheJobsLayersAreThoseOfTheJobs) {
    // The layers of the jobs, each once in the order of its first job: missing ids, layers without
    // settings, repeated ids and the cap (layer 3 starts at job 800, layer 4 would start at 1200).
    const NodeId none = layer("Empty", {});
    const NodeId two = layer("Two", {setting(ExportScale{1}), setting(ExportScale{2})});
    std::vector<NodeId> big;
    for (int i = 0; i < 5; ++i) big.push_back(layer("Big", std::vector<ExportSetting>(400, setting(ExportScale{1}))));
    // In the last case the layers start at jobs 0, 400, 402, 802 and 1202, so big[2] is cut short
    // and big[3] gets no job.
    const std::vector<std::vector<NodeId>> cases{
        {}, {424242, none}, {two}, {two, none, two}, big, {big[0], two, big[1], big[2], big[3]},
    };
    for (const std::vector<NodeId>& ids : cases) {
        std::vector<NodeId> want;
        for (const ExportJob& job : file_export_jobs(doc, ids))
            if (std::find(want.begin(), want.end(), job.node) == want.end()) want.push_back(job.node);
        EXPECT_EQ(file_export_job_layers(doc, ids), want) << ids.size() << " ids";
    }
    // The loop above only compares two functions with each other; this fixed answer also catches a
    // mistake they share.
    EXPECT_EQ(file_export_job_layers(doc, big), (std::vector<NodeId>{big[0], big[1], big[2]}));
}

TEST_F(ExportNames, LongNamesFitOneFileName) {
    const std::string e200 = [] {
        std::string s;
        for (int i = 0; i < 200; ++i) s += "\u00e9";  // 2 bytes each
        return s;
    }();
    const std::string suffix(20, 's');
    const NodeId long_name = layer(e200 + "/" + e200, {setting(ExportScale{1}), setting(ExportScale{1}),
                                                       setting(ExportScale{1}, ExportFormat::webp, suffix)});
    std::string fits;  // 200 characters, 251 bytes: with ".png" 255 bytes exactly
    for (int i = 0; i < 51; ++i) fits += "\u00e9";
    fits += std::string(149, 'f');
    const NodeId fitting = layer(fits, {setting(ExportScale{1}), setting(ExportScale{1})});
    auto jobs = file_export_jobs(doc, std::vector<NodeId>{long_name, fitting});
    ASSERT_EQ(jobs.size(), 5u);
    for (const ExportJob& job : jobs) {
        EXPECT_TRUE(utf8_valid(job.name)) << job.name;
        std::size_t start = 0;
        // The loop has no condition because the part after the last slash must be measured too; it
        // leaves only after that check. The limit holds for each part, not for the whole path.
        for (std::size_t slash = job.name.find('/'); ; slash = job.name.find('/', start)) {
            const std::size_t end = slash == std::string::npos ? job.name.size() : slash;
            EXPECT_LE(end - start, 255u) << job.name;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
    }
    // 255 is odd and each character takes 2 bytes, so 254 is the longest whole cut.
    const std::string folder = e200.substr(0, 254);  // 127 characters: cut on a character boundary
    // The extension takes 4 of the 255 bytes; the 251 left are rounded down to 250 to keep the
    // last character whole.
    EXPECT_EQ(jobs[0].name, folder + "/" + e200.substr(0, 250) + ".png");
    EXPECT_EQ(jobs[1].name, folder + "/" + e200.substr(0, 248) + " 2.png") << "room kept for the counter";
    // Suffix and extension take 20 + 5 bytes, which leaves exactly 230 for the base.
    EXPECT_EQ(jobs[2].name, folder + "/" + e200.substr(0, 230) + suffix + ".webp") << "the suffix stays whole";
    EXPECT_EQ(jobs[3].name, fits + ".png") << "a name that fits stays";
    // " 2.png" takes 6 bytes and leaves 249. That cut lands among the one-byte letters, so nothing
    // is rounded off.
    EXPECT_EQ(jobs[4].name, fits.substr(0, 249) + " 2.png");
}

TEST(ExportSettingArgs, ReadersApplyKeysInOrder) {
    auto read = [](const char* args) { return file_arg_export_setting("export.add", ExportSetting{}, json_parse(args)); };
    // Readers accept loose spellings: "@" before a scale, a dot and capitals in a format, and yes,
    // on or 0 for flags. Control characters in a suffix are removed here, not replaced by
    // underscores.
    auto s = read(R"({"size": "@3x", "suffix": "a\u0001b\u009fc", "format": ".JPEG", "bleed": "3mm", "cropMarks": "yes",
                      "contentsOnly": 0, "svgIdAttribute": "on"})");
    ASSERT_TRUE(s) << cmd_error_fmt(s.error());
    EXPECT_EQ(s->size, ExportSize{ExportScale{3}});
    EXPECT_EQ(s->suffix, "abc");
    EXPECT_EQ(s->format, ExportFormat::jpg);
    // Bleed is kept in points: 3 mm at 25.4 mm and 72 points to the inch is about 8.504.
    EXPECT_NEAR(s->print.bleed, 3 * 72 / 25.4, 1e-9);
    EXPECT_TRUE(s->print.cropMarks);
    EXPECT_FALSE(s->contentsOnly);
    EXPECT_TRUE(s->svgIdAttribute);
    auto long_suffix = read(fmt::format(R"({{"suffix": "{}"}})", std::string(250, 'x')).c_str());
    // A suffix that is too long is cut to 200 characters, not refused.
    EXPECT_EQ(long_suffix->suffix, std::string(200, 'x'));
    // The first bad key ends the reading.
    EXPECT_EQ(cmd_error_fmt(read(R"({"size": "0x", "format": "gif"})").error()),
              "invalid parameters for `export.add`: size: 2x, 512w or 512h (or {by: scale|width|height, value})");
    auto print = file_arg_print_settings("file.exportLayers", json_parse(R"({"cropMarks": true})"),
                                         PrintSettings{10, false, true, true});
    EXPECT_EQ(*print, (PrintSettings{10, true, true, true})) << "missing keys keep the base";
}

TEST(ExportScaleRule, SizesOverRegions) {
    struct Case {
        ExportSize size;
        std::optional<Rect> region;
        double want;
    };
    // A width or height is divided by the region's side, so 512 over 256 gives 2. The result is
    // capped at 64, and a side that is absent, zero or not a number gives 1. A plain scale needs
    // no region.
    for (const auto& [size, region, want] : std::vector<Case>{
             {ExportScale{2}, std::nullopt, 2},
             {ExportWidth{512}, Rect{0, 0, 256, 10}, 2},
             {ExportHeight{20}, Rect{0, 0, 256, 10}, 2},
             {ExportWidth{512}, Rect{0, 0, 0, 10}, 1},
             {ExportWidth{16384}, Rect{0, 0, 1, 1}, 64},
             {ExportWidth{512}, std::nullopt, 1},
             {ExportHeight{5}, Rect{0, 0, 1, std::nan("")}, 1},
         })
        EXPECT_EQ(file_export_scale(size, region), want);
}

}  // namespace
}  // namespace zelto
