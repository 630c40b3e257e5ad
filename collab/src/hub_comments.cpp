#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "zelto/collab/hub.hpp"

namespace zelto {

namespace {

// Whose messages a sender may write and change: those under a name the hub gave its person, and for
// the host's person also those of authors the hub gave nobody (earlier sessions').
struct CommentRights {
    const HubDoc& hub;
    std::uint32_t sender;

    bool mine(std::string_view author) const {
        const std::uint32_t person = collab_hub_person(hub, sender);
        const auto it = hub.names.find(author);
        if (it != hub.names.end()) return it->second == person;
        return hub.host_client == person;
    }
    CollabError only(std::string_view author, std::string_view action, std::uint64_t thread) const {
        const bool known = hub.names.contains(author);
        return CollabMessage{fmt::format("only {} can {} (comment thread {})", known ? author : std::string_view("the host"),
                                         action, thread)};
    }
};

// A message as its author wrote it: reactions are anyone's.
bool same_writing(const Message& a, const Message& b) {
    return a.author == b.author && a.text == b.text && a.created == b.created && a.edited == b.edited;
}

std::vector<const Message*> messages_of(const Comment& c) {
    std::vector<const Message*> out{&c.message};
    for (const Message& r : c.replies) out.push_back(&r);
    return out;
}

// Each author's messages, in thread order.
std::map<std::string_view, std::vector<const Message*>> by_author(const std::vector<const Message*>& messages) {
    std::map<std::string_view, std::vector<const Message*>> out;
    for (const Message* m : messages) out[m->author].push_back(m);
    return out;
}

// Messages of other authors, before and after: none may be added, removed or rewritten. The first
// message stays its author's, so that nobody takes a thread over by writing before it.
std::expected<void, CollabError> check_changed(const CommentRights& r, const Comment& before, const Comment& after) {
    const std::uint64_t id = after.id;
    if (after.message.author != before.message.author || !same_writing(after.message, before.message)) {
        if (!r.mine(before.message.author)) return std::unexpected(r.only(before.message.author, "edit this message", id));
        if (!r.mine(after.message.author)) return std::unexpected(r.only(after.message.author, "write this message", id));
    }
    const auto was = by_author(messages_of(before));
    const auto is = by_author(messages_of(after));
    for (const auto& [author, list] : was) {
        if (r.mine(author)) continue;
        const auto it = is.find(author);
        const std::size_t kept = it == is.end() ? 0 : it->second.size();
        if (kept < list.size()) return std::unexpected(r.only(author, "delete this reply", id));
        if (kept > list.size()) return std::unexpected(r.only(author, "write this message", id));
        for (std::size_t i = 0; i < kept; ++i)
            if (!same_writing(*list[i], *it->second[i])) return std::unexpected(r.only(author, "edit this message", id));
    }
    for (const auto& [author, list] : is)
        if (!r.mine(author) && !was.contains(author)) return std::unexpected(r.only(author, "write this message", id));
    return {};
}

const Comment* find_thread(const std::map<std::uint64_t, const Comment*>& index, std::uint64_t id) {
    const auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

std::map<std::uint64_t, const Comment*> index_of(const Document& doc) {
    std::map<std::uint64_t, const Comment*> out;
    for (const Comment& c : *doc.comments) out.emplace(c.id, &c);
    return out;
}

}  // namespace

std::expected<void, CollabError> collab_hub_check_threads(const HubDoc& hub, std::uint32_t sender,
                                                          const Document& after,
                                                          const std::vector<std::uint64_t>& threads) {
    if (threads.empty()) return {};
    const CommentRights r{hub, sender};
    const auto was = index_of(hub.doc.doc);
    const auto is = index_of(after);
    for (std::uint64_t id : threads) {
        const Comment* before = find_thread(was, id);
        const Comment* now = find_thread(is, id);
        if (before && !now) {
            if (!r.mine(before->message.author)) return std::unexpected(r.only(before->message.author, "delete this thread", id));
            continue;
        }
        if (!now) continue;
        if (!before) {
            const auto removed = hub.removed_threads.find(id);
            if (removed != hub.removed_threads.end()) {
                // Bringing a deleted thread back undoes its deletion: its author's to do.
                const Comment& old = removed->second;
                if (!r.mine(old.message.author)) return std::unexpected(r.only(old.message.author, "bring this thread back", id));
                if (auto ok = check_changed(r, old, *now); !ok) return ok;
                continue;
            }
            for (const Message* m : messages_of(*now))
                if (!r.mine(m->author)) return std::unexpected(r.only(m->author, "write this message", id));
            continue;
        }
        if (auto ok = check_changed(r, *before, *now); !ok) return ok;
    }
    return {};
}

void collab_hub_keep_removed_threads(HubDoc& hub, const Document& after, const std::vector<std::uint64_t>& threads) {
    if (threads.empty()) return;
    const auto was = index_of(hub.doc.doc);
    const auto is = index_of(after);
    for (std::uint64_t id : threads) {
        const Comment* before = find_thread(was, id);
        if (find_thread(is, id))
            hub.removed_threads.erase(id);
        else if (before)
            hub.removed_threads.insert_or_assign(id, *before);
    }
}

}  // namespace zelto
