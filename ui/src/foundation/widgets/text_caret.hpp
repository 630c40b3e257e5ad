#pragma once
// Where the caret of a focused text field goes when the field is entered from code.
#include "zelto/ui/host/id.hpp"

namespace zelto {

// Puts the caret of the field `id` after its last character, with nothing selected, when the field is
// being edited; false (and nothing done) while it is not, as in the frame its focus is asked for.
bool ui_text_caret_end(UiId id);

}  // namespace zelto
