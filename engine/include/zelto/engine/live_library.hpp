#pragma once
// What the library commands and the assets panel ask of live sessions: the server link of the open
// file when this app edits it from its server, and a team-library question to a server.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/collab/management.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class Engine;

// The link this app joined the file with, while the tab with the id shows that file synced from its
// server with edit access as a guest; none otherwise.
std::optional<std::string> live_edit_link_of_tab(const Engine& e, std::optional<std::uint64_t> tab);
// A team-library request other than a plain fetch; the exchange's failure or the server's refusal
// as a message error, any other team-library answer as it came.
[[nodiscard]] std::expected<manage::LibraryAnswer, CmdError> lib_server_request(Engine& e, std::string_view link,
                                                                                manage::LibraryRequest request);
// A packed library sent to the server that keeps `link`'s file: the answer, and the bytes that went
// out (a rerun packs anew, with its own time and a first version's own id, so readers take these).
struct LibUploadOutcome {
    manage::LibraryAnswer answer;
    std::vector<std::uint8_t> sent;
};
[[nodiscard]] std::expected<LibUploadOutcome, CmdError> lib_server_upload(Engine& e, std::string_view link,
                                                                          std::vector<std::uint8_t> archive);
// A team-library answer by its kind and fields, for the messages of answers that don't fit.
std::string lib_team_answer_text(const manage::LibraryAnswer& answer);

}  // namespace zelto
