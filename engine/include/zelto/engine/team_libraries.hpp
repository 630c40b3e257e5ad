#pragma once
// The engine's cache of team libraries fetched from servers: answers turned into libraries (the last
// version fetched stays in use when a server can't deliver a new one) and background refreshes of the
// libraries the open document uses.
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "zelto/collab/management.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

class Engine;

using TeamLibraryAnswer = std::expected<manage::LibraryAnswer, std::string>;  // a failure as its text

// The library an answer to a fetch of `link` gives, or the failure; either goes into the cache, but
// a failure never replaces a library fetched before (it is logged and that library is the result).
std::expected<std::shared_ptr<const PublishedLibrary>, std::string> lib_server_answer_apply(Engine& e,
                                                                                           std::string_view link,
                                                                                           const TeamLibraryAnswer& answer);
// Asks the servers, in the background, for every server-linked library of the active document, each
// with the version cached (so an unchanged one costs little) and this file's usage of it.
void lib_refresh_team_libraries(Engine& e);
// The network step hands the answers of background fetches to the cache through this hook.
void lib_install_team_library_hook(Engine& e);

}  // namespace zelto
