// Where the caret of a focused text field goes when the field is entered from code.
#include "widgets/text_caret.hpp"

#include "widgets/text_edit.hpp"

namespace zelto {

bool ui_text_caret_end(UiId id) { return widget::text_editor_caret_end(id); }

}  // namespace zelto
