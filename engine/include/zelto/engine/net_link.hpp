#pragma once
// The engine's handle on the network layer, held in LiveState::link: the NetworkLink interface, the
// events it hands back once a frame, and the request and answer records. Nothing of sockets, TLS or
// WebSocket comes with it; the program builds the real link, tests a fake.
#include "zelto/collab_net/link/network_link.hpp"
