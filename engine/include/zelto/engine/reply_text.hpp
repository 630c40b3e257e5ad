#pragma once
// Commands answered as text for callers that send text on (the control channel, zelto-run): the
// compact JSON of the result. A read command whose answer follows from the document version and its
// own inputs keeps that text, so asking again of the same version sends the kept text unbuilt.
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

using SharedText = std::shared_ptr<const std::string>;

// While it lives, the command `id` run with exactly `args` (by address) may hand its answer over as
// text: its value is then null and `text` gives the text. Other commands answer as usual.
class ReplyTextScope {
public:
    ReplyTextScope(Engine& e, std::string_view id, const Json& args);
    ~ReplyTextScope();
    ReplyTextScope(const ReplyTextScope&) = delete;
    ReplyTextScope& operator=(const ReplyTextScope&) = delete;

    // The answer as text: what the command handed over, else `value` written.
    SharedText text(const Json& value) const;
    // What the command handed over; null when it answered with its value.
    SharedText handed() const;

private:
    Engine& engine_;
};

// `Engine::execute` answered as text.
[[nodiscard]] std::expected<SharedText, CmdError> engine_execute_text(Engine& e, std::string_view id, const Json& args);

}  // namespace zelto
