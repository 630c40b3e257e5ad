#pragma once
// Crash recovery: each running instance owns Recovery/<pid>/ and holds its `lock`; at start the folders
// whose lock can be taken belong to instances that died, and their copies are reopened.
#include <cstdint>
#include <expected>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/engine/recovery_copy.hpp"

namespace zelto {

class HostJournal;

class Engine;
struct DocTab;
struct HostResume;
struct TokenProtector;

// The native container writer (the copy's document, versions and branches, no thumbnail) that
// snapshots use.
using SaveNativeFn = std::function<std::expected<std::vector<std::uint8_t>, std::string>(const RecoveryCopy&)>;

// The sessions of online copies that the engine still waits on (its list of recovered copies).
using WaitingSessionsFn = std::function<std::vector<std::uint64_t>(const Engine&)>;

// An exclusive whole-file lock, released when the last holder goes.
class FileLock {
public:
    // Opens (creating, optionally truncating) and locks without waiting; none when held elsewhere.
    static std::shared_ptr<FileLock> try_lock(const std::filesystem::path& path, bool truncate);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_;
};

struct PendingOnlineRecovery {
    std::filesystem::path copy;
    std::shared_ptr<FileLock> folder_lock;
    std::uint64_t session = 0;
};

struct RecoveryNote {
    std::string server;
    std::string file;
    std::uint64_t session = 0;
    std::uint32_t client = 0;
    std::uint64_t seq = 0;
    std::string secret{};  // the proof of the place: the text holds it only protected, or not at all
    // The invite of a session another app hosts, which has no online-file record: its token is in it, so
    // the text holds it only protected too (a fifth line, which readers of four lines pass over).
    std::string link{};
    // The copy's last batch, when the copy holds nothing beyond its batches: once the server has taken
    // it, the copy holds nothing new. A fourth number on the third line, which older readers pass over.
    std::optional<std::uint64_t> batch{};
};

// Three lines, a fourth with the protected secret when there is one and `tp` can protect it, and a fifth
// with the protected invite when there is one.
std::string recovery_note_text(const RecoveryNote& n, const TokenProtector& tp);
// A secret that doesn't open with `tp` is left out: the rejoin then takes a new place.
std::optional<RecoveryNote> recovery_note_parse(std::string_view text, const TokenProtector& tp);

// Writes through the one atomic writer (a temporary file renamed over the snapshot): a snapshot is
// always complete. Without a writer nothing is written.
bool write_snapshot_file(const std::filesystem::path& path, const RecoveryCopy& copy, const SaveNativeFn& writer);

// Beside a copy, the ids of its branches that had tabs open, one a line: reopened after the copy.
std::string recovery_branches_text(const std::vector<std::string>& ids);
std::vector<std::string> recovery_branches_parse(std::string_view text);

struct SnapshotEntry {
    // The copy's stamp (engine_recovery_copy_stamp) when it was last written.
    std::uint64_t revision = 0;
    // The newest background writer of the copy; an older one is joined when this one replaces it.
    std::shared_ptr<std::thread> job;
    std::shared_ptr<std::atomic<bool>> done;
};

// One tab's copy on disk. Its writes and its removal take turns on `mutex` and carry the order in
// which the passes decided them, so one that comes late behind a newer one leaves the file alone.
struct SnapshotFile {
    std::mutex mutex;
    std::uint64_t landed = 0;
};

struct SnapshotWrite {
    std::shared_ptr<SnapshotFile> file;
    std::uint64_t order = 0;
    std::filesystem::path snap;
    std::filesystem::path note_path;
    std::optional<std::string> note;
    std::shared_ptr<const RecoveryCopy> copy;
    SaveNativeFn writer;
    // Beside the copy of a hosted file: the session it hosts, for taking it up after a restart.
    std::optional<std::string> hosted;
    // The hosted tab's journal: once the copy and its note are down, it lets go of the batches up to
    // the note's last change.
    std::shared_ptr<HostJournal> journal;
    std::uint64_t journal_seq = 0;

    void run() const;
};

struct SnapshotRemoval {
    std::shared_ptr<SnapshotFile> file;
    std::uint64_t order = 0;
    std::filesystem::path snap;
    std::filesystem::path note_path;

    void run() const;
};

// The disk work of one pass, decided where the recovery is locked and done after the lock is let
// go: whoever else needs the recovery never waits on a writer or on a join.
class RecoveryWork {
public:
    std::vector<SnapshotWrite> writes;
    std::vector<SnapshotRemoval> removals;
    std::vector<std::shared_ptr<std::thread>> joins;
    // Online copies the engine no longer reads: removed once the writes have landed.
    std::vector<PendingOnlineRecovery> settled;

    void run();

    RecoveryWork() = default;
    RecoveryWork(RecoveryWork&&) = default;
    RecoveryWork& operator=(RecoveryWork&&) = default;
    ~RecoveryWork();
};

class Recovery {
public:
    struct ScanResult {
        std::vector<PendingOnlineRecovery> pending;
        std::size_t reopened = 0;
    };
    static ScanResult recover_orphans(const std::filesystem::path& root, Engine& engine);
    static std::optional<Recovery> claim_lock(const std::filesystem::path& root);
    static void recover_files(std::size_t& count, std::vector<PendingOnlineRecovery>& pending,
                              const std::filesystem::path& file, const std::shared_ptr<FileLock>& folder_lock,
                              Engine& engine);

    // (repaint wanted, delay in seconds)
    std::pair<bool, double> tick(Engine& engine, double now);
    void write_snapshots(Engine& engine, bool blocking);
    // The same passes with their disk work handed back instead of done.
    std::pair<bool, double> plan_tick(Engine& engine, double now, RecoveryWork& work);
    RecoveryWork plan_snapshots(Engine& engine, bool blocking);
    void finish();
    // Waits for the copies being written and gives the folder up with its copies in it: the next
    // start finds its lock free and reopens them.
    void leave_for_next_start();
    // Where a tab this program hosts keeps its journal: beside its copy.
    static std::string journal_path(const std::filesystem::path& folder, std::uint64_t tab);

    Recovery(Recovery&&) = default;
    Recovery& operator=(Recovery&&) = default;
    ~Recovery();

    std::filesystem::path folder;
    std::vector<PendingOnlineRecovery> pending;
    std::unordered_map<std::uint64_t, SnapshotEntry> snapshots;
    std::shared_ptr<FileLock> lock_file;
    double next_due = 0;
    // Kept while the recovery lives, so a copy removed and written again keeps one order.
    std::unordered_map<std::uint64_t, std::shared_ptr<SnapshotFile>> files;
    std::uint64_t next_order = 0;
    // Given by the program that owns this recovery; without one the engine's recovery writer is used,
    // and without either no snapshot is written. Without
    // the waiting sessions (live collaboration provides them) nobody can tell a copy settled, so
    // pending copies stay on disk and are offered again at the next start.
    SaveNativeFn native_writer;
    WaitingSessionsFn waiting_sessions;

private:
    Recovery() = default;
    void settle(Engine& engine, const std::vector<std::uint64_t>& waiting, RecoveryWork& work);
    void plan_snapshots_into(Engine& engine, bool blocking, RecoveryWork& work);
    std::shared_ptr<SnapshotFile> file_of(std::uint64_t tab);
};

// The same test the engine uses for a tab's unsaved changes.
bool tab_has_unsaved_changes(const DocTab& tab);

// The program's recovery, shared by the frame loop and the panic snapshot. Its calls decide their
// work under `mutex` and write and join after letting it go.
struct RecoverySlot {
    std::mutex mutex;
    std::optional<Recovery> recovery;

    // None without a recovery.
    std::optional<std::pair<bool, double>> tick(Engine& engine, double now);
    void write_now(Engine& engine);
    // Takes the recovery out; the caller finishes it or leaves its copies, with the slot free.
    std::optional<Recovery> take();
    void close(bool keep_unsaved);
};

}  // namespace zelto
