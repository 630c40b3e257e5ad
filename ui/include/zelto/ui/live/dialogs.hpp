#pragma once
// Joining and publishing: the join field and dialog, the join from a link given at start, the publish
// form, the report box, the port row, and the live pass of each frame that draws them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

// The text box and "Join" inside the caller's row; the session id joined. What was typed stays, and
// a join that can't start says why under the field, as a sentence.
std::optional<std::uint64_t> live_join_field(WindowFrame wf, UiContext& ctx, std::string& text, UiId id, float width,
                                             bool focus);
// "Your name" and its field: the name the others see, the one setting of the preferences.
void live_name_row(WindowFrame wf, UiContext& ctx, const Tokens& t);
// A command's refusal as the sentence a person reads: without the command's id in front.
std::string live_refusal_sentence(const CmdError& e);
// An invite link the program was started with: shown in the join dialog with the host it names, never
// joined before the user says so.
void live_join_at_start(UiState& ui, std::string_view link);
// "Joining…" or the failure of the session, nothing else.
void live_join_status_line(UiState& ui, UiContext& ctx, const Tokens& t, std::uint64_t session);
// Escape closes the join dialog and the publish form while either is open (the key is taken).
void live_dialogs_escape(UiState& ui, UiContext& ctx);
// "Port" and its field; a committed text is kept in canonical form, or emptied.
void live_port_row(UiContext& ctx, const Tokens& t, std::string& port_text);
void share_open_publish_dialog(WindowFrame wf);
void share_ask_server_info(WindowFrame wf, const std::string& server);
// The report box of a file on a server, or the button that opens it.
void live_report_box(WindowFrame wf, UiContext& ctx, const Tokens& t);

// Once a frame from the main layout: Escape for the dialogs, the engine's notice, the dialogs.
void live_pass(WindowFrame wf, UiContext& ctx);

}  // namespace zelto::shell
