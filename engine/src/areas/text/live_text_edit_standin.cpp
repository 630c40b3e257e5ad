// Stand-in (see the header): live collaboration does not yet say who edits which text.
#include "areas/text/live_text_edit_standin.hpp"

namespace zelto {

void live_note_concurrent_text_edit(Engine&, NodeId) {}

}  // namespace zelto
