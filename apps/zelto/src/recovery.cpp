#include "zelto/app/recovery.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "zelto/app/control.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/base/spawn_owned.hpp"
#include "zelto/collab_net/hub/host_journal.hpp"
#include "zelto/engine/host_keep.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_resume.hpp"
#include "zelto/app/prefs_file.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {
namespace fs = std::filesystem;
namespace {

std::string path_text(const fs::path& p) { return p.string(); }

std::optional<std::uint64_t> parse_u64(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
    return v;
}

fs::path with_ext(fs::path p, const char* ext) { return p.replace_extension(ext); }

void remove_quiet(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

// The branch tabs to reopen with a copy.
fs::path branches_path_of(const fs::path& copy) { return with_ext(copy, ".branches"); }
// The hosted session of a copy.
fs::path hosted_path_of(const fs::path& copy) { return with_ext(copy, ".hosted"); }

// The journal of a hosted copy's session: the batches its hub confirmed after the copy.
fs::path journal_path_of(const fs::path& copy) { return with_ext(copy, ".journal"); }

// Beside a copy: the path of the file the tab saves to, so the recovered tab saves back there.
fs::path source_path_of(const fs::path& copy) { return with_ext(copy, ".source"); }

void write_small_file(const fs::path& path, const std::string& text) {
    (void)file_write_atomic(path.string(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                            0600);
}

std::optional<std::string> read_small_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A copy that was being written when its instance ended: never complete.
bool is_temporary(const fs::path& p) {
    return p.extension() == ".tmp" || p.filename().string().ends_with(".tmp-zelto");
}

// Drops the lock and removes the folder's lock file and the folder when nothing else is left in it.
void release_dead_folder(std::shared_ptr<FileLock>& lock, const fs::path& folder) {
    if (lock.use_count() == 1) {
        lock.reset();
        std::error_code ec;
        fs::remove(folder / "lock", ec);
        fs::remove(folder, ec);  // only succeeds when empty
    } else {
        lock.reset();
    }
}

void join_quiet(const std::shared_ptr<std::thread>& t) {
    if (t && t->joinable()) t->join();
}

}  // namespace

std::shared_ptr<FileLock> FileLock::try_lock(const fs::path& path, bool truncate) {
    // O_CLOEXEC: a program we start must not inherit the lock and keep the folder looking alive.
    // O_NOFOLLOW: a `lock` that is a link must not let the truncation reach a file elsewhere.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (truncate ? O_TRUNC : 0), 0600);
    if (fd < 0) return nullptr;
    // flock locks belong to the open file description, so a second open in this process fails too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::shared_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() { ::close(fd_); }

std::string recovery_note_text(const RecoveryNote& n, const TokenProtector& tp) {
    std::string out = fmt::format("{}\n{}\n{} {} {}", n.server, n.file, n.session, n.client, n.seq);
    if (n.batch) out += fmt::format(" {}", *n.batch);
    // The secret lets its holder take this app's place in the file: never kept in clear.
    std::optional<std::string> secret;
    if (!n.secret.empty() && tp.protect) secret = tp.protect(n.secret);
    std::optional<std::string> link;
    if (!n.link.empty() && tp.protect) link = tp.protect(n.link);
    if (secret || link) out += "\n" + secret.value_or("");
    if (link) out += "\n" + *link;
    return out;
}

std::optional<RecoveryNote> recovery_note_parse(std::string_view text, const TokenProtector& tp) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (lines.size() < 5) {
        auto nl = text.find('\n', start);
        lines.emplace_back(ascii_trim(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start)));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    if (lines.size() < 3) return std::nullopt;
    std::vector<std::string_view> pieces;
    std::string_view third = lines[2];
    std::size_t p = 0;
    while (pieces.size() < 4) {
        auto sp = third.find(' ', p);
        pieces.push_back(third.substr(p, sp == std::string_view::npos ? std::string_view::npos : sp - p));
        if (sp == std::string_view::npos) break;
        p = sp + 1;
    }
    if (pieces.size() < 3) return std::nullopt;
    auto session = parse_u64(pieces[0]), client = parse_u64(pieces[1]), seq = parse_u64(pieces[2]);
    if (!session || !client || !seq) return std::nullopt;
    RecoveryNote n{lines[0], lines[1], *session, static_cast<std::uint32_t>(*client), *seq};
    if (*client > 0xFFFFFFFFull) return std::nullopt;
    if (pieces.size() > 3) n.batch = parse_u64(pieces[3]);
    if (lines.size() > 3 && !lines[3].empty() && tp.unprotect)
        if (auto secret = tp.unprotect(lines[3])) n.secret = std::move(*secret);
    if (lines.size() > 4 && !lines[4].empty() && tp.unprotect)
        if (auto link = tp.unprotect(lines[4])) n.link = std::move(*link);
    return n;
}

std::string recovery_branches_text(const std::vector<std::string>& ids) {
    std::string out;
    for (const std::string& id : ids) {
        if (!out.empty()) out += '\n';
        out += id;
    }
    return out;
}

std::vector<std::string> recovery_branches_parse(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto nl = text.find('\n', start);
        const std::size_t len = nl == std::string_view::npos ? std::string_view::npos : nl - start;
        std::string id(ascii_trim(text.substr(start, len)));
        if (!id.empty()) out.push_back(std::move(id));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

bool write_snapshot_file(const fs::path& path, const RecoveryCopy& copy, const SaveNativeFn& writer) {
    if (!writer) return false;
    auto bytes = writer(copy);
    if (!bytes) return false;
    // Copies may hold what the user has not saved anywhere: readable by the user alone.
    return file_write_atomic(path.string(), *bytes, 0600).has_value();
}

void SnapshotWrite::run() const {
    if (!copy || !copy->document || !writer) return;
    // The document is turned into bytes before the copy's turn: a slow older write never holds up
    // a newer one's writer.
    auto bytes = writer(*copy);
    if (!bytes) return;
    std::lock_guard lock(file->mutex);
    if (order <= file->landed) return;
    if (!file_write_atomic(snap.string(), *bytes, 0600)) return;
    file->landed = order;
    if (copy->open_branches.empty()) remove_quiet(branches_path_of(snap));
    else write_small_file(branches_path_of(snap), recovery_branches_text(copy->open_branches));
    if (!note) remove_quiet(note_path);
    else write_small_file(note_path, *note);
    if (!hosted) remove_quiet(hosted_path_of(snap));
    else write_small_file(hosted_path_of(snap), *hosted);
    if (hosted && journal) (void)journal->trim_through(journal_seq);
    if (!copy->source) remove_quiet(source_path_of(snap));
    else write_small_file(source_path_of(snap), *copy->source);
}

void SnapshotRemoval::run() const {
    std::lock_guard lock(file->mutex);
    if (order <= file->landed) return;
    file->landed = order;
    remove_quiet(snap);
    remove_quiet(note_path);
    remove_quiet(branches_path_of(snap));
    remove_quiet(hosted_path_of(snap));
    remove_quiet(source_path_of(snap));
    remove_quiet(journal_path_of(snap));
}

void RecoveryWork::run() {
    for (const SnapshotWrite& w : std::exchange(writes, {})) w.run();
    for (const SnapshotRemoval& r : std::exchange(removals, {})) r.run();
    for (auto& p : std::exchange(settled, {})) {
        remove_quiet(p.copy);
        remove_quiet(with_ext(p.copy, ".online"));
        remove_quiet(branches_path_of(p.copy));
        remove_quiet(hosted_path_of(p.copy));
        remove_quiet(source_path_of(p.copy));
        remove_quiet(journal_path_of(p.copy));
        release_dead_folder(p.folder_lock, p.copy.parent_path());
    }
    for (const auto& t : std::exchange(joins, {})) join_quiet(t);
}

RecoveryWork::~RecoveryWork() {
    for (const auto& t : joins) join_quiet(t);
}

bool tab_has_unsaved_changes(const DocTab& tab) { return engine_tab_unsaved(tab); }

Recovery::~Recovery() {
    // A writer still running is waited for: its copy lands whole, and no thread outlives its owner.
    for (auto& [_, e] : snapshots) join_quiet(e.job);
}

std::optional<Recovery> Recovery::claim_lock(const fs::path& root) {
    // A folder named after our process id can be left by a dead process that had the same id and
    // whose copies failed to reopen: never take it over (finishing would delete those copies).
    std::string pid = std::to_string(::getpid());
    for (int n = 0; n < 100; ++n) {
        Recovery r;
        r.folder = root / (n == 0 ? pid : fmt::format("{}-{}", pid, n));
        std::error_code ec;
        bool fresh = fs::create_directories(r.folder, ec);
        if (ec) return std::nullopt;
        if (!fresh) {
            bool only_lock = true;
            for (fs::directory_iterator f(r.folder, ec); !ec && f != fs::directory_iterator(); f.increment(ec))
                if (f->path().filename() != "lock") only_lock = false;
            if (ec || !only_lock || fs::is_symlink(fs::symlink_status(r.folder, ec))) continue;
        }
        // Held elsewhere (the same id in another process namespace sharing this folder) or not a
        // plain file: the next name.
        r.lock_file = FileLock::try_lock(r.folder / "lock", true);
        if (!r.lock_file) continue;
        return r;
    }
    return std::nullopt;
}

Recovery::ScanResult Recovery::recover_orphans(const fs::path& root, Engine& engine) {
    ScanResult out;
    std::error_code ec;
    fs::directory_iterator it(root, ec);
    if (ec) return out;
    std::vector<fs::path> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        entries.push_back(it->path());
    }
    for (const fs::path& entry : entries) {
        // Never follow a link: a symlink in Recovery/ must not lead the scan to delete files elsewhere.
        std::error_code sec;
        auto st = fs::symlink_status(entry, sec);
        if (sec || fs::is_symlink(st)) continue;
        if (!fs::is_directory(st)) {
            if (fs::is_regular_file(st)) recover_files(out.reopened, out.pending, entry, nullptr, engine);
            continue;
        }
        if (fs::is_symlink(fs::symlink_status(entry / "lock", sec))) continue;
        auto lock = FileLock::try_lock(entry / "lock", false);
        if (!lock) continue;  // a live instance owns it
        std::vector<fs::path> files;
        std::error_code lec;
        for (fs::directory_iterator f(entry, lec); !lec && f != fs::directory_iterator(); f.increment(lec)) {
            std::error_code fec;
            if (fs::is_symlink(f->symlink_status(fec))) continue;
            files.push_back(f->path());
        }
        for (const auto& f : files) {
            if (is_temporary(f)) remove_quiet(f);
            else recover_files(out.reopened, out.pending, f, lock, engine);
        }
        for (const auto& f : files) {
            std::error_code xec;
            if ((f.extension() == ".online" || f.extension() == ".branches" || f.extension() == ".hosted" ||
                 f.extension() == ".journal") &&
                !fs::exists(with_ext(f, ".zelto"), xec))
                remove_quiet(f);
        }
        release_dead_folder(lock, entry);
    }
    return out;
}

void Recovery::recover_files(std::size_t& count, std::vector<PendingOnlineRecovery>& pending, const fs::path& file,
                             const std::shared_ptr<FileLock>& folder_lock, Engine& engine) {
    if (file.extension() != ".zelto") return;
    if (folder_lock) {
        if (std::optional<std::string> text = read_small_file(with_ext(file, ".online"))) {
            if (auto note = recovery_note_parse(*text, token_protector())) {
                Json args = Json::object();
                args["path"] = path_text(file);
                args["server"] = note->server;
                args["file"] = note->file;
                args["session"] = note->session;
                args["client"] = static_cast<std::uint64_t>(note->client);
                args["seq"] = note->seq;
                if (note->batch) args["batch"] = *note->batch;
                if (!note->secret.empty()) args["secret"] = note->secret;
                if (!note->link.empty()) args["link"] = note->link;
                auto r = engine.execute("collab.recoverFile", args);
                if (r && r->is_object() && r->contains("session") && (*r)["session"].is_number_unsigned()) {
                    pending.push_back({file, folder_lock, (*r)["session"].get<std::uint64_t>()});
                    return;
                }
            }
        }
    }
    Json args = Json::object();
    args["path"] = path_text(file);
    if (folder_lock)
        if (std::optional<std::string> source = read_small_file(source_path_of(file)); source && !source->empty())
            args["source"] = std::move(*source);
    if (!engine.execute("file.recover", args)) return;
    remove_quiet(source_path_of(file));
    ++count;
    // The recovered copy's tab is the one the command opened and made current.
    const DocTab* recovered = engine.active_tab();
    const std::optional<TabId> file_tab = recovered ? std::optional<TabId>(recovered->id) : std::nullopt;
    // A hosted file's tab keeps its session: sharing it again takes the session up for its guests.
    if (folder_lock && file_tab)
        if (std::optional<std::string> text = read_small_file(hosted_path_of(file)))
            if (auto resume = recovery_hosted_parse(*text, token_protector())) {
                // What its hub confirmed after the copy was written comes back with it.
                if (DocTab* tab = engine.tab_by_id(*file_tab)) {
                    if (auto taken = live_host_journal_take_up(*tab, *resume, journal_path_of(file).string()); !taken)
                        engine.notify(fmt::format("The hosted session's later changes couldn't be taken up: {}",
                                                  taken.error()));
                }
                live_tab_keep_host_resume(engine, *file_tab, std::move(*resume));
            }
    remove_quiet(hosted_path_of(file));
    remove_quiet(journal_path_of(file));
    // Its branch tabs come back beside it, each opened from the file's tab by name; a branch the copy
    // no longer holds is not opened.
    if (folder_lock && file_tab)
        if (std::optional<std::string> text = read_small_file(branches_path_of(file)))
            for (const std::string& id : recovery_branches_parse(*text)) {
                if (!engine.tab_by_id(*file_tab)) break;
                Json open = Json::object();
                open["id"] = id;
                (void)engine.execute(*file_tab, "branch.open", open);
            }
    remove_quiet(file);
}

void Recovery::settle(Engine& engine, const std::vector<std::uint64_t>& waiting, RecoveryWork& work) {
    plan_snapshots_into(engine, true, work);
    std::vector<PendingOnlineRecovery> kept;
    for (auto& p : pending)
        (std::find(waiting.begin(), waiting.end(), p.session) != waiting.end() ? kept : work.settled).push_back(std::move(p));
    pending = std::move(kept);
}

std::pair<bool, double> Recovery::tick(Engine& engine, double now) {
    RecoveryWork work;
    auto out = plan_tick(engine, now, work);
    work.run();
    return out;
}

std::pair<bool, double> Recovery::plan_tick(Engine& engine, double now, RecoveryWork& work) {
    if (!pending.empty()) {
        // Without the engine's list a copy could be deleted while the engine still reads it: keep them all.
        if (const WaitingSessionsFn& waiting_of = waiting_sessions) {
            std::vector<std::uint64_t> waiting = waiting_of(engine);
            bool any_gone = false;
            for (const auto& p : pending)
                if (std::find(waiting.begin(), waiting.end(), p.session) == waiting.end()) any_gone = true;
            if (any_gone) settle(engine, waiting, work);
        }
    }
    bool needs = false;
    bool hosted_uncopied = false;
    for (const DocTab& t : engine.tabs()) {
        const bool hosted = engine.live_state().host_journals.contains(t.id) && live_hosted_recovery_note(engine, t.id);
        const bool joined = live_online_recovery_note(engine, t.id).has_value();
        if (!hosted && !joined && !engine_recovery_copy_unsaved(engine, t)) continue;
        auto it = snapshots.find(t.id);
        if (it == snapshots.end() || it->second.revision != engine_recovery_copy_stamp(engine, t)) needs = true;
        // Its journal needs a copy to apply to, and a live tab's note is what brings it back: the first
        // one is written at once.
        if ((hosted || joined) && it == snapshots.end()) hosted_uncopied = true;
    }
    if (next_due > now && !hosted_uncopied) {
        if (needs) return {true, next_due - now};
        return {!pending.empty(), 0.5};
    }
    plan_snapshots_into(engine, false, work);
    next_due = now + 10;
    return {!pending.empty(), 0.5};
}

void Recovery::write_snapshots(Engine& engine, bool blocking) { plan_snapshots(engine, blocking).run(); }

RecoveryWork Recovery::plan_snapshots(Engine& engine, bool blocking) {
    RecoveryWork work;
    plan_snapshots_into(engine, blocking, work);
    return work;
}

std::shared_ptr<SnapshotFile> Recovery::file_of(std::uint64_t tab) {
    std::shared_ptr<SnapshotFile>& f = files[tab];
    if (!f) f = std::make_shared<SnapshotFile>();
    return f;
}

void Recovery::plan_snapshots_into(Engine& engine, bool blocking, RecoveryWork& work) {
    auto remove_copy = [&](std::uint64_t id, SnapshotEntry& e) {
        work.joins.push_back(std::move(e.job));
        work.removals.push_back({file_of(id), ++next_order, folder / fmt::format("{}.zelto", id),
                                 folder / fmt::format("{}.online", id)});
    };
    std::vector<std::uint64_t> open;
    for (const DocTab& t : engine.tabs()) {
        open.push_back(t.id);
        // A hosted tab keeps a copy even when saved: its journal's batches apply to that copy.
        std::shared_ptr<HostJournal> journal = engine.hosted_journal(t.id);
        const bool hosted = journal && live_hosted_recovery_note(engine, t.id);
        // A live tab keeps a copy even when nothing changed in it: its note rejoins it after a crash.
        const bool joined = live_online_recovery_note(engine, t.id).has_value();
        if (!hosted && !joined && !engine_recovery_copy_unsaved(engine, t)) {
            if (auto it = snapshots.find(t.id); it != snapshots.end()) {
                remove_copy(t.id, it->second);
                snapshots.erase(it);
            }
            continue;
        }
        const auto [entry, fresh] = snapshots.try_emplace(t.id);
        SnapshotEntry& e = entry->second;
        bool running = e.done && !e.done->load();
        const std::uint64_t stamp = engine_recovery_copy_stamp(engine, t);
        // A hosted or live tab's first copy is written even before its first change: the journal applies to
        // it, and its note brings the tab back.
        if (e.revision == stamp && !(fresh && (hosted || joined))) continue;
        if (running && !blocking) continue;  // next pass, once the older write has landed
        std::optional<RecoveryCopy> made = engine_recovery_copy(engine, t);
        std::shared_ptr<const RecoveryCopy> copy =
            made ? std::make_shared<const RecoveryCopy>(std::move(*made)) : nullptr;
        // Beside the copy of an online file, who this app was in it: the next start rejoins from there
        // and merges what the server never confirmed.
        std::optional<std::string> note;
        if (auto live = live_online_recovery_note(engine, t.id))
            note = recovery_note_text({std::move(live->server), std::move(live->file), live->session, live->client, live->seq,
                                       std::move(live->secret), std::move(live->link), live->batch},
                                      token_protector());
        std::optional<std::string> hosted_note;
        std::uint64_t hosted_seq = 0;
        if (auto session = live_hosted_recovery_note(engine, t.id)) {
            hosted_note = recovery_hosted_text(*session, token_protector());
            hosted_seq = session->seq;
        }
        const SaveNativeFn& writer = native_writer ? native_writer : engine.context().recovery_writer();
        SnapshotWrite write{file_of(t.id), ++next_order, folder / fmt::format("{}.zelto", t.id),
                            folder / fmt::format("{}.online", t.id), note, copy, writer, std::move(hosted_note),
                            hosted ? std::move(journal) : nullptr, hosted_seq};
        // The older writer is joined with the work; its copy can't land over this one (its order is older).
        work.joins.push_back(std::move(e.job));
        e.done.reset();
        if (blocking || !copy) {
            if (copy) work.writes.push_back(std::move(write));
        } else {
            auto done = std::make_shared<std::atomic<bool>>(false);
            // A failed write is logged and counted by the thread's guard, and ends the job as a written one
            // would: the next change writes the copy again.
            auto job = spawn_owned(
                "recovery",
                [write = std::make_shared<SnapshotWrite>(std::move(write)), done] {
                    write->run();
                    done->store(true);
                },
                [done](const ThreadFailure&) { done->store(true); });
            if (job) {
                e.job = std::make_shared<std::thread>(std::move(*job));
                e.done = done;
            } else {
                e.job.reset();
            }
        }
        e.revision = stamp;
    }
    for (auto it = snapshots.begin(); it != snapshots.end();) {
        if (std::find(open.begin(), open.end(), it->first) != open.end()) {
            ++it;
            continue;
        }
        remove_copy(it->first, it->second);
        it = snapshots.erase(it);
    }
}

std::string Recovery::journal_path(const fs::path& folder, std::uint64_t tab) {
    return journal_path_of(folder / fmt::format("{}.zelto", tab)).string();
}

void Recovery::leave_for_next_start() {
    for (auto& [_, e] : snapshots) join_quiet(e.job);
    snapshots.clear();
    lock_file.reset();
    pending.clear();
    folder.clear();
}

void Recovery::finish() {
    for (auto& [_, e] : snapshots) join_quiet(e.job);
    snapshots.clear();
    lock_file.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
    pending.clear();
}

std::optional<std::pair<bool, double>> RecoverySlot::tick(Engine& engine, double now) {
    RecoveryWork work;
    std::optional<std::pair<bool, double>> out;
    {
        std::lock_guard lock(mutex);
        if (recovery) out = recovery->plan_tick(engine, now, work);
    }
    work.run();
    return out;
}

void RecoverySlot::write_now(Engine& engine) {
    RecoveryWork work;
    {
        std::lock_guard lock(mutex);
        if (recovery) work = recovery->plan_snapshots(engine, true);
    }
    work.run();
}

std::optional<Recovery> RecoverySlot::take() {
    std::lock_guard lock(mutex);
    return std::exchange(recovery, std::nullopt);
}

void RecoverySlot::close(bool keep_unsaved) {
    std::optional<Recovery> r = take();
    if (!r) return;
    if (keep_unsaved) r->leave_for_next_start();
    else r->finish();
}

}  // namespace zelto
