#pragma once
// TEMPORARY: the file lifecycle's writer and its PDF and .fig byte steps, which the exports call.
// They arrive with the file commands; until then these declarations stand for theirs, and the
// definitions in file_export_pending.cpp go when the real ones come in.
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/curves/rect.hpp"
#include "zelto/doc/document.hpp"
#include "zelto/doc/export_setting.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// Writes the whole file through a temporary beside it, renamed over the path.
[[nodiscard]] CmdStatus file_write_atomic(std::string_view path, std::span<const std::uint8_t> bytes);

struct FigBytes {
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> warnings;
};
// The whole document as a .fig file.
[[nodiscard]] std::expected<FigBytes, CmdError> file_fig_bytes(const Document& doc);
// One PDF page per item (a list of layers), over the page rectangle when one is given.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, CmdError> file_pdf_bytes(
    const Document& doc, const std::vector<std::vector<NodeId>>& items, const PrintSettings& print,
    const std::optional<Rect>& page);

}  // namespace zelto
