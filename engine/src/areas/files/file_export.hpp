#pragma once
// Export commands and the steps they share: reading export settings from arguments, the region
// and scale of an export, and the bytes of one exported file.
#include <cstdint>
#include <memory>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// Largest export scale.
inline constexpr double kScaleMax = 64;
// Largest image an export draws, in pixels: a larger one would hold the program for tens of seconds
// and is refused before any drawing, with this figure in the sentence.
inline constexpr double kExportPixelBudget = 64'000'000;

class Engine;

// What an export's run took on the engine's thread, for the drawing that follows on any thread.
struct FileExportWork {
    DocPtr doc;
    std::vector<NodeId> ids;
    ExportSetting setting;
    double scale = 1;
    std::optional<std::string> path;  // none: the bytes are given as Base64
    bool fig = false;                 // the whole document as .fig; ids, setting and scale unused
};

// Armed while a caller takes exports' work to run beside (export_beside.hpp).
struct FileExportBesideCache {
    bool armed = false;
    std::shared_ptr<const FileExportWork> work;
};

[[nodiscard]] CmdResult cmd_file_export(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_file_export_svg(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_file_export_layers(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_file_export_frames_pdf(const CmdCtx& ctx, const Json& args);

// `size` of an argument object: a text ("2x", "512w", "@3h"), a number (a scale) or {by, value};
// none when missing or null. Errors name `cmd`.
[[nodiscard]] std::expected<std::optional<ExportSize>, CmdError> file_arg_export_size(std::string_view cmd,
                                                                        const Json& args);
// `bleed`, `cropMarks`, `bleedMarks` and `cmyk` applied to `base`.
[[nodiscard]] std::expected<PrintSettings, CmdError> file_arg_print_settings(std::string_view cmd, const Json& args,
                                                               const PrintSettings& base);
// Every setting key of the arguments applied to `base` in a fixed order; the first bad key fails.
[[nodiscard]] std::expected<ExportSetting, CmdError> file_arg_export_setting(std::string_view cmd, const ExportSetting& base,
                                                               const Json& args);

// Pixels per unit that a size asks for over a region: 1 without a region, capped at 64.
double file_export_scale(const ExportSize& size, const std::optional<Rect>& region);
// The union of the layers' boxes in page space (geometric or visual, as the setting says).
std::optional<Rect> file_export_bounds(const Document& doc, std::span<const NodeId> ids, const ExportSetting& setting);
// One exported file of the layers in the setting's format; `scale` matters to pixel formats only.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, CmdError> file_export_bytes(const Document& doc,
                                                                     std::span<const NodeId> ids,
                                                                     const ExportSetting& setting, double scale);

// Adds `warnings` to an export's result when text in and under the roots has no font here.
void file_export_add_font_warnings(Json& out, const Document& doc, std::span<const NodeId> roots);
// The atomic file write of every export, its error text as a command error naming the file asked for.
[[nodiscard]] CmdStatus file_export_write(const std::string& path, std::span<const std::uint8_t> bytes);

// "png", "jpg", "svg", "pdf" or "webp".
std::string_view file_export_format_name(ExportFormat format);

}  // namespace zelto
