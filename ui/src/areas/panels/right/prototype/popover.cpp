// Where the interaction editor's popover opens.
#include <algorithm>

#include "zelto/ui/panels/right/prototype/panel.hpp"

namespace zelto::shell {

float proto_popover_top(float row_top, float screen_top, float screen_bottom) {
    const float up = std::min(row_top, screen_bottom - 420);
    return std::max(up, screen_top + 48);
}

}  // namespace zelto::shell
