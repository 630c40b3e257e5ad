#pragma once
// The export commands of the file area: single exports, layers by their export settings, SVG of a
// selection and frames as PDF pages.
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

[[nodiscard]] CmdResult cmd_file_export(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_file_export_svg(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_file_export_layers(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_file_export_frames_pdf(Engine& e, const Json& args);

}  // namespace zelto
