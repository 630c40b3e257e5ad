#pragma once
// The keyboard regions of a window, the table the panels record them in, and region requests.
#include <cstdint>

#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/store.hpp"

namespace zelto::shell {

// Keyboard regions of the window, in the order region cycling walks them; 255 is no region.
enum class A11yRegion : std::uint8_t { Toolbar = 0, LeftPanel = 1, Canvas = 2, RightPanel = 3, None = 255 };

struct RegionArea {
    bool present = false;
    UiRect rect;
    friend bool operator==(const RegionArea&, const RegionArea&) = default;
};

// The region table: the known copy describes the previous frame, the recording copy is filled by the
// panels while they draw this one.
struct A11yRegions {
    RegionArea toolbar;
    RegionArea left_panel;
    RegionArea canvas;
    RegionArea right_panel;
    UiId toolbar_target = 0;
    UiId layer_row_target = 0;
    UiId canvas_widget = 0;
    UiId popup_opener = 0;
    UiId popup = 0;
    bool layer_rows_shown = false;
    friend bool operator==(const A11yRegions&, const A11yRegions&) = default;
};

// Unites `rect` with what the area already holds this frame and marks it present.
void region_area_record(RegionArea& area, UiRect rect);
// Start of a frame: the recording table becomes the known one and recording starts empty.
void a11y_regions_next_frame(A11yRegions& known, A11yRegions& recording);

// A pending region request: steps through the regions, or enter one region.
struct FocusStep {
    enum class Kind : std::uint8_t { Steps = 0, Enter = 1 };
    Kind kind = Kind::Steps;
    std::int32_t steps = 0;
    A11yRegion region = A11yRegion::None;
    friend bool operator==(const FocusStep&, const FocusStep&) = default;
};

}  // namespace zelto::shell
