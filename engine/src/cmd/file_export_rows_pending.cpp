// TEMPORARY: the export rows of the file area, until the file area's own row list joins the
// catalogue in their place.
#include "file_export.hpp"
#include "zelto/engine/command_modules.hpp"

namespace zelto {

// Builds a fresh list on each call, owned by the caller. The handlers are only declared in
// file_export.hpp, so exactly one definition of each has to be linked; these rows stay the same
// whichever source file supplies it. The ids are repeated as text in file_export_pending.cpp for
// its errors, so a renamed command must change there too.
std::vector<CommandSpec> file_commands() {
    // The argument text is prose that the compiler can't compare with the handlers, so a changed
    // argument or default has to be edited here by hand. Raw strings let it hold quotes such as
    // "3mm" unescaped, as long as it doesn't contain the closing sequence.
    return {
        {"file.export", "Export", R"~({ids? (default selection, else the page), format? (png|jpg|svg|pdf|webp, or fig: the whole file as .fig, experimental, with `warnings` for what was left out; other apps may not open every file), scale? (default 1) | size? (2x|512w|512h or {by: scale|width|height, value}: a scale, or a width or height in pixels), path? (else returns base64 `data`), bleed? (PDF: points, or with a unit: "3mm", "0.125in", "9pt"), cropMarks?, bleedMarks?, cmyk? (PDF print options)})~", cmd_file_export, false},
        {"file.exportLayers", "Export layers", R"~({ids? (default the selection, else every layer on the page with export settings), assets? (true: the Inspect tab's assets in and under them instead: layers with export settings, icons as SVG, images as PNG), dir? (folder to write into; else each file comes back as base64 `data`), bleed? (PDF: points, or with a unit: "3mm", "0.125in", "9pt"), cropMarks?, bleedMarks?, cmyk? (PDF print options): for every PDF instead of each setting's own}  every layer once per export setting, named `<layer><suffix>.<format>` ("@2x" when a scaled export has no suffix; repeats get " 2"; slashes in a layer name make folders). Returns {files: [{name, id, bytes, path | data}], skipped (layers without settings)})~", cmd_file_export_layers, false},
        {"file.exportSvg", "Export selection as SVG", "{ids?, path?}", cmd_file_export_svg, false},
        {"file.exportFramesPdf", "Export frames to PDF", R"~({path?, page? (page id, default the current page), bleed? (PDF: points, or with a unit: "3mm", "0.125in", "9pt"), cropMarks?, bleedMarks?, cmyk? (PDF print options)}  every top-level frame in reading order, one PDF page each; returns base64 `data` without a path)~", cmd_file_export_frames_pdf, false},
    };
}

}  // namespace zelto
