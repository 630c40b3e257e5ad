#pragma once
// Files dropped on a window (queued by the host, host/drop_queue.hpp): the canvas imports each one at the
// pointer's page point, one import per file. A path whose bytes are not valid UTF-8 is refused ("path is
// not valid UTF-8") rather than turned into another file's name. And the canvas's accessibility text.
#include <string>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto::shell {

struct WindowFrame;

// Imports the current window's dropped files at the pointer's page point ((0, 0) without a pointer).
void canvas_import_dropped_files(WindowFrame wf, UiContext& ctx, UiRect canvas);

// What a screen reader says for the canvas: the selection in words, or the page with nothing selected;
// empty without a document.
std::string canvas_a11y_description(WindowFrame wf);

}  // namespace zelto::shell
