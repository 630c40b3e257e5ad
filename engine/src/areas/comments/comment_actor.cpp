#include "zelto/engine/comment_actor.hpp"

#include <algorithm>

#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {

bool CommentActor::owns_author(std::string_view author) const { return std::ranges::find(owns, author) != owns.end(); }

CommentActor comment_actor_named(std::string name) {
    CommentActor out{name, {}};
    out.owns.push_back(std::move(name));
    return out;
}

CommentActor comment_local_actor(const Engine& e, std::optional<std::uint64_t> tab) {
    const std::string_view pref = e.prefs ? unicode_trim(e.prefs->user_name) : std::string_view();
    std::string local = pref.empty() ? std::string("You") : std::string(pref);
    const LiveSession* s = tab ? live_session_shown_in(e.live_state, *tab) : nullptr;
    if (!s || !s->replica || !s->participant || s->participant->name.empty()) return comment_actor_named(std::move(local));
    CommentActor out = comment_actor_named(s->participant->name);
    for (const std::string& name : s->earlier_names)
        if (!out.owns_author(name)) out.owns.push_back(name);
    if (!s->participant->guest && !out.owns_author(local)) out.owns.push_back(std::move(local));
    return out;
}

}  // namespace zelto
