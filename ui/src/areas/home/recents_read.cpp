// Recent files: metadata, names, sort order, relative dates, preference accessors and the snapshot.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>

#include "zelto/base/path_text.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/ui/home/home.hpp"
#include "zelto/ui/home/recents.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto::shell {

namespace {

// Turns the recent paths in the preferences into sorted, displayable records and a JSON snapshot.
// recents_run_job is the part that reads the disk, for a file's metadata or its preview; the
// listing code works from the preferences and the entries already gathered, so it does not wait
// for files. Paths flow from recents_collect_paths through recents_build_records to
// recents_sort_records. An empty stat means "not known yet", which is kept apart from a file known
// to be missing. Sort, order and view are stored as words in the preferences, written and read
// back by the accessors here.
std::optional<std::uint64_t> seconds_of(const struct statx_timestamp& t) {
    if (t.tv_sec < 0) return std::nullopt;  // before 1970
    return static_cast<std::uint64_t>(t.tv_sec);
}

// Valid UTF-8 unchanged, else each bad byte as U+FFFD: for showing only, never for opening.
std::string shown_text(std::string_view bytes) {
    if (path_bytes_to_utf8(bytes)) return std::string(bytes);
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = 1;
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The lead byte only suggests a length; the slice is checked as a whole before it is
        // copied.
        if (b >= 0xF0) n = 4;
        else if (b >= 0xE0) n = 3;
        else if (b >= 0xC0) n = 2;
        if (i + n <= bytes.size() && path_bytes_to_utf8(bytes.substr(i, n))) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            // Moving on by a single byte finds the next good character again: the bytes 'a', 0xFF,
            // 'b' become 'a', U+FFFD, 'b', and a three-byte character cut after two bytes gives
            // two U+FFFD.
            i += 1;
        }
    }
    return out;
}

bool has_key(const RecentFileRecord& r, RecentsSortColumn c) {
    if (!r.stat) return false;
    return (c == RecentsSortColumn::Created ? r.stat->created : r.stat->modified).has_value();
}

// Call only when has_key is true for the same record and column; both the stat and the time are
// dereferenced unchecked.
std::uint64_t key_of(const RecentFileRecord& r, RecentsSortColumn c) {
    return *(c == RecentsSortColumn::Created ? r.stat->created : r.stat->modified);
}

// The names are marked for translation here and translated in recents_time_ago, which indexes them
// by month number minus one.
constexpr std::array<std::string_view, 12> kMonths{
    ui_tr_key("Jan"), ui_tr_key("Feb"), ui_tr_key("Mar"), ui_tr_key("Apr"), ui_tr_key("May"), ui_tr_key("Jun"),
    ui_tr_key("Jul"), ui_tr_key("Aug"), ui_tr_key("Sep"), ui_tr_key("Oct"), ui_tr_key("Nov"), ui_tr_key("Dec")};

// The order of the tests matters: a thumbnail wins over a pending preview, and a picture wins over
// a page colour. "placeholder" is a thumbnail with neither.
std::string_view picture_word(const std::map<std::string, RecentsEntry>& entries, const std::string& path) {
    const auto it = entries.find(path);
    if (it == entries.end()) return "none";
    const RecentsEntry& e = it->second;
    if (!e.thumbnail) return e.pending_preview ? "loading" : "none";
    if (e.thumbnail->picture) return "picture";
    if (e.thumbnail->page_color) return "page";
    return "placeholder";
}

}  // namespace

// Only a path that is not valid UTF-8 is an error. Any statx failure, including a lack of
// permission, comes back as a success with exists still unset.
std::expected<RecentFileStat, std::string> recents_stat(const std::string& path) {
    if (auto ok = path_bytes_to_utf8(path); !ok) return std::unexpected(ok.error());
    RecentFileStat s;
    struct statx sx {};
    // Links are followed: a link to a file counts as that file, a dangling one as missing.
    if (::statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return s;
    // Directories, devices and other special files are reported like missing ones.
    if (!(sx.stx_mask & STATX_TYPE) || !S_ISREG(sx.stx_mode)) return s;
    s.exists = true;
    // The kernel says through the mask which times it filled in. Not every file system keeps a
    // birth time, so created can stay empty for a file that exists.
    if (sx.stx_mask & STATX_MTIME) s.modified = seconds_of(sx.stx_mtime);
    if (sx.stx_mask & STATX_BTIME) s.created = seconds_of(sx.stx_btime);
    return s;
}

// Drops only the last extension: "plan.tar.gz" becomes "plan.tar". A leading dot is not an
// extension, so ".notes" stays whole, and a path ending in a slash has no file name and is shown
// in full.
std::string recents_display_name(const std::string& path) {
    const std::filesystem::path p(path);
    const std::string file = p.filename().string();
    if (file.empty()) return shown_text(path);
    const auto dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0) return shown_text(file);
    return shown_text(file.substr(0, dot));
}

RecentsResult recents_run_job(const RecentsJob& job) {
    if (const auto* s = std::get_if<RecentsStatJob>(&job)) {
        // A path the stat rejects is reported with a default stat, the same answer a missing file
        // gets.
        auto st = recents_stat(s->path);
        return RecentsStatResult{st ? *st : RecentFileStat{}, s->path};
    }
    const auto& p = std::get<RecentsPreviewJob>(job);
    // Token and path are handed back with the preview, which stays empty when the path is not
    // valid UTF-8.
    RecentsPreviewResult r{p.token, p.path, {}};
    // A path that is not valid UTF-8 is never read under another name.
    if (path_bytes_to_utf8(p.path)) r.preview = recent_file_preview(p.path, kRecentsPreviewSide);
    return r;
}

// These words are stored in the preferences and matched in recents_sort_get and
// recents_apply_control, so a renamed one must change in all three.
std::string_view recents_sort_key(RecentsSortColumn c) {
    switch (c) {
        case RecentsSortColumn::Name: return "name";
        case RecentsSortColumn::Created: return "created";
        case RecentsSortColumn::Modified: break;
    }
    return "modified";
}

RecentsSort recents_sort_get(const Prefs& prefs) {
    RecentsSort s;
    if (prefs.home_sort == "name") s.column = RecentsSortColumn::Name;
    else if (prefs.home_sort == "created") s.column = RecentsSortColumn::Created;
    else if (prefs.home_sort == "modified") s.column = RecentsSortColumn::Modified;
    else return s;  // newest modified first, whatever the order says
    // Everything but "asc" counts as descending, an empty order included, and for names as well as
    // dates.
    s.descending = prefs.home_order != "asc";
    return s;
}

void recents_sort_set(RecentsSort sort, Prefs& prefs) {
    prefs.home_sort = std::string(recents_sort_key(sort.column));
    prefs.home_order = sort.descending ? "desc" : "asc";
}

void recents_view_mode_set(bool list, Prefs& prefs) { prefs.home_views["recents"] = list ? "list" : "grid"; }

// Keeps the preference order and takes at most the first kRecentsShown paths.
std::vector<std::string> recents_collect_paths(const Prefs& prefs) {
    const std::size_t n = std::min(prefs.recent_files.size(), kRecentsShown);
    return {prefs.recent_files.begin(), prefs.recent_files.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::vector<RecentFileRecord> recents_build_records(const std::vector<std::string>& paths,
                                                    const std::map<std::string, RecentsEntry>& entries) {
    std::vector<RecentFileRecord> out;
    out.reserve(paths.size());
    for (const std::string& p : paths) {
        RecentFileRecord r{std::nullopt, p, recents_display_name(p)};
        // A path without an entry keeps an empty stat, so it sorts and displays as unknown rather
        // than missing.
        if (auto it = entries.find(p); it != entries.end()) r.stat = it->second.stat;
        out.push_back(std::move(r));
    }
    return out;
}

// Expects names already lowered. Equal names fall back to the path, and the direction turns both
// comparisons round. Identical pairs give false either way, as a sort needs.
bool recent_files_lowered_name_less(std::uint8_t direction, std::string_view a_name, std::string_view a_path,
                                    std::string_view b_name, std::string_view b_path) {
    int c = a_name.compare(b_name);
    if (c == 0) c = a_path.compare(b_path);
    return direction == 0 ? c < 0 : c > 0;
}

bool recent_files_name_less(std::uint8_t direction, const RecentFileRecord& a, const RecentFileRecord& b) {
    return recent_files_lowered_name_less(direction, doc_unicode_lower(a.name), a.path, doc_unicode_lower(b.name),
                                          b.path);
}

void recents_sort_records(std::vector<RecentFileRecord>& records, RecentsSort sort) {
    if (sort.column == RecentsSortColumn::Name) {
        // Each name is lowered once up front instead of at every comparison, and indices are
        // sorted so that keys and records stay matched.
        std::vector<std::pair<std::string, std::size_t>> keys;
        keys.reserve(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) keys.emplace_back(doc_unicode_lower(records[i].name), i);
        std::vector<std::size_t> order(records.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        const std::uint8_t direction = sort.descending ? 1 : 0;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return recent_files_lowered_name_less(direction, keys[a].first, records[a].path, keys[b].first,
                                                  records[b].path);
        });
        std::vector<RecentFileRecord> sorted;
        sorted.reserve(records.size());
        // Records are moved only after sorting, since the comparison reads their paths. Each index
        // occurs once in order, so no record is moved from twice.
        for (std::size_t i : order) sorted.push_back(std::move(records[i]));
        records = std::move(sorted);
        return;
    }
    // Being stable, the sort leaves records with equal times, or with none, in their order from
    // the preferences.
    std::stable_sort(records.begin(), records.end(), [&](const RecentFileRecord& a, const RecentFileRecord& b) {
        const bool ka = has_key(a, sort.column), kb = has_key(b, sort.column);
        if (ka != kb) return ka;  // known times first in both orders
        // Two unknown times count as equal; this return also keeps key_of from being called
        // without a value.
        if (!ka) return false;
        const auto ta = key_of(a, sort.column), tb = key_of(b, sort.column);
        return sort.descending ? ta > tb : ta < tb;
    });
}

std::string recents_time_ago(std::uint64_t now, std::uint64_t t) {
    // A time in the future, as from a clock that was set back, counts as 0 seconds ago; a plain
    // unsigned subtraction would wrap to a huge number.
    const std::uint64_t d = t > now ? 0 : now - t;
    if (d < 60) return std::string(ui_tr_text("just now"));
    if (d < 3600) return ui_tr_plural("{n} minutes ago", d / 60);
    if (d < 86400) return ui_tr_plural("{n} hours ago", d / 3600);
    // "yesterday" means 24 to 48 hours ago, not the previous calendar day. The divisions round
    // down: 7199 seconds is 1 hour and 172800 seconds is 2 days.
    if (d < 172800) return std::string(ui_tr_text("yesterday"));
    if (d < 604800) return ui_tr_plural("{n} days ago", d / 86400);
    using namespace std::chrono;
    // From exactly seven days on, the date is shown. It is the UTC day, as no time zone is
    // applied, so it can differ from the local one near midnight.
    const year_month_day ymd{floor<days>(sys_seconds{seconds{static_cast<std::int64_t>(t)}})};
    const auto month = kMonths[static_cast<unsigned>(ymd.month()) - 1];
    return ui_tr_fmt("{month} {day}, {year}", {{"month", ui_tr_text(month)},
                                                {"day", static_cast<unsigned>(ymd.day())},
                                                {"year", static_cast<int>(ymd.year())}});
}

// The result has one text, or two with the created column, in every case, so callers can index it
// by column.
std::vector<std::string> recents_list_column_texts(bool with_created, const RecentFileRecord& r, std::uint64_t now) {
    std::vector<std::string> out;
    const auto date = [&](const std::optional<std::uint64_t>& t) {
        return t ? recents_time_ago(now, *t) : std::string();
    };
    if (!r.stat) {
        out.assign(with_created ? 2 : 1, std::string());
        return out;
    }
    // A missing file uses the modified column for its message and leaves the created column blank.
    out.push_back(r.stat->exists ? date(r.stat->modified) : std::string(ui_tr_text("File not found")));
    if (with_created) out.push_back(r.stat->exists ? date(r.stat->created) : std::string());
    return out;
}

Json recents_snapshot(const Prefs& prefs, const RecentsReader* reader) {
    // An empty map that outlives the call, so that entries can be a reference with or without a
    // reader.
    static const std::map<std::string, RecentsEntry> kNone;
    const auto& entries = reader ? reader->entries : kNone;
    const RecentsSort sort = recents_sort_get(prefs);
    auto records = recents_build_records(recents_collect_paths(prefs), entries);
    recents_sort_records(records, sort);
    Json files = Json::array();
    for (const RecentFileRecord& r : records) {
        // exists has three states: true, false, and null while the file has not been looked at.
        files.push_back(Json{{"path", r.path},
                             {"name", r.name},
                             {"exists", r.stat ? Json(r.stat->exists) : Json(nullptr)},
                             {"picture", picture_word(entries, r.path)},
                             {"selected", reader && reader->selected == r.path}});
    }
    return Json{{"view", home_view_mode(prefs) == HomeViewMode::List ? "list" : "grid"},
                {"sort", recents_sort_key(sort.column)},
                {"order", sort.descending ? "desc" : "asc"},
                {"files", std::move(files)}};
}

// Applies the recognised settings and ignores bad values one by one. The result says that a value
// was accepted, even if it equals the one already set.
bool recents_apply_control(const Json& request, Prefs& prefs) {
    if (!request.is_object()) return false;
    bool changed = false;
    const auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = request.find(key);
        if (it == request.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    if (auto v = text("homeRecentsView"); v && (*v == "grid" || *v == "list")) {
        recents_view_mode_set(*v == "list", prefs);
        changed = true;
    }
    if (auto v = text("homeRecentsSort")) {
        std::optional<RecentsSortColumn> c;
        if (*v == "name") c = RecentsSortColumn::Name;
        else if (*v == "created") c = RecentsSortColumn::Created;
        else if (*v == "modified") c = RecentsSortColumn::Modified;
        if (c) {
            // Choosing a column sets its default order, as the sort menu does: ascending for
            // names, descending for dates.
            recents_sort_set({*c != RecentsSortColumn::Name, *c}, prefs);
            changed = true;
        }
    }
    // Handled after the sort so that an explicit order wins: "name" with "desc" in one request is
    // first stored ascending, then turned to descending. An order on its own keeps the current
    // column.
    if (auto v = text("homeRecentsOrder"); v && (*v == "asc" || *v == "desc")) {
        recents_sort_set({*v == "desc", recents_sort_get(prefs).column}, prefs);
        changed = true;
    }
    return changed;
}

RecentsGridLayout recents_grid_layout(float available) {
    // An infinite or NaN width falls back to 260 px, which gives one column, and never reaches the
    // conversion to int.
    float w = std::isfinite(available) ? std::max(available, 1.0f) : 260.0f;
    // 392 is the widest card, 360 px, plus a 32 px gap. A width of 1000 gives three columns of 312
    // px; a width of 500 first gives two of 234 px, which is under 260, so the loop drops to one.
    int n = std::clamp(static_cast<int>(std::ceil((w + 32) / 392)), 1, 64);
    while (n >= 2 && (w - 32 * static_cast<float>(n - 1)) / static_cast<float>(n) < 260) --n;
    RecentsGridLayout l;
    l.columns = n;
    // The cap matters mostly for a single column: at a width of 500 the card is 360 px, the 16:9
    // thumbnail rounds from 202.5 to 203, and the card is 261 px high.
    l.card_w = std::min((w - 32 * static_cast<float>(n - 1)) / static_cast<float>(n), 360.0f);
    l.thumb_h = std::round(l.card_w * 9 / 16);
    l.card_h = l.thumb_h + 58;
    return l;
}

}  // namespace zelto::shell
