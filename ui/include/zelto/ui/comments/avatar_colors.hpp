#pragma once
// Comment avatars in a live session take each person's presence colour, so a pin, a thread's
// message and the panel's row show the same person in the colour of their pointer and avatar.
// Two people writing under one name are told apart as the people list tells them apart.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/engine/comment_actor.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto {
struct Comment;
struct Message;
}  // namespace zelto

namespace zelto::shell {

struct CommentAvatarColors {
    // The session's people by each name their messages carry in it: this user first, then the others.
    std::vector<std::pair<std::string, UiColor>> people;
    // Their presence colour; anyone else the colour their name gives.
    UiColor of(std::string_view name) const;

    // The name and colour a message's author is shown under.
    struct Author {
        std::string name;
        UiColor color;
    };
    // The authors whom one name leaves mixed up (messages under it by this user and under another key,
    // or under two keys not this user's), by that name and their key ("" with `own`: this user).
    struct Apart {
        std::string name;
        std::string key;
        bool own = false;
        Author shown;
    };
    std::vector<Apart> apart;
    CommentActor actor;  // who "own" is
    // The name the message's author is shown under, with its colour: its own name and `of` it unless
    // that name is mixed up.
    Author author_of(const Message& m) const;
};

// The people of the session shown in the window's tab; none without one. The authors of the tab's
// comments whom one name leaves mixed up are told apart.
CommentAvatarColors comment_avatar_colors(WindowFrame wf);

// What the session says of its people: this user and the others by name and colour, and, for a session
// this app hosts, the name each proved key's person goes by.
struct CommentPeople {
    std::string own_name;  // "" outside a session
    UiColor own_color{};
    std::vector<std::pair<std::string, UiColor>> others;
    std::vector<std::pair<std::string, std::string>> key_names;  // key, name
};
// Fills `colors.apart` from `comments` (with `colors.actor` set): this user's messages show under the
// name the session gave it, another key under the name the session gives its person, else the one
// person of the name the people list shows and nobody's messages claim; the rest are numbered in the
// order their first message came ("Sam (2)"), the first keeping the plain name.
void comment_authors_apart(CommentAvatarColors& colors, const std::vector<Comment>& comments, const CommentPeople& people);

}  // namespace zelto::shell
