#pragma once
// Stand-in for the live session's notice that others edit the same text layer: it does nothing
// until live collaboration reports who is editing what.
#include "zelto/document/node_id.hpp"

namespace zelto {

class Engine;

// Stand-in: would set the engine's notice naming the other participants editing `layer`.
void live_note_concurrent_text_edit(Engine& e, NodeId layer);

}  // namespace zelto
