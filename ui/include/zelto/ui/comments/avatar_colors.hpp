#pragma once
// Comment avatars in a live session take each person's presence colour, so a pin, a thread's
// message and the panel's row show the same person in the colour of their pointer and avatar.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

struct CommentAvatarColors {
    // The session's people by each name their messages carry in it: this user first, then the others.
    std::vector<std::pair<std::string, UiColor>> people;
    // Their presence colour; anyone else the colour their name gives.
    UiColor of(std::string_view name) const;
};

// The people of the session shown in the window's tab; none without one.
CommentAvatarColors comment_avatar_colors(WindowFrame wf);

}  // namespace zelto::shell
