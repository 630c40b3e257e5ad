#pragma once
// Where the other people in the live session are editing text on the shown page: each one's
// selection tinted in their colour, their caret as a bar and their name on it.
#include <array>
#include <string>
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/theme/color.hpp"

namespace zelto {
struct LiveSession;
struct DocTab;
}

namespace zelto::shell {

struct WindowFrame;

// One peer's marker in screen points.
struct PeerTextMarker {
    std::vector<std::array<UiVec2, 4>> selection;  // filled in `tint`
    std::array<UiVec2, 2> caret;                    // top and bottom of the bar
    std::string tag;
    UiColor color;  // the peer's, opaque
    UiColor tint;   // a quarter of it, premultiplied
};

// The markers of the session's peers, in the session's order: peers without a display record, or
// editing a layer that is not text or not on the tab's page, give none. Offsets past the end of the
// text are cut to its end; a selection that is empty once cut tints nothing.
std::vector<PeerTextMarker> live_text_marker_list(WindowFrame wf, const LiveSession& session, const DocTab& tab);
// Draws them over the canvas of the active tab.
void live_text_markers(WindowFrame wf, UiContext& ctx, UiRect canvas);

}  // namespace zelto::shell
