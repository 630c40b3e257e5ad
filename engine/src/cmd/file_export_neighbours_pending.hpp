#pragma once
// TEMPORARY: the file lifecycle's writer and its PDF and .fig byte steps, which the exports call.
// They arrive with the file commands (the writer in base's file_io.hpp, the byte steps in
// file_bytes.hpp) with these very signatures; until then this header and its .cpp stand in.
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

// Writes the whole file through "{path}.tmp-zelto", renamed over the path; errors are
// "{temporary path}: {why}" for the writing and "{path}: {why}" for the rename.
[[nodiscard]] std::expected<void, std::string> file_write_atomic(const std::string& path,
                                                                 std::span<const std::uint8_t> bytes,
                                                                 unsigned new_mode = 0666);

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
