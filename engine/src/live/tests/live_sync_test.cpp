// Filled in by the live-collaboration work that follows.
