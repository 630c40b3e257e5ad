#pragma once
// The small menus of the home view and the assets panel. Each draws its rows inside a popup its owner
// opened and records what was picked in the owner's pending slot; the owner acts after drawing.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/home/recents.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

// The sort menu's name of a column: "Alphabetical", "Date created", "Last modified".
std::string_view recents_sort_label(RecentsSortColumn c);

// "Sort by" with Alphabetical, Date created (only when `allow_created`) and Last modified, then "Order"
// with its two rows for the current column.
void recents_sort_menu(UiContext& ctx, const Tokens& tokens, bool allow_created, RecentsSort current,
                       std::optional<RecentsSort>& picked);

enum class RecentsMenuPick : std::uint8_t { Open, ShowInFolder, Remove };
// "Open", "Show in folder" (only for a file that can be shown), a separator, "Remove from recents".
void recents_context_menu(UiContext& ctx, const Tokens& tokens, bool revealable, std::optional<RecentsMenuPick>& picked);

struct LibraryRef {
    std::string key;
    std::string name;
};
// One "Swap to {name}" row per other library; a pick stores (from: current, to: that library).
void library_swap_menu(UiContext& ctx, std::span<const LibraryRef> libraries, std::string_view current,
                       std::optional<std::pair<std::string, std::string>>& pending);
// "Hide when publishing", checked when hidden; a pick stores (asset, the opposite of `hidden`).
void asset_hidden_menu(UiContext& ctx, std::uint64_t asset, bool hidden,
                       std::optional<std::pair<std::uint64_t, bool>>& pending);

// The kind chips: "All" then the kinds, at most 124 px a label; segment k > 0 is kind k - 1, anything
// else all (255).
void template_kind_chips(UiContext& ctx, std::span<const std::string_view> labels, std::uint8_t& filter);

}  // namespace zelto::shell
