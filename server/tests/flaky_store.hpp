#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/server/server_limits.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/team_store.hpp"

namespace zelto::server {

// The SQLite engine with appends that fail on demand, as on a full disk, and reads of a file that wait
// on demand, as on a slow disk or database.
class FlakyStore final : public ServerStore {
public:
    explicit FlakyStore(std::unique_ptr<ServerStore> inner) : inner_(std::move(inner)) {}
    std::atomic<bool> fail_appends{false};
    // Reads of links and counts fail as a dropped database connection does, in the database's own words.
    std::atomic<bool> fail_reads{false};
    static constexpr std::string_view kDropped =
        "the server's database failed: server closed the connection unexpectedly\n\tThis probably means the server "
        "terminated abnormally\n\tbefore or while processing the request.";
    // Runs before each read of one file's rows (given its id) or of a join code (given its text), on the
    // reading thread; set before the store is shared.
    std::function<void(std::string_view file)> before_read;
    // Runs before each group commit, on the writer's thread (a test holds the writer there).
    std::function<void(std::size_t parts)> before_group;
    std::vector<std::size_t> groups;  // parts in each group commit, under `mutex`
    std::mutex mutex;

    // Runs before each new file is written (given its name), on the writing thread; set before the store is shared.
    std::function<void(std::string_view name)> before_new_file;
    StoreResult<void> write_new_file(const StoredFile& f, std::span<const std::uint8_t> s, std::span<const StoredLink> links,
                                     std::span<const std::string> names) override {
        if (before_new_file) before_new_file(f.name);
        return inner_->create_file(f, s, links, names);
    }
    // A file's row fails to be read, as on a dropped connection; with `unreachable` the store says it
    // can't reach its database meanwhile; with `fail_unavailable` the failures are of that kind.
    std::atomic<bool> fail_file_reads{false};
    std::atomic<bool> unreachable{false};
    std::atomic<bool> fail_unavailable{false};
    bool reachable() const override { return !unreachable; }
    bool writable() const override { return inner_->writable(); }
    void probe() override { inner_->probe(); }
    std::uint64_t log_bytes() const override { return inner_->log_bytes(); }
    void tell_through(std::function<void(std::string_view)> log) override { inner_->tell_through(std::move(log)); }
    // A dropped connection's failure, of the kind an engine gives one while its database is out of reach.
    std::unexpected<ServerError> dropped() const {
        return store_error(std::string(kDropped), fail_unavailable ? ServerErrorKind::unavailable : ServerErrorKind::store);
    }
    // Files whose rows tell kLargeOpenBytes more than they hold, so a test's small file opens as a large one
    // (under `mutex`).
    std::set<std::string, std::less<>> large;
    StoreResult<std::optional<StoredFile>> file(std::string_view id) override {
        read(id);
        if (fail_file_reads) return dropped();
        auto row = inner_->file(id);
        std::lock_guard lock(mutex);
        if (row && *row && large.contains(id)) (*row)->bytes += kLargeOpenBytes;
        return row;
    }
    StoreResult<std::vector<StoredFile>> files() override { return inner_->files(); }
    StoreResult<std::uint64_t> count_kept_from(std::string_view ip) override { return inner_->count_kept_from(ip); }
    StoreResult<StoreCounts> counts(std::string_view file) override {
        read(file);
        if (fail_reads) return dropped();
        return inner_->counts(file);
    }
    StoreResult<void> rename_file(std::string_view id, std::string_view n, std::uint64_t t) override {
        return inner_->rename_file(id, n, t);
    }
    StoreResult<bool> remove_file(std::string_view id) override { return inner_->remove_file(id); }
    StoreResult<void> set_opened(std::string_view id, std::uint64_t t) override {
        ++opened_marks;
        return inner_->set_opened(id, t);
    }
    std::atomic<int> opened_marks{0};
    StoreResult<void> set_next_client(std::string_view id, std::uint32_t c) override { return inner_->set_next_client(id, c); }
    StoreResult<StoreBytes> snapshot(std::string_view id) override {
        read(id);
        return inner_->snapshot(id);
    }
    std::vector<StoreResult<void>> append_group(const std::vector<StoreAppend>& parts) override {
        if (before_group) before_group(parts.size());
        {
            std::lock_guard lock(mutex);
            groups.push_back(parts.size());
        }
        if (fail_appends)
            return std::vector<StoreResult<void>>(
                parts.size(), store_error("the server's database failed: database or disk is full",
                                          fail_unavailable ? ServerErrorKind::unavailable : ServerErrorKind::store));
        ++appends;
        return inner_->append_group(parts);
    }
    int appends = 0;
    StoreResult<std::vector<StoredBatch>> batches_after(std::string_view id, std::uint64_t s) override {
        read(id);
        return inner_->batches_after(id, s);
    }
    StoreResult<std::vector<std::pair<std::uint32_t, std::uint64_t>>> client_batches(std::string_view id) override {
        return inner_->client_batches(id);
    }
    StoreResult<void> compact(std::string_view id, std::uint64_t s, const StoreBytes& b) override {
        return inner_->compact(id, s, b);
    }
    StoreResult<void> add_name(std::string_view f, std::string_view n, std::uint32_t c) override {
        return inner_->add_name(f, n, c);
    }
    StoreResult<std::vector<std::pair<std::string, std::uint32_t>>> names(std::string_view f) override {
        return inner_->names(f);
    }
    StoreResult<std::vector<std::pair<std::string, std::uint32_t>>> member_keys(std::string_view f) override {
        return inner_->member_keys(f);
    }
    StoreResult<void> add_link(const StoredLink& l) override { return inner_->add_link(l); }
    StoreResult<std::vector<StoredLink>> links(std::string_view f) override {
        read(f);
        if (fail_reads) return dropped();
        return inner_->links(f);
    }
    StoreResult<bool> revoke_link(std::string_view f, std::string_view l) override { return inner_->revoke_link(f, l); }
    StoreResult<void> add_code(const StoredCode& c) override { return inner_->add_code(c); }
    StoreResult<std::optional<StoredCode>> code(std::string_view c) override {
        read(c);
        return inner_->code(c);
    }
    StoreResult<std::vector<StoredCode>> codes(std::string_view f) override {
        read(f);
        return inner_->codes(f);
    }
    StoreResult<void> add_report(const StoredReport& r) override { return inner_->add_report(r); }
    StoreResult<std::vector<StoredReport>> reports() override { return inner_->reports(); }
    StoreResult<std::vector<std::string>> idle_files(std::uint64_t now) override { return inner_->idle_files(now); }

private:
    void read(std::string_view file) {
        if (before_read) before_read(file);
    }
    std::unique_ptr<ServerStore> inner_;
};

// The SQLite team store with reads that wait on demand: `before_read` is given the blocked entry, library
// file or plugin query each read is for, on the reading thread; set before the store is shared.
class FlakyTeam final : public TeamStore {
public:
    explicit FlakyTeam(std::unique_ptr<TeamStore> inner) : inner_(std::move(inner)) {}
    std::function<void(std::string_view what)> before_read;

    StoreResult<std::optional<StoredLibrary>> library_latest(std::string_view file) override {
        read(file);
        return inner_->library_latest(file);
    }
    StoreResult<std::optional<StoreBytes>> library_archive(std::string_view file, std::uint64_t version) override {
        return inner_->library_archive(file, version);
    }
    StoreResult<std::uint64_t> library_publish(std::string_view file, const StoreBytes& archive,
                                               const std::vector<std::uint64_t>& components, std::uint64_t now) override {
        return inner_->library_publish(file, archive, components, now);
    }
    StoreResult<TeamCounts> team_counts(std::string_view file, std::string_view plugin) override {
        return inner_->team_counts(file, plugin);
    }
    StoreResult<void> usage_put(const StoredUsage& u, std::uint64_t max_reports) override { return inner_->usage_put(u, max_reports); }
    StoreResult<std::vector<StoredUsage>> usages(std::string_view library) override { return inner_->usages(library); }
    StoreResult<std::optional<std::string>> plugin_owner(std::string_view id) override { return inner_->plugin_owner(id); }
    StoreResult<PluginPublishOutcome> plugin_publish(const StoredPlugin& p, const StoreBytes& bundle,
                                                     std::string_view owner_digest) override {
        return inner_->plugin_publish(p, bundle, owner_digest);
    }
    StoreResult<std::vector<StoredPlugin>> plugins_matching(std::string_view lowered, std::size_t limit) override {
        read(lowered);
        return inner_->plugins_matching(lowered, limit);
    }
    StoreResult<std::vector<StoredPlugin>> plugin_versions(std::string_view id) override { return inner_->plugin_versions(id); }
    StoreResult<std::optional<StoreBytes>> bundle(std::string_view sha256) override { return inner_->bundle(sha256); }
    StoreResult<std::vector<std::string>> plugin_unpublish(std::string_view id, const std::optional<std::string>& version) override {
        return inner_->plugin_unpublish(id, version);
    }
    StoreResult<void> add_publisher(std::string_view digest, std::string_view label, std::uint64_t now) override {
        return inner_->add_publisher(digest, label, now);
    }
    StoreResult<std::vector<std::string>> publisher_digests() override { return inner_->publisher_digests(); }
    StoreResult<void> block(std::string_view entry, std::uint64_t now) override { return inner_->block(entry, now); }
    StoreResult<bool> unblock(std::string_view entry) override { return inner_->unblock(entry); }
    StoreResult<std::vector<std::string>> blocked() override { return inner_->blocked(); }
    StoreResult<bool> is_blocked(std::string_view entry) override {
        read(entry);
        return inner_->is_blocked(entry);
    }

private:
    void read(std::string_view what) {
        if (before_read) before_read(what);
    }
    std::unique_ptr<TeamStore> inner_;
};

}  // namespace zelto::server
