/*
 * Turns export settings into command arguments and runs the export commands once a destination has
 * been chosen. The entry points settle between a single file and a folder, then hand
 * shell_choose_file a callback that may run later. Callbacks therefore hold their own copies of
 * ids, settings and arguments, and work with the WindowFrame passed to them rather than the one
 * that opened the dialog. In each callback the path becomes text first, then the command runs, and
 * the success message is set only after a result. Without a host no dialog opens and no command
 * runs.
 */
#include "actions/export.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/base/path_text.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/export_jobs.hpp"
#include "zelto/ui/actions/file_choice.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

// A name that cannot be turned into UTF-8 becomes empty text instead of an error, so the status
// message is still shown. "out/Card.png" gives "Card.png".
std::string file_name_of(std::string_view path) {
    return path_to_utf8(std::filesystem::path(std::string(path)).filename()).value_or(std::string());
}

}  // namespace

ExportSetting export_default_setting() { return ExportSetting{}; }

std::size_t export_count_layers(std::span<const ExportJob> jobs) {
    std::unordered_set<NodeId> layers;
    // Inserting a node already present changes nothing: jobs for nodes 7, 7 and 9 give 2.
    for (const ExportJob& j : jobs) layers.insert(j.node);
    return layers.size();
}

Json export_setting_json(const ExportSetting& s) {
    const ExportSetting d;
    Json out = Json::object();
    out["size"] = json_ser_export_size_e(s.size);
    out["suffix"] = s.suffix;
    out["format"] = std::string(export_format_extension(s.format));
    // The print settings are compared as a whole, so one differing field writes all four keys.
    if (!(s.print == d.print)) out["print"] = export_print_params(s.print);
    // The flag defaults are spelled out in these tests instead of being read from `d`. A changed
    // default in ExportSetting needs a change here too, or the omitted key will stand for the
    // wrong value.
    if (!s.contentsOnly) out["contentsOnly"] = false;
    if (s.includeBoundingBox) out["includeBoundingBox"] = true;
    if (!s.svgOutlineText) out["svgOutlineText"] = false;
    if (s.svgIdAttribute) out["svgIdAttribute"] = true;
    if (!s.svgSimplifyStroke) out["svgSimplifyStroke"] = false;
    return out;
}

std::string_view export_format_label(ExportFormat f) {
    // The enum value is the index, so this order has to follow ExportFormat. The remainder keeps a
    // value past the table inside it: 6 wraps round to "JPG".
    constexpr std::string_view kLabels[] = {"PNG", "JPG", "SVG", "PDF", "WebP"};
    return kLabels[static_cast<std::size_t>(f) % 5];
}

std::string_view export_format_extension(ExportFormat f) {
    // Same order as kLabels. These strings are the file extension, the dialog's filter and the
    // `format` value in the JSON, so changing one changes the command arguments as well.
    constexpr std::string_view kExt[] = {"png", "jpg", "svg", "pdf", "webp"};
    return kExt[static_cast<std::size_t>(f) % 5];
}

// The finite test comes first because std::clamp lets NaN through. Infinity therefore gives 0, not
// the maximum, while -3 gives 0 and a large finite bleed gives kExportBleedMax.
double export_bleed_clamped(double bleed) { return std::isfinite(bleed) ? std::clamp(bleed, 0.0, kExportBleedMax) : 0.0; }

Json export_print_params(const PrintSettings& p) {
    return Json{{"bleed", export_bleed_clamped(p.bleed)}, {"cropMarks", p.cropMarks}, {"bleedMarks", p.bleedMarks},
                {"cmyk", p.cmyk}};
}

std::string export_file_name(const Document& doc, std::span<const NodeId> ids, const ExportSetting& setting,
                             std::string_view fallback) {
    const Node* first = ids.empty() ? nullptr : doc_node(doc, ids.front());
    std::string name = first ? first->name : std::string(fallback);
    return name + doc_export_suffix(setting) + "." + std::string(export_format_extension(setting.format));
}

Json export_file_args(std::span<const NodeId> ids, const ExportSetting& setting, std::string_view path) {
    Json a = export_setting_json(setting);
    a.erase("print");
    a.erase("suffix");
    // The nested `print` object was left out when it equalled the default; a PDF gets all four
    // keys here regardless, defaults included.
    if (setting.format == ExportFormat::pdf) {
        const Json print = export_print_params(setting.print);
        for (const auto& [k, v] : print.items()) a[k] = v;
    }
    a["ids"] = node_ids_json(ids);
    a["path"] = std::string(path);
    return a;
}

void export_selection(WindowFrame wf, std::span<const NodeId> ids, const ExportSetting& setting,
                      std::string_view suggested) {
    UiState& ui = wf.app;
    if (!ui.host) return;
    FileChoice choice{FileChoice::Kind::save, std::string(ui_tr_text("Export")), shell_dialog_suggestion(wf, suggested),
                      {std::string(export_format_extension(setting.format))}, std::nullopt};
    // The ids are copied because the span may be gone by the time the dialog answers:
    // ui_export_layers passes a local array.
    shell_choose_file(wf, std::move(choice),
                      [layers = std::vector<NodeId>(ids.begin(), ids.end()), setting](WindowFrame now_wf,
                                                                                       const std::filesystem::path& path) {
                          UiState& now_ui = now_wf.app;
                          // The chosen path goes out as it is (the engine checks and writes it), or not at all.
                          if (const auto chosen = shell_path_argument(now_ui, "file.export", path))
                              if (shell_run_command(now_wf, "file.export", export_file_args(layers, setting, *chosen)))
                                  set_status(now_ui, ui_tr_fmt("Exported {name}", {{"name", file_name_of(*chosen)}}));
                          status_after_wait(now_ui);
                      });
}

void ui_export_frames_pdf(WindowFrame wf) {
    UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document || !ui.host) return;
    const Node* page = doc_node(*tab->document, tab->page);
    // A page named "Flows" suggests "Flows.pdf"; a missing or unnamed page falls back to the
    // document's name.
    const std::string suggested = (page && !page->name.empty() ? page->name : tab->document->name) + ".pdf";
    FileChoice choice{FileChoice::Kind::save, std::string(ui_tr_text("Export")),
                      shell_dialog_suggestion(wf, suggested), {"pdf"}, std::nullopt};
    shell_choose_file(wf, std::move(choice), [page = tab->page](WindowFrame now_wf, const std::filesystem::path& path) {
        UiState& now_ui = now_wf.app;
        if (const auto chosen = shell_path_argument(now_ui, "file.exportFramesPdf", path))
            if (shell_run_command(now_wf, "file.exportFramesPdf", Json{{"page", page}, {"path", *chosen}}))
                set_status(now_ui, ui_tr_fmt("Exported {name}", {{"name", file_name_of(*chosen)}}));
        status_after_wait(now_ui);
    });
}

void ui_export_layers(WindowFrame wf, std::span<const NodeId> ids, bool assets) {
    UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return;
    const std::vector<ExportJob> jobs =
        assets ? file_export_asset_jobs(ui_engine(ui), *tab->document, ids) : file_export_jobs(*tab->document, ids);
    // With nothing to export no dialog opens.
    if (jobs.empty()) return;
    if (jobs.size() == 1) {
        const std::string& name = jobs.front().name;
        // A job name may hold folders, but a save dialog wants one file name: "icons/close.png" is
        // suggested as "close.png".
        const auto slash = name.rfind('/');
        const NodeId one[1] = {jobs.front().node};
        export_selection(wf, one, jobs.front().setting, slash == std::string::npos ? name : name.substr(slash + 1));
        return;
    }
    // The jobs only decided the route. The command receives the ids and the flag, not the job
    // list.
    export_into_folder(wf, Json{{"ids", node_ids_json(ids)}, {"assets", assets}});
}

void ui_export_each(WindowFrame wf, std::span<const NodeId> ids, const ExportSetting& setting) {
    // Only exactly one id uses the save dialog; any other count goes on to the folder.
    if (ids.size() == 1) {
        const DocTab* tab = wf.tab();
        if (tab && tab->document) export_selection(wf, ids, setting, export_file_name(*tab->document, ids, setting, "Export"));
        return;
    }
    export_into_folder(wf, Json{{"ids", node_ids_json(ids)}, {"setting", export_setting_json(setting)}});
}

void export_into_folder(WindowFrame wf, Json args) {
    if (!wf.app.host) return;
    FileChoice choice{FileChoice::Kind::folder, std::string(ui_tr_text("Export")), {}, {}, std::nullopt};
    // `mutable` lets the callback add the chosen `dir` to its own copy of the arguments.
    shell_choose_file(wf, std::move(choice), [args = std::move(args)](WindowFrame now_wf, const std::filesystem::path& folder) mutable {
        UiState& now_ui = now_wf.app;
        if (const auto dir = shell_path_argument(now_ui, "file.exportLayers", folder)) {
            args["dir"] = *dir;
            if (auto r = shell_run_command(now_wf, "file.exportLayers", args)) {
                // A result without a `files` array still counts as success and is reported as 0
                // files.
                const Json* files = r->is_object() && r->contains("files") ? &(*r)["files"] : nullptr;
                set_status(now_ui, ui_tr_plural("Exported {n} files", files && files->is_array() ? files->size() : 0));
            }
        }
        status_after_wait(now_ui);
    });
}

}  // namespace zelto::shell
