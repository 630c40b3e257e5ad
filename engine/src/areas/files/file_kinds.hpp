#pragma once
// The readers of file kinds other than the native file, as the file commands call them.
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/format/format_error.hpp"

namespace zelto {

struct ImportedDocument {
    Document document;
    std::vector<std::string> warnings;
};

// Success, the reader's refusal, or "not mine" (none): the caller tries the next kind.
using ImportResult = std::expected<std::optional<ImportedDocument>, FormatError>;

// The SVG as one frame named `frame_name` at (x, y), appended to the page: (warnings, frame id). Its linked
// images load from the folder of `path` (the file read, empty for data without one) and below.
[[nodiscard]] std::expected<std::pair<std::vector<std::string>, NodeId>, std::string> svg_import_into_page(
    Document& doc, std::span<const std::uint8_t> bytes, const std::string& path, NodeId page, double x, double y,
    const std::string& frame_name, std::stop_token stop = {});

// The SVG read into a document of its own: one page holding its frame, named `name`, at (0, 0). It
// touches no engine, so it may run on any thread; what it gives is moved into a page later.
struct SvgRead {
    Document document;
    std::vector<std::string> warnings;
    NodeId frame = 0;
};
[[nodiscard]] std::expected<SvgRead, std::string> svg_read_document(std::span<const std::uint8_t> bytes,
                                                                    const std::string& path, const std::string& name,
                                                                    std::stop_token stop = {});

// REST API file JSON: none when the bytes are not its own, so native reading goes on.
[[nodiscard]] ImportResult import_rest_file(std::span<const std::uint8_t> bytes, const std::optional<Json>& variables,
                                            const std::function<std::optional<std::vector<std::uint8_t>>(const std::string&)>& lookup);

}  // namespace zelto
