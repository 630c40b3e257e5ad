#pragma once
// Reading an exchange file up to its decoded message: a bare `canvas.fig` or a ZIP around it, the
// chunks framed, decompressed and decoded. The import mapping takes the message from there; images
// are read from the archive on demand.
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/format/fig/kiwi_decode.hpp"

namespace zelto {

class ZipArchive;

inline constexpr std::uint64_t kFigMemberMax = 268'435'456;
inline constexpr std::uint64_t kFigMetaMax = 1'048'576;

// More than 3 bytes beginning "fig-", or bytes beginning "PK" that open as a ZIP with a top-level
// member named exactly `canvas.fig`.
bool is_fig_file(std::span<const std::uint8_t> bytes);

struct FigFile {
    FigMessage message;
    // `file_name` of `meta.json` when it holds a non-blank string, untrimmed.
    std::optional<std::string> file_name;
    // The package, kept open for its images; none for a bare canvas.
    std::shared_ptr<const ZipArchive> archive;
};

struct FigReadLimits {
    std::uint64_t chunk = 536'870'912;
    KiwiLimits kiwi;
};

// The steps of a read, each failure one text: ".fig file: " and the archive reader's, the framing's,
// a chunk's or a decoder's text; a missing, oversized or unreadable `canvas.fig` has the member
// reader's text alone. The message chunk is decompressed only after the schema decoded.
[[nodiscard]] std::expected<FigFile, std::string> fig_read_file(std::span<const std::uint8_t> bytes,
                                                                const FigReadLimits& limits = {});

struct FigImported {
    Document document;
    std::vector<std::string> warnings;
};

// The whole import: the read above, the message mapped to REST-shaped file JSON named by `meta.json`
// or the fallback, and the REST tree import with images from the package; the mapping's warnings
// first, then the REST import's reworded.
[[nodiscard]] std::expected<FigImported, std::string> import_fig_file(std::span<const std::uint8_t> bytes,
                                                                      const std::string& fallback_name);

// The bytes of `images/<key>` for a key of 1 to 128 hexadecimal digits in a package; none otherwise,
// and none when the member cannot be read within 256 MiB.
std::optional<std::vector<std::uint8_t>> fig_image_loader(const FigFile& file, std::string_view key);

// Appends the REST import's warnings reworded for an exchange file.
void fig_import_warnings(std::vector<std::string>& out, const std::vector<std::string>& rest_warnings);

// A font style in its table spelling ("semibold" gives "Semi Bold", "ExtraBold Italic" gives "Extra
// Bold Italic", "Regular_Italic" gives "Italic"); a style it doesn't know comes back unchanged.
std::string fig_style_name(std::string_view style);

}  // namespace zelto
