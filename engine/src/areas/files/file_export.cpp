// file.export and file.exportSvg: one file of layers (or the whole document as .fig), written to
// `path` or returned as Base64.
#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "file_export.hpp"
#include "file.hpp"
#include "file_bytes.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/render/export_check.hpp"
#include "zelto/render/export_fonts.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/engine/export_beside.hpp"
#include "core/engine_caches.hpp"

namespace zelto {

namespace {

// Turns an export command's arguments into a `FileExportWork`, which holds the document, layers,
// settings and path and refers to neither the engine nor the tab. `cmd_file_export` checks the
// arguments and builds the work; `export_or_leave` then runs it at once or, when the engine's slot
// is armed, leaves it there. A caller that wants the drawing elsewhere opens a
// `FileExportBesideScope`, runs the command, takes the work before the scope ends and hands it to
// `file_export_work_run`. Both ways end in `export_unguarded`, so the result has the same form.
constexpr std::string_view kExportCmd = "file.export";
constexpr double kScaleMin = 0.01;

// The text after the last dot of the last path component; none when the only dot starts it.
std::optional<std::string> path_extension(std::string_view path) {
    // The folder part is cut off first, so "v1.2/logo" has no extension. "a.tar.gz" gives "gz",
    // ".fig" gives none, and "logo." gives an empty text rather than none.
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return std::string(name.substr(dot + 1));
}

// A given format decides alone: "png" with the path "a.fig" is no fig export. The path's extension
// counts only when no format is given.
bool is_fig_export(const Json& args, const std::optional<std::string>& path) {
    if (cmd_arg_value_opt(args, "format")) {
        auto f = cmd_arg_str_opt(args, "format");
        return f && ascii_iequal(*f, "fig");
    }
    if (!path) return false;
    auto ext = path_extension(*path);
    return ext && ascii_lower(*ext) == "fig";
}

// {path, bytes} after writing, or {data} without a path; the caller adds the rest.
[[nodiscard]] CmdResult deliver(const std::optional<std::string>& path, std::span<const std::uint8_t> bytes) {
    Json out = Json::object();
    if (!path) {
        out["data"] = base64_encode(bytes);
        return out;
    }
    if (auto ok = file_export_write(*path, bytes); !ok) return std::unexpected(ok.error());
    out["path"] = *path;
    out["bytes"] = static_cast<std::uint64_t>(bytes.size());
    return out;
}

[[nodiscard]] CmdResult export_fig(const Document& doc, const std::optional<std::string>& path) {
    auto fig = file_fig_bytes(doc);
    if (!fig) return std::unexpected(fig.error());
    auto out = deliver(path, fig->bytes);
    if (!out) return out;
    (*out)["format"] = "fig";
    (*out)["warnings"] = fig->warnings;
    return out;
}

[[nodiscard]] CmdResult export_unguarded(const FileExportWork& w) {
    // Must come first: fig work carries no ids, and `file_export_bytes` refuses an empty list.
    if (w.fig) return export_fig(*w.doc, w.path);
    auto bytes = file_export_bytes(*w.doc, w.ids, w.setting, w.scale);
    if (!bytes) return std::unexpected(bytes.error());
    auto out = deliver(w.path, *bytes);
    if (!out) return out;
    (*out)["format"] = std::string(file_export_format_name(w.setting.format));
    // Here `warnings` appears only when a font is missing, while a fig result holds the key even
    // with an empty list.
    file_export_add_font_warnings(*out, *w.doc, w.ids);
    return out;
}

// Null when the engine has no caches; exports then run in place and a scope has no effect.
FileExportBesideCache* beside_slot_of(Engine& e) {
    EngineCaches* caches = engine_caches_of(e);
    return caches ? &caches->file_exports.get() : nullptr;
}

// The work is left for the caller that asked for it beside; else it is done here, now.
[[nodiscard]] CmdResult export_or_leave(Engine& e, FileExportWork work) {
    FileExportBesideCache* slot = beside_slot_of(e);
    // While armed, nothing is drawn or written: the answer is only `{"beside": true}`, and errors
    // of drawing or writing come from `file_export_work_run`. A second export under the same scope
    // replaces the first one's work.
    if (slot && slot->armed) {
        slot->work = std::make_shared<const FileExportWork>(std::move(work));
        return Json{{"beside", true}};
    }
    return export_unguarded(work);
}

}  // namespace

CmdStatus file_export_write(const std::string& path, std::span<const std::uint8_t> bytes) {
    auto written = file_write_atomic(path, bytes);
    if (!written) return std::unexpected(CmdError::message(std::move(written.error())));
    return {};
}

void file_export_add_font_warnings(Json& out, const Document& doc, std::span<const NodeId> roots) {
    std::vector<std::string> warnings = render_export_font_warnings(doc, roots);
    if (!warnings.empty()) out["warnings"] = std::move(warnings);
}

CmdResult cmd_file_export(const CmdCtx& ctx, const Json& args) {
    // A path is only ever a text: `true` or `-1` wrote a file of that name.
    auto given = cmd_arg_text_given(kExportCmd, args, "path");
    if (!given) return std::unexpected(given.error());
    const std::optional<std::string> path = std::move(*given);
    const DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    // Tested before the settings are read, because no `ExportSetting` can hold "fig" and reading
    // it there would fail. The layers, size and other settings of the arguments are not looked at
    // for a fig export.
    if (is_fig_export(args, path)) {
        FileExportWork work;
        work.doc = tab->document;
        work.path = path;
        work.fig = true;
        return export_or_leave(ctx.engine, std::move(work));
    }
    const Document& doc = *tab->document;
    std::vector<NodeId> ids = cmd_arg_target_ids(ctx.tab, args);
    // Without target layers the top layers of the tab's page are exported. An empty page leaves
    // the list empty, which `file_export_bytes` reports when the work runs.
    if (ids.empty()) {
        const Node* page = doc_node(doc, tab->page);
        if (!page) return std::unexpected(CmdError::no_such_node(tab->page));
        ids = page->children;
    }
    auto setting = file_arg_export_setting(kExportCmd, ExportSetting{}, args);
    if (!setting) return std::unexpected(setting.error());
    // The extension only fills in for a missing format: "a.jpg" gives jpg, while an unknown one
    // such as "a.txt" keeps the default format.
    if (!cmd_arg_value_opt(args, "format") && path)
        if (auto ext = path_extension(*path))
            if (auto f = doc_parse_export_format(*ext)) setting->format = *f;
    // Read again although the setting was just filled from it: the setting holds a size in either
    // case, so only the arguments tell whether one was given. A given size wins, and `scale` is
    // then not read.
    auto size = file_arg_export_size(kExportCmd, args);
    if (!size) return std::unexpected(size.error());
    double scale = 1;
    if (!*size) {
        // A number, or a number's text ("2"); anything else is refused, not taken as 1.
        auto scale_given = cmd_arg_number_given(kExportCmd, args, "scale");
        if (!scale_given) return std::unexpected(scale_given.error());
        // Past either end the image came out at the end's scale, with ok: a 1 × 1 image for a scale of 0.
        if (*scale_given && !(**scale_given >= kScaleMin && **scale_given <= kScaleMax))
            return std::unexpected(CmdError::invalid_params(
                std::string(kExportCmd), fmt::format("`scale` must be from {} to {}", kScaleMin, kScaleMax)));
        scale = scale_given->value_or(1.0);
    } else {
        // Vector formats pass the depth check before their bounds are measured; when it fails, the
        // scale stays 1. Otherwise the size is turned into a scale over the layers' bounds: "512w"
        // over layers 256 wide gives 2.
        const bool vector = setting->format == ExportFormat::svg || setting->format == ExportFormat::pdf;
        // A failed depth check is reported by the export itself.
        if (!vector || !render_export_depth_check(doc, ids))
            scale = file_export_scale(**size, file_export_bounds(doc, ids, *setting));
    }
    FileExportWork work;
    work.doc = tab->document;
    work.ids = std::move(ids);
    work.setting = std::move(*setting);
    work.scale = scale;
    work.path = path;
    return export_or_leave(ctx.engine, std::move(work));
}

// Both commands go through `export_or_leave`, which is what consults the slot; a command named
// here has to do the same.
bool file_exports_beside(std::string_view command) { return command == "file.export" || command == "file.exportSvg"; }

// Drops any work still in the slot, so `take` can only return what was left during this scope.
FileExportBesideScope::FileExportBesideScope(Engine& e) : engine_(e) {
    if (FileExportBesideCache* slot = beside_slot_of(e)) {
        slot->armed = true;
        slot->work.reset();
    }
}

// Work not taken by now is dropped without being run, and later exports run in place again. Scopes
// are not counted: the end of an inner one disarms the outer one too.
FileExportBesideScope::~FileExportBesideScope() {
    if (FileExportBesideCache* slot = beside_slot_of(engine_)) {
        slot->armed = false;
        slot->work.reset();
    }
}

// Empties the slot, so a second call gives null, as does a command that failed or left no work.
// The returned pointer stays valid after the scope ends.
FileExportWorkPtr FileExportBesideScope::take() {
    FileExportBesideCache* slot = beside_slot_of(engine_);
    return slot ? std::exchange(slot->work, nullptr) : nullptr;
}

// The work keeps no command name, so the guard is given "file.export" for work of `file.exportSvg`
// too.
CmdResult file_export_work_run(const FileExportWork& work) {
    return engine_command_guard(kExportCmd, [&] { return export_unguarded(work); });
}

CmdResult cmd_file_export_svg(const CmdCtx& ctx, const Json& args) {
    // A key can't be set on a JSON array or number, so anything but an object is passed on as it
    // is.
    if (!args.is_object()) return cmd_file_export(ctx, args);
    Json copy = args;
    // Replaces any format the caller gave, and as a given format outranks the extension, the path
    // "a.fig" still receives SVG.
    copy["format"] = "svg";
    return cmd_file_export(ctx, copy);
}

}  // namespace zelto
