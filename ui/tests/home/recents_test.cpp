/*
 * Checks the recent files list from its pure helpers (texts, preferences, sorting, layout) up to
 * the reader that loads file metadata and previews. The reader is driven by recents_frame: it
 * sends a stat job for each shown path, and results land in the reader's entries on a later frame.
 * Previews are asked for separately and matched to the entry by a token, the file's modified time.
 * The snapshot then turns preferences and entries into JSON. The fixture tests replace thread, job
 * and texture functions to make each step predictable, while the last two tests run a real thread.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "zelto/ui/home/recents.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "host/worker_failures.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto::shell {
namespace {

namespace fs = std::filesystem;

struct TempDir : zelto::test::TempDir {
    TempDir() : zelto::test::TempDir("zelto-recents") {}
    std::string file(const std::string& name) const {
        // The temporary stream closes at the end of this statement, so the file is on disk before
        // its path is returned.
        std::ofstream(path / name) << "x";
        return (path / name).string();
    }
};

TEST(RecentsText, TimeAgo) {
    struct Case {
        std::uint64_t now, t;
        std::string want;
    };
    const std::uint64_t N = 2'000'000'000;
    // Each unit is tested on both sides of its limit, and division rounds down: 119 seconds is
    // still 1 minute. From exactly 604800 seconds, a week, the text becomes a date. A time in the
    // future reads "just now", although an unsigned now - t would wrap to a huge age.
    const Case cases[] = {
        {N, N - 59, "just now"},           {N, N - 60, "1 minute ago"},
        {N, N - 119, "1 minute ago"},      {N, N - 120, "2 minutes ago"},
        {N, N - 3599, "59 minutes ago"},   {N, N - 3600, "1 hour ago"},
        {N, N - 7199, "1 hour ago"},       {N, N - 86399, "23 hours ago"},
        {N, N - 86400, "yesterday"},       {N, N - 172799, "yesterday"},
        {N, N - 172800, "2 days ago"},     {N, N - 604799, "6 days ago"},
        {N, N + 500, "just now"},          {N, 0, "Jan 1, 1970"},
        {N, 1709164800, "Feb 29, 2024"},   {1709164800 + 604800, 1709164800, "Feb 29, 2024"},
    };
    for (const Case& c : cases) EXPECT_EQ(recents_time_ago(c.now, c.t), c.want) << c.now - c.t;
}

TEST(RecentsText, DisplayNames) {
    // Only the last extension is cut, a leading dot does not start one, and a path without a file
    // name is shown whole. The invalid byte FF becomes U+FFFD, which is EF BF BD in UTF-8. The hex
    // escapes end at the "n" because it is not a hex digit; a letter from a to f there would be
    // read as part of the escape.
    const std::pair<std::string, std::string> cases[] = {
        {"/home/a/Report.final.zelto", "Report.final"}, {"/home/a/.notes", ".notes"},
        {"/home/a/plain", "plain"},                     {"/home/a/pic.png", "pic"},
        {"/", "/"},                                     {"/home/a/bad\xFFname.png", "bad\xEF\xBF\xBDname"},
    };
    for (const auto& [path, want] : cases) EXPECT_EQ(recents_display_name(path), want) << path;
}

TEST(RecentsPrefs, SortAccessorsAndControlKeys) {
    struct Get {
        std::string sort, order;
        RecentsSort want;
    };
    // Matching is exact and case-sensitive. With a known column, "asc" gives ascending and the
    // other order texts here give descending. An unknown column falls back to modified, newest
    // first, and the stored order is then ignored even when it is "asc".
    const Get gets[] = {
        {"name", "asc", {false, RecentsSortColumn::Name}},
        {"name", "ascending", {true, RecentsSortColumn::Name}},
        {"created", "desc", {true, RecentsSortColumn::Created}},
        {"modified", "asc", {false, RecentsSortColumn::Modified}},
        {"Name", "asc", {true, RecentsSortColumn::Modified}},
        {"size", "asc", {true, RecentsSortColumn::Modified}},
        {"", "asc", {true, RecentsSortColumn::Modified}},
    };
    for (const Get& g : gets) {
        Prefs p;
        p.home_sort = g.sort;
        p.home_order = g.order;
        EXPECT_EQ(recents_sort_get(p), g.want) << g.sort << " " << g.order;
    }
    struct Control {
        Json request;
        std::string sort, order, view;
        bool changed;
    };
    // Setting the column also resets the order to that column's default, so "modified" turns the
    // stored "asc" into "desc". A value that is not recognised returns false and leaves even the
    // invalid stored sort as it was.
    const Control controls[] = {
        {{{"homeRecentsSort", "name"}}, "name", "asc", "", true},
        {{{"homeRecentsSort", "modified"}}, "modified", "desc", "", true},
        {{{"homeRecentsSort", "size"}}, "weird", "asc", "", false},
        {{{"homeRecentsOrder", "desc"}}, "modified", "desc", "", true},  // an unknown sort is rewritten
        {{{"homeRecentsOrder", "up"}}, "weird", "asc", "", false},
        {{{"homeRecentsView", "list"}}, "weird", "asc", "list", true},
        {{{"homeRecentsView", "List"}}, "weird", "asc", "", false},
    };
    for (const Control& c : controls) {
        // Starting from an invalid sort shows which requests rewrite the field and which leave it
        // alone.
        Prefs p;
        p.home_sort = "weird";
        p.home_order = "asc";
        EXPECT_EQ(recents_apply_control(c.request, p), c.changed) << c.request.dump();
        EXPECT_EQ(p.home_sort, c.sort) << c.request.dump();
        EXPECT_EQ(p.home_order, c.order) << c.request.dump();
        const auto it = p.home_views.find("recents");
        EXPECT_EQ(it == p.home_views.end() ? "" : it->second, c.view) << c.request.dump();
    }
}

// With known false the record has no stat at all and both times passed in are dropped. That
// differs from a stat that was read but holds no time.
RecentFileRecord rec(std::string path, std::optional<std::uint64_t> modified, std::optional<std::uint64_t> created = {},
                     bool known = true) {
    RecentFileRecord r{std::nullopt, path, recents_display_name(path)};
    if (known) r.stat = RecentFileStat{modified, created, true};
    return r;
}

std::vector<std::string> paths_of(const std::vector<RecentFileRecord>& rs) {
    std::vector<std::string> out;
    for (const auto& r : rs) out.push_back(r.path);
    return out;
}

TEST(RecentsSortRecords, NamesDatesAndMissingKeys) {
    struct Case {
        std::vector<RecentFileRecord> in;
        RecentsSort sort;
        std::vector<std::string> want;
    };
    // Two of these share the display name "apple", so their order is decided by the path.
    const std::vector<RecentFileRecord> names{rec("/b/apple.zelto", 1), rec("/c/Banana.zelto", 2), rec("/a/apple.png", 3)};
    // "/x1" has a stat without a time and "/x5" has no stat, so its 5 is never seen. Descending
    // gives 50, 50, 10 and then these two, in stored order.
    const std::vector<RecentFileRecord> dates{rec("/x1", std::nullopt), rec("/x2", 50), rec("/x3", 10),
                                              rec("/x4", 50), rec("/x5", 5, {}, false)};
    // No record has a created time, so the list must stay as stored and not fall back to the
    // modified times 3, 1, 2.
    const std::vector<RecentFileRecord> no_created{rec("/n1", 3), rec("/n2", 1), rec("/n3", 2)};
    const Case cases[] = {
        {names, {false, RecentsSortColumn::Name}, {"/a/apple.png", "/b/apple.zelto", "/c/Banana.zelto"}},
        {names, {true, RecentsSortColumn::Name}, {"/c/Banana.zelto", "/b/apple.zelto", "/a/apple.png"}},
        // Known times first in both orders; ties and unknowns keep their stored order.
        {dates, {true, RecentsSortColumn::Modified}, {"/x2", "/x4", "/x3", "/x1", "/x5"}},
        {dates, {false, RecentsSortColumn::Modified}, {"/x3", "/x2", "/x4", "/x1", "/x5"}},
        {no_created, {true, RecentsSortColumn::Created}, {"/n1", "/n2", "/n3"}},
        {no_created, {false, RecentsSortColumn::Created}, {"/n1", "/n2", "/n3"}},
    };
    for (const Case& c : cases) {
        auto rs = c.in;
        recents_sort_records(rs, c.sort);
        EXPECT_EQ(paths_of(rs), c.want) << static_cast<int>(c.sort.column) << c.sort.descending;
    }
}

TEST(RecentsSortRecords, NameOrderOfTwoEntries) {
    // Name and path are given separately, so a case can test the name order without deriving the
    // name from the path.
    auto entry = [](std::string name, std::string path) { return RecentFileRecord{std::nullopt, std::move(path), std::move(name)}; };
    const RecentFileRecord alpha = entry("alpha", "/x/alpha.zelto"), beta = entry("Beta", "/x/Beta.zelto");
    const RecentFileRecord upper = entry("Report", "/B/Report.zelto"), lower = entry("report", "/a/report.zelto");
    const RecentFileRecord eacute = entry("\u00c9t\u00e9", "/e"), ezed = entry("\u00e9z", "/f");
    struct Case {
        const RecentFileRecord* a;
        const RecentFileRecord* b;
        std::uint8_t direction;
        bool less;
    };
    // Direction 0 is ascending and 1 descending. An entry is not less than itself in either
    // direction, as a strict weak ordering requires. Getting the descending order by negating the
    // ascending result would return true for the alpha pair and break that rule.
    const Case cases[] = {
        {&alpha, &beta, 0, true},   {&beta, &alpha, 0, false}, {&beta, &alpha, 1, true}, {&alpha, &beta, 1, false},
        // Equal names fall back to the paths with their case kept ("/B" before "/a"), reversed when descending.
        {&upper, &lower, 0, true},  {&lower, &upper, 0, false}, {&lower, &upper, 1, true},
        // Lower-casing is Unicode's: "Été" is "été", before "éz".
        {&eacute, &ezed, 0, true},
        {&alpha, &alpha, 0, false}, {&alpha, &alpha, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recent_files_name_less(c.direction, *c.a, *c.b), c.less)
            << c.a->path << " " << c.b->path << " " << int(c.direction);
}

TEST(RecentsSortRecords, ColumnTextsAndFirstTwelve) {
    const std::uint64_t now = 1'000'000;
    // Not read yet, so its cells stay blank. The next record has been read and found absent, which
    // is what earns "File not found".
    const RecentFileRecord unknown = rec("/u", 1, 1, false);
    RecentFileRecord missing = rec("/m", std::nullopt);
    missing.stat->exists = false;
    const RecentFileRecord both = rec("/b", now - 120, now - 3600);
    EXPECT_EQ(recents_list_column_texts(true, unknown, now), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(recents_list_column_texts(true, missing, now), (std::vector<std::string>{"File not found", ""}));
    EXPECT_EQ(recents_list_column_texts(true, both, now), (std::vector<std::string>{"2 minutes ago", "1 hour ago"}));
    EXPECT_EQ(recents_list_column_texts(false, both, now), (std::vector<std::string>{"2 minutes ago"}));
    Prefs p;
    // Fourteen are stored and twelve shown, so "/f12" and "/f13" are cut and "/f11" comes last.
    for (int i = 0; i < 14; ++i) p.recent_files.push_back("/f" + std::to_string(i));
    const auto shown = recents_collect_paths(p);
    ASSERT_EQ(shown.size(), 12u);
    EXPECT_EQ(shown.back(), "/f11");
}

TEST(RecentsStat, FilesLinksFoldersAndBadPaths) {
    TempDir dir;
    const std::string file = dir.file("doc.zelto");
    fs::create_symlink(file, dir.path / "link");
    // The target does not exist; creating a symlink does not require it to.
    fs::create_symlink(dir.path / "gone", dir.path / "dangling");
    fs::create_directory(dir.path / "folder");
    struct Case {
        std::string path;
        bool exists;
    };
    // Links are followed, so the link to a file exists and the dangling one does not. A folder
    // counts as not existing too.
    const Case cases[] = {
        {file, true},
        {(dir.path / "link").string(), true},
        {(dir.path / "dangling").string(), false},
        {(dir.path / "folder").string(), false},
        {(dir.path / "missing").string(), false},
    };
    for (const Case& c : cases) {
        auto s = recents_stat(c.path);
        // An absent file is a normal result with exists false, not an error.
        ASSERT_TRUE(s) << c.path;
        EXPECT_EQ(s->exists, c.exists) << c.path;
        EXPECT_EQ(s->modified.has_value(), c.exists) << c.path;
        if (!c.exists) {
            EXPECT_FALSE(s->created) << c.path;
        }
    }
    const auto now = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                    std::chrono::system_clock::now().time_since_epoch())
                                                    .count());
    // The extra second allows for rounding between the file's time stamp and the system clock.
    EXPECT_LE(*recents_stat(file)->modified, now + 1);
    // Never altered into another name: refused.
    const auto bad = recents_stat((dir.path / "bad\xFF.zelto").string());
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "path is not valid UTF-8");
    // A job result has to carry a stat, so the refused path comes back as one with exists false
    // instead of an error.
    const auto job = recents_run_job(RecentsStatJob{(dir.path / "bad\xFF.zelto").string()});
    EXPECT_FALSE(std::get<RecentsStatResult>(job).stat.exists);
}

TEST(RecentsLayout, GridColumnsPageColoursAndFade) {
    struct Grid {
        float w;
        int columns;
        float card_w, thumb_h;
    };
    // Columns are 32 px apart: at 1200 px, (1200 - 3 * 32) / 4 = 276. A single column is held to
    // 360 px, and a NaN width yields 260. The thumbnail height is 9/16 of the card width, rounded:
    // 276 gives 155.25, so 155. At 2000 px that product is about 172.5, where float error could
    // round it either way, so -1 skips the check.
    const Grid grids[] = {{700, 2, 334, 188}, {1200, 4, 276, 155}, {1500, 4, 351, 197}, {2000, 6, 306.6667f, -1},
                          {500, 1, 360, 203}, {200, 1, 200, 113},  {std::numeric_limits<float>::quiet_NaN(), 1, 260, 146}};
    for (const Grid& g : grids) {
        const RecentsGridLayout l = recents_grid_layout(g.w);
        EXPECT_EQ(l.columns, g.columns) << g.w;
        EXPECT_NEAR(l.card_w, g.card_w, 0.01) << g.w;
        if (g.thumb_h >= 0) {
            EXPECT_EQ(l.thumb_h, g.thumb_h) << g.w;
        }
        EXPECT_EQ(l.card_h, l.thumb_h + 58) << g.w;
    }
    struct Page {
        Color in;
        UiColor want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Channels are clamped to 0..1, with NaN as 0, then multiplied by alpha and scaled to 255. For
    // 0.5 at alpha 0.5 that is 0.25 * 255 = 63.75, so 64. White at alpha 0 therefore becomes all
    // zeros.
    const Page pages[] = {{{1, 0.5f, 0, 1}, {255, 128, 0, 255}},
                          {{1, 1, 1, 0}, {0, 0, 0, 0}},
                          {{1, 0.5f, 0, 0.5f}, {128, 64, 0, 128}},
                          {{nan, 2, -1, 1}, {0, 255, 0, 255}}};
    for (const Page& p : pages) EXPECT_EQ(recents_page_color(p.in), p.want) << p.in.r << " " << p.in.a;
    // Half the fade has passed after 0.1 s. The tolerance is needed because 10.1 - 10.0 is not
    // exactly 0.1 in binary.
    EXPECT_NEAR(recents_fade(false, 10.1, 10.0), 0.5f, 1e-5);
    EXPECT_EQ(recents_fade(true, 10.0, 10.0), 1.0f);
    // A load time of minus infinity means the fade is long over, which is how a picture can be
    // shown without one.
    EXPECT_EQ(recents_fade(false, 10.0, -std::numeric_limits<double>::infinity()), 1.0f);
    EXPECT_EQ(recents_fade(false, 11.0, 10.0), 1.0f);
}

// A reader whose jobs are answered by the test: no thread, every job in place, results one frame later.
struct InPlace : ::testing::Test {
    RecentsReader r;
    std::vector<RecentsJob> jobs;
    std::vector<std::string> warnings, textures;
    std::map<std::string, RecentFileStat> stats;
    // Copied into the answer of each preview job, so a test sets it before it asks.
    FilePreview next_preview;

    void SetUp() override {
        // Failing to start is what puts the reader into its in-place mode; the error text turns up
        // in the warning.
        r.start_thread = [](std::function<void()>) -> std::expected<std::thread, std::string> {
            return std::unexpected(std::string("Resource temporarily unavailable"));
        };
        r.run_job = [this](const RecentsJob& j) -> RecentsResult {
            jobs.push_back(j);
            // The index operator gives a default stat for a path the test has not set up.
            if (const auto* s = std::get_if<RecentsStatJob>(&j)) return RecentsStatResult{stats[s->path], s->path};
            const auto& p = std::get<RecentsPreviewJob>(j);
            return RecentsPreviewResult{p.token, p.path, next_preview};
        };
        // Records the name and keeps the image size, but leaves the picture's pointer null, so no
        // graphics device is needed.
        r.make_texture = [this](const std::string& name, const UiColorImage& img) -> std::expected<RecentsPicture, std::string> {
            textures.push_back(name);
            return RecentsPicture{img.width, img.height, nullptr};
        };
    }
    // The frame number n matters: a gap between two calls tells the reader that the list was off
    // screen in between.
    void frame(const std::vector<std::string>& shown, std::uint64_t n, double now = 1.0) {
        recents_frame(r, shown, n, now, [this](const std::string& w) { warnings.push_back(w); });
    }
    Json picture() const {
        // The preferences list just "/a", so index 0 of the snapshot is that file whatever the
        // sort.
        Prefs p;
        p.recent_files = {"/a"};
        return recents_snapshot(p, &r)["files"][0]["picture"];
    }
    std::size_t stat_jobs() const {
        return static_cast<std::size_t>(std::count_if(jobs.begin(), jobs.end(), [](const RecentsJob& j) {
            return std::holds_alternative<RecentsStatJob>(j);
        }));
    }
};

TEST_F(InPlace, FallbackRefreshRuleAndDroppedPaths) {
    stats["/a"] = {100, std::nullopt, true};
    stats["/b"] = {std::nullopt, std::nullopt, false};
    frame({"/a", "/b"}, 1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "recent files: no reader thread (Resource temporarily unavailable); reading in place");
    EXPECT_EQ(r.mode, RecentsMode::InPlace);
    EXPECT_EQ(stat_jobs(), 2u);
    EXPECT_FALSE(r.entries["/a"].stat);  // applied one frame later
    frame({"/a", "/b"}, 2);
    EXPECT_EQ(r.entries["/a"].stat, stats["/a"]);
    EXPECT_FALSE(r.entries["/b"].stat->exists);
    // Staying on screen reads nothing again; a frame away reads every file again.
    frame({"/a", "/b"}, 3);
    EXPECT_EQ(stat_jobs(), 2u);
    // Frame 4 is skipped, so both files are read once more: 2 + 2 = 4 jobs.
    frame({"/a", "/b"}, 5);
    EXPECT_EQ(stat_jobs(), 4u);
    // A path leaving the list takes its entry and the selection with it; its late result is dropped.
    r.selected = "/b";
    // The reads of frame 5 are still waiting to be applied here, so the result for "/b" meets the
    // same call that removes its entry and must not bring the entry back.
    frame({"/a"}, 6);
    EXPECT_FALSE(r.entries.contains("/b"));
    EXPECT_FALSE(r.selected);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(InPlace, PreviewRequestsAndAcceptance) {
    stats["/a"] = {std::nullopt, std::nullopt, true};
    // Eight bytes make 2 x 1 pixels of four channels.
    next_preview.thumbnail = Thumbnail{2, 1, std::vector<std::uint8_t>(8, 200)};
    next_preview.background = Color{1, 1, 1, 1};
    // The first frame sends the stat job and the second applies its result, so the requests below
    // start from known metadata.
    frame({"/a"}, 1);
    frame({"/a"}, 2);
    // No modified time known: asked with a none token, once.
    recents_request_preview(r, "/a");
    recents_request_preview(r, "/a");
    // One stat job and one preview job. The reader has to tell "asked with no time" from "never
    // asked", or the second request would run again.
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(std::get<RecentsPreviewJob>(jobs[1]).token, std::nullopt);
    EXPECT_EQ(picture(), "loading");
    // The preview is applied in this frame, and its time, 5.0, becomes the start of the fade.
    frame({"/a"}, 3, 5.0);
    ASSERT_TRUE(r.entries["/a"].thumbnail);
    EXPECT_EQ(r.entries["/a"].thumbnail->loaded_at, 5.0);
    EXPECT_EQ(textures, std::vector<std::string>{"recent-file:/a"});
    EXPECT_EQ(r.entries["/a"].thumbnail->page_color, (UiColor{255, 255, 255, 255}));
    // The metadata now knows a time: asked again with it; a stale answer is dropped.
    r.entries["/a"].stat->modified = 77;
    recents_request_preview(r, "/a");
    EXPECT_EQ(std::get<RecentsPreviewJob>(jobs.back()).token, 77u);
    // Drops what is waiting in the queue, so the answers handed over directly below are the ones
    // that decide the outcome.
    r.queued.clear();
    // The last request carried 77, so an answer without a token is out of date: the old thumbnail
    // stays and no texture is made.
    recents_accept_preview(r, RecentsPreviewResult{std::nullopt, "/a", next_preview}, 6.0);
    EXPECT_EQ(r.entries["/a"].thumbnail->token, std::nullopt);
    EXPECT_EQ(textures.size(), 1u);
    // The token matches, so even an empty preview replaces the old thumbnail. With neither a
    // picture nor a page colour the state becomes "placeholder".
    recents_accept_preview(r, RecentsPreviewResult{77, "/a", FilePreview{}}, 6.0);
    const RecentsThumbnail& th = *r.entries["/a"].thumbnail;
    EXPECT_EQ(th.token, 77u);
    EXPECT_EQ(th.loaded_at, -std::numeric_limits<double>::infinity());  // a replacement shows at once
    EXPECT_FALSE(th.picture);
    EXPECT_EQ(picture(), "placeholder");
    // Current now: nothing more is asked. A missing file is never asked.
    const auto before = jobs.size();
    recents_request_preview(r, "/a");
    r.entries["/a"].stat->exists = false;
    // The time 99 differs from the loaded 77 and would lead to a new request, so it is the exists
    // flag that holds it back.
    r.entries["/a"].stat->modified = 99;
    recents_request_preview(r, "/a");
    EXPECT_EQ(jobs.size(), before);
    // A result for a path no longer shown creates no texture.
    recents_accept_preview(r, RecentsPreviewResult{1, "/gone", next_preview}, 7.0);
    EXPECT_EQ(textures.size(), 1u);
}

TEST(RecentsSnapshot, FilesSortedWithStates) {
    RecentsReader r;
    // Under the default order, newest first, "/p/a.png" with 20 comes before this one with 10,
    // although it is stored second. "/p/c.png" gets no entry, so its exists is null and it sorts
    // last.
    r.entries["/p/b.png"].stat = RecentFileStat{10, std::nullopt, true};
    r.entries["/p/b.png"].thumbnail = RecentsThumbnail{10, RecentsPicture{1, 1, nullptr}, std::nullopt, 0};
    r.entries["/p/a.png"].stat = RecentFileStat{20, std::nullopt, true};
    // A page colour without a picture is reported as "page", while the other entry's picture gives
    // "picture".
    r.entries["/p/a.png"].thumbnail = RecentsThumbnail{20, std::nullopt, UiColor{1, 2, 3, 255}, 0};
    r.selected = "/p/a.png";
    Prefs p;
    p.recent_files = {"/p/b.png", "/p/a.png", "/p/c.png"};
    p.home_views["recents"] = "list";
    const Json s = recents_snapshot(p, &r);
    EXPECT_EQ(s["view"], "list");
    EXPECT_EQ(s["sort"], "modified");
    EXPECT_EQ(s["order"], "desc");
    ASSERT_EQ(s["files"].size(), 3u);
    const Json want0 = {{"path", "/p/a.png"}, {"name", "a"}, {"exists", true}, {"picture", "page"}, {"selected", true}};
    EXPECT_EQ(s["files"][0], want0);
    EXPECT_EQ(s["files"][1]["picture"], "picture");
    EXPECT_EQ(s["files"][2]["exists"], nullptr);
    EXPECT_EQ(s["files"][2]["picture"], "none");
    // Without a reader no times are known, so the stored order stands.
    EXPECT_EQ(recents_snapshot(p, nullptr)["files"][0]["path"], "/p/b.png");
}

TEST(RecentsThread, ReadsOffTheInterfaceThreadAndEndsWithTheReader) {
    TempDir dir;
    const std::string a = dir.file("a.zelto");
    // The reader's thread writes both of these, hence the atomics. They are declared outside the
    // block so that they outlive the reader.
    std::atomic<int> wakes = 0;
    std::atomic<bool> on_ui_thread = false;
    const auto ui_thread = std::this_thread::get_id();
    std::vector<std::string> warnings;
    {
        RecentsReader r;
        r.waker = [&] { ++wakes; };
        r.run_job = [&](const RecentsJob& j) {
            if (std::this_thread::get_id() == ui_thread) on_ui_thread = true;
            return recents_run_job(j);
        };
        const std::vector<std::string> shown{a, (dir.path / "nope").string()};
        recents_frame(r, shown, 1, 0, [&](const std::string& w) { warnings.push_back(w); });
        EXPECT_EQ(r.mode, RecentsMode::Thread);
        // Results are applied only inside recents_frame, so the loop has to keep calling it. The
        // frame numbers run on without a gap, which avoids fresh reads. It gives up after 1998
        // rounds of at least 2 ms, about 4 seconds.
        for (std::uint64_t n = 2; n < 2000 && !(r.entries[a].stat && r.entries[shown[1]].stat); ++n) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            recents_frame(r, shown, n, 0, [&](const std::string& w) { warnings.push_back(w); });
        }
        ASSERT_TRUE(r.entries[a].stat);
        EXPECT_TRUE(r.entries[a].stat->exists);
        ASSERT_TRUE(r.entries[shown[1]].stat);
        EXPECT_FALSE(r.entries[shown[1]].stat->exists);
        EXPECT_GE(wakes.load(), 2);
    }
    // Checked after the block, when the reader and its thread are gone and no job can still set
    // the flag.
    EXPECT_FALSE(on_ui_thread.load());
    EXPECT_TRUE(warnings.empty());
}

// Dropping the reader waits for the job in progress: its thread has ended once the reader is gone. A
// job that throws is counted, and only the first failure of its kind waits to be logged.
TEST(RecentsThread, DroppingTheReaderJoinsItsThreadAndFailedReadsAreCounted) {
    std::mutex m;
    std::condition_variable cv;
    // All three flags are guarded by m. The job sets in_job, this test sets dropping, and the
    // releaser answers with release.
    bool in_job = false, release = false, dropping = false;
    std::atomic<int> ran = 0;
    std::atomic<bool> thread_done = false;
    // Shared with the reader, so the counts can still be read once it is gone.
    auto failures = std::make_shared<WorkerFailures>();
    std::thread releaser;
    {
        RecentsReader r;
        r.failures = failures;
        // A copy of the original function. Calling r.start_thread from inside the wrapper would
        // call the wrapper itself without end.
        const auto start = r.start_thread;
        r.start_thread = [&, start](std::function<void()> body) {
            return start([&thread_done, body = std::move(body)] {
                body();
                // Set after the body returns, so it is true only if the thread's work has really
                // ended.
                thread_done = true;
            });
        };
        r.run_job = [&](const RecentsJob& j) -> RecentsResult {
            ++ran;
            const std::string& path = std::get<RecentsStatJob>(j).path;
            if (path.starts_with("/bad")) throw std::runtime_error("disk on fire");
            if (path == "/slow") {
                std::unique_lock lock(m);
                in_job = true;
                cv.notify_all();
                // The wait gives up m, so the other threads can change the flags. The limit of 20
                // seconds keeps a broken handshake from hanging the test run.
                cv.wait_for(lock, std::chrono::seconds(20), [&] { return release; });
            }
            return RecentsStatResult{RecentFileStat{}, path};
        };
        recents_start(r, {});
        ASSERT_EQ(r.mode, RecentsMode::Thread);
        // "/slow" goes last, so both failing jobs are already done when it reports that it has
        // started.
        for (const char* p : {"/bad-1", "/bad-2", "/slow"}) recents_send_job(r, RecentsStatJob{p});
        {
            std::unique_lock lock(m);
            ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return in_job; }));
        }
        // Let go only once the reader is being dropped, so the drop has to wait.
        releaser = std::thread([&] {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return dropping; });
            release = true;
            cv.notify_all();
        });
        // Declared after the reader, so it is destroyed first and m is free before the reader's
        // destructor waits for its thread. If m were still held then, the releaser could not set
        // release and the job would sit out its full 20 seconds.
        std::lock_guard lock(m);
        dropping = true;
        cv.notify_all();
    }
    // The releaser uses m, cv and the flags by reference, and destroying a thread object that is
    // still joinable would end the program.
    releaser.join();
    // The thread has ended by the time the reader is gone.
    EXPECT_TRUE(thread_done.load());
    EXPECT_EQ(ran.load(), 3);
    // Both failures fall under the same kind, "read", so "/bad-2" raises the count to 2 but adds
    // no second line.
    EXPECT_EQ(failures->counts().at("recents").at("read"), 2u);
    const auto lines = failures->take_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].target, "zelto_ui::home_recents");
    EXPECT_EQ(lines[0].text, "recent files: reading /bad-1 failed: disk on fire");
}

}  // namespace
}  // namespace zelto::shell
