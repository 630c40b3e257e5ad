#pragma once
// Newline-delimited JSON control requests answered by an engine: request framing, the reply line,
// and the engine methods `engine.execute` and `engine.commands`.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

inline constexpr std::size_t kControlMaxLine = 33'554'432;
inline constexpr int kControlMaxDepth = 127;

// One method of the control channel: a result value or an error text.
std::expected<Json, std::string> control_engine_method(Engine& e, std::string_view method, const Json& params);

// The `engine.commands` listing.
Json control_engine_commands();

enum class ControlLine {
    reply,  // `reply` holds one reply line (without the LF)
    skip,   // blank line: no reply
    close,  // the connection ends (after `reply`, when one is set)
};

struct ControlOutcome {
    ControlLine what = ControlLine::skip;
    std::optional<std::string> reply;
};

// Handles one request line (without its LF). `token` is the required token, when one is set.
ControlOutcome control_handle_line(Engine& e, std::string_view line, const std::optional<std::string>& token);

// {"id","ok":true,"result"} or {"error","id","ok":false}, written compactly with sorted keys.
std::string control_reply_ok(const Json& id, const Json& result);
std::string control_reply_error(const Json& id, std::string_view error);

}  // namespace zelto
