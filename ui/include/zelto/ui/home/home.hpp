#pragma once
// The home view: the sidebar with its sections and the Recents page (action cards, getting started
// tips, open files). A toolkit frame must be open.
#include <cstdint>
#include <string>

#include "zelto/engine/prefs.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

enum class HomeViewMode : std::uint8_t { Grid = 0, List = 1 };
// The recent files' view mode: the "recents" entry of `home_views`, grid unless it is exactly "list".
HomeViewMode home_view_mode(const Prefs& prefs);

// The getting started card for the content width available: its width, columns and height.
struct HomeTipsLayout {
    float width = 0;
    int columns = 1;
    float height = 0;
    friend bool operator==(const HomeTipsLayout&, const HomeTipsLayout&) = default;
};
HomeTipsLayout home_tips_layout(float available);

// One file row's look: icon (none), colours and texts.
struct FileRowLook {
    std::optional<Icon> icon;
    UiColor icon_color;
    std::string main;
    std::string secondary;
    UiColor main_color;
    float secondary_size = 11;
    UiColor secondary_color;
};
void home_file_row(UiContext& ctx, UiRect row, bool hovered, const FileRowLook& look);

struct RecentsReader;
// The window's recent-files reader, made on first use.
RecentsReader& recents_reader_of(WindowFrame wf);
// The recent files: header, list or grid, and the frame's one action.
void recent_files_view(WindowFrame wf, UiContext& ctx);

// The recent files of the home view in window block `w`, for the interface snapshot ("homeRecents").
Json home_recents_snapshot(const UiState& ui, const WindowUi& w);

// The whole home view in `rect` (below the tab bar).
void home_view(WindowFrame wf, UiContext& ctx, UiRect rect);

}  // namespace zelto::shell
