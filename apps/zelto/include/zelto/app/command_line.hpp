#pragma once
// The program's command line: documents to open, an invite link to join and the control port.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

namespace shell {
struct UiState;
}

inline constexpr const char* kVersionNumber = "0.5.1";
inline constexpr const char* kVersionLine = "Zelto 0.5.1\n";  // "Zelto " + kVersionNumber

// A layer to select once its document has opened: from a link to a layer of a saved file.
struct LayerToSelect {
    std::string document;
    std::uint64_t layer = 0;
    friend bool operator==(const LayerToSelect&, const LayerToSelect&) = default;
};

struct CommandLine {
    std::vector<std::string> documents;
    std::optional<LayerToSelect> select;
    std::optional<std::string> join_link;
    bool unsaved_link = false;  // a link to a layer of a file never saved: nothing to open, and the user is told
    std::optional<std::uint16_t> control_port;
};

// True when "-V" or "--version" appears anywhere.
bool has_version_switch(const std::vector<std::string>& args);

// Never fails: unknown "--" options are dropped, anything else names a document.
CommandLine parse_command_line(const std::vector<std::string>& args);

// An optional "+" and decimal digits up to 65535; the rule of `--control` and ZELTO_CONTROL_PORT.
std::optional<std::uint16_t> parse_port(std::string_view text);

// A `file://` URL turned into a path, or none when the argument stays as written.
std::optional<std::string> file_url_to_path(std::string_view arg);

// Opens each document with `file.open`, in order, each read beside the frame loop as an open is
// (zelto/ui/actions/file_read.hpp) and installed at the start of a later frame of the main window. A path
// that is not valid UTF-8 is refused with "path is not valid UTF-8" as it stands, never turned into
// another path. `failed` gets each failure's text; once every document has opened or failed with no tab
// open (at once when none is named), `none_open` runs. The layer `select` names is selected and shown
// once its document has opened.
void open_command_line_files(shell::UiState& ui, const std::vector<std::string>& documents,
                             std::function<void(shell::UiState&, const std::string&)> failed,
                             std::function<void(shell::UiState&)> none_open,
                             std::optional<LayerToSelect> select = std::nullopt);

// A start that opened no file while the program has been used before: the file opened last (the first
// recent file) when it still opens, else a new document.
void open_last_or_new(shell::UiState& ui);

// zelto://join?... and ws:// live-session links are join links, not documents; a link to a layer of a
// saved file (zelto://node/…?file=…) opens that file at the layer.
bool is_invite_link(std::string_view arg);

}  // namespace zelto
