#pragma once
// Reading the members of a native file: the archive from memory or from a file, and the one guarded
// read of a member by its exact name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/format/format_error.hpp"
#include "zelto/format/zip_writer.hpp"

namespace zelto {

// Bytes that reads may still take, shared by everything one open reads; a budget can sit inside
// another (the versions' own inside the whole file's), and a read spends from both.
struct ReadBudget {
    std::uint64_t left = 0;
    ReadBudget* outer = nullptr;
    std::uint64_t available() const { return outer ? std::min(left, outer->available()) : left; }
    void spend(std::uint64_t n) {
        left -= std::min(left, n);
        if (outer) outer->spend(n);
    }
};

// An archive open for reading, from bytes in memory or from a file read in 8 KiB pieces.
class ZipArchive {
public:
    // Failures are `invalid` with the ZIP reader's text.
    [[nodiscard]] static std::expected<ZipArchive, FormatError> open_bytes(SharedBytes bytes);
    [[nodiscard]] static std::expected<ZipArchive, FormatError> open_file(const std::string& path);
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();

    // Member names in the archive's own order, one per entry (a repeated name stands as often as it
    // is repeated); an entry's place in this list is its index.
    std::vector<std::string> member_names() const;
    bool has_member(std::string_view name) const;

private:
    friend std::expected<std::vector<std::uint8_t>, FormatError> read_zip_member(const ZipArchive&, std::string_view,
                                                                                 std::uint64_t, ReadBudget*,
                                                                                 struct MemberArrival*);
    friend std::expected<std::vector<std::uint8_t>, FormatError> read_zip_member_at(const ZipArchive&, std::size_t,
                                                                                    std::uint64_t, ReadBudget*);
    struct Impl;
    explicit ZipArchive(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Told how far a member has come while it inflates into a buffer of the size its entry records.
struct MemberArrival {
    virtual ~MemberArrival() = default;
    // The first `bytes` of the `stated` are in place at `data` and stay there until `moving`;
    // `whole`: the member is read in full and `bytes` is its size.
    virtual void arrived(const std::uint8_t* data, std::size_t bytes, std::size_t stated, bool whole) = 0;
    // Before the buffer moves or the read gives up: nothing may read it once this returns.
    virtual void moving() = 0;
};

// A name holding `..` anywhere or beginning with `/` or `\`: it would be unsafe as a path.
bool zip_member_name_malicious(std::string_view name);

// The member's bytes, at most `cap` (the first entry of that name). Refusals (`invalid`): "malicious
// member path `{}`: path traversal attempt rejected" before the archive is consulted, "{name}: {zip
// text}" for a missing or unreadable member, "{name} is too large" by the recorded size or by the
// bytes that arrived. With a budget, the read also stops at what is left of it ("{name} is over the
// file's memory budget") and spends what it took. The buffer never grows past cap + 1 bytes, whatever
// size the entry records. With `arrival`, the bytes are told as they come, a few megabytes at a time.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, FormatError> read_zip_member(const ZipArchive& archive,
                                                                                    std::string_view name,
                                                                                    std::uint64_t cap,
                                                                                    ReadBudget* budget = nullptr,
                                                                                    MemberArrival* arrival = nullptr);
// The same for the entry at `index` of member_names(): one of several entries of the same name.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, FormatError> read_zip_member_at(const ZipArchive& archive,
                                                                                       std::size_t index,
                                                                                       std::uint64_t cap,
                                                                                       ReadBudget* budget = nullptr);

}  // namespace zelto
