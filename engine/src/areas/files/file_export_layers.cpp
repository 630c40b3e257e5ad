// file.exportLayers and file.exportFramesPdf: many pieces at once, into a folder or as Base64.
#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <system_error>

#include "export_names.hpp"
#include "file_export.hpp"
#include "file_bytes.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/color_profile_set.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/services.hpp"
#include "zelto/render/export_check.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Runs the two batch exports. The layer command picks target layers, turns them into named jobs,
// then renders each job on its own, so one layer with two settings gives two files. The frames
// command joins a page's visible frames into a single PDF, one frame per page. Both work from a
// const document, check most arguments before rendering, stop at the first error, and add font
// warnings to the result. The bytes are either written to disk or returned as Base64.
constexpr std::string_view kLayers = "file.exportLayers";
constexpr std::string_view kFrames = "file.exportFramesPdf";

// Tells whether the call overrides print settings at all. Without such a key the jobs keep the
// print settings they came with. Only presence is tested here; the values are read and refused by
// file_arg_print_settings.
bool has_print_keys(const Json& args) {
    for (std::string_view key : {"bleed", "cropMarks", "bleedMarks", "cmyk"})
        if (cmd_arg_value_opt(args, key)) return true;
    return false;
}

// One layer can own several jobs, so nodes are counted through a set: jobs for nodes 4, 4 and 9
// give 2.
std::size_t distinct_nodes(const std::vector<ExportJob>& jobs) {
    std::set<NodeId> seen;
    for (const ExportJob& job : jobs) seen.insert(job.node);
    return seen.size();
}

// The page named by `page` when it reads as an id, else none (the current page then).
std::optional<NodeId> page_argument(const Json& args) {
    const Json* v = cmd_arg_value_opt(args, "page");
    if (!v) return std::nullopt;
    if (v->is_number_unsigned()) return v->get<NodeId>();
    // A signed 7 gives id 7, while -1 gives none and so falls back to the current page without an
    // error.
    if (v->is_number_integer()) {
        const auto n = v->get<std::int64_t>();
        return n >= 0 ? std::optional<NodeId>(static_cast<NodeId>(n)) : std::nullopt;
    }
    if (v->is_string())
        if (auto id = doc_parse_node_id(v->get_ref<const std::string&>())) return *id;
    return std::nullopt;
}

}  // namespace

// With no finder the asset list stays empty, and cmd_file_export_layers answers an empty job list
// with its "no export settings" error.
std::vector<ExportJob> file_export_asset_jobs(const Engine& e, const Document& doc, std::span<const NodeId> ids) {
    std::vector<ExportAsset> assets;
    // The inspector finds the assets; a build without it has none to hand over.
    if (const auto find = e.context().services()->inspect_asset_exports)
        for (auto& [id, settings] : find(doc, ids)) assets.push_back({id, std::move(settings)});
    return file_export_names(doc, assets);
}

CmdResult cmd_file_export_layers(const CmdCtx& ctx, const Json& args) {
    const Document& doc = *ctx.tab->document;
    // Read before anything is written: a value that is no flag is refused, not taken for false.
    const auto assets_arg = cmd_arg_bool_given("file.exportLayers", args, "assets");
    if (!assets_arg) return std::unexpected(assets_arg.error());
    const bool assets = assets_arg->value_or(false);

    std::vector<NodeId> targets = cmd_arg_target_ids(ctx.tab, args);
    if (targets.empty()) {
        if (assets) {
            // The page's own id stands for its whole content here; the finder decides which nodes
            // under it are assets.
            targets = {ctx.tab->page};
        } else {
            // With no layers named, those on the page with export settings of their own are taken.
            // The walk includes the page itself, which is left out even if it has settings.
            for (NodeId id : doc_subtree_ids(doc, ctx.tab->page)) {
                const Node* n = doc_node(doc, id);
                if (id != ctx.tab->page && n && !n->exports().empty()) targets.push_back(id);
            }
        }
    }
    std::vector<ExportJob> jobs;
    if (const Json* given = cmd_arg_value_opt(args, "setting")) {
        // One setting for every layer, in place of their own: a file each of several screens.
        if (!given->is_object() || assets)
            return std::unexpected(CmdError::invalid_params(std::string(kLayers), "setting: {size?, format?, suffix?} without assets"));
        // Parsing starts from a default ExportSetting, so a key left out gets the default, not the
        // layer's own value.
        auto setting = file_arg_export_setting(kLayers, ExportSetting{}, *given);
        if (!setting) return std::unexpected(setting.error());
        std::vector<ExportAsset> each;
        // When no layers were named, the targets are still only those with settings of their own:
        // these pick the layers, and the given setting replaces them.
        for (NodeId id : targets) each.push_back({id, {*setting}});
        jobs = file_export_names(doc, each);
    } else if (assets) {
        jobs = file_export_asset_jobs(ctx.engine, doc, targets);
    } else {
        jobs = file_export_jobs(doc, targets);
    }
    if (jobs.empty())
        return std::unexpected(CmdError::unavailable(std::string(kLayers), "no export settings (add one with export.add)"));

    auto dir_given = cmd_arg_text_given(kLayers, args, "dir");
    if (!dir_given) return std::unexpected(dir_given.error());
    const std::optional<std::string> dir = std::move(*dir_given);
    std::optional<PrintSettings> print;
    if (has_print_keys(args)) {
        // Read from defaults, and before the loop, so a bad value is refused before the first file
        // is written. The result replaces a job's print settings whole: passing only `bleed` also
        // resets its crop marks to the default.
        auto read = file_arg_print_settings(kLayers, args, PrintSettings{});
        if (!read) return std::unexpected(read.error());
        print = *read;
    }

    Json files = Json::array();
    for (const ExportJob& job : jobs) {
        ExportSetting setting = job.setting;
        if (print) setting.print = *print;
        const std::array<NodeId, 1> one{job.node};
        double scale = 1;
        const bool vector = setting.format == ExportFormat::svg || setting.format == ExportFormat::pdf;
        // Raster formats always get a measured scale. For SVG and PDF the bounds are skipped and
        // the scale stays 1 when the depth check reports something; file_export_bytes still runs
        // and its error is the one returned.
        if (!vector || !render_export_depth_check(doc, one))
            scale = file_export_scale(setting.size, file_export_bounds(doc, one, setting));
        auto bytes = file_export_bytes(doc, one, setting, scale);
        if (!bytes) return std::unexpected(bytes.error());
        Json entry = Json::object();
        entry["name"] = job.name;
        entry["id"] = static_cast<std::uint64_t>(job.node);
        entry["bytes"] = static_cast<std::uint64_t>(bytes->size());
        if (!dir) {
            entry["data"] = base64_encode(*bytes);
        } else {
            // Names are sanitised relative paths: no part is empty, "." or "..", none starts at the root.
            const std::filesystem::path path = std::filesystem::path(*dir) / std::filesystem::path(job.name);
            // The error is dropped because a folder that could not be made shows up as a failure
            // of the write below.
            std::error_code ignored;
            std::filesystem::create_directories(path.parent_path(), ignored);
            const std::string text = path.string();
            if (auto ok = file_export_write(text, *bytes); !ok) return std::unexpected(ok.error());
            entry["path"] = text;
        }
        files.push_back(std::move(entry));
    }
    const std::size_t with_jobs = distinct_nodes(jobs);
    Json out = Json::object();
    out["files"] = std::move(files);
    // Named layers that gave no job: 5 targets with jobs for 3 nodes make 2. Assets can yield more
    // nodes than targets, such as 1 page with 4 assets; the comparison then gives 0 where the
    // unsigned subtraction would wrap.
    out["skipped"] = static_cast<std::uint64_t>(targets.size() > with_jobs ? targets.size() - with_jobs : 0);
    std::vector<NodeId> exported;
    for (const ExportJob& job : jobs)
        if (std::find(exported.begin(), exported.end(), job.node) == exported.end()) exported.push_back(job.node);
    file_export_add_font_warnings(out, doc, exported);
    return out;
}

CmdResult cmd_file_export_frames_pdf(const CmdCtx& ctx, const Json& args) {
    const Document& doc = *ctx.tab->document;
    NodeId page = ctx.tab->page;
    if (auto given = page_argument(args)) {
        const Node* n = doc_node(doc, *given);
        // An id that reads well but names no page is an error, unlike an unreadable value, which
        // means the current page.
        if (!n || !n->is<PageKind>()) return std::unexpected(cmd_error(kFrames, "`page` is not a page"));
        page = *given;
    }
    auto print = file_arg_print_settings(kFrames, args, PrintSettings{});
    if (!print) return std::unexpected(print.error());
    std::vector<std::vector<NodeId>> pages;
    for (NodeId id : doc_page_frames_sorted(doc, page)) {
        const Node* n = doc_node(doc, id);
        // Each visible frame is a list of its own, which makes it a separate PDF page, in the
        // sorted order.
        if (n && n->visible) pages.push_back({id});
    }
    if (pages.empty()) return std::unexpected(CmdError::unavailable(std::string(kFrames), "the page has no visible frames"));
    std::optional<Document> converted;
    if (doc.color_profile != ColorProfile::srgb) {
        // The conversion works on a copy, so the open document keeps its profile. The copy has the
        // same node ids, so `pages` fits either one, and an sRGB document is not copied.
        converted = doc;
        doc_set_color_profile(*converted, ColorProfile::srgb, true);
    }
    auto bytes = file_pdf_bytes(converted ? *converted : doc, pages, *print, std::nullopt);
    if (!bytes) return std::unexpected(bytes.error());
    Json out = Json::object();
    out["pages"] = static_cast<std::uint64_t>(pages.size());
    std::vector<NodeId> frames;
    for (const std::vector<NodeId>& on_page : pages) frames.insert(frames.end(), on_page.begin(), on_page.end());
    file_export_add_font_warnings(out, doc, frames);
    auto given = cmd_arg_text_given("file.exportFramesPdf", args, "path");
    if (!given) return std::unexpected(given.error());
    const std::optional<std::string> path = std::move(*given);
    if (!path) {
        out["format"] = "pdf";
        out["data"] = base64_encode(*bytes);
        return out;
    }
    if (auto ok = file_export_write(*path, *bytes); !ok) return std::unexpected(ok.error());
    out["path"] = *path;
    out["bytes"] = static_cast<std::uint64_t>(bytes->size());
    return out;
}

}  // namespace zelto
