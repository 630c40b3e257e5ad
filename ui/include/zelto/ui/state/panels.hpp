#pragma once
// The side panels of a window: their widths, the right panel's tab, the libraries window of the assets
// panel and the icon gallery drawn over them (held by `WindowUi`). Declared in state/, as the level table
// doesn't let state/ include panels/, and actions/ sets the widths, the tab and the libraries window.
#include <array>

#include "zelto/ui/state/window_records.hpp"

namespace zelto::shell {

struct PanelsUi {
    std::array<float, 2> panel_widths{240, 240};
    RightTab right_tab = RightTab::Design;
    bool libraries_open = false;
    bool icon_gallery_open = false;
};

}  // namespace zelto::shell
