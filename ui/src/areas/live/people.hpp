#pragma once
// The people of the window's live session in the right panel's header: the own avatar (spotlight
// menu), the peers' avatars (a click follows), the "+n" chip and the list of everyone.
#include <string_view>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/color.hpp"

struct ImDrawList;

namespace zelto::shell {

// One round avatar with the name's initials; the rectangle of the initials.
UiRect ui_paint_avatar(UiContext& ctx, ImDrawList* draw, UiVec2 centre, float radius, std::string_view name, UiColor color);
// The group in the rectangle the header reserves (a toolkit frame must be open).
void live_people_group(WindowFrame wf, UiContext& ctx, UiRect rect);

}  // namespace zelto::shell
