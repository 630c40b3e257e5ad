#pragma once
// The comments list's "Filter and sort" control: an icon button in the header row and its menu.
#include <cstdint>
#include <string_view>
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

inline constexpr std::uint8_t kCommentFilterOpen = 1;

// The filter's label as the menu and the list's status line show it (translated).
std::string_view comment_filter_label(std::uint8_t filter);

struct CommentFilterRow {
    enum class Kind : std::uint8_t { filter, sort, mark_all_read } kind;
    std::uint8_t value = 0;  // the filter, or 1 for sorting by page
    std::string_view label;  // translated
    bool checked = false;
    bool separator_before = false;
};

// The menu's rows, top to bottom, for the current state.
std::vector<CommentFilterRow> comments_filter_menu_rows(const CommentsUi& c);
// Applies a used row; only "Mark all as read" runs a command.
void comments_filter_menu_apply(WindowFrame wf, const CommentFilterRow& row);

// The header's icon button (selected while the filter is not "open") with its popup.
void comments_filter_sort_button(WindowFrame wf, UiContext& ctx);
// The popup's content; a used row closes the popup in the same frame.
void comments_filter_menu(WindowFrame wf, UiContext& ctx);

}  // namespace zelto::shell
