#pragma once
// Control requests answered by an engine: the engine methods `engine.execute` and `engine.commands`,
// `node.get` {id, depth} (a layer's description), `ui.pointer` (gestures for the canvas tools),
// and one request line read and answered whole (zelto-run's channel).
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/control_line.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/reply_text.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

// One method of the control channel: a result value or an error text.
// Its tab methods (`control_is_tab_method`) answer for the engine's current tab.
[[nodiscard]] std::expected<Json, std::string> control_engine_method(Engine& e, std::string_view method, const Json& params);
// The same answered as its result's text, for a caller that sends it on: a read command that keeps
// its text answers an unchanged document version without building anything.
[[nodiscard]] std::expected<SharedText, std::string> control_engine_method_text(Engine& e, std::string_view method,
                                                                                const Json& params);

// `node.get`, `document.inspect` and `ui.pointer`: the methods that read or act on one tab.
bool control_is_tab_method(std::string_view method);
// One of them on the named tab, current or not; a tab no open tab has answers as no document does.
// What the tools queue for the interface stays queued.
[[nodiscard]] std::expected<Json, std::string> control_tab_method(Engine& e, TabId tab, std::string_view method,
                                                                  const Json& params);
[[nodiscard]] std::expected<SharedText, std::string> control_tab_method_text(Engine& e, TabId tab,
                                                                             std::string_view method,
                                                                             const Json& params);

// The `engine.commands` listing.
Json control_engine_commands();

struct ControlOutcome {
    ControlLine what = ControlLine::skip;  // reply, skip or close; call: the reply is held (below)
    std::optional<std::string> reply;
};

// Handles one request line (without its LF). `token` is the required token, when one is set.
ControlOutcome control_handle_line(Engine& e, std::string_view line, const std::optional<std::string>& token);
// The same, where a comment added in a session on a server is answered once the server took or refused
// it: the outcome is then `call` without a reply, and `later` gets the reply line from a later network step (live_hold_for_server).
ControlOutcome control_handle_line_held(Engine& e, std::string_view line, const std::optional<std::string>& token,
                                        std::function<void(std::string)> later);

}  // namespace zelto
