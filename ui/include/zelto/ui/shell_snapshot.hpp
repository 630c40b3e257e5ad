#pragma once
// What the interface shows, as one JSON object for local automation tools: built on request, never
// per frame, from the state at that moment.
#include <cstdint>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/ui/shell_state.hpp"

namespace zelto::shell {

// The snapshot's keys owned by the shell's frame, canvas and toolbar: `canvas`, `tool`, `cursor`,
// `panels`, `status`, `lastError`, `focus`, `dark`, `rightTab`, `frameMs`, `renderMs`, `framesDrawn`.
// Object keys come out sorted; a number that is not finite becomes null.
Json ui_state_snapshot(const UiState& ui);

// The canvas cursor's name ("default", "grab", "pen-add", "rotate 45", ...); kind 254 is no cursor.
std::string canvas_cursor_name(std::uint64_t code);

// A finite number as itself, anything else as null.
Json snapshot_number(double v);

}  // namespace zelto::shell
