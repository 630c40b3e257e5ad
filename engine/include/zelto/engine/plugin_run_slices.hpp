#pragma once
// A plugin run that goes on a slice of fuel at a time, so the window stays live through a long one and
// can offer Cancel: begun with `plugin.run`'s arguments on a named document, advanced once a frame (each
// slice acts on that document, whichever is current between slices), ended by its last slice (one undo
// step, as `plugin.run`) or by a cancel (everything it did undone). One runs at a time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

// About what a frame can spend without the window stalling.
inline constexpr std::uint64_t kPluginRunFrameFuel = 2'000'000;

struct PluginRunProgress {
    std::string title;  // the run's undo-step title
    TabId tab = 0;      // the document it runs on
    std::uint64_t fuel_used = 0;
    std::uint64_t fuel_budget = 0;
};

// Begins a run with `plugin.run`'s arguments on the tab and gives it its first slice: `plugin.run`'s
// result or error when it ended there, else {"running": true}. Refused while another run goes on, and as
// "no document" when no open tab has the id.
[[nodiscard]] CmdResult plugin_run_begin(Engine& e, TabId tab, const Json& args,
                                         std::uint64_t fuel = kPluginRunFrameFuel);
// The other ways a plugin runs, begun the same way with their commands' arguments and ending as their
// commands answer: `plugins.runLast`, `plugin.event`, `widget.insert` and `widget.click` (and `plugin.run`).
[[nodiscard]] CmdResult plugin_run_begin_command(Engine& e, TabId tab, std::string_view command, const Json& args,
                                                 std::uint64_t fuel = kPluginRunFrameFuel);
// The run going on, if any.
std::optional<PluginRunProgress> plugin_run_progress(const Engine& e);
// One more slice of the run going on: none while it goes on (or when none does), else how it ended,
// as `plugin.run` answers; a run whose document closed ends undone, as "no document".
[[nodiscard]] std::optional<CmdResult> plugin_run_advance(Engine& e, std::uint64_t fuel = kPluginRunFrameFuel);
// Ends the run going on and undoes all it did; false when none was going.
bool plugin_run_cancel(Engine& e);

}  // namespace zelto
