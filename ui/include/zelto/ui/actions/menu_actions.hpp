#pragma once
// The menu action runner: the actions that need the interface itself (the clipboard, dialogs, the
// status line); every other id runs as an engine command with no arguments.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

void canvas_menu_action(WindowFrame wf, std::string_view id);

// The layer a link from Copy link to selection names, and its saved file (empty when the link has none);
// none for other text.
struct LayerLinkTarget {
    std::uint64_t node = 0;
    std::string file;
};
std::optional<LayerLinkTarget> layer_link_target(std::string_view text);

// The marker a copy puts on the clipboard when it has no SVG text: "zelto://clipboard/" and the count.
std::string clipboard_copy_marker(std::size_t selected);

// The SVG markup of the layers (the exporter's default setting at scale 1); none when the export
// fails or its bytes are not valid UTF-8.
std::optional<std::string> layers_svg_text(const Document& doc, const std::vector<NodeId>& ids);

}  // namespace zelto::shell
