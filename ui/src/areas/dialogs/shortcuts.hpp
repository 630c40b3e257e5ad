#pragma once
// The keyboard shortcuts window: the action rows and the gestures that are not actions, by category
// or by search, laid out in three columns of key caps.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "keyboard/shortcut_rows.hpp"

namespace zelto::shell {

struct WindowFrame;

inline constexpr std::uint8_t kShortcutCategories = 12;

// A pointer or key gesture shown beside the actions; texts are English.
struct GestureShortcut {
    std::string_view label;
    std::string_view mac;
    std::string_view pc;
    std::uint8_t category = 0;
};

std::span<const GestureShortcut> gesture_shortcuts();
// English chip label of a category (0..11).
std::string_view shortcut_category_label(std::uint8_t category);
// The body's width in a window whose content area is `content_width` wide.
float shortcuts_body_width(float content_width);
// The rows area's height: the same for every category and search, so the window keeps its size.
float shortcuts_rows_height();
// The rows shown: the category's, or every category's matching a trimmed, non-empty query.
std::vector<ShortcutRow> shortcuts_window_rows(bool not_mac, std::uint8_t category, std::string_view query);
// Rows per column of three.
std::size_t shortcuts_rows_per_column(std::size_t rows);

// The rows cut into consecutive columns of `per_column` rows (at least 1), the last one shorter.
std::vector<std::span<const ShortcutRow>> shortcuts_column_slices(std::span<const ShortcutRow> rows, std::size_t per_column);
// The columns side by side, `gap` apart, each a region of its own holding one slice.
void shortcuts_columns(UiContext& ctx, float gap, std::span<const ShortcutRow> rows, std::size_t per_column,
                       float column_width, const Tokens& t);
// One column: its rows 2 points apart at the column's width (`first_index` numbers them for their ids).
void shortcuts_column(UiContext& ctx, float width, std::span<const ShortcutRow> slice, std::size_t first_index, const Tokens& t);

// Draws the window while the current window's flag is set (the dialogs pass calls it).
void shortcuts_window_show(WindowFrame wf, UiContext& ctx);

}  // namespace zelto::shell
