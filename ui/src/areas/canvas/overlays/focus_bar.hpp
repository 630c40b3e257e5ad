#pragma once
// The focus view bar: a floating card at the top centre of the canvas while a frame or section is
// shown alone, naming it with its status, stepping through the ready-for-dev layers, comparing and
// ending focus view.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto {
struct DocTab;
}  // namespace zelto

namespace zelto::shell {

struct WindowFrame;

// The tab's focused layer when the bar (and the snapshot's `devFocus`) shows it: the layer is in the
// document, its parents reach a page within 10,000 steps, that page is the current one, and no
// version preview is shown.
std::optional<NodeId> dev_focus_shown(const DocTab& tab);

// The counter between the step buttons: "{n} of {total}" when the focused layer is among the ready
// ones, else "{n} ready"; none when no other ready layer exists.
std::optional<std::string> focus_bar_counter(const std::vector<NodeId>& ready, NodeId focused);

void dev_focus_bar(WindowFrame wf, UiContext& ctx, UiRect canvas);

}  // namespace zelto::shell
