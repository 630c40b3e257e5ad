#pragma once
// The export actions the Export section and the Export dialog share: one file through the save
// dialog, every setting of some layers into a chosen folder, and the names and arguments they send.
#include <span>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {
struct Document;
struct ExportJob;
}

namespace zelto::shell {

struct UiState;

// Every export setting of the layers, or with `assets` the developer assets in and under them: one
// job through the save dialog, several into a chosen folder ("Exported {n} files" after a result).
void ui_export_layers(WindowFrame wf, std::span<const NodeId> ids, bool assets);
// The layers with one setting, each a file of its own: one through the save dialog, several into a
// chosen folder ("Exported {n} files").
void ui_export_each(WindowFrame wf, std::span<const NodeId> ids, const ExportSetting& setting);
// `file.exportLayers` with these arguments into a folder the person chooses.
void export_into_folder(WindowFrame wf, Json args);
// The page's frames into one PDF chosen through the save dialog; "Exported {name}" after a result.
void ui_export_frames_pdf(WindowFrame wf);
// The layers with one setting into one chosen file; "Exported {name}" after a result.
void export_selection(WindowFrame wf, std::span<const NodeId> ids, const ExportSetting& setting,
                      std::string_view suggested);
// The first layer's name (else the fallback), the setting's suffix, "." and the extension.
std::string export_file_name(const Document& doc, std::span<const NodeId> ids, const ExportSetting& setting,
                             std::string_view fallback);
// The arguments of `file.export` for a chosen path: the setting without suffix and print, the print
// parameters at top level for a PDF, the ids and the path.
Json export_file_args(std::span<const NodeId> ids, const ExportSetting& setting, std::string_view path);

// 1x PNG, no suffix, no print settings, the SVG flags at their defaults.
ExportSetting export_default_setting();
// The distinct layers among the jobs (a layer with three settings counts once).
std::size_t export_count_layers(std::span<const ExportJob> jobs);
// The setting's JSON: size, suffix and format, the rest only where it differs from the default.
Json export_setting_json(const ExportSetting& s);
std::string_view export_format_label(ExportFormat f);
std::string_view export_format_extension(ExportFormat f);
// {bleed (0..144, 0 when not finite), cropMarks, bleedMarks, cmyk}: always all four keys.
Json export_print_params(const PrintSettings& p);
// A stored bleed held within 0..kExportBleedMax (0 when it is not finite).
double export_bleed_clamped(double bleed);

}  // namespace zelto::shell
