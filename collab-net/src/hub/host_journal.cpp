/*
 * Keeps a session's accepted batches, and the names and keys of its members, as numbered records
 * in one file, each holding an encoded server message. Reading goes through one walk over the
 * file, and three readers each pick their own kind of record from it. An open journal also holds
 * its records in memory, so that trimming can write the remaining ones to a new file without
 * reading the old one. One mutex guards the descriptor, the records, the keys and the last
 * failure.
 */
#include "zelto/collab_net/hub/host_journal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <system_error>

#include <fmt/format.h>

#include "zelto/collab_net/wire/wire_codec.hpp"

namespace zelto {

namespace {

// A record: the sequence number (8 bytes) and the frame's length (4 bytes), little-endian, then the frame.
constexpr std::size_t kHead = 12;
// Held to on both sides: append refuses a longer frame, and a reader takes a longer length as the
// end of the usable records. It also keeps the length within its four bytes.
constexpr std::uint64_t kMaxFrame = std::uint64_t{1} << 30;

// Reads errno, so it has to run before another call, such as close, can change it.
std::string journal_errno_text(std::string_view what) {
    return fmt::format("{}: {}", what, std::error_code(errno, std::system_category()).message());
}

// Lowest byte first: 0x0102 in 4 bytes becomes 02 01 00 00.
void put_le(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint64_t get_le(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t{p[i]} << (8 * i);
    return v;
}

// A key's record is a peer joining under the fingerprint with this colour; a name's has none.
constexpr std::string_view kKeyRecord = "key";

bool is_key_record(const PeerJoined& p) { return p.peer.color == kKeyRecord; }

// Empties a file that is already there. Appending mode puts each write at the end, and only the
// owner may read or write a newly created file.
int open_empty(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
}

}  // namespace

// Truncates the file, so whatever an earlier run left at this path has to be read before this
// call.
std::expected<std::shared_ptr<HostJournal>, std::string> HostJournal::open(const std::string& path) {
    const int fd = open_empty(path);
    if (fd < 0) return std::unexpected(journal_errno_text(path));
    return std::shared_ptr<HostJournal>(new HostJournal(path, fd));
}

namespace {

// Each whole record's server message in turn, its sequence number beside it; a cut record at the end
// is left out.
std::expected<void, std::string> journal_each(const std::string& path,
                                              const std::function<std::expected<void, std::string>(std::uint64_t, ServerMessage&)>& take) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A journal that was never written reads as an empty one, not as an error.
        if (errno == ENOENT) return {};
        return std::unexpected(journal_errno_text(path));
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string why = journal_errno_text(path);
            ::close(fd);
            return std::unexpected(why);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    std::size_t at = 0;
    // The subtraction can't wrap: `at` moves only past records found to lie whole within the
    // bytes.
    while (bytes.size() - at >= kHead) {
        const std::uint64_t seq = get_le(bytes.data() + at, 8);
        const std::uint64_t len = get_le(bytes.data() + at + 8, 4);
        // The head is taken off the remainder instead of being added to `len`. With 20 bytes left,
        // 8 remain after the head, so a frame of 9 is a cut record and ends the walk.
        if (len > kMaxFrame || bytes.size() - at - kHead < len) break;
        auto m = wire_decode_server_msg(std::span(bytes).subspan(at + kHead, len), kMaxFrame);
        // A record that is all there but doesn't decode fails the whole read, unlike a cut one at
        // the end.
        if (!m) return std::unexpected(fmt::format("{}: a record doesn't read: {}", path, collab_error_text(m.error())));
        if (auto ok = take(seq, *m); !ok) return ok;
        at += kHead + len;
    }
    return {};
}

}  // namespace

std::expected<std::vector<Accepted>, std::string> HostJournal::read(const std::string& path) {
    std::vector<Accepted> out;
    auto ok = journal_each(path, [&](std::uint64_t seq, ServerMessage& m) -> std::expected<void, std::string> {
        if (std::holds_alternative<PeerJoined>(m)) return {};  // a name, read by read_names
        auto* changes = std::get_if<ServerChanges>(&m);
        // The number stands both in the record's head and in the batch, and the two must agree.
        // Another kind of message fails here too, so a new kind of record needs its own case
        // above.
        if (!changes || changes->accepted.seq != seq)
            return std::unexpected(fmt::format("{}: a record holds no batch of its sequence number", path));
        out.push_back(std::move(changes->accepted));
        return {};
    });
    if (!ok) return std::unexpected(ok.error());
    return out;
}

std::expected<std::map<std::string, std::uint32_t, std::less<>>, std::string> HostJournal::read_names(const std::string& path) {
    std::map<std::string, std::uint32_t, std::less<>> out;
    auto ok = journal_each(path, [&](std::uint64_t, ServerMessage& m) -> std::expected<void, std::string> {
        // The first record of a name wins: if "ann" is recorded as 3 and later as 7, she stays 3.
        if (auto* named = std::get_if<PeerJoined>(&m); named && !is_key_record(*named))
            out.try_emplace(std::move(named->peer.name), named->peer.client_id);
        return {};
    });
    if (!ok) return std::unexpected(ok.error());
    return out;
}

std::expected<std::map<std::string, std::uint32_t, std::less<>>, std::string> HostJournal::read_keys(const std::string& path) {
    std::map<std::string, std::uint32_t, std::less<>> out;
    auto ok = journal_each(path, [&](std::uint64_t, ServerMessage& m) -> std::expected<void, std::string> {
        // Here the last record wins, so a fingerprint recorded again goes to the newer person.
        // append_key keeps the same rule in memory.
        if (auto* key = std::get_if<PeerJoined>(&m); key && is_key_record(*key))
            out.insert_or_assign(std::move(key->peer.name), key->peer.client_id);
        return {};
    });
    if (!ok) return std::unexpected(ok.error());
    return out;
}

HostJournal::~HostJournal() {
    if (fd_ >= 0) ::close(fd_);
}

// One write may take only part of the bytes, so the rest is offered again until none is left. An
// interrupted call is repeated; a write that takes nothing counts as a failure.
bool HostJournal::write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

bool HostJournal::append(std::uint64_t seq, std::span<const std::uint8_t> frame) {
    std::lock_guard lock(mu_);
    if (frame.size() > kMaxFrame) {
        failure_ = "a batch too large for the journal";
        return false;
    }
    // Head and frame are joined first, so that a record goes out as one run of bytes and the same
    // bytes can be copied by trim_through.
    Record r{seq, {}};
    r.bytes.reserve(kHead + frame.size());
    put_le(r.bytes, seq, 8);
    put_le(r.bytes, frame.size(), 4);
    r.bytes.insert(r.bytes.end(), frame.begin(), frame.end());
    // A short write leaves a cut record at the end, which a reader skips; the next one would follow it.
    if (fd_ < 0 || !write_all(fd_, r.bytes)) {
        failure_ = journal_errno_text(path_);
        return false;
    }
    // Kept only once the file has it all, so a failed append is not carried over into a trimmed
    // file.
    records_.push_back(std::move(r));
    return true;
}

bool HostJournal::append_key(std::uint64_t seq, std::string_view fingerprint, std::uint32_t person) {
    auto frame = wire_encode_server_msg(ServerMessage{PeerJoined{Peer{person, std::string(fingerprint), std::string(kKeyRecord)}}});
    if (!frame) {
        std::lock_guard lock(mu_);
        failure_ = fmt::format("a key's record doesn't encode: {}", collab_error_text(frame.error()));
        return false;
    }
    // append takes the mutex itself, so it isn't held here. The key enters the map only after its
    // record is written.
    if (!append(seq, *frame)) return false;
    std::lock_guard lock(mu_);
    keys_.insert_or_assign(std::string(fingerprint), person);
    return true;
}

std::map<std::string, std::uint32_t, std::less<>> HostJournal::keys() const {
    std::lock_guard lock(mu_);
    return keys_;
}

// append only hands the bytes to the system; they are sure to outlast a power cut only after this
// has returned true.
bool HostJournal::sync() {
    std::lock_guard lock(mu_);
    if (fd_ >= 0 && ::fdatasync(fd_) == 0) return true;
    failure_ = journal_errno_text(path_);
    return false;
}

// Drops the leading records numbered up to `seq` and stops at the first higher one, so it relies
// on their being appended in rising order. Of 5, 6 and 7, trimming through 6 leaves 7. Key records
// go by the same rule, but the map that keys() returns is left as it is.
std::expected<void, std::string> HostJournal::trim_through(std::uint64_t seq) {
    std::lock_guard lock(mu_);
    std::size_t drop = 0;
    while (drop < records_.size() && records_[drop].seq <= seq) ++drop;
    if (drop == 0) return {};
    // The records after `seq` go into a new file that then takes the journal's name: a kill on the
    // way leaves the old one whole.
    const std::string fresh = path_ + ".new";
    const int fd = open_empty(fresh);
    if (fd < 0) return std::unexpected(journal_errno_text(fresh));
    for (std::size_t i = drop; i < records_.size(); ++i)
        if (!write_all(fd, records_[i].bytes)) {
            const std::string why = journal_errno_text(fresh);
            ::close(fd);
            (void)std::remove(fresh.c_str());
            return std::unexpected(why);
        }
    // Synced before the rename, so the journal's name never points to a file whose records may not
    // have reached the disk.
    if (::fdatasync(fd) != 0 || std::rename(fresh.c_str(), path_.c_str()) != 0) {
        const std::string why = journal_errno_text(fresh);
        ::close(fd);
        (void)std::remove(fresh.c_str());
        return std::unexpected(why);
    }
    if (fd_ >= 0) ::close(fd_);
    // The descriptor follows its file through the rename, so later appends land in the new
    // journal, after the records just copied.
    fd_ = fd;
    records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(drop));
    return {};
}

std::string HostJournal::last_failure() const {
    std::lock_guard lock(mu_);
    return failure_;
}

}  // namespace zelto
