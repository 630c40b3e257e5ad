#pragma once
// The raw frame writer for the collaboration network's tests, and the accept key a hand-written
// upgrade answer needs.
#include <string>
#include <string_view>

#include "zelto/testkit/ws_frames.hpp"

namespace zelto {

using testkit::ws_close_payload;
using testkit::ws_frame;
using testkit::ws_frame_head;
using testkit::ws_new_mask;
using testkit::WsMask;
using testkit::WsOpcode;

// Sec-WebSocket-Accept for a client's Sec-WebSocket-Key.
std::string ws_accept_key(std::string_view client_key);

}  // namespace zelto
