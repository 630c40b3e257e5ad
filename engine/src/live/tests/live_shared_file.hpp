#pragma once
// The file a host shares in the network-step tests, and the session a guest is welcomed with.
#include <cstdint>
#include <string>
#include <utility>

#include "engine_test_support.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/messages.hpp"
#include "zelto/collab_net/net_event.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto::test {

// The file a host shares, with one rectangle, and its store.
struct SharedFile {
    Document doc = new_empty_document("Shared");
    NodeId rect = 0;
    CollabDoc store;
    SharedFile() {
        rect = test::add_rect(doc, 0, 0, 10, 10);
        doc.changed.clear();
        store = collab_doc_from_document(doc);
    }
    ServerMessage snapshot(std::uint32_t client, Access access = Access::edit) const {
        Welcome w;
        w.session = 7;
        w.client_id = client;
        w.catch_up = collab_snapshot_catch_up(*collab_snapshot_changes(store));
        w.access = access;
        w.secret = "secret of client " + std::to_string(client);
        return w;
    }
    // Another client's batch renaming the rectangle.
    ServerMessage rename(const std::string& name, std::uint64_t seq) {
        Document next = store.doc;
        doc_node_mut_opt(next, rect)->name = name;
        auto diff = collab_diff_doc(store, next);
        store = std::move(diff->store);
        return ServerChanges{Accepted{seq, 9, seq, std::move(diff->changes)}};
    }
};

inline SessionInfo guest(std::uint32_t client) {
    SessionInfo info;
    info.role = SessionRole::guest;
    info.client_id = client;
    return info;
}

}  // namespace zelto::test
