// Export settings as the section reads and sends them, the PDF print and SVG options, and the export
// actions: one file through the save dialog, several into a folder, each toasted after its result.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "panels/right/list_rows.hpp"
#include "widgets/common.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/export_panel.hpp"
#include "zelto/ui/shell/state.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

// In points, the unit export_bleed_typed compares against; 144 pt is two inches.
constexpr double kBleedMax = 144;

// Clamping passes NaN through, so non-finite values are turned into 0 first. Otherwise 200 becomes
// 144 and -3 becomes 0.
double bleed_shown(double b) { return std::isfinite(b) ? std::clamp(b, 0.0, kBleedMax) : 0.0; }

std::string file_name_of(std::string_view path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

std::optional<std::vector<ExportSetting>> export_shared_settings(const Document& doc, std::span<const NodeId> ids) {
    return list_rows::shared_value(doc, ids, [](const Node& n) -> const auto& { return n.exports(); });
}

ExportSetting export_default_setting() { return ExportSetting{}; }

// Size, suffix and format are always written, the rest only when it departs from what a reader
// assumes. A missing contentsOnly, svgOutlineText or svgSimplifyStroke therefore means true, and a
// missing includeBoundingBox or svgIdAttribute means false.
Json export_setting_json(const ExportSetting& s) {
    const ExportSetting d;
    Json out = Json::object();
    out["size"] = json_ser_export_size_e(s.size);
    out["suffix"] = s.suffix;
    out["format"] = std::string(export_format_extension(s.format));
    if (!(s.print == d.print)) out["print"] = export_print_params(s.print);
    if (!s.contentsOnly) out["contentsOnly"] = false;
    if (s.includeBoundingBox) out["includeBoundingBox"] = true;
    if (!s.svgOutlineText) out["svgOutlineText"] = false;
    if (s.svgIdAttribute) out["svgIdAttribute"] = true;
    if (!s.svgSimplifyStroke) out["svgSimplifyStroke"] = false;
    return out;
}

// The table follows the order of the ExportFormat values, as does the one for extensions; a new
// format needs an entry in both and a larger modulus, or it would wrap round to the first.
std::string_view export_format_label(ExportFormat f) {
    constexpr std::string_view kLabels[] = {"PNG", "JPG", "SVG", "PDF", "WebP"};
    return kLabels[static_cast<std::size_t>(f) % 5];
}

std::string_view export_format_extension(ExportFormat f) {
    constexpr std::string_view kExt[] = {"png", "jpg", "svg", "pdf", "webp"};
    return kExt[static_cast<std::size_t>(f) % 5];
}

// Gives nothing when the typed text means the size already set, so no needless change is sent.
// Text that does not parse is returned as typed.
std::optional<Json> export_size_update(const ExportSetting& s, std::string_view typed) {
    const auto parsed = doc_parse_export_size(typed);
    if (parsed && parsed->index() == s.size.index() && *parsed == s.size) return std::nullopt;
    return Json(std::string(typed));
}

std::string export_button_label(const Document& doc, std::span<const ExportJob> jobs) {
    // The set folds several jobs for one layer together: a layer exported as PNG and SVG is two
    // jobs but one layer, and the button shows its name.
    std::set<NodeId> layers;
    for (const ExportJob& j : jobs) layers.insert(j.node);
    if (layers.size() == 1)
        if (const Node* n = doc_node(doc, *layers.begin())) return ui_tr_fmt("Export {name}", {{"name", n->name}});
    return ui_tr_plural("Export {n} layers", layers.size());
}

// Another layer or no cache renders at once, and an unchanged revision reuses the picture. After
// an edit the old picture stays until it is 0.3 old: cached at 10.0, it is still used at 10.1 with
// a repaint to follow, and rendered anew at 10.35. That keeps a run of quick edits from rendering
// on every frame.
ExportPreviewStep export_preview_step(const std::optional<ExportPreviewCache>& cache, NodeId layer,
                                      std::uint64_t revision, double now) {
    if (!cache || cache->layer != layer) return ExportPreviewStep::render;
    if (cache->revision == revision) return ExportPreviewStep::use;
    return now - cache->time >= 0.3 ? ExportPreviewStep::render : ExportPreviewStep::use_and_repaint;
}

// Goes through bleed_shown, so the JSON never carries a non-finite or out-of-range bleed.
Json export_print_params(const PrintSettings& p) {
    return Json{{"bleed", bleed_shown(p.bleed)}, {"cropMarks", p.cropMarks}, {"bleedMarks", p.bleedMarks}, {"cmyk", p.cmyk}};
}

// Bleed marks are listed only when there is a bleed. With everything off the text is "RGB, no
// bleed"; with crop marks and CMYK but no bleed it is "Crop marks, CMYK".
std::string pdf_print_summary(const PrintSettings& p) {
    const bool bleed = std::isfinite(p.bleed) && p.bleed > 0;
    std::vector<std::string> parts;
    if (bleed) parts.push_back(ui_tr_fmt("{length} bleed", {{"length", doc_length_mm_or_pt_text(p.bleed)}}));
    if (p.cropMarks) parts.emplace_back(ui_tr_text("crop marks"));
    if (p.bleedMarks && bleed) parts.emplace_back(ui_tr_text("bleed marks"));
    parts.emplace_back(p.cmyk ? "CMYK" : "RGB");
    if (!p.cropMarks && !bleed) parts.emplace_back(ui_tr_text("no bleed"));
    std::string out;
    for (const std::string& s : parts) out += (out.empty() ? "" : ", ") + s;
    // The parts start in lower case; only a leading ASCII letter is raised (the translated texts that
    // begin with another script need no case).
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

std::optional<double> export_bleed_typed(std::string_view text) {
    const auto pt = doc_parse_length_pt(text);
    // Written as a negated comparison so that NaN is refused too. A length over the limit is
    // rejected, not clamped, and the caller then keeps the old bleed.
    if (!pt || !(*pt <= kBleedMax)) return std::nullopt;
    return *pt;
}

// Edits go into a copy that is returned for the caller to store; p itself is left alone. The id
// given as salt has to differ between settings shown together, as the bleed field's id derives
// from it.
std::optional<PrintSettings> ui_pdf_print_options(UiContext& ctx, UiId salt, const PrintSettings& p) {
    const Tokens t = widget::tokens(ctx);
    PrintSettings copy = p;
    {
        const float w = ImGui::GetContentRegionAvail().x;
        const UiRect row = widget::alloc(w, std::max(ImGui::GetFrameHeight(), 24.0f));
        const std::string_view label = ui_tr_text("Bleed");
        const float lw = widget::text_width(label, 11);
        widget::text_mid(row, row.x0, label, 11, t.text_secondary);
        const float x = row.x0 + lw + 8;
        // In a narrow row the field keeps 48 px and may run past the row's right edge.
        const float fw = std::max(row.x1 - x - 4, 48.0f);
        const float cy = (row.y0 + row.y1) / 2;
        if (auto typed = ui_inline_edit(ctx, ui_id_child(salt, "bleed"), doc_length_mm_or_pt_text(bleed_shown(p.bleed)),
                                        {x, cy - 12, x + fw, cy + 12}, ui_tr_text("0 mm"), label))
            if (auto b = export_bleed_typed(*typed)) copy.bleed = *b;
    }
    if (ui_checkbox(ctx, copy.cropMarks, ui_tr_text("Crop marks"))) copy.cropMarks = !copy.cropMarks;
    if (ui_checkbox(ctx, copy.bleedMarks, ui_tr_text("Bleed marks"))) copy.bleedMarks = !copy.bleedMarks;
    if (ui_checkbox(ctx, copy.cmyk, ui_tr_text("CMYK colour"))) copy.cmyk = !copy.cmyk;
    // Looks at the settings passed in, not the copy, so the hint follows a click once the caller
    // hands the new settings back.
    if (p.bleedMarks && !(std::isfinite(p.bleed) && p.bleed > 0))
        (void)ui_label_small(ctx, ui_tr_text("Bleed marks need a bleed"), t.text_secondary);
    if (!(copy.bleed == p.bleed) || copy.cropMarks != p.cropMarks || copy.bleedMarks != p.bleedMarks ||
        copy.cmyk != p.cmyk)
        return copy;
    return std::nullopt;
}

// Returns a patch with just the clicked key and its flipped value, for example svgOutlineText
// false when it was true. It is empty when nothing was clicked.
std::optional<Json> svg_options_rows(UiContext& ctx, const ExportSetting& s) {
    std::optional<Json> out;
    auto check = [&](std::string_view key, bool value, std::string_view label) {
        if (ui_checkbox(ctx, value, ui_tr_text(label))) out = Json{{std::string(key), !value}};
    };
    check("contentsOnly", s.contentsOnly, "Contents only");
    check("includeBoundingBox", s.includeBoundingBox, "Include bounding box");
    // The last three options are offered for SVG only; the two above apply to every format.
    if (s.format == ExportFormat::svg) {
        check("svgOutlineText", s.svgOutlineText, "Outline text");
        check("svgIdAttribute", s.svgIdAttribute, "Include id attribute");
        check("svgSimplifyStroke", s.svgSimplifyStroke, "Simplify stroke");
    }
    return out;
}

std::string export_file_name(const Document& doc, std::span<const NodeId> ids, const ExportSetting& setting,
                             std::string_view fallback) {
    // The fallback names the file when the selection is empty or its first node is no longer in
    // the document.
    const Node* first = ids.empty() ? nullptr : doc_node(doc, ids.front());
    std::string name = first ? first->name : std::string(fallback);
    return name + doc_export_suffix(setting) + "." + std::string(export_format_extension(setting.format));
}

Json export_file_args(std::span<const NodeId> ids, const ExportSetting& setting, std::string_view path) {
    Json a = export_setting_json(setting);
    // The file command takes the print values at the top level instead of nested, and the path
    // already settles the name, so both keys go. For PDF the values are then added even when they
    // equal the defaults, which export_setting_json would have left out.
    a.erase("print");
    a.erase("suffix");
    if (setting.format == ExportFormat::pdf) {
        const Json print = export_print_params(setting.print);
        for (const auto& [k, v] : print.items()) a[k] = v;
    }
    a["ids"] = list_rows::ids_json(ids);
    a["path"] = std::string(path);
    return a;
}

void export_selection(UiState& ui, std::span<const NodeId> ids, const ExportSetting& setting,
                      std::string_view suggested) {
    if (!ui.host) return;
    const auto path = ui.host->pick_save_file(std::string(ui_tr_text("Export")), shell_dialog_suggestion(ui, suggested),
                                              {std::string(export_format_extension(setting.format))});
    // A cancelled dialog ends here without a command or a status.
    if (!path) return;
    // The chosen path goes out as it is: the engine checks and writes it.
    const std::string chosen = path->string();
    // The success text is set only when the command gave a result; the call after it runs either
    // way.
    if (shell_run_command(ui, "file.export", export_file_args(ids, setting, chosen)))
        set_status(ui, ui_tr_fmt("Exported {name}", {{"name", file_name_of(chosen)}}));
    status_after_wait(ui);
}

// A single job goes through the save dialog with its own setting; several go to the engine as one
// command that writes into a folder.
void ui_export_layers(UiState& ui, std::span<const NodeId> ids, bool assets) {
    const DocTab* tab = ui.engine.active_tab();
    if (!tab || !tab->document) return;
    const std::vector<ExportJob> jobs =
        assets ? file_export_asset_jobs(*tab->document, ids) : file_export_jobs(*tab->document, ids);
    if (jobs.empty()) return;
    if (jobs.size() == 1) {
        const std::string& name = jobs.front().name;
        // A job name may contain folders: "Icons/Home.png" is suggested as "Home.png", since the
        // dialog needs a plain file name.
        const auto slash = name.rfind('/');
        // Taken from the job and not from ids, because ids may hold more layers than the one that
        // yields a file.
        const NodeId one[1] = {jobs.front().node};
        export_selection(ui, one, jobs.front().setting, slash == std::string::npos ? name : name.substr(slash + 1));
        return;
    }
    if (!ui.host) return;
    // The host has no folder chooser: the folder of the place chosen for the first file takes them all.
    const std::string& first = jobs.front().name;
    const auto slash = first.rfind('/');
    const auto path = ui.host->pick_save_file(std::string(ui_tr_text("Export")),
                                              shell_dialog_suggestion(ui, slash == std::string::npos ? first : first.substr(slash + 1)), {});
    if (!path) return;
    // Only the folder of the chosen path is used, so a name typed in the dialog has no effect. The
    // engine gets the ids and the assets flag, not the jobs worked out here.
    const Json args{{"ids", list_rows::ids_json(ids)}, {"dir", path->parent_path().string()}, {"assets", assets}};
    if (auto r = shell_run_command(ui, "file.exportLayers", args)) {
        // The key is looked up only after contains, as indexing a missing key would insert it. A
        // result without a list of files counts as 0.
        const Json* files = r->is_object() && r->contains("files") ? &(*r)["files"] : nullptr;
        set_status(ui, ui_tr_plural("Exported {n} files", files && files->is_array() ? files->size() : 0));
    }
    status_after_wait(ui);
}

}  // namespace zelto::shell
