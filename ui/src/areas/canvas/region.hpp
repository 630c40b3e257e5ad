#pragma once
// The canvas as a keyboard region: its entry in the region table and its accessibility node, the test
// the guides make before they react to the pointer, and the region names the control channel takes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/engine/engine_fwd.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

// Records this frame's canvas widget: its id, its rectangle (united with any canvas recorded earlier in
// the frame), the accessibility state's canvas id, the focused label while it has the keyboard, and its
// node. `box` is the keyboard selection box; without one `summary` gives the description.
void canvas_region_record(A11yRegions& table, UiContext& ctx, UiId widget, UiRect rect, bool focused,
                          std::optional<A11yBox> box, const std::function<std::string()>& summary);

// A document tab is open with neither text editing nor vector editing in it. Takes the lookup's result:
// no tab gives false.
bool canvas_plain_mode(const DocTab* tab);

// "toolbar", "layers", "canvas", "properties" in any ASCII case; the whole text must match.
std::optional<A11yRegion> region_from_name(std::string_view name);

}  // namespace zelto::shell
