#pragma once
// Who acts on comments: the name written on what they add, and the names whose messages are theirs
// to edit and delete.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

struct CommentActor {
    std::string name;
    std::vector<std::string> owns;  // `name` first

    [[nodiscard]] bool owns_author(std::string_view author) const;
};

// The one name, owning only itself (an `author` passed to a command).
CommentActor comment_actor_named(std::string name);
// The local user on the tab. Outside a session: the user-name preference trimmed, else "You". In a
// live session: the name the session gave it, also owning the names it had earlier in that session,
// and for the host its local name, now and as sharing began, which its messages from before the
// session carry (the hub lets only the host change those).
CommentActor comment_local_actor(const Engine& e, std::optional<std::uint64_t> tab);
// In a live session the hub takes messages only under the member's own names (and for the host, under
// names it gave nobody in the session): none when the tab's session lets it write as `author`, else
// the name it writes under there.
std::optional<std::string> comment_session_refuses_author(const Engine& e, std::optional<std::uint64_t> tab,
                                                          std::string_view author);

}  // namespace zelto
