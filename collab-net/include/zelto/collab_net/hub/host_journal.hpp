#pragma once
// What a host accepted, written before any member is told: a host killed between two copies of its
// document keeps every batch it confirmed. Each record is the batch's sequence number and its wire
// frame; the host's copy beside the file covers the records up to its own sequence number, and
// `trim_through` drops those once the copy is written.
#include <cstdint>
#include <deque>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "zelto/collab/messages.hpp"

namespace zelto {

class HostJournal {
public:
    // Opens the file for appending, emptied: what it held is in the copy already or belongs to no copy.
    [[nodiscard]] static std::expected<std::shared_ptr<HostJournal>, std::string> open(const std::string& path);
    // The batches a journal holds, in order; a record cut short at the end is left out.
    [[nodiscard]] static std::expected<std::vector<Accepted>, std::string> read(const std::string& path);
    // The names the hub gave that a journal holds, each with the member whose person holds it.
    [[nodiscard]] static std::expected<std::map<std::string, std::uint32_t, std::less<>>, std::string> read_names(
        const std::string& path);
    // The persons of proved keys that a journal holds, by fingerprint; the latest record of a key holds.
    [[nodiscard]] static std::expected<std::map<std::string, std::uint32_t, std::less<>>, std::string> read_keys(
        const std::string& path);

    HostJournal(const HostJournal&) = delete;
    HostJournal& operator=(const HostJournal&) = delete;
    ~HostJournal();

    // Appends one batch's frame (false, and the reason kept, when it couldn't); `sync` puts what was
    // appended on the disk.
    [[nodiscard]] bool append(std::uint64_t seq, std::span<const std::uint8_t> frame);
    [[nodiscard]] bool sync();
    // Appends that a proved key's fingerprint (never the key) makes a member that person, marked
    // like a name; `keys` has every one appended since the journal opened, trimmed or not.
    [[nodiscard]] bool append_key(std::uint64_t seq, std::string_view fingerprint, std::uint32_t person);
    [[nodiscard]] std::map<std::string, std::uint32_t, std::less<>> keys() const;
    // Leaves only the records after `seq`.
    [[nodiscard]] std::expected<void, std::string> trim_through(std::uint64_t seq);
    std::string last_failure() const;

private:
    HostJournal(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    struct Record {
        std::uint64_t seq = 0;
        std::vector<std::uint8_t> bytes;  // the whole record as written
    };
    bool write_all(int fd, std::span<const std::uint8_t> bytes);

    mutable std::mutex mu_;
    std::string path_;
    int fd_ = -1;
    std::deque<Record> records_;
    std::string failure_;
    std::map<std::string, std::uint32_t, std::less<>> keys_;
};

}  // namespace zelto
