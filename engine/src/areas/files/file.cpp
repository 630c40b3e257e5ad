// The file area's catalogue rows and creating a document.
#include "file.hpp"

#include <algorithm>

#include "file_export.hpp"
#include "file_import.hpp"
#include "file_open.hpp"
#include "file_tabs.hpp"
#include "image_place.hpp"
#include "areas/edit/page.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/command_modules.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

namespace {

// Reverting under a live session would fork the file from everyone else's copy.
constexpr CommandPolicy kLeaveAndRefuseLive{
    .leaves_version_preview = true,
    .refused_in_live_session = true,
    .live_session_reason = "leave the live session before reverting to the saved file",
};

}  // namespace

// Describes each file command in one row: id, title, argument help, handler and policy. The help
// text is written by hand, so a handler that gains or loses an argument needs its row changed as
// well. Three rows (`file.saveVersion`, `file.versionHistory` and `file.newFromTemplate`) have a
// null handler here, and whoever reads this table directly must not call them before the wiring
// has supplied one.
std::span<const CommandSpec> file_rows() {
    // The rows are const and live as long as the program, so the span stays valid, but handlers
    // cannot be filled in through it. An empty policy `{}` keeps the defaults; commands that can
    // start with no document open, such as `file.new` and `file.open`, have to say `needs_document
    // = false` themselves. A new row that takes a path or folder also belongs in the id list of
    // `file_commands_with_paths`.
    static const CommandSpec kRows[] = {
        {"file.new", "New design file",
         R"~({name?})~",
         cmd_file_new, false, {.needs_document = false}, 8010},
        {"file.open", "Open",
         R"~({path, variables? (REST: the local variables JSON as an object, JSON text or a path; default `<name>.variables.json` or `variables.json` next to the file)} (.zelto, .json: Zelto or REST API file JSON, .fig (best effort), .svg, .png, .jpg …); REST and .fig imports return `warnings`)~",
         cmd_file_open, false, {.needs_document = false}, 8020},
        {"file.openRecent", "Open recent",
         R"~({path? | index? (into the list), clear? (forget them all), remove? (a path: forget that one)}  opens a recent file; a file that no longer exists is dropped from the list. Returns the list, newest first: {files: [{path, name, exists}]} (opening returns what `file.open` does))~",
         cmd_file_open_recent, false, {.needs_document = false}, 8030},
        {"file.save", "Save",
         R"~({path?, force? (overwrite the file even when it changed on disk since it was opened or last saved, or, for a recovered document, since the recovery copy was made; else saving refuses and asks where)} (programmatic saves need a path the first time))~",
         cmd_file_save, false, {.leaves_version_preview = true}, 8040},
        {"file.saveAs", "Save as",
         R"~({path, force? (overwrite a change another program saved to this document's own file)})~",
         cmd_file_save_as, false, {.needs_document = false, .leaves_version_preview = true}, 8050},
        {"file.export", "Export",
         R"~({ids? (default selection, else the page), format? (png|jpg|svg|pdf|webp, or fig: the whole file as .fig, experimental, with `warnings` for what was left out; other apps may not open every file), scale? (default 1) | size? (2x|512w|512h or {by: scale|width|height, value}: a scale, or a width or height in pixels), path? (else returns base64 `data`), bleed? (PDF: points, or with a unit: "3mm", "0.125in", "9pt"), cropMarks?, bleedMarks?, cmyk? (PDF print options), contentsOnly? (default true; false: everything on the page within the layers' box), includeBoundingBox? (the layers' own box, without what strokes and effects reach), svgOutlineText? (SVG: text as outlines, default true), svgIdAttribute? (SVG: layer names as ids), svgSimplifyStroke? (SVG: default true)}; with `warnings` when text has characters no font here draws (the export leaves them out))~",
         cmd_file_export, false, {}, 8060},
        {"file.exportLayers", "Export layers",
         R"~({ids? (default the selection, else every layer on the page with export settings), assets? (true: the Inspect tab's assets in and under them instead: layers with export settings, icons as SVG, images as PNG), setting? {size?, format?, suffix?, as export.add takes it: every layer once with it instead of its own settings}, dir? (folder to write into; else each file comes back as base64 `data`), bleed? (PDF: points, or with a unit: "3mm", "0.125in", "9pt"), cropMarks?, bleedMarks?, cmyk? (PDF print options): for every PDF instead of each setting's own}  every layer once per export setting, named `<layer><suffix>.<format>` ("@2x" when a scaled export has no suffix; repeats get " 2"; slashes in a layer name make folders). Returns {files: [{name, id, bytes, path | data}], skipped (layers without settings), warnings? (text no font here draws)})~",
         cmd_file_export_layers, false, {}, 8070},
        {"file.exportSvg", "Export selection as SVG",
         R"~({ids?, path?, contentsOnly?, includeBoundingBox?, svgOutlineText?, svgIdAttribute?, svgSimplifyStroke? (as file.export)})~",
         cmd_file_export_svg, false, {}, 8080},
        {"file.exportFramesPdf", "Export frames to PDF",
         R"~({path?, page? (page id, default the current page), bleed? (PDF: points, or with a unit: "3mm", "0.125in", "9pt"), cropMarks?, bleedMarks?, cmyk? (PDF print options)}  every top-level frame in reading order, one PDF page each; returns base64 `data` without a path, and `warnings` when text has characters no font here draws)~",
         cmd_file_export_frames_pdf, false, {}, 8090},
        {"file.import", "Import",
         R"~({path | data (base64) + name, x?, y?, center? (SVG: centre it on x, y), variables? (REST: the local variables JSON as an object, JSON text or a path)}  SVG becomes an editable frame (shapes, text, gradients, masks, effects; with `warnings` for what it left out), images become image layers, .zelto, REST API file JSON and .fig pages are appended with their variables and flows (REST and .fig: with `warnings`))~",
         cmd_file_import, true, {.needs_document = false}, 8100},
        {"file.placeImage", "Place image",
         R"~({path | data, x?, y?, width?, height?, parent?, mode? (fill|fit|crop|tile), name? (as image.place)})~",
         cmd_image_place, true, {}, 8110},
        {"file.close", "Close tab",
         R"~({index?, force? (discard unsaved changes)})~",
         cmd_file_close, false, {.needs_document = false, .leaves_version_preview = true}, 8120},
        {"file.recover", "Recover file",
         R"~({path, source? (the file the copy was made of)}  open a recovery copy (written while the app runs, read back after a crash) as a document with unsaved changes that keeps `source` as its path: saving writes there, but asks first when that file changed on disk after the copy was made; without `source` saving asks where → {index})~",
         cmd_file_recover, false, {.needs_document = false}, 8130},
        {"file.rename", "Rename file",
         R"~({name})~",
         cmd_file_rename, true, {}, 8140},
        {"file.colorProfile", "Color profile",
         R"~({profile?: srgb|displayP3, convert? (default true: convert colour values so colours keep their appearance; false: keep the values and reinterpret them)}  without `profile`, returns the current one (and the app opens the dialog). Returns {profile, changed})~",
         cmd_file_color_profile, true, {.needs_document = false}, 8150},
        {"file.duplicate", "Duplicate file",
         R"~({})~",
         cmd_file_duplicate, false, kLeavePreview, 8160},
        {"file.revert", "Revert to saved",
         R"~({}  leave the live session first, if any)~",
         cmd_file_revert, false, kLeaveAndRefuseLive, 8170},
        {"file.saveVersion", "Save to version history",
         R"~({name?, description?}  snapshot the document into the file's version history (on a branch tab: the branch's own history; kept when the file is saved); returns the version)~",
         nullptr /* the version history's (filled in by the wiring) */, false, {.leaves_version_preview = true}, 8180},
        {"file.versionHistory", "Show version history",
         R"~({}  opens the panel; returns the versions like `version.list`)~",
         nullptr /* the version history's (filled in by the wiring) */, false, {}, 8190},
        {"file.newFromTemplate", "New from template", R"~({template (an id from `template.list`), name? (the document's name; default the template's)}  opens a new, unsaved document built from the template → {index, template}; without `template`, returns {templates} (and the app shows them to pick from))~", nullptr /* the template area's (filled in by the wiring) */, false, {.needs_document = false}, 27070},
    };
    return kRows;
}

// Lists the ids of commands whose arguments can name a place on disk. It is kept apart from the
// rows and nothing here derives one from the other, so both have to be changed together. The two
// `codeConnect` ids have no row in the table above, so the list cannot be built from that table
// alone.
std::span<const std::string_view> file_commands_with_paths() {
    // `file.exportLayers` is listed for its `dir` argument, although it takes no `path`. Static
    // storage keeps the returned span valid after the call.
    static constexpr std::string_view kIds[] = {
        "file.open",       "file.openRecent", "file.save",   "file.saveAs",    "file.export",
        "file.exportLayers", "file.exportSvg", "file.exportFramesPdf", "file.import", "file.placeImage",
        "file.recover",       "codeConnect.export", "codeConnect.import",
    };
    return kIds;
}

// Moves a path to the front of the recent files, adding it when it is new: a, b, c becomes c, a, b
// after c is opened again. All three steps run inside one preferences change. `path` must not
// refer to a string inside the list itself, because the erase shifts the strings and the insert
// still reads `path` afterwards.
void engine_recent_add(Engine& e, const std::string& path) {
    engine_change_prefs(e, [&](Prefs& p) {
        auto& list = p.recent_files;
        // Removing the old entry first keeps the list free of duplicates. The match is on the
        // exact text, so two spellings of one file's path stay as two entries.
        std::erase(list, path);
        list.insert(list.begin(), path);
        // Cutting after the insert drops entries from the back, the oldest ones, and never the
        // path just added. Reopening a file from a full list drops nothing, since the erase has
        // already made room.
        if (list.size() > kRecentFilesMax) list.resize(kRecentFilesMax);
    });
}

// Builds the document completely before any tab exists, and uses only the engine from the context,
// so it works with no document open. A missing `name` falls back to the untitled name.
CmdResult cmd_file_new(const CmdCtx& ctx, const Json& args) {
    Document doc = new_empty_document(cmd_arg_str_opt(args, "name").value_or(kUntitledName));
    // Looked up once, so all pages of the new document start with the same colour.
    const Color background = page_new_background(ctx.engine);
    // Walks a copy of the page ids, so the loop does not depend on `doc.pages` staying put while
    // nodes of the same document are fetched for writing. An id without a node, or a node that is
    // not a page, is passed over.
    for (NodeId page : std::vector<NodeId>(doc.pages))
        if (Node* n = doc_node_mut_opt(doc, page))
            if (auto* p = n->as_mut<PageKind>()) p->background = background;
    // The document is moved into the new tab and must not be used here afterwards, so the
    // backgrounds have to be set before this. The reply, success or error, is the one from opening
    // the tab.
    return file_tab_open_new(ctx.engine, std::move(doc));
}

}  // namespace zelto
