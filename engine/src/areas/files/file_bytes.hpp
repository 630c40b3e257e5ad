#pragma once
// Documents as file bytes: the native file of a tab with its thumbnail, the whole document as an
// exchange file, PDF pages, and the one rule by which file-format errors become command errors.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "zelto/curves/rect.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/format/format_error.hpp"

namespace zelto {

// Message "{}", "not a valid Zelto file: {}" or "this file was saved by a newer Zelto (format version {})".
CmdError cmd_error_from_format(const FormatError& e);

// The native file of the tab: its document opening on the tab's page, a thumbnail, the tab's
// versions and branches.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, CmdError> file_tab_bytes(const DocTab& tab);

// A PNG of the first page's content, at most 400 pixels on its longer side and at most twice the
// content's size; none when there is nothing to draw or drawing fails.
std::optional<std::vector<std::uint8_t>> file_thumbnail(const Document& doc);

struct FigBytes {
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> warnings;
};
[[nodiscard]] std::expected<FigBytes, CmdError> file_fig_bytes(const Document& doc);

// One PDF page per list of layers, titled with the document's name, content rasterised at 2 pixels
// per point where it must be.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, CmdError> file_pdf_bytes(const Document& doc,
                                                                                const std::vector<std::vector<NodeId>>& pages,
                                                                                const PrintSettings& print,
                                                                                const std::optional<Rect>& page_region);

}  // namespace zelto
