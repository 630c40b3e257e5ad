#pragma once
// Comment pins over a presented frame: the frame's threads as single pins (no bubbles), mapped from
// the document into the presentation, each its own small area that opens or closes its thread, with
// the open thread's popup beside its pin.
#include <vector>

#include "zelto/ui/comments/pins.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/document/node_id.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// Where the presented frame lies on screen: its top-left world point is drawn at `origin`, at `scale`
// screen points per unit.
struct PresentFrameMapping {
    double world_x = 0, world_y = 0;
    UiVec2 origin;
    double scale = 1;
};

// The frame's threads, oldest first, with the open thread appended when the filter hides it; their
// anchors mapped into the presentation, those outside `visible` (edges included) left out. Empty
// without an active tab or when the frame has no bounds.
std::vector<CommentPin> present_comment_pin_list(WindowFrame wf, NodeId frame, const PresentFrameMapping& mapping,
                                                 UiRect visible);

// The presentation's pin layer for one frame (a toolkit frame must be open). Escape first goes to the
// thread popup; a click on a pin toggles its thread; the open thread's popup shows beside its pin,
// and a thread whose pin is not shown closes.
void present_comment_pins(WindowFrame wf, UiContext& ctx, NodeId frame, const PresentFrameMapping& mapping, UiRect visible);

}  // namespace zelto::shell
