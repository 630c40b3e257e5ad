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

struct Message;

struct CommentActor {
    std::string name;
    std::vector<std::string> owns;  // `name` first, unless it writes under a key or isn't named yet
    // The key it proved in the tab's live session: what it writes carries it, and a message under a
    // key is its own by that key alone. Empty: names alone say whose a message is.
    std::string key{};

    [[nodiscard]] bool owns_author(std::string_view author) const;
    [[nodiscard]] bool owns_message(const Message& m) const;
};

// The one name, owning only itself (an `author` passed to a command).
CommentActor comment_actor_named(std::string name);
// The local user on the tab. Outside a session: the user-name preference trimmed, else "You". In a
// live session: the name the session gave it, also owning the names it had earlier in that session,
// and for the host its local name, now and as sharing began, which its messages from before the
// session carry (the hub lets only the host change those). A guest the host hasn't named yet owns only
// its earlier names.
CommentActor comment_local_actor(const Engine& e, std::optional<std::uint64_t> tab);
// The name a member under a key writes: the one the session gave it (`given`), less the suffix the
// host added to the name it asked for (`asked`, or `renamed` since).
std::string comment_keyed_name(std::string_view given, std::string_view asked, std::string_view renamed);
// In a live session the hub takes messages only under the member's own names (and for the host, under
// names it gave nobody in the session): none when the tab's session lets it write as `author`, else
// the name it writes under there.
std::optional<std::string> comment_session_refuses_author(const Engine& e, std::optional<std::uint64_t> tab,
                                                          std::string_view author);

}  // namespace zelto
