#pragma once
// Vector editing and its pen as an edit mode the canvas tools ask in turn; the wiring lists it.
#include "areas/tools/edit_modes.hpp"

namespace zelto {

EditMode vec_canvas_mode();

}  // namespace zelto
