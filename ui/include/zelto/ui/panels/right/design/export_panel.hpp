#pragma once
// The Design tab's Export section: the settings the selection shares with their rows, the PDF print row
// and options, the preview and the export button; the page export with nothing selected. The export
// actions behind them are shared with the Export dialog (actions/export.hpp).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/engine/export_jobs.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/ui/thumbnails/node_thumbnail.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

void export_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);
void page_export_section(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId page);

// ---- What the section shows and sends

// The list every found layer has; none when they differ or no id names a layer.
std::optional<std::vector<ExportSetting>> export_shared_settings(const Document& doc, std::span<const NodeId> ids);
// What a committed size text sends: the text as typed, unless it reads as the same kind and value.
std::optional<Json> export_size_update(const ExportSetting& s, std::string_view typed);
// "Export {name}" for one layer, else "Export {n} layers" (the jobs' distinct layers).
std::string export_button_label(const Document& doc, std::span<const NodeId> layers);

// The preview cache: re-rendered for another layer at once, for a newer revision at most every 0.3 s.
struct ExportPreviewCache {
    NodeId layer = 0;
    std::uint64_t revision = 0;
    double time = 0;
    std::optional<NodeThumbnail> thumbnail;  // none when the layer could not be rendered
};
enum class ExportPreviewStep : std::uint8_t { render, use, use_and_repaint };
ExportPreviewStep export_preview_step(const std::optional<ExportPreviewCache>& cache, NodeId layer,
                                      std::uint64_t revision, double now);
// Where a thumbnail of that many pixels is painted in the preview box: centred, 8 points clear of its
// edges, never above one pixel per screen pixel.
UiRect export_preview_image_rect(UiRect box, std::uint32_t width, std::uint32_t height, float pixels_per_point);

// ---- PDF print and SVG options

// "RGB, no bleed", "3 mm bleed, bleed marks, CMYK", … with the first letter upper case.
std::string pdf_print_summary(const PrintSettings& p);
// A typed bleed: a length of at most 144 points, else none (refused).
std::optional<double> export_bleed_typed(std::string_view text);
// The editors of the print settings: the edited copy when something changed this frame.
std::optional<PrintSettings> ui_pdf_print_options(UiContext& ctx, UiId salt, const PrintSettings& p);
// The SVG and bounds options: {key: new value} for the one toggled this frame.
std::optional<Json> svg_options_rows(UiContext& ctx, const ExportSetting& s);

// The "Preview" disclosure row; flips the flag on a click.
void export_preview_header(UiContext& ctx, bool& open);

}  // namespace zelto::shell
