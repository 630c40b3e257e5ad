#pragma once
// File commands whose file is read beside the frame loop: `file.open` and `file.import` of a path read and
// parse it on the host's thread, and the command that installs the read runs at the start of a later frame
// of the window that asked.
#include <functional>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/ui/state/whole_answer.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

struct UiState;

// Runs `command`: one that reads a file (zelto/engine/file_read_ahead.hpp) has it read beside the loop and
// runs when the read is in, one read at a time in the order asked; any other runs now. `done` gets the
// result or the failure, in a frame of the window that asked; a window closed meanwhile gets nothing, and
// nothing of its read is installed.
void shell_run_file_command(WindowFrame wf, std::string_view command, const Json& params, WholeAnswer done);
// The same, answered as the window's own commands are: the effects applied, a failure reported, `then`
// called with a success.
void shell_run_file_command_then(WindowFrame wf, std::string_view command, const Json& params,
                                 std::function<void(WindowFrame, const Json&)> then);
// At the start of a window's frame: the read that came for it is installed, and the next read starts.
void shell_take_file_reads(WindowFrame wf);

}  // namespace zelto::shell
