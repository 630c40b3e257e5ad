#include "zelto/engine/comment_actor.hpp"

#include "zelto/document/comment.hpp"

#include <algorithm>

#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {

namespace {

// The name a user-name preference comments under: trimmed, else "You".
std::string comment_name_of_pref(std::string_view pref) {
    const std::string_view name = unicode_trim(pref);
    return name.empty() ? std::string("You") : std::string(name);
}

}  // namespace

bool CommentActor::owns_author(std::string_view author) const { return std::ranges::find(owns, author) != owns.end(); }

bool CommentActor::owns_message(const Message& m) const {
    if (!m.author_key.empty() && !key.empty()) return m.author_key == key;
    return owns_author(m.author);
}

CommentActor comment_actor_named(std::string name) {
    CommentActor out{name, {}};
    out.owns.push_back(std::move(name));
    return out;
}

CommentActor comment_local_actor(const Engine& e, std::optional<std::uint64_t> tab) {
    std::string local = comment_name_of_pref(e.prefs().user_name);
    const LiveSession* s = tab ? live_session_shown_in(e.live_state(), *tab) : nullptr;
    if (!s || !s->replica || !s->participant) return comment_actor_named(std::move(local));
    // A guest of a host that knows members by key, not yet named by it, writes under its own name or
    // the one it asked for but owns no message by it: the host names every member anew, never by the
    // stand-in "You" its own messages may carry or a name the file's comments hold already, and only the
    // names it gave this member are the member's. Its own messages are its by its key.
    const bool by_key = s->participant->guest && !s->participant->identity_key.empty();
    const bool unnamed = s->participant->name.empty();
    if (unnamed && !by_key) return comment_actor_named(std::move(local));
    CommentActor out = unnamed ? CommentActor{std::move(local), {}} : comment_actor_named(s->participant->name);
    if (by_key && s->participant->name_from_hello) out.owns.clear();
    const auto own = [&](const std::string& name) {
        if (!name.empty() && !out.owns_author(name)) out.owns.push_back(name);
    };
    for (const std::string& name : s->earlier_names) own(name);
    if (unnamed) {
        if (by_key) out.key = s->participant->identity_key;
        return out;
    }
    if (!s->participant->guest) {
        own(local);
        if (s->host_user_name_before) own(comment_name_of_pref(*s->host_user_name_before));
    }
    if (!s->participant->identity_key.empty()) {
        out.key = s->participant->identity_key;
        out.name = comment_keyed_name(s->participant->name, s->participant->asked_name, s->name_asked);
    }
    return out;
}

std::string comment_keyed_name(std::string_view given, std::string_view asked, std::string_view renamed) {
    // The host tells two people of one name apart by " (2)", " (3)"...: theirs to show, not to store.
    for (const std::string_view base : {asked, renamed}) {
        if (base.empty() || !given.starts_with(base)) continue;
        std::string_view rest = given.substr(base.size());
        if (!rest.starts_with(" (") || !rest.ends_with(")") || rest.size() < 4) continue;
        rest = rest.substr(2, rest.size() - 3);
        if (std::ranges::all_of(rest, [](char c) { return c >= '0' && c <= '9'; })) return std::string(base);
    }
    return std::string(given);
}

std::optional<std::string> comment_session_refuses_author(const Engine& e, std::optional<std::uint64_t> tab,
                                                          std::string_view author) {
    const LiveSession* s = tab ? live_session_shown_in(e.live_state(), *tab) : nullptr;
    if (!s || !s->replica || !s->participant) return std::nullopt;
    // A guest writes only as itself, also in the moment between its welcome and the hub's word on its
    // name: let through, the change would show as made and then go back.
    if (s->participant->name.empty() && !s->participant->guest) return std::nullopt;
    CommentActor own = comment_local_actor(e, tab);
    if (own.owns_author(author) || author == own.name) return std::nullopt;
    if (s->participant->guest) return std::move(own.name);
    for (const auto& [id, peer] : s->peers)
        if (peer.name == author) return std::move(own.name);
    return std::nullopt;
}

}  // namespace zelto
