#pragma once
// The result of a command that had to wait for a server's answer, as the window loop hands it on.
#include <cstdint>
#include <string>

#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/reply_text.hpp"

namespace zelto::shell {

struct ServerResult {
    std::string id;
    CmdResult result;
    std::uint64_t run = 0;  // the engine's number for the run
    SharedText text;        // the answer as text, when its start was asked for text
};

}  // namespace zelto::shell
