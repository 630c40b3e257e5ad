#pragma once
// Who may close a gesture, apart from the undo functions so window records can hold one lightly.
#include <cstdint>

namespace zelto {

// Who may close a gesture: the begin that opened it. A begin while another gesture is open joins
// that one and gets a token that closes nothing, so an editor inside a text edit never ends it.
struct GestureToken {
    std::uint64_t tab = 0;     // the tab's id
    std::uint64_t serial = 0;  // the opened gesture's number on its tab; 0 for a join
    bool opened = false;
};

}  // namespace zelto
