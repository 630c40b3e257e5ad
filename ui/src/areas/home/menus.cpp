// Menus of the home view (recent files' sort and context menus, the template kind chips) and of the
// assets panel (library swap, hide when publishing).
#include "home/menus.hpp"

#include <imgui.h>

#include <algorithm>

#include "widgets/common.hpp"
#include "menus/menus.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// Draws menu rows and turns a click into a value for the caller, without carrying out the choice
// itself. The popup menus share one pattern: a picked row fills the caller's optional and closes
// the popup, and with no pick the optional is left as it was. They take the current state by value
// or view, so the check marks show what the caller passed in. The kind chips differ: they are no
// popup and write the filter directly.
void menu_heading(UiContext& ctx, std::string_view s, const Tokens& t) {
    const UiRect r = alloc(std::max(available_width(), 1.0f), 22);
    family_text(ctx, "proportional", {r.x0 + 8, (r.y0 + r.y1) / 2 - 5.25f}, s, 10.5f, t.text_secondary);
}

}  // namespace

// Modified leaves the switch and shares the final return, which also serves as the fallback for
// any other value.
std::string_view recents_sort_label(RecentsSortColumn c) {
    switch (c) {
        case RecentsSortColumn::Name: return ui_tr_text("Alphabetical");
        case RecentsSortColumn::Created: return ui_tr_text("Date created");
        case RecentsSortColumn::Modified: break;
    }
    return ui_tr_text("Last modified");
}

void recents_sort_menu(UiContext& ctx, const Tokens& t, bool allow_created, RecentsSort current,
                       std::optional<RecentsSort>& picked) {
    menu_heading(ctx, ui_tr_text("Sort by"), t);
    for (RecentsSortColumn c : {RecentsSortColumn::Name, RecentsSortColumn::Created, RecentsSortColumn::Modified}) {
        if (c == RecentsSortColumn::Created && !allow_created) continue;
        if (ui_menu_item_check(ctx, current.column == c, recents_sort_label(c), {})) {
            // Picking a column also resets the order: names start at A to Z, dates at newest
            // first. This holds for the current column too, so picking "Alphabetical" while sorted
            // Z to A goes back to A to Z.
            picked = RecentsSort{c != RecentsSortColumn::Name, c};
            ui_popup_close(ctx);
        }
    }
    menu_separator(t);
    menu_heading(ctx, ui_tr_text("Order"), t);
    // The same two rows serve names and dates; only their wording depends on the column, and a
    // pick here keeps the column.
    const bool by_name = current.column == RecentsSortColumn::Name;
    if (ui_menu_item_check(ctx, !current.descending, ui_tr_text(by_name ? "A to Z" : "Oldest first"), {})) {
        picked = RecentsSort{false, current.column};
        ui_popup_close(ctx);
    }
    if (ui_menu_item_check(ctx, current.descending, ui_tr_text(by_name ? "Z to A" : "Newest first"), {})) {
        picked = RecentsSort{true, current.column};
        ui_popup_close(ctx);
    }
}

void recents_context_menu(UiContext& ctx, const Tokens& t, bool revealable, std::optional<RecentsMenuPick>& picked) {
    // Draws one row and, if it was clicked, records its pick and closes the popup.
    const auto row = [&](std::string_view label, RecentsMenuPick p) {
        if (!ui_menu_item(ctx, label, {})) return;
        picked = p;
        ui_popup_close(ctx);
    };
    row(ui_tr_text("Open"), RecentsMenuPick::Open);
    if (revealable) row(ui_tr_text("Show in folder"), RecentsMenuPick::ShowInFolder);
    menu_separator(t);
    row(ui_tr_text("Remove from recents"), RecentsMenuPick::Remove);
}

void library_swap_menu(UiContext& ctx, std::span<const LibraryRef> libraries, std::string_view current,
                       std::optional<std::pair<std::string, std::string>>& pending) {
    for (const LibraryRef& l : libraries) {
        // The library in use is not offered as its own replacement, so a list holding only that
        // one gives no rows.
        if (l.key == current) continue;
        if (ui_menu_item(ctx, ui_tr_fmt("Swap to {name}", {{"name", l.name}}), {})) {
            // The view of the current key is copied into a string, so the pending pair does not
            // depend on the caller's buffer.
            pending = std::pair{std::string(current), l.key};
            ui_popup_close(ctx);
        }
    }
}

void asset_hidden_menu(UiContext& ctx, std::uint64_t asset, bool hidden,
                       std::optional<std::pair<std::uint64_t, bool>>& pending) {
    if (ui_menu_item_check(ctx, hidden, ui_tr_text("Hide when publishing"), {})) {
        // Stores the wanted new state rather than a toggle, so applying it twice gives the same
        // result.
        pending = std::pair{asset, !hidden};
        ui_popup_close(ctx);
    }
}

void template_kind_chips(UiContext& ctx, std::span<const std::string_view> labels, std::uint8_t& filter) {
    // Five labels ask for 620 px, less if the page is narrower. The minimum of 1 matters because
    // ImGui reads a width of 0 as "fill the rest".
    const float w = std::max(1.0f, std::min(available_width(), 124.0f * static_cast<float>(labels.size())));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    if (ImGui::BeginChild("kind_chips", ImVec2(w, 24), false, ImGuiWindowFlags_NoScrollbar)) {
        // Segment 0 stands for no filter (255) and the kinds are shifted by one: filter 2 selects
        // segment 3.
        const std::size_t selected = filter == 255 ? 0 : static_cast<std::size_t>(filter) + 1;
        // The reverse mapping: segment 3 stores 2, while segment 0 or one above 4 stores 255.
        // Without a click the filter is untouched.
        if (auto k = ui_segmented_text(ctx, labels, selected))
            filter = *k >= 1 && *k <= 4 ? static_cast<std::uint8_t>(*k - 1) : std::uint8_t{255};
    }
    ImGui::EndChild();
    ImGui::PopStyleVar();
}

}  // namespace zelto::shell
