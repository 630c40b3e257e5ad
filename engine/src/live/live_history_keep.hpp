#pragma once
// The publisher's undo history kept across the welcome of the session its file went up in.
namespace zelto {

struct ClientReplica;
struct DocTab;

// Turns the tab's undo steps into the replica's own, confirmed (the server's copy holds them); false,
// with the replica's history left as it was, when some step can't be expressed against the file.
bool live_keep_history(ClientReplica& r, const DocTab& tab);

}  // namespace zelto
