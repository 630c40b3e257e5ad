#pragma once
// The engine's cache of team libraries fetched from servers: answers turned into libraries (the last
// version fetched stays in use when a server can't deliver a new one), the fetch of a command that
// needs a library the cache can't give, and background refreshes of the libraries the open document uses.
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "zelto/collab/management.hpp"
#include "zelto/collab_net/net_error.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class Engine;

using TeamLibraryAnswer = std::expected<manage::LibraryAnswer, NetError>;

// The library an answer to a fetch of `link` gives, or the failure; either goes into the cache, but
// a failure never replaces a library fetched before (it is logged and that library is the result).
std::expected<std::shared_ptr<const PublishedLibrary>, std::string> lib_server_answer_apply(Engine& e,
                                                                                           std::string_view link,
                                                                                           const TeamLibraryAnswer& answer);
// The library behind a server link: the cached one at once unless `refresh`; otherwise asked of the
// server through the deferred runs (with the version cached, if any, and the document's usage of the
// enabled library on that link, when a document is given) and the answer applied as above. "waiting
// for the server" comes back unchanged with the cache untouched; every other failure is a plain message.
[[nodiscard]] std::expected<std::shared_ptr<const PublishedLibrary>, CmdError> lib_fetch_team_library(
    Engine& e, const Document* doc, std::string_view link, bool refresh);
// Asks the servers, in the background, for every server-linked library of the document, each with
// the version cached (so an unchanged one costs little) and this file's usage of it.
void lib_refresh_team_libraries(Engine& e, const Document& doc);
// The network step hands the answers of background fetches to the cache through this hook, which the
// engine installs when it is made.
void lib_install_team_library_hook(Engine& e);

}  // namespace zelto
