#pragma once
// What every vector export checks before it writes anything: how deep the visible layers of the
// exported roots nest. Writers recurse per level, so a deeper tree is refused instead of drawn.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "zelto/document/document.hpp"

namespace zelto {

inline constexpr std::uint32_t kMaxExportDepth = 256;

// The exported root and the first visible layer found more than kMaxExportDepth levels below it.
struct ExportTooDeep {
    NodeId root = 0;
    NodeId layer = 0;
    friend bool operator==(const ExportTooDeep&, const ExportTooDeep&) = default;
};
struct ExportEmpty {
    friend bool operator==(const ExportEmpty&, const ExportEmpty&) = default;
};
// A writer's own failure, in its own words.
struct ExportFailed {
    std::string text;
    friend bool operator==(const ExportFailed&, const ExportFailed&) = default;
};
using ExportError = std::variant<ExportEmpty, ExportTooDeep, ExportFailed>;

// "nothing to export", the depth text naming both layers, or the writer's text.
std::string render_export_error_text(const ExportError& error);

// Walks each root depth-first, the root at depth 0, entering only visible layers (a missing or
// hidden one is not entered); the first visible layer deeper than kMaxExportDepth, with its root.
std::optional<ExportTooDeep> render_export_depth_check(const Document& doc, std::span<const NodeId> roots);

}  // namespace zelto
