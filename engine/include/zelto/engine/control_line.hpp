#pragma once
// One request line of the control channel, read the same way whatever carries it (the program's
// socket, zelto-run's standard input): framing, size, UTF-8, JSON, the token, then the request.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"

namespace zelto {

// Longest request line, not counting its LF.
inline constexpr std::size_t kControlMaxLine = 33'554'432;

// A request that passed every check, for whoever answers methods.
struct ControlCall {
    Json id;
    std::string method;
    Json params;
};

enum class ControlLine {
    call,   // `call` holds the request to answer
    reply,  // `reply` holds one reply line (without the LF)
    skip,   // blank line: no reply
    close,  // the connection ends (after `reply`, when one is set)
};

struct ControlDecoded {
    ControlLine what = ControlLine::skip;
    std::optional<std::string> reply;
    std::optional<ControlCall> call;
};

// Reads one request line (without its LF). `token` is the required token, when one is set. Until the
// token has passed, `params` stays unread text: a refused line costs little more than its own bytes.
ControlDecoded control_decode_line(std::string_view line, const std::optional<std::string>& token);

// {"id","ok":true,"result"} or {"error","id","ok":false}, written compactly with sorted keys.
std::string control_reply_ok(const Json& id, const Json& result);
// The same around a result already written as JSON text.
std::string control_reply_ok_text(const Json& id, std::string_view result);
std::string control_reply_error(const Json& id, std::string_view error);
// The refusal of a method no dispatcher knows; a request without one says so, rather than naming "".
std::string control_unknown_method(std::string_view method);

// Equal texts, compared without an early exit.
bool constant_time_equal(std::string_view a, std::string_view b);

// Cuts a byte stream into request lines. The bytes stay in one buffer that is kept between lines, and
// a line is handed out as a view into it, valid until the next feed.
class ControlFramer {
public:
    enum class Next {
        line,       // `line` holds the next whole line, without its LF
        more,       // the line is not finished yet
        too_large,  // the line passed kControlMaxLine bytes; its bytes are dropped up to its LF
    };

    void feed(std::string_view bytes);
    Next next(std::string_view& line);
    // Bytes of an unfinished line are waiting.
    bool mid_line() const { return start_ < buf_.size(); }
    // What follows the last LF, for a stream that ended without one.
    std::string_view rest() const { return std::string_view(buf_).substr(start_); }

private:
    std::string buf_;
    std::size_t start_ = 0;    // first byte not handed out yet
    std::size_t scanned_ = 0;  // bytes from start_ known to hold no LF
    bool dropping_ = false;    // the bytes fed are the rest of a line too large to keep
};

}  // namespace zelto
