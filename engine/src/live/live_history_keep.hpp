#pragma once
// The publisher's undo history kept across the welcome of the session its file went up in.
namespace zelto {

struct ClientReplica;
struct DocTab;

// Keeps the tab's undo steps as the replica's oldest, confirmed (the server's copy holds them), made
// when undo reaches them; false, with the replica's history left as it was, when a step has no document.
bool live_keep_history(ClientReplica& r, const DocTab& tab);

}  // namespace zelto
