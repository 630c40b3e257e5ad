#pragma once
// The one door through which the interface runs engine commands, the error report and the status
// line shown as a toast.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/reply_text.hpp"
#include "zelto/ui/host/window_ids.hpp"
#include "zelto/ui/state/whole_answer.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {
class UiContext;
}

namespace zelto::shell {

struct UiState;
struct StatusLine;
struct WindowFrame;

inline constexpr double kToastSeconds = 3.0;
// A toast with a Details button stays long enough to reach it.
inline constexpr double kToastDetailsSeconds = 8.0;

// Replaces the status line with `text`, not yet drawn.
void set_status(UiState& ui, std::string text);
// The same for a whole line; both note it in the toast log.
void set_status_line(UiState& ui, StatusLine line);

// Runs the command on the document of the window `wf` is the frame of (the frame being drawn or handled),
// applies the effects it queued to that window (after a failure too) and reports a failure. None when it failed, or when it asks a server: the run then parks and goes on when the answer
// comes (its failure reported then), as shell_run_command_then's without a callback.
std::optional<Json> shell_run_command(WindowFrame wf, std::string_view id, const Json& params);

// shell_execute_or_park, noting a parked run as waiting (its failure is reported when it ends); nothing
// applied or reported.
[[nodiscard]] CmdResult shell_execute_parking(UiState& ui, ShellWindowId window, std::string_view id,
                                              const Json& params);
// The result is the marker of a run parked until its server answers.
bool shell_parked(const CmdResult& result);

// A number for a command's parameters: `v` when finite, else null.
Json finite_or_null(double v);

// Runs a command whose result may come after a server answers; a newer call for the same id drops
// the older callback uncalled. The callback never runs for a failed command; it gets the frame of the
// window that asked, a later one at the start of that window's frame (none for a window closed meanwhile).
void shell_run_command_then(WindowFrame wf, std::string_view id, const Json& params,
                            std::function<void(WindowFrame, const Json&)> callback);
// The server answers waiting for the frame's window (at the start of its layout); the main window drops
// those of windows closed meanwhile.
void shell_take_window_answers(WindowFrame wf);
// shell_execute_or_park for a caller that waits for the whole answer: a run that parks hands its result or
// its failure to `answer` from the frame's network step, nothing reported. A newer run of the same command
// from the same window ends the older's wait with a refusal; another window's stands beside it. A bare `edit.paste`
// runs what the canvas's paste decides from the system clipboard (an SVG, an image, a link, a text, or
// the copied layers), parked while the clipboard's image is read beside the loop.
[[nodiscard]] CmdResult shell_execute_answering(UiState& ui, ShellWindowId window, std::string_view id,
                                                const Json& params, WholeAnswer answer);
// The same for the command as given, a bare paste included.
[[nodiscard]] CmdResult shell_execute_answering_as_given(UiState& ui, ShellWindowId window, std::string_view id,
                                                         const Json& params, WholeAnswer answer);
// Hands the result (and its text, when it answered as text) to the caller waiting whole for run `run` of
// `id`: false when none waits.
bool shell_take_whole(UiState& ui, std::string_view id, std::uint64_t run, const CmdResult& result,
                      const SharedText& text = nullptr);
// Forgets every callback waiting for `id` and the engine's runs of it that wait for a server; a caller
// waiting for a whole answer is told it was cancelled.
void shell_cancel_pending(UiState& ui, std::string_view id);

// Logs "{id}: {text}" under "zelto_ui", shows the text as the status and keeps it as the last error.
void shell_report_error(UiState& ui, std::string_view id, const CmdError& error);

// The toast's timing for a frame at input time `now`: marks a new status shown, clears one shown for
// 3 seconds (one with Details 8), not while the toast log is held. Gives the seconds left (the frame asks for a
// repaint after them), none when nothing shows.
std::optional<double> status_toast_tick(UiState& ui, double now);
// After a frame that waited (a file dialog stayed open): a status not yet shown starts its 3 seconds
// with the next frame, since this frame's input time is from before the wait.
void status_after_wait(UiState& ui);

}  // namespace zelto::shell

namespace zelto::shell {

// Draws the status toast for a frame at input time `now` (a toolkit frame must be open): a dark
// frame whose bottom centre sits 96 points above the middle of the screen's bottom edge. Gives the
// seconds after which the window must repaint so the toast leaves on time, none when nothing shows.
// With the interface's context a status with details shows its Details button, which opens the list of
// what was left out.
std::optional<double> show_status_toast(WindowFrame f, double now, UiContext* ctx = nullptr);
// While a file asked for by the window is read beside the loop: "Reading {name}…" in a dark
// frame above the toast's place (a toolkit frame must be open), published to readers as a status line.
void show_file_reading(WindowFrame f, UiContext& ctx);

}  // namespace zelto::shell
