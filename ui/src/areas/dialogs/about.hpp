#pragma once
// The about window's pieces: its tabs, the header of the About tab, and the Contributors and Models
// tables (their sort menu, grab-bag view, column widths, header rows and body rows).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/credits.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

enum class AboutTab : std::uint8_t { About = 0, Contributors = 1, Models = 2, Terms = 3 };
inline constexpr std::array<AboutTab, 4> kAboutTabs = {AboutTab::About, AboutTab::Contributors, AboutTab::Models,
                                                       AboutTab::Terms};
// "About", "Contributors", "Models", "Terms & EULA", translated.
std::string_view about_tab_label(AboutTab tab);

// The 48-point logo square and, beside it, the product name and "Version {version}".
void about_header(UiState& ui, UiContext& ctx, const Tokens& t);
void about_name_version(UiState& ui, UiContext& ctx, const Tokens& t);

// The sort combo's popup: one row per column by its long label; a pick goes through `credits_sort_pick`.
void credits_sort_menu(UiContext& ctx, CreditsView& view);
// The contributors in the order given, as links laid out in a wrapping row.
void credits_grab_bag(UiState& ui, UiContext& ctx, const std::vector<const Contributor*>& ordered, CreditsName name,
                      const Tokens& t);

// Column widths from the texts measured in the interface font (`credits_column_width`).
float credits_contributor_column_width(std::string_view header, const std::vector<std::string>& cells);
float credits_model_column_width(std::string_view title, const std::vector<std::array<std::string, 6>>& rows,
                                 std::size_t column);

// Inside the tables: the header rows (the contributors' one sorts on a click) and the body rows, 22
// points tall, the contributors' built only where the scrolling body shows them.
void credits_contributors_header(UiContext& ctx, const Tokens& t, CreditsView& view);
void credits_models_header(UiContext& ctx, const Tokens& t);
void credits_contributors_rows(UiState& ui, UiContext& ctx, const Tokens& t, const std::vector<const Contributor*>& ordered,
                               CreditsName name);
void credits_models_rows(UiContext& ctx, const Tokens& t, const std::vector<std::array<std::string, 6>>& rows);

}  // namespace zelto::shell
