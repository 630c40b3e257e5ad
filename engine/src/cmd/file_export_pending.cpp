// Stand-ins for the export commands until their module joins the build: each fails clearly.
#include "file_export.hpp"

namespace zelto {

namespace {

CmdResult not_available(const char* id) {
    return std::unexpected(CmdError::unavailable(id, "not available: exporting is not part of this build yet"));
}

}  // namespace

CmdResult cmd_file_export(Engine&, const Json&) { return not_available("file.export"); }
CmdResult cmd_file_export_svg(Engine&, const Json&) { return not_available("file.exportSvg"); }
CmdResult cmd_file_export_layers(Engine&, const Json&) { return not_available("file.exportLayers"); }
CmdResult cmd_file_export_frames_pdf(Engine&, const Json&) { return not_available("file.exportFramesPdf"); }

}  // namespace zelto
