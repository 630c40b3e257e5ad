#pragma once
// The canvas tools by id: their names in commands, labels and cursors. Files that only name a tool
// include this, not the tools' state.
#include <array>
#include <cstdint>
#include <string_view>

#include "zelto/document/view_records.hpp"

namespace zelto {

// The active tool, ids 0 to 17.
using ToolKind = std::uint8_t;

namespace tool_kind {
inline constexpr ToolKind Move = 0, Scale = 1, Hand = 2, Frame = 3, Section = 4, Slice = 5, Rectangle = 6, Line = 7,
                          Arrow = 8, Ellipse = 9, Polygon = 10, Star = 11, Pen = 12, Pencil = 13, Text = 14,
                          Comment = 15, Eyedropper = 16, ShapeBuilder = 17;
}

struct ToolInfo {
    std::string_view key;     // its name in commands and in the snapshot
    std::string_view label;   // user-visible; the undo label of the layers it draws
    CursorKind cursor;        // set when the tool is chosen (the Pen's join flag off)
    std::string_view action;  // the shortcut action
};

inline constexpr std::array<ToolInfo, 18> kTools = {{
    {"move", "Move", CursorKind::default_, "tool.move"},
    {"scale", "Scale", CursorKind::default_, "tool.scale"},
    {"hand", "Hand tool", CursorKind::grab, "tool.hand"},
    {"frame", "Frame", CursorKind::crosshair, "tool.frame"},
    {"section", "Section", CursorKind::crosshair, "tool.section"},
    {"slice", "Slice", CursorKind::crosshair, "tool.slice"},
    {"rectangle", "Rectangle", CursorKind::crosshair, "tool.rectangle"},
    {"line", "Line", CursorKind::crosshair, "tool.line"},
    {"arrow", "Arrow", CursorKind::crosshair, "tool.arrow"},
    {"ellipse", "Ellipse", CursorKind::crosshair, "tool.ellipse"},
    {"polygon", "Polygon", CursorKind::crosshair, "tool.polygon"},
    {"star", "Star", CursorKind::crosshair, "tool.star"},
    {"pen", "Pen", CursorKind::pen, "tool.pen"},
    {"pencil", "Pencil", CursorKind::crosshair, "tool.pencil"},
    {"text", "Text", CursorKind::crosshair, "tool.text"},
    {"comment", "Comment", CursorKind::comment, "tool.comment"},
    {"eyedropper", "Pick color", CursorKind::eyedropper, "edit.pickColor"},
    {"shapeBuilder", "Shape builder", CursorKind::crosshair, "tool.shapeBuilder"},
}};

inline constexpr std::array<std::string_view, 18> kToolNames = [] {
    std::array<std::string_view, 18> out{};
    for (std::size_t i = 0; i < kTools.size(); ++i) out[i] = kTools[i].key;
    return out;
}();

// The tool's key; an id out of range names the Move tool.
constexpr std::string_view tool_name(ToolKind id) { return kTools[id < kTools.size() ? id : 0].key; }
// The tool's label; an id out of range gives the Move tool's.
constexpr std::string_view tool_label(ToolKind id) { return kTools[id < kTools.size() ? id : 0].label; }

}  // namespace zelto
