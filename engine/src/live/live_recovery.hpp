#pragma once
// A recovery copy of an online file waiting for its file to arrive from the server, and the command
// that starts one.
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

struct LiveRecovery {
    std::uint64_t session = 0;  // the engine's session the copy waits for
    DocTab tab;                 // read from the copy
    // From the note beside the copy: who this app was in the file and the server's last change it had.
    std::uint64_t server_session = 0;
    std::uint64_t seq = 0;
    std::uint32_t client = 0;
    // The copy's last batch, when it held nothing beyond its batches (see LiveRecoveryNote).
    std::optional<std::uint64_t> batch{};
};

// Reads a recovery copy the way a file is opened; the files area lends it.
using RecoveryReader = std::function<std::expected<DocTab, CmdError>(const std::string& path)>;

// `collab.recoverFile`: checks, reads the copy, rejoins the file as its owner (or the session another app
// hosts by its invite, as the member it was) and keeps the copy.
CmdResult live_recover_file(const CmdCtx& ctx, const Json& args, const RecoveryReader& read);

}  // namespace zelto
