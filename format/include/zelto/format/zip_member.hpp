#pragma once
// Members of a native file: the settings every entry carries, the in-memory archive writer and the
// one guarded read of a member by its exact name.
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/format/format_error.hpp"

namespace zelto {

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// Every entry: dated 1980-01-01 00:00:00, mode 0100644, no encryption, no large-file option.
struct MemberSettings {
    bool deflate = false;
    int level = 0;
};
// JSON members deflate at the fast level; images and the thumbnail are compressed already.
inline constexpr MemberSettings kJsonMemberSettings{true, 3};
inline constexpr MemberSettings kStoredMemberSettings{false, 0};

// A ZIP archive built in memory. Member bytes are held, not copied, until `finish` writes them.
class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // The archive's bytes; the writer is spent afterwards.
    [[nodiscard]] std::expected<std::vector<std::uint8_t>, FormatError> finish();

private:
    friend std::expected<void, FormatError> write_zip_member(ZipWriter&, std::string_view, const MemberSettings&,
                                                             SharedBytes);
    friend std::expected<void, FormatError> write_zip_member(ZipWriter&, std::string_view, const MemberSettings&,
                                                             std::string);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Starts the member and gives it all the bytes. A name written twice or an entry of 4 GiB or more
// fails with `plain`.
[[nodiscard]] std::expected<void, FormatError> write_zip_member(ZipWriter& writer, std::string_view name,
                                                                const MemberSettings& settings, SharedBytes bytes);
[[nodiscard]] std::expected<void, FormatError> write_zip_member(ZipWriter& writer, std::string_view name,
                                                                const MemberSettings& settings, std::string text);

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
