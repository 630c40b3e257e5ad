#pragma once
#include <cstddef>
#include <utility>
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

// Steps of reading one request line, shared with the program's control server.
bool control_line_is_utf8(std::string_view line);
bool control_line_is_blank(std::string_view line);
// 1-based line and column of a byte offset.
std::pair<std::size_t, std::size_t> control_line_col(std::string_view s, std::size_t offset);
// The offset where nesting outside strings first goes deeper than the limit.
std::optional<std::size_t> control_too_deep(std::string_view s);

// {"id","ok":true,"result"} or {"error","id","ok":false}, written compactly with sorted keys.
std::string control_reply_ok(const Json& id, const Json& result);
std::string control_reply_error(const Json& id, std::string_view error);

}  // namespace zelto
