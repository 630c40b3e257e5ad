#pragma once
// Control requests answered by an engine: the engine methods `engine.execute` and `engine.commands`,
// `node.get` {id, depth} (a layer's description), `ui.pointer` (gestures for the canvas tools),
// and one request line read and answered whole (zelto-run's channel).
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/control_line.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

// One method of the control channel: a result value or an error text.
[[nodiscard]] std::expected<Json, std::string> control_engine_method(Engine& e, std::string_view method, const Json& params);

// The `engine.commands` listing.
Json control_engine_commands();

struct ControlOutcome {
    ControlLine what = ControlLine::skip;  // reply, skip or close
    std::optional<std::string> reply;
};

// Handles one request line (without its LF). `token` is the required token, when one is set.
ControlOutcome control_handle_line(Engine& e, std::string_view line, const std::optional<std::string>& token);

}  // namespace zelto
