#pragma once
// The recent files of the home view: what is known of each shown file (whether it exists, its times,
// its thumbnail), the "zelto-recents" thread that reads files off the interface thread (or in place
// when no thread can start), the sort order, the relative dates and the preference accessors.
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/format/preview.hpp"
#include "zelto/ui/theme/look.hpp"
#include "zelto/ui/host/texture.hpp"

namespace zelto {
class WorkerFailures;
}

namespace zelto::shell {

inline constexpr std::size_t kRecentsShown = 12;
inline constexpr std::uint32_t kRecentsPreviewSide = 720;

struct RecentFileStat {
    std::optional<std::uint64_t> modified;  // seconds since 1970 UTC
    std::optional<std::uint64_t> created;
    bool exists = false;  // a regular file once links are followed
    friend bool operator==(const RecentFileStat&, const RecentFileStat&) = default;
};

// The metadata of `path`, links followed. A path that is not valid UTF-8 is refused with
// "path is not valid UTF-8"; a missing file, a dangling link or a folder gives exists = false.
std::expected<RecentFileStat, std::string> recents_stat(const std::string& path);

struct RecentFileRecord {
    std::optional<RecentFileStat> stat;
    std::string path;
    std::string name;
};

// The last component without its final extension (".notes" and "notes" stay whole).
std::string recents_display_name(const std::string& path);

struct RecentsStatJob {
    std::string path;
};
struct RecentsPreviewJob {
    std::optional<std::uint64_t> token;  // the modified time the preview is wanted for
    std::string path;
};
using RecentsJob = std::variant<RecentsStatJob, RecentsPreviewJob>;

struct RecentsStatResult {
    RecentFileStat stat;
    std::string path;
};
struct RecentsPreviewResult {
    std::optional<std::uint64_t> token;
    std::string path;
    FilePreview preview;
};
using RecentsResult = std::variant<RecentsStatResult, RecentsPreviewResult>;

// Does the file work of one job; on the reader thread, or in place.
RecentsResult recents_run_job(const RecentsJob& job);

// A picture on the GPU: its size, and the texture (none where there is no GPU, as in tests).
struct RecentsPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::shared_ptr<UiTexture> texture;
};

struct RecentsThumbnail {
    std::optional<std::uint64_t> token;
    std::optional<RecentsPicture> picture;
    std::optional<UiColor> page_color;  // premultiplied
    double loaded_at = 0;               // minus infinity for a replacement
};

struct RecentsEntry {
    std::optional<RecentFileStat> stat;
    bool stat_asked = false;
    bool stat_pending = false;
    std::optional<RecentsThumbnail> thumbnail;
    std::optional<std::optional<std::uint64_t>> pending_preview;
};

enum class RecentsMode : std::uint8_t { NotStarted, Thread, InPlace };

struct RecentsChannels;

// One per window; dropping the reader closes its job channel and joins the thread after the job in
// progress.
struct RecentsReader {
    RecentsReader();
    ~RecentsReader();
    RecentsReader(const RecentsReader&) = delete;
    RecentsReader& operator=(const RecentsReader&) = delete;

    RecentsMode mode = RecentsMode::NotStarted;
    std::shared_ptr<RecentsChannels> channels;
    std::vector<RecentsResult> queued;
    std::optional<std::string> selected;
    std::map<std::string, RecentsEntry> entries;
    std::optional<std::uint64_t> last_frame;

    // Seams: the thread starter (no thread: the system's reason) and the texture maker.
    std::function<std::expected<std::thread, std::string>(std::function<void()> body)> start_thread;
    std::function<std::expected<RecentsPicture, std::string>(const std::string& name, const UiColorImage& image)>
        make_texture;
    std::function<void()> waker;  // asks the window loop for a frame
    std::function<RecentsResult(const RecentsJob&)> run_job = recents_run_job;
    std::shared_ptr<WorkerFailures> failures;  // a failed read is counted here (worker "recents")
};

// Starts the thread (or falls back to reading in place, with a warning through `warn`).
void recents_start(RecentsReader& reader, const std::function<void(const std::string&)>& warn);
// Hands a job to the thread without waiting; in place (result queued for the next frame) without one.
void recents_send_job(RecentsReader& reader, RecentsJob job);
// Queued results first, then everything the thread has finished.
std::vector<RecentsResult> recents_take_results(RecentsReader& reader);

// The per-frame bookkeeping: refresh rule, start, drain (previews accepted at `now_input`), drop,
// selection and Stat requests for the shown paths.
void recents_frame(RecentsReader& reader, const std::vector<std::string>& shown, std::uint64_t frame,
                   double now_input, const std::function<void(const std::string&)>& warn);
// Accepts one preview result into its entry (drops a stale or unasked one).
void recents_accept_preview(RecentsReader& reader, RecentsPreviewResult result, double now_input);
// Asks for the preview of a visible grid card when its thumbnail is not current.
void recents_request_preview(RecentsReader& reader, const std::string& path);
// Page colour in 0..1 floats to premultiplied 8-bit.
UiColor recents_page_color(const Color& c);
// 1 with reduce motion, else the 0.2 s fade.
float recents_fade(bool reduce_motion, double now_input, double loaded_at);

enum class RecentsSortColumn : std::uint8_t { Name = 0, Created = 1, Modified = 2 };
struct RecentsSort {
    bool descending = true;
    RecentsSortColumn column = RecentsSortColumn::Modified;
    friend bool operator==(const RecentsSort&, const RecentsSort&) = default;
};
std::string_view recents_sort_key(RecentsSortColumn c);
RecentsSort recents_sort_get(const Prefs& prefs);
void recents_sort_set(RecentsSort sort, Prefs& prefs);
void recents_view_mode_set(bool list, Prefs& prefs);

std::vector<std::string> recents_collect_paths(const Prefs& prefs);
std::vector<RecentFileRecord> recents_build_records(const std::vector<std::string>& paths,
                                                    const std::map<std::string, RecentsEntry>& entries);
void recents_sort_records(std::vector<RecentFileRecord>& records, RecentsSort sort);
// Whether `a` comes before `b` by name: Unicode lower-cased names, then paths as stored, byte by byte
// (a prefix first); `direction` 0 ascending, else descending (the path tie reversed too).
bool recent_files_name_less(std::uint8_t direction, const RecentFileRecord& a, const RecentFileRecord& b);
// The same over names lower-cased beforehand.
bool recent_files_lowered_name_less(std::uint8_t direction, std::string_view a_name, std::string_view a_path,
                                    std::string_view b_name, std::string_view b_path);

// "just now", "5 minutes ago", "yesterday", "Mar 4, 2024" (UTC date of `t`).
std::string recents_time_ago(std::uint64_t now, std::uint64_t t);
// The list's date column texts (Last modified, then Created when `with_created`).
std::vector<std::string> recents_list_column_texts(bool with_created, const RecentFileRecord& record, std::uint64_t now);

// The view as JSON: view, sort, order and the shown files sorted as the view sorts them.
Json recents_snapshot(const Prefs& prefs, const RecentsReader* reader);
// The control channel's "homeRecentsView", "homeRecentsSort" and "homeRecentsOrder"; true when a key
// changed the preferences.
bool recents_apply_control(const Json& request, Prefs& prefs);

// Grid layout for the available width: columns, card width, thumbnail and card heights.
struct RecentsGridLayout {
    int columns = 1;
    float card_w = 0;
    float thumb_h = 0;
    float card_h = 0;
};
RecentsGridLayout recents_grid_layout(float available);

}  // namespace zelto::shell
