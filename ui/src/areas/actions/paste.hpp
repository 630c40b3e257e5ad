#pragma once
// Pasting on the canvas: the program's own copy, an image, a comment link, SVG markup or plain text,
// told apart from what the system clipboard holds.
#include <optional>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/ui/state/whole_answer.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

// `given`: the text of the platform's paste event, when there was one. A host that reads the clipboard's
// image beside the frame loop gets the paste's end from `shell_take_paste` in a later frame.
// What comes from outside lands at `at` (page), else under the pointer over the canvas, else the view's middle.
void canvas_paste(WindowFrame wf, const std::optional<std::string>& given,
                  std::optional<std::pair<double, double>> at = std::nullopt);
// The clipboard's image for the frame's window, once it has come: the paste goes on (at the start of
// its layout).
void shell_take_paste(WindowFrame wf);

// The command a paste runs, decided from the clipboard.
struct PasteCommand {
    std::string id;
    Json args;
};
PasteCommand canvas_paste_command(WindowFrame wf, const std::optional<std::string>& given);
// The canvas's paste for a caller waiting for its result (shell_execute_answering's bare `edit.paste`):
// parked while the clipboard's image is read, then handed to `answer`.
[[nodiscard]] CmdResult canvas_paste_answering(WindowFrame wf, WholeAnswer answer);

// A clipboard image as PNG file bytes; none when its buffer is shorter than its size claims (the
// product counted without overflow) or it does not encode.
std::optional<std::vector<std::uint8_t>> clipboard_image_png(const HostClipboardImage& image);

}  // namespace zelto::shell
