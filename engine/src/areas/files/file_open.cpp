// file.open: a file on disk as a new tab, read by its kind.
#include "file_open.hpp"

#include <sys/stat.h>

#include <algorithm>

#include <fmt/format.h>

#include "file.hpp"
#include "file_bytes.hpp"
#include "file_import.hpp"
#include "file_kinds.hpp"
#include "file_read_ahead.hpp"
#include "file_tabs.hpp"
#include "areas/components/comp_open_cycles.hpp"
#include "areas/variables/variables_json.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "core/text_measure.hpp"
#include "zelto/layout/frame_layout.hpp"
#include "zelto/layout/node_size.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/new_document.hpp"
#include "shared/cmd_result.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/format/image_store.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {

namespace fs = std::filesystem;

namespace {

// Turns a path or raw bytes into an OpenedFile and, for the command, into an active tab.
// cmd_file_open first looks for a tab with the same path, then takes a read-ahead result or reads
// through file_open_read, file_open_path and file_open_bytes. The last picks SVG and raster images
// by extension and the other kinds by content. Documents from `.fig` and REST JSON have their
// sizing modes settled and their frames laid out; the other kinds skip that. The reading functions
// take a stop token and no engine, while the command alone changes tabs and recent files.
constexpr std::string_view kRasterExtensions[] = {"png", "jpg", "gif", "bmp", "tif", "jpeg", "webp", "tiff"};
constexpr std::string_view kImageSuffixes[] = {"", ".png", ".jpg", ".jpeg", ".gif", ".webp"};
constexpr std::size_t kImageKeyMax = 128;

// The key becomes part of a file name, so it is held to 1 to 128 ASCII letters, digits, `-` and
// `_`. With no dot or slash allowed, `../a` is refused before the disk is touched, and so is
// `a.png`: the lookup adds the suffix itself.
bool image_key_ok(const std::string& key) {
    if (key.empty() || key.size() > kImageKeyMax) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// A regular file (not a link) of at most 256 MiB, read whole; failures skip it silently.
std::optional<std::vector<std::uint8_t>> read_small_plain_file(const fs::path& p) {
    struct stat st {};
    // lstat describes a link itself rather than its target, which is why a link fails the
    // regular-file test.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > kSidecarMaxBytes) return std::nullopt;
    // The limit is given again because the file may have grown since its size was taken.
    auto bytes = file_read_at_most(p.string(), kSidecarMaxBytes, true);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

// A view of the vector's own memory, not a copy: it must not outlive the vector or a change of its
// size.
std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The image is stored before the layer is made, because the layer needs its size and key: a 640 by
// 480 picture becomes a 640 by 480 rectangle at (0, 0), filled with it. Document, layer and file
// share the stem as their name.
[[nodiscard]] std::expected<OpenedFile, CmdError> open_raster(std::vector<std::uint8_t> bytes, const std::string& stem) {
    Document doc = new_empty_document(stem);
    auto stored = file_store_image(doc, std::move(bytes));
    if (!stored) return std::unexpected(cmd_error_from_format(stored.error()));
    const NodeId page = doc.pages.front();
    auto id = doc_create_node(doc, page, RectangleKind{}, stem, 0, 0, stored->width, stored->height);
    if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
    ImagePaint image;
    image.image = stored->key;
    doc_node_mut_opt(doc, *id)->set_fills({Paint{image}});
    return OpenedFile{std::move(doc), {}, {}, {}, false, {}};
}

}  // namespace

// `/a/b.json` gives `/a/images`, and a bare `b.json` gives the relative `images`. An empty path or
// a bare root names no file to look beside, so it gives none.
std::optional<fs::path> file_images_folder_of(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const fs::path p(path);
    if (p == p.root_path()) return std::nullopt;
    return p.parent_path() / "images";
}

// The key is tried bare first, then with the suffixes in list order: `ab12`, `ab12.png`,
// `ab12.jpg` and so on. A candidate that is missing, a link or too large doesn't end the search;
// the next suffix is tried.
std::optional<std::vector<std::uint8_t>> file_image_lookup_in_folder(const std::optional<fs::path>& folder,
                                                                     const std::string& key) {
    if (!folder || !image_key_ok(key)) return std::nullopt;
    for (std::string_view suffix : kImageSuffixes)
        if (auto bytes = read_small_plain_file(*folder / (key + std::string(suffix)))) return bytes;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> file_image_lookup_none(const std::string&) { return std::nullopt; }

// For `a.json` this tries `a.variables.json`, then `variables.json` in the same folder. A
// candidate that can't be read, doesn't parse or isn't variables JSON is passed over, so a bad
// first file still leaves the second to be used.
std::optional<Json> file_sidecar_variables(const std::string& path) {
    if (file_path_ext(path) != "json") return std::nullopt;
    const fs::path opened(path);
    const fs::path folder = opened.parent_path();
    for (const std::string& name : {file_path_stem(path) + ".variables.json", std::string("variables.json")}) {
        const fs::path candidate = folder / name;
        // When `variables.json` itself is opened, it must not serve as its own sidecar.
        if (candidate == opened) continue;
        auto bytes = read_small_plain_file(candidate);
        if (!bytes) continue;
        auto parsed = codec_parse_json(as_text(*bytes));
        if (parsed && rest_is_variables_json(*parsed)) return std::move(*parsed);
    }
    return std::nullopt;
}

namespace {

// Whether a list names no layer twice; met in rising order it is known at once.
bool ids_distinct(const std::vector<NodeId>& ids) {
    // `greater_equal` finds the first neighbours that don't strictly rise: 1, 4, 9 has none and is
    // done without a copy, while 4, 1, 9 goes on to the sorted copy, where equal ids would lie
    // side by side.
    if (std::adjacent_find(ids.begin(), ids.end(), std::greater_equal<>()) == ids.end()) return true;
    std::vector<NodeId> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// What the sizing pass writes, and the auto-layout frames, inner first.
struct SizingPlan {
    std::vector<std::pair<NodeId, LayerSizing>> writes;  // the layers whose modes change
    std::vector<NodeId> frames;
};

// Every layer's sizing modes decided in one walk down that writes nothing, each from the modes its
// parent takes; the records are read in id order through one finder. None when a record doesn't
// name the layer listing it as its parent, or a list names a layer twice: there a layer's modes
// depend on what was written before it, and the walk that writes as it goes decides them.
std::optional<SizingPlan> plan_sizing(const Document& doc, const std::stop_token& stop) {
    if (!ids_distinct(doc.pages)) return std::nullopt;
    SizingPlan plan;
    struct Visit {
        NodeId id;
        const Node* parent;  // the record listing it; none at a page
        LayerSizing parent_takes;
        // A layer with children goes on the stack twice; this marks the second visit, made once
        // its subtree is done.
        bool children_done;
        // Noted on the way down, so the second visit needs no look at the record.
        bool lays_out;
    };
    std::vector<Visit> stack;
    // Pushed in reverse so that they are popped in document order; the children below are handled
    // alike.
    for (auto it = doc.pages.rbegin(); it != doc.pages.rend(); ++it) stack.push_back({*it, nullptr, {}, false, false});
    NodeFinder finder;
    while (!stack.empty()) {
        // A plan cut short here is incomplete, so the caller must check the token before using it.
        if (stop.stop_requested()) return plan;
        // A copy, since the pop ends the life of the element on the stack.
        const Visit v = stack.back();
        stack.pop_back();
        if (v.children_done) {
            if (v.lays_out) plan.frames.push_back(v.id);
            continue;
        }
        const Node* n = doc_nodes_get(doc.nodes, v.id, finder);
        if (!n) continue;
        // A page must name no parent, and a layer below must name the record listing it. Together
        // with the distinct lists this means a layer is reached at most once, so `writes` holds no
        // id twice.
        if (v.parent ? n->parent != v.parent->id : n->parent.has_value()) return std::nullopt;
        // The parent's record still shows its old modes, as nothing is written yet, so the modes
        // it will take are handed down beside it.
        const LayerSizing takes = layout_own_sizing(*n, v.parent, v.parent_takes.h, v.parent_takes.v);
        // Layers whose modes already fit are left out, so they are neither written nor marked as
        // changed.
        if (takes.h != n->child_layout().sizing_h || takes.v != n->child_layout().sizing_v)
            plan.writes.push_back({v.id, takes});
        // With no subtree to wait for, a childless auto-layout frame is listed at once.
        if (n->children.empty()) {
            if (n->layout()) plan.frames.push_back(v.id);
            continue;
        }
        if (!ids_distinct(n->children)) return std::nullopt;
        // Pushed before the children and so popped after them: if frame A holds frame B, B enters
        // `frames` first.
        stack.push_back({v.id, nullptr, {}, true, n->layout().has_value()});
        for (auto c = n->children.rbegin(); c != n->children.rend(); ++c) stack.push_back({*c, n, takes, false, false});
    }
    return plan;
}

// The walk that writes each layer's modes as it meets it, for a tree the plan can't read ahead.
std::vector<NodeId> normalize_sizing_in_place(Document& doc, const std::stop_token& stop) {
    std::vector<NodeId> frames;
    struct Visit {
        NodeId id;
        const Node* parent;  // the record listing it, when it names that record its parent
        bool children_done;
        bool lays_out;
    };
    std::vector<Visit> stack;
    for (auto it = doc.pages.rbegin(); it != doc.pages.rend(); ++it) stack.push_back({*it, nullptr, false, false});
    while (!stack.empty()) {
        if (stop.stop_requested()) return frames;
        const Visit v = stack.back();
        stack.pop_back();
        if (v.children_done) {
            if (v.lays_out) frames.push_back(v.id);
            continue;
        }
        const Node* n = doc_node(doc, v.id);
        if (!n) continue;
        // A layer that names another parent than the record listing it is normalized without that
        // record.
        const bool held = v.parent && n->parent == v.parent->id;
        const bool changed = held ? layout_normalize_own_sizing(doc, v.id, *n, v.parent)
                                  : layout_normalize_own_sizing(doc, v.id);
        if (changed) n = doc_node(doc, v.id);  // written anew
        if (n->children.empty()) {
            if (n->layout()) frames.push_back(v.id);
            continue;
        }
        stack.push_back({v.id, nullptr, true, n->layout().has_value()});
        // `n` is the record as it stands after its own write, so the children are sized from the
        // new modes and not the old ones.
        for (auto c = n->children.rbegin(); c != n->children.rend(); ++c) stack.push_back({*c, n, false, false});
    }
    return frames;
}

std::unexpected<CmdError> stopped() { return std::unexpected(CmdError::message(std::string(kFileReadStopped))); }

}  // namespace

// The modes are decided first and written in one pass over the node map: a write per
// layer walked the map down again and again.
void file_open_lay_out_frames(Document& doc, const std::stop_token& stop) {
    std::vector<NodeId> frames;
    if (std::optional<SizingPlan> plan = plan_sizing(doc, stop)) {
        if (stop.stop_requested()) return;
        auto& writes = plan->writes;
        // The walk met the layers in tree order, but the cursor below needs them in id order.
        std::sort(writes.begin(), writes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<NodeId> ids;
        ids.reserve(writes.size());
        for (const auto& w : writes) ids.push_back(w.first);
        // Moves forward only: with writes for 3, 7 and 12, the call for 7 steps it from 0 to 1. A
        // call for a lower id than the one before would run it past the end.
        std::size_t at = 0;
        doc.nodes.write_many(std::move(ids), [&](NodeId id, NodeRef& slot) {
            while (writes[at].first != id) ++at;  // both ascend
            Node& m = doc_node_make_mut(slot);
            m.child_layout_mut().sizing_h = writes[at].second.h;
            m.child_layout_mut().sizing_v = writes[at].second.v;
            doc_mark_changed(doc, id);
        });
        frames = std::move(plan->frames);
    } else {
        frames = normalize_sizing_in_place(doc, stop);
    }
    if (stop.stop_requested()) return;
    const EngineTextMeasure measure;
    // Inner frames come first, so an outer one is laid out when the frames inside it already have
    // been. A stop can leave some frames undone; file_open_bytes then gives up the whole document.
    for (NodeId f : frames) {
        if (stop.stop_requested()) return;
        layout_frame(doc, f, measure);
    }
}

// The order of the tests decides the kind. `photo.png` goes to the raster reader whatever its
// bytes are, while `a.json` with `.fig` content is read as `.fig`. The native reader comes last
// and takes what no other kind claimed, so its refusal is the one shown for unknown bytes. `name`
// may be a full path: SVG finds its linked images from it.
std::expected<OpenedFile, CmdError> file_open_bytes(std::vector<std::uint8_t> bytes, const std::string& name,
                                                    const std::optional<Json>& variables, const ImageLookup& lookup,
                                                    std::stop_token stop) {
    const std::string ext = file_path_ext(name);
    const std::string stem = file_path_stem(name);
    // Compressed SVG is SVG too: it must not fall through to the native reader.
    if (ext == "svg" || ext == "svgz") {
        auto svg = svg_read_document(bytes, name, stem, stop);
        // Tested before the result, so that an import that failed while being stopped is reported
        // as stopped and not as a damaged file.
        if (stop.stop_requested()) return stopped();
        if (!svg) {
            // The refusal names the file; a name that is not UTF-8 can't be shown in a message.
            const std::string_view shown = file_path_name(name);
            return std::unexpected(cmd_error_svg_import(
                fmt::format("{}: {}", utf8_valid(shown) ? shown : std::string_view("the file"), svg.error())));
        }
        return OpenedFile{std::move(svg->document), std::move(svg->warnings), {}, {}, false, {}};
    }
    if (std::find(std::begin(kRasterExtensions), std::end(kRasterExtensions), ext) != std::end(kRasterExtensions))
        return open_raster(std::move(bytes), stem);
    if (is_fig_file(bytes)) {
        auto fig = import_fig_file(bytes, stem);
        if (stop.stop_requested()) return stopped();
        if (!fig) return std::unexpected(CmdError::message(std::move(fig.error())));
        file_open_lay_out_frames(fig->document, stop);
        if (stop.stop_requested()) return stopped();
        // The `true` marks the document as imported, and cmd_file_open then ties the tab to no
        // path.
        return OpenedFile{std::move(fig->document), std::move(fig->warnings), {}, {}, true, {}};
    }
    // Named as one but neither a canvas nor an archive holding one: the native reader's words about
    // archives would only puzzle.
    if (ext == "fig") return std::unexpected(CmdError::message(".fig file: the file is damaged or is not a .fig file"));
    auto rest = import_rest_file(bytes, variables, lookup);
    if (stop.stop_requested()) return stopped();
    if (!rest) return std::unexpected(cmd_error_from_format(rest.error()));
    // An empty optional means the bytes aren't REST JSON, and the native reader gets them next.
    if (*rest) {
        file_open_lay_out_frames((*rest)->document, stop);
        if (stop.stop_requested()) return stopped();
        return OpenedFile{std::move((*rest)->document), std::move((*rest)->warnings), {}, {}, true, {}};
    }
    auto native = file_open_native(std::move(bytes), stop);
    if (stop.stop_requested()) return stopped();
    if (!native) return std::unexpected(cmd_error_from_format(native.error()));
    // A file saved before its document was named shows its file's name.
    if (native->document.name.empty() || native->document.name == kUntitledName) native->document.name = stem;
    // Of all the kinds, only the native file brings versions and branches along.
    return OpenedFile{std::move(native->document), std::move(native->warnings), std::move(native->versions),
                      std::move(native->branches), false, {}};
}

std::expected<OpenedFile, CmdError> file_open_path(const std::string& path, const std::optional<Json>& variables,
                                                   std::stop_token stop) {
    // Taken before the bytes: if the file is written in between, the stamp carries the older time
    // rather than a new time with old content. Without a time the file still opens, just with no
    // stamp.
    const std::optional<std::int64_t> time = disk_stamp_time(path);
    auto bytes = file_read(path);
    if (!bytes) return std::unexpected(CmdError::message(std::move(bytes.error())));
    if (stop.stop_requested()) return stopped();
    std::optional<DiskStamp> stamp;
    // Must come before the bytes are moved into file_open_bytes.
    if (time) stamp = disk_stamp_make(*bytes, *time);
    // Variables given by the caller win, and the sidecar files are then not looked for.
    std::optional<Json> vars = variables ? variables : file_sidecar_variables(path);
    ImageLookup lookup = [folder = file_images_folder_of(path)](const std::string& key) {
        return file_image_lookup_in_folder(folder, key);
    };
    auto opened = file_open_bytes(std::move(*bytes), path, vars, lookup, stop);
    if (opened) opened->disk = std::move(stamp);
    return opened;
}

// Another spelling of the same file, such as `./a.json` for `a.json`, is not matched. A tab
// without a file never matches, so opening a `.fig` file twice gives two tabs as long as the first
// has not been given that path.
std::optional<std::size_t> file_open_tab_index(const Engine& e, const std::string& path) {
    // Found by its path text alone, without touching the disk.
    for (std::size_t i = 0; i < e.tabs().size(); ++i)
        if (e.tabs()[i].file == path) return i;
    return std::nullopt;
}

// Loops are cut only after a successful read, and the messages follow the reader's own warnings,
// so for a native file they end up in the command's `repairs` list.
std::expected<OpenedFile, CmdError> file_open_read(const std::string& path, const std::optional<Json>& variables,
                                                   std::stop_token stop) {
    auto opened = file_open_path(path, variables, stop);
    if (!opened) return opened;
    // A main that shows itself can't be drawn or edited: the file is opened with the loop cut.
    for (std::string& w : comp_break_main_cycles(opened->document)) opened->warnings.push_back(std::move(w));
    return opened;
}

CmdResult cmd_file_open(const CmdCtx& ctx, const Json& args) {
    auto path = cmd_arg_str_opt(args, "path");
    if (!path) return std::unexpected(CmdError::invalid_params("file.open", "`path` must be a string"));
    auto variables = file_variables_arg("file.open", args);
    if (!variables) return std::unexpected(variables.error());
    // An open file is not read again: its tab is shown as it stands, and the result holds the
    // index without a list of warnings.
    if (const std::optional<std::size_t> i = file_open_tab_index(ctx.engine, *path)) {
        engine_show_tab(ctx.engine, *i);
        engine_recent_add(ctx.engine, *path);
        Json out = Json::object();
        out["index"] = static_cast<std::uint64_t>(*i);
        return out;
    }
    FileReadAheadPtr ahead = file_read_ahead_take(ctx.engine, "file.open", *path);
    if (ahead && ahead->failure) return std::unexpected(CmdError::internal("file.open", *ahead->failure));
    // Three cases: a read-ahead failure has already ended the command, a finished read is taken
    // over, and otherwise the file is read here with no way to stop it. The result taken over may
    // itself be an error, which the next check passes on.
    auto opened = ahead && ahead->opened ? std::move(*ahead->opened) : file_open_read(*path, *variables);
    if (!opened) return std::unexpected(opened.error());
    // Reached only after a good read, so a path that fails to open isn't added to the recent
    // files.
    engine_recent_add(ctx.engine, *path);
    const std::string ext = file_path_ext(*path);
    // The path the tab stays tied to. A native `.json` or `.zelto` keeps it; REST JSON counts as
    // imported and doesn't, though it ends in `.json` too, and neither does an SVG or a picture.
    std::optional<std::string> kept;
    std::string key = "warnings";
    if (!opened->imported) {
        if (ext == "json" || ext == "zelto") kept = *path;
        // The list is called `repairs` for native and raster files, and `warnings` for SVG and
        // imported ones.
        if (ext != "svg" && ext != "svgz") key = "repairs";
    }
    const std::vector<std::string>& warnings = opened->warnings;
    // Only a file that keeps its path raises a notice; for the others the warnings are just
    // returned. One warning is shown in full, several as their number with the first as the
    // example.
    if (kept && !warnings.empty()) {
        const std::string stem = file_path_stem(*path);
        ctx.engine.notify(warnings.size() == 1
                     ? fmt::format("{}: {}", stem, warnings.front())
                     : fmt::format("{}: {} problems were repaired or left out while opening it, e.g. {}", stem,
                                   warnings.size(), warnings.front()));
    }
    Json list = Json::array();
    for (const std::string& w : warnings) list.push_back(w);
    DocTab tab = engine_tab_new(std::move(opened->document), std::move(kept), *ctx.engine.context().services());
    tab.version_list = std::move(opened->versions);
    tab.branches = std::move(opened->branches);
    // The stamp describes the file at the kept path, so a tab without one gets none.
    if (tab.file) tab.disk = std::move(opened->disk);
    Json out = file_index_result(file_tab_add_active(ctx.engine, std::move(tab)));
    out[key] = std::move(list);
    return out;
}

}  // namespace zelto
