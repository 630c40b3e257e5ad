#pragma once
// Reading the members of a native file: the archive from memory or from a file, and the one guarded
// read of a member by its exact name.
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/format/format_error.hpp"
#include "zelto/format/zip_writer.hpp"

namespace zelto {

// An archive open for reading, from bytes in memory or from a file read in 8 KiB pieces.
class ZipArchive {
public:
    // Failures are `invalid` with the ZIP reader's text.
    [[nodiscard]] static std::expected<ZipArchive, FormatError> open_bytes(SharedBytes bytes);
    [[nodiscard]] static std::expected<ZipArchive, FormatError> open_file(const std::string& path);
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();

    // Member names in the archive's own order.
    std::vector<std::string> member_names() const;
    bool has_member(std::string_view name) const;

private:
    friend std::expected<std::vector<std::uint8_t>, FormatError> read_zip_member(const ZipArchive&, std::string_view,
                                                                                 std::uint64_t);
    struct Impl;
    explicit ZipArchive(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A name holding `..` anywhere or beginning with `/` or `\`: it would be unsafe as a path.
bool zip_member_name_malicious(std::string_view name);

// The member's bytes, at most `cap`. Refusals (`invalid`): "malicious member path `{}`: path
// traversal attempt rejected" before the archive is consulted, "{name}: {zip text}" for a missing or
// unreadable member, "{name} is too large" by the recorded size or by the bytes that arrived.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, FormatError> read_zip_member(const ZipArchive& archive,
                                                                                    std::string_view name,
                                                                                    std::uint64_t cap);

}  // namespace zelto
