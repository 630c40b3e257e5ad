#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "zelto/collab/hub.hpp"

namespace zelto {

namespace {

// Whose messages a sender may write and change: those under a key its person proved (with a name the
// hub gave that person or the one it asked for), else those under a name the hub gave its person, and
// for the host's person also those of authors the hub gave nobody (earlier sessions', keys nobody has
// proved here).
struct CommentRights {
    const HubDoc& hub;
    std::uint32_t sender;

    std::uint32_t person() const { return collab_hub_person(hub, sender); }
    bool mine(std::string_view author) const {
        const auto it = hub.names.find(author);
        if (it != hub.names.end()) return it->second == person();
        return hub.host_client == person();
    }
    bool mine(const Message& m) const {
        if (m.author_key.empty()) return mine(m.author);
        const auto it = hub.key_persons.find(m.author_key);
        if (it == hub.key_persons.end()) return hub.host_client == person();
        return collab_hub_person(hub, it->second) == person();
    }
    // A message written now under a key shows a name of the key's person: one the hub gave it, or the
    // one the sender asked for (the suffix that tells two people apart is the hub's to show, not stored).
    bool may_write(const Message& m) const {
        if (!mine(m)) return false;
        if (m.author_key.empty()) return true;
        const auto record = hub.clients.find(sender);
        if ((record != hub.clients.end() && record->second.asked_name == m.author) || mine(m.author)) return true;
        // A name it holds only with the suffix that told it apart from someone else's.
        const std::string head = m.author + " (";
        for (auto it = hub.names.lower_bound(head); it != hub.names.end() && it->first.starts_with(head); ++it)
            if (it->second == person() && it->first.ends_with(")")) return true;
        return false;
    }
    CollabError only(const Message& m, std::string_view action, std::uint64_t thread) const {
        const bool known = hub.names.contains(m.author) || !m.author_key.empty();
        return CollabMessage{fmt::format("only {} can {} (comment thread {})",
                                         known ? std::string_view(m.author) : std::string_view("the host"), action, thread)};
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

// Who wrote a message: its key when it has one, else its name.
std::string writer(const Message& m) { return m.author_key.empty() ? "name " + m.author : "key " + m.author_key; }

// A message whose key a peer that doesn't know keys left out when it rewrote the thread is still the
// keyed one it was: the writer of an unchanged message from before.
std::string writer_after(const Message& m, const std::vector<const Message*>& before) {
    if (m.author_key.empty())
        for (const Message* b : before)
            if (!b->author_key.empty() && same_writing(*b, m)) return writer(*b);
    return writer(m);
}

// Each writer's messages, in thread order.
std::map<std::string, std::vector<const Message*>> by_writer(const std::vector<const Message*>& messages,
                                                             const std::vector<const Message*>* before = nullptr) {
    std::map<std::string, std::vector<const Message*>> out;
    for (const Message* m : messages) out[before ? writer_after(*m, *before) : writer(*m)].push_back(m);
    return out;
}

// Messages of other writers, before and after: none may be added, removed or rewritten. The first
// message stays its writer's, so that nobody takes a thread over by writing before it.
std::expected<void, CollabError> check_changed(const CommentRights& r, const Comment& before, const Comment& after) {
    const std::uint64_t id = after.id;
    const auto earlier = messages_of(before);
    if (writer_after(after.message, earlier) != writer(before.message) || !same_writing(after.message, before.message)) {
        if (!r.mine(before.message)) return std::unexpected(r.only(before.message, "edit this message", id));
        if (!r.may_write(after.message)) return std::unexpected(r.only(after.message, "write this message", id));
    }
    const auto was = by_writer(earlier);
    const auto is = by_writer(messages_of(after), &earlier);
    for (const auto& [who, list] : was) {
        if (r.mine(*list.front())) continue;
        const auto it = is.find(who);
        const std::size_t kept = it == is.end() ? 0 : it->second.size();
        if (kept < list.size()) return std::unexpected(r.only(*list.front(), "delete this reply", id));
        if (kept > list.size()) return std::unexpected(r.only(*list.front(), "write this message", id));
        for (std::size_t i = 0; i < kept; ++i)
            if (!same_writing(*list[i], *it->second[i])) return std::unexpected(r.only(*list[i], "edit this message", id));
    }
    // Whatever is new or rewritten, the sender writes as itself.
    for (const auto& [who, list] : is) {
        const auto it = was.find(who);
        for (const Message* m : list) {
            const bool kept = it != was.end() && std::ranges::any_of(it->second, [&](const Message* b) {
                return same_writing(*b, *m);
            });
            if (!kept && !r.may_write(*m)) return std::unexpected(r.only(*m, "write this message", id));
        }
    }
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
            if (!r.mine(before->message)) return std::unexpected(r.only(before->message, "delete this thread", id));
            continue;
        }
        if (!now) continue;
        if (!before) {
            const auto removed = hub.removed_threads.find(id);
            if (removed != hub.removed_threads.end()) {
                // Bringing a deleted thread back undoes its deletion: its author's to do.
                const Comment& old = removed->second;
                if (!r.mine(old.message)) return std::unexpected(r.only(old.message, "bring this thread back", id));
                if (auto ok = check_changed(r, old, *now); !ok) return ok;
                continue;
            }
            for (const Message* m : messages_of(*now))
                if (!r.may_write(*m)) return std::unexpected(r.only(*m, "write this message", id));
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
