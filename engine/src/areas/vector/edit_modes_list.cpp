// The canvas edit modes of this build, in the order the tools ask them: the vector area's is the only one.
#include <array>

#include "areas/tools/edit_modes.hpp"
#include "areas/vector/canvas_mode.hpp"

namespace zelto {

std::span<const EditMode> tool_edit_modes() {
    static const std::array kModes{vec_canvas_mode()};
    return kModes;
}

}  // namespace zelto
