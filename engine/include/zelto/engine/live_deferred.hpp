#pragma once
// Commands that wait for a server: they ask through `live_server_request`, which gives the stored
// answer or ends the run with "waiting for the server"; the run is parked and run again from the
// start once the answer arrives, so a handler reads as straight-line code. Every step a handler takes
// before its request must give the same result when repeated.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/deferred_run.hpp"
#include "zelto/engine/net_link.hpp"

namespace zelto {

class Engine;

using ServerExchange = std::pair<ServerRequest, ServerResponse>;

// One run of a command that may wait.
struct DeferredCommand {
    std::optional<std::uint64_t> tab;  // current when the command was started
    std::string command;
    Json args;
    std::uint64_t number = 0;
    std::vector<ServerExchange> answers;  // in arrival order
    std::optional<ServerRequest> pending;
    double parked_at = 0;  // by the deferred runs' clock, when it last began to wait
    std::optional<ReplyUse> reply;  // how the caller of its start takes the answer, when it said (reply_text.hpp)
};

// Installed only while a deferred command runs.
struct AnswerContext {
    std::vector<ServerExchange> answers;
    std::vector<bool> taken;
    std::optional<ServerRequest> pending;
};

// Seconds of the steady clock: a time-out doesn't move when the system clock is set.
double live_steady_secs();

// A comment change's answer held until the server took the batch that carries it (or refused it).
struct BatchWait {
    std::uint64_t session = 0;
    std::uint64_t batch_id = 0;
    CmdResult result;  // what the command answered locally, given once the server took it
    std::function<void(const CmdResult&)> answer;
    double parked_at = 0;
};

// The engine's deferred runs (LiveState::deferred).
struct LiveDeferred {
    std::vector<DeferredCommand> waiting;  // one per command id, but for runs started beside the others
    std::optional<AnswerContext> context;
    std::uint64_t running = 0;  // the number of the run going on
    std::uint64_t counter = 0;
    std::vector<DeferredOutcome> finished;
    std::vector<BatchWait> batches;
    std::function<double()> clock = live_steady_secs;  // tests set their own
};

// A parked run that got no answer within this time ends with kServerNoAnswer: an answer lost on the
// way would otherwise leave the interface asking for ever.
inline constexpr double kServerAnswerTimeoutSecs = 120;
inline constexpr const char* kServerNoAnswer = "the server didn't answer";

// The engine's record, made on first use.
LiveDeferred& live_deferred(Engine& e);
// Same kind of request, agreeing on the fields that tell one question from another.
bool live_request_matches(const ServerRequest& a, const ServerRequest& b);
[[nodiscard]] std::expected<ServerResponse, CmdError> live_server_request(Engine& e, ServerRequest request);
// The same, with the request that was answered: a rerun takes the answer to what its first run sent,
// which may differ from what the rerun would send now in fields the match doesn't look at.
[[nodiscard]] std::expected<ServerExchange, CmdError> live_server_exchange(Engine& e, ServerRequest request);
// A run whose start was asked for text answers as text again: `text` gets it (null: the value answers).
[[nodiscard]] DeferredResult cmd_rerun_deferred(Engine& e, DeferredCommand run, SharedText* text = nullptr);
// The answer for run `number` (dropped when no run waits under it): the run goes again.
void live_deferred_answer(Engine& e, std::uint64_t number, ServerResponse answer);
// Parked runs older than the time-out end with kServerNoAnswer; true when one did.
bool live_deferred_expire(Engine& e);

// After `command` answered `result` on `tab`: when it added a comment in a session on a server, the edit
// goes out now and `answer` is given `result` once the server took it, or the server's refusal (the
// session's end, or kServerNoAnswer after the time-out), from a later network step; true then. False
// when the answer stands as it is (another command, a failure, no such session, sending held back).
bool live_hold_for_server(Engine& e, std::uint64_t tab, std::string_view command, const CmdResult& result,
                          std::function<void(const CmdResult&)> answer);
// On the network step: the held answers whose batch the server took or refused, or whose session ended,
// or that waited past the time-out, are given; `session` limits it to that one. True when one was.
bool live_settle_held(Engine& e, std::optional<std::uint64_t> session = std::nullopt);

}  // namespace zelto
