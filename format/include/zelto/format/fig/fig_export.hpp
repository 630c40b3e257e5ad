#pragma once
// A document as an exchange-file package in memory: `canvas.fig` (stored), `thumbnail.png` (stored,
// only with a thumbnail), `meta.json` (deflated) and `images/<sha256>` (stored), in that order, every
// member dated 1980-01-01 00:00:00; the same document gives the same bytes.
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/format/format_error.hpp"
#include "zelto/format/zip_writer.hpp"

namespace zelto {

inline constexpr std::uint64_t kFigPackageMax = 2'147'483'648;

struct FigExportResult {
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> warnings;
};

struct FigExportLimits {
    std::uint64_t container = 268'435'456;
    // `canvas.fig` and the images together.
    std::uint64_t package = kFigPackageMax;
    // The threads the export's layers, encoding and deflating spread over, the caller's among them (at
    // least one). One by default: spread over more, they cost twice a single thread's CPU or more for
    // a wait cut by a third, and a busy machine then waits on that CPU. The file is the same for any count.
    std::uint32_t threads = 1;
};

// Failures are `invalid`: ".fig export: {}" with the schema compiler's or the encoder's text, ".fig
// export: the schema has no Message", "the document is too large for a .fig file", or the archive's.
[[nodiscard]] std::expected<FigExportResult, FormatError> export_fig_file(
    const Document& doc, const std::optional<std::vector<std::uint8_t>>& thumbnail, const FigExportLimits& limits = {});

// The first page's background, or opaque white without one.
Color fig_first_page_background(const Document& doc);

// {"client_meta":{"background_color":{a,b,g,r}[,"thumbnail_size":{height,width}]},"file_name":...}:
// compact, keys in byte order, a non-finite component as null; the size from PNG bytes 16 to 23 of a
// thumbnail of at least 24 bytes.
std::string fig_meta_json(const Color& background, const std::optional<std::vector<std::uint8_t>>& thumbnail,
                          std::string_view file_name);

// The members around a container, with the images counted against the package limit.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, FormatError> fig_write_package(
    std::span<const std::uint8_t> canvas, const std::optional<std::vector<std::uint8_t>>& thumbnail,
    std::string_view meta_json, const std::vector<std::pair<std::string, SharedBytes>>& images,
    std::uint64_t package_limit = kFigPackageMax);

}  // namespace zelto
