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

// What the caller does with the answer: sends it on as text, or drops it (a menu, a shortcut).
enum class ReplyUse { text, dropped };

// While it lives, the command `id` run with exactly `args` (by address) may hand its answer over as
// text: its value is then null and `text` gives the text. Other commands answer as usual. A caller
// that drops the answer may get neither: a read command then builds nothing.
class ReplyTextScope {
public:
    ReplyTextScope(Engine& e, std::string_view id, const Json& args, ReplyUse use = ReplyUse::text);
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
