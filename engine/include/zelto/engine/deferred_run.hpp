#pragma once
// Running a command that may wait for a server, as the interface does: the result at once, or the
// waiting marker and the result later, from the frame's network step. Nothing of the network layer
// comes with this header (live_deferred.hpp holds the records of the waiting runs).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/reply_text.hpp"

namespace zelto {

class Engine;

// A finished rerun's result, for the interface to hand to the command's callback.
struct DeferredOutcome {
    std::string command;
    CmdResult result;
    std::uint64_t run = 0;  // the number its start gave
    SharedText text;        // the answer as text (the value null), when its start was asked for text
};

// None is the waiting marker: the result comes later, as a DeferredOutcome.
using DeferredResult = std::optional<CmdResult>;

// Runs the command on the given tab (a window's own; none: as with no document); every rerun acts on
// that tab, named, whichever tab is current then, and a move a successful run makes (a switch, an
// open) stands, as a command's does.
[[nodiscard]] DeferredResult cmd_run_deferred(Engine& e, std::optional<std::uint64_t> tab, std::string_view command,
                                              const Json& args);
// A run started as cmd_run_deferred starts one, leaving the command's other waiting runs in place (each
// caller of the same command gets its own answer); `run` names it in its outcome.
struct DeferredStart {
    DeferredResult result;
    std::uint64_t run = 0;
};
[[nodiscard]] DeferredStart cmd_start_deferred(Engine& e, std::optional<std::uint64_t> tab, std::string_view command,
                                               const Json& args);
// Forgets the waiting run of that number, as cmd_forget_waiting forgets a command's.
void cmd_forget_run(Engine& e, std::uint64_t run);
// A run of that command waits for a server.
bool cmd_is_waiting(const Engine& e, std::string_view command);
// Forgets the waiting run of that command: it is not run again, and its answer is dropped when it comes.
void cmd_forget_waiting(Engine& e, std::string_view command);
// The results of reruns that finished since the last call, in order.
std::vector<DeferredOutcome> live_take_deferred_results(Engine& e);

}  // namespace zelto
