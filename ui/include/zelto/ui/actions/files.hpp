#pragma once
// Open, import and save behind the host's file dialogs, and the conversions between screen points
// and page units of the active document.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/ui/actions/file_choice.hpp"

namespace zelto::shell {

struct UiState;

// The name a save dialog proposes: in the folder of the active document's file when it has one (the
// host starts other dialogs in the user's documents folder).
std::string shell_dialog_suggestion(WindowFrame wf, std::string_view file_name);
// An open dialog starting in the folder of the active document's file when it has one, shown beside the
// frame loop; `then` goes on with the file chosen (zelto/ui/actions/file_choice.hpp).
void shell_choose_open(WindowFrame wf, std::string_view title, const std::vector<std::string>& extensions,
                       FileChoiceThen then);
// The extensions the dialogs offer when they ask for an image.
const std::vector<std::string>& shell_image_extensions();

// A chosen path as command text. A path that is not UTF-8 is refused as the command's error (none),
// never handed on altered: it would name another file.
std::optional<std::string> shell_path_argument(UiState& ui, std::string_view command, const std::filesystem::path& path);

void shell_open_dialog(WindowFrame wf);
void shell_import_dialog(WindowFrame wf, bool place_image);
void shell_save(WindowFrame wf);
// Saves the document of tab `tab`, whichever window shows it, as a save from its window does.
void shell_save_tab(WindowFrame wf, TabId tab);
void shell_save_as(WindowFrame wf);
// The save as a refused save asked for: when the file changed on disk (`reason` and `path` of the
// effect's arguments), the status says so, naming the file, while the dialog asks where.
void shell_save_as_asked(WindowFrame wf, const Json& args);

// Page point under a screen point, and back; (0, 0) with no active document.
std::pair<double, double> screen_to_page(WindowFrame f, double x, double y);
std::pair<double, double> page_to_screen(WindowFrame f, double x, double y);

// One kind of content a file could not carry and how many times the reader or writer met it.
struct LeftOutKind {
    std::string text;
    std::uint64_t count = 1;
    friend bool operator==(const LeftOutKind&, const LeftOutKind&) = default;
};
// A warning as a kind and its count: "{text} (×{n})", as the readers note repeats, splits into both;
// any other text is a kind met once.
LeftOutKind left_out_kind(std::string_view warning);
// The status for a file that left content out (`text`), with a Details button that lists each kind the
// command's `warnings` name; the list stays until another file leaves something out.
void set_status_left_out(UiState& ui, std::string text, std::string file, const Json& result);

}  // namespace zelto::shell
