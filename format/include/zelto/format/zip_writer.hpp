#pragma once
// The archive writer of the native file: members appended to an in-memory ZIP in the order written,
// each with the fixed entry settings. A member can be given whole or streamed into its deflater, so a
// large document's text is never held whole.
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/format/format_error.hpp"

namespace zelto {

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// Every entry: dated 1980-01-01 00:00:00, mode 0100644, no encryption. The large-file records are
// written only where an archive needs them (more than 65,534 members, or offsets past 4 GiB).
struct MemberSettings {
    bool deflate = false;
    int level = 0;
};
// JSON members deflate at the fast level; images and the thumbnail are compressed already.
inline constexpr MemberSettings kJsonMemberSettings{true, 3};
inline constexpr MemberSettings kStoredMemberSettings{false, 0};

class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts a member; its bytes follow through `write` until `end_member`. A name already written,
    // or a member started while another is open, fails with `plain`.
    [[nodiscard]] std::expected<void, FormatError> begin_member(std::string_view name, const MemberSettings& settings);
    // Fails once the member passes 4 GiB: the entries have no large-file option.
    [[nodiscard]] std::expected<void, FormatError> write(std::span<const std::uint8_t> bytes);
    [[nodiscard]] std::expected<void, FormatError> end_member();

    // The archive's bytes (central directory and end record added); the writer is spent afterwards.
    [[nodiscard]] std::expected<std::vector<std::uint8_t>, FormatError> finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Starts the member and writes all the bytes.
[[nodiscard]] std::expected<void, FormatError> write_zip_member(ZipWriter& writer, std::string_view name,
                                                                const MemberSettings& settings,
                                                                std::span<const std::uint8_t> bytes);
[[nodiscard]] std::expected<void, FormatError> write_zip_member(ZipWriter& writer, std::string_view name,
                                                                const MemberSettings& settings, std::string_view text);

}  // namespace zelto
