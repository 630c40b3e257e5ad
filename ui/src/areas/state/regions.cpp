/*
 * Collects each region's area during a frame and publishes the finished set when the next one
 * begins.
 */
#include "zelto/ui/state/regions.hpp"

#include <algorithm>

namespace zelto::shell {

void region_area_record(RegionArea& area, UiRect rect) {
    // The first rectangle is taken as it is; merging with the default one could stretch the area.
    // Later ones extend it to the smallest rectangle around all.
    if (!area.present) {
        area.rect = rect;
        area.present = true;
        return;
    }
    area.rect.x0 = std::min(area.rect.x0, rect.x0);
    area.rect.y0 = std::min(area.rect.y0, rect.y0);
    area.rect.x1 = std::max(area.rect.x1, rect.x1);
    area.rect.y1 = std::max(area.rect.y1, rect.y1);
}

void a11y_regions_next_frame(A11yRegions& known, A11yRegions& recording) {
    known = recording;
    recording = A11yRegions{};
}

}  // namespace zelto::shell
