// `file.import`: a file's content brought into the open document. SVG becomes one frame on the
// current page, documents add their pages (with styles, variables, images and library data), and
// anything else is placed as an image layer.
#include "file_import.hpp"

#include <cmath>
#include <map>
#include <string>

#include <fmt/format.h>

#include "file_kinds.hpp"
#include "file_open.hpp"
#include "file_read_ahead.hpp"
#include "image_place.hpp"
#include "areas/variables/variables_json.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_insert_taken.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/services.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_parts.hpp"

namespace zelto {

namespace {

constexpr std::string_view kImportCmd = "file.import";

// What an import does with the file: decided by the name's extension alone.
enum class ImportKind : std::uint8_t { svg, document, image };

ImportKind import_kind_of(const std::string& name) {
    const std::string ext = file_path_ext(name);
    // Compressed SVG is SVG too: taken as an image it would fail to decode.
    if (ext == "svg" || ext == "svgz") return ImportKind::svg;
    if (ext == "json" || ext == "fig" || ext == "zelto") return ImportKind::document;
    return ImportKind::image;
}

// The coordinate, or the viewport's centre when it is missing or null; a value that is no number is
// refused, not taken for the centre.
std::expected<double, CmdError> position_arg(const Json& args, std::string_view key, double fallback) {
    auto given = cmd_arg_number_given(kImportCmd, args, key);
    if (!given) return std::unexpected(given.error());
    return given->value_or(fallback);
}

struct ImportFile {
    std::vector<std::uint8_t> bytes;
    std::string name;
    std::optional<std::string> path;
};

[[nodiscard]] std::expected<ImportFile, CmdError> read_import_file(const Json& args) {
    if (auto path = cmd_arg_str_opt(args, "path")) {
        auto bytes = file_read(*path);
        if (!bytes) return std::unexpected(CmdError::message(std::move(bytes.error())));
        return ImportFile{std::move(*bytes), *path, *path};
    }
    auto data = cmd_arg_str_opt(args, "data");
    if (!data) return std::unexpected(cmd_error(kImportCmd, "pass `path` or `data`"));
    std::string_view text = *data;
    if (auto comma = text.find(','); comma != std::string_view::npos) text.remove_prefix(comma + 1);
    auto bytes = base64_decode(unicode_trim(text));
    if (!bytes) return std::unexpected(cmd_error_owned(kImportCmd, std::move(bytes.error())));
    return ImportFile{std::move(*bytes), cmd_arg_str_opt(args, "name").value_or("import.png"), std::nullopt};
}

// ---- Entries whose ids the open document already uses for something else

using IdMap = std::map<std::string, std::string, std::less<>>;

struct EntryRenames {
    IdMap styles;
    IdMap collections;
    IdMap variables;
    bool empty() const { return styles.empty() && collections.empty() && variables.empty(); }
};

void rename_in(std::string& id, const IdMap& map) {
    if (auto it = map.find(id); it != map.end()) id = it->second;
}
void rename_in(std::optional<std::string>& id, const IdMap& map) {
    if (id) rename_in(*id, map);
}
void rename_values(std::map<std::string, std::string>& refs, const IdMap& map) {
    for (auto& [key, id] : refs) rename_in(id, map);
}

void rename_text_style(TextStyle& style, const IdMap& styles) { rename_in(style.style_id, styles); }

// The imported layer's references to renamed entries follow them.
void rename_layer_refs(Node& n, const EntryRenames& r) {
    if (!r.styles.empty()) {
        const StyleRefs& refs = n.styles();
        auto has = [&](const std::optional<std::string>& id) { return id && r.styles.contains(*id); };
        if (has(refs.fill) || has(refs.stroke) || has(refs.effect) || has(refs.grid) || has(refs.text)) {
            StyleRefs& w = n.styles_mut();
            rename_in(w.fill, r.styles);
            rename_in(w.stroke, r.styles);
            rename_in(w.effect, r.styles);
            rename_in(w.grid, r.styles);
            rename_in(w.text, r.styles);
        }
        if (TextData* t = n.as_mut<TextData>()) {
            rename_text_style(t->style, r.styles);
            for (StyleRun& run : t->runs) rename_text_style(run.style, r.styles);
        }
    }
    if (!r.variables.empty() && !n.bound().empty()) rename_values(n.bound_mut(), r.variables);
    if (!r.collections.empty() && !n.var_modes().empty()) {
        std::map<std::string, std::string> pins;
        for (const auto& [collection, mode] : n.var_modes()) {
            std::string key = collection;
            rename_in(key, r.collections);
            pins[std::move(key)] = mode;
        }
        n.set_var_modes(std::move(pins));
    }
}

// The entries of `incoming` to take: an id the open document lacks is taken as it is, an entry equal
// to the open document's of that id is skipped, and one that differs from it is taken under a fresh id.
template <class List, class Fresh>
std::vector<std::size_t> plan_entries(const List& have, const List& incoming, IdMap& renames, Fresh&& fresh) {
    using Entry = typename List::value_type;
    std::map<std::string_view, const Entry*> by_id;
    for (const Entry& h : have) by_id.try_emplace(h.id, &h);
    std::vector<std::size_t> taken;
    for (std::size_t i = 0; i < incoming.size(); ++i) {
        auto it = by_id.find(incoming[i].id);
        if (it == by_id.end()) {
            taken.push_back(i);
        } else if (!(*it->second == incoming[i])) {
            renames.try_emplace(incoming[i].id, fresh());
            taken.push_back(i);
        }
    }
    return taken;
}

// Draws ids "{prefix}{n}" that neither document uses and none drawn before.
struct FreshIds {
    Document& doc;
    std::string_view prefix;
    std::vector<std::uint64_t> used;
    std::string operator()() {
        std::string id = doc_new_prefixed_id(doc, prefix, used);
        if (auto n = doc_id_number_after_prefix(id, prefix)) used.push_back(*n);
        return id;
    }
};

template <class T>
std::vector<T> joined(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Styles, collections and variables of the imported document join the open one's; the open
// document's entries never change, and an imported entry that meets a different one under its id is
// renamed, with every reference to it among the imported entries.
EntryRenames merge_entries(Document& target, const Document& imported) {
    EntryRenames r;
    const std::vector<Style>& in_styles = *imported.styles;
    const std::vector<Collection>& in_collections = imported.variables->collections;
    const VariableList& in_variables = imported.variables->variables;
    FreshIds style_ids{target, kStyleIdPrefix,
                       joined(doc_style_id_numbers(*target.styles), doc_style_id_numbers(in_styles))};
    FreshIds collection_ids{target, kCollectionIdPrefix,
                            joined(doc_collection_id_numbers(target.variables->collections),
                                   doc_collection_id_numbers(in_collections))};
    FreshIds variable_ids{target, kVariableIdPrefix,
                          joined(doc_variable_id_numbers(target.variables->variables),
                                 doc_variable_id_numbers(in_variables))};
    const auto styles = plan_entries(*target.styles, in_styles, r.styles, style_ids);
    const auto collections = plan_entries(target.variables->collections, in_collections, r.collections, collection_ids);
    const auto variables = plan_entries(target.variables->variables, in_variables, r.variables, variable_ids);

    for (std::size_t i : styles) {
        Style s = in_styles[i];
        rename_in(s.id, r.styles);
        rename_values(s.bound, r.variables);
        target.styles.mut().push_back(std::move(s));
    }
    for (std::size_t i : collections) {
        Collection c = in_collections[i];
        rename_in(c.id, r.collections);
        rename_in(c.extends, r.collections);
        target.variables.mut().collections.push_back(std::move(c));
    }
    for (std::size_t i : variables) {
        Variable v = in_variables[i];
        rename_in(v.id, r.variables);
        rename_in(v.collection, r.collections);
        rename_in(v.extends, r.variables);
        for (auto& [mode, value] : v.values)
            if (auto* alias = std::get_if<VariableAlias>(&value)) rename_in(alias->id, r.variables);
        target.variables.mut().variables.push_back(std::move(v));
    }
    return r;
}

CmdError out_of_ids() {
    return CmdError::message("can't import: the document has no layer ids left for the imported layers");
}

}  // namespace

CmdError cmd_error_svg_import(std::string_view error) {
    return CmdError::message(fmt::format("SVG import failed: {}", error));
}

namespace {

// Fresh ids in `target` for the layers of `root`'s subtree in `imported`, but `skip`; false when it has too few.
bool fresh_ids_for(Document& target, const Document& imported, NodeId root, std::optional<NodeId> skip,
                   std::map<NodeId, NodeId>& map) {
    for (NodeId id : doc_subtree_ids(imported, root)) {
        if (id == skip) continue;
        auto fresh = doc_alloc_node_id(target);
        if (!fresh) return false;
        map.emplace(id, *fresh);
    }
    return true;
}

// One imported page: its name, its kind data, and the records of each child's subtree.
struct PageRecords {
    std::string name;
    std::optional<PageKind> kind;
    std::vector<std::pair<NodeId, std::vector<NodeRef>>> children;
};

// The imported document's library copies and records join the open one's. Entries renamed on the way
// in are renamed in the copies and the records too, on a copy of the imported document.
CmdStatus merge_libraries(Document& target, const Document& imported, const std::map<NodeId, NodeId>& map,
                          const EntryRenames& renames, const EngineServices& services) {
    if (doc_libraries_is_empty(*imported.libraries)) return {};
    const auto merge = services.lib_merge_imported_libraries;
    if (renames.empty()) return merge(target, imported, map);
    Document renamed = imported;
    Libraries& libs = doc_libraries_make_mut(renamed);
    for (ImportedRecord& r : libs.styles) rename_in(r.local, renames.styles);
    for (ImportedRecord& r : libs.collections) rename_in(r.local, renames.collections);
    for (ImportedRecord& r : libs.variables) rename_in(r.local, renames.variables);
    if (auto store = doc_valid_library_store(renamed))
        for (NodeId id : doc_subtree_ids(renamed, *store))
            if (Node* n = doc_node_mut_opt(renamed, id)) rename_layer_refs(*n, renames);
    return merge(target, renamed, map);
}

// `taken`: the imported document itself, given up by the caller. Its node map is then dropped once
// the records are read, so each record has one holder left and is renumbered in place, neither
// copied nor freed afterwards. Library data may still need the imported layers: with any, the
// records are copied.
std::expected<std::vector<NodeId>, CmdError> merge_document(Document& target, const Document& imported,
                                                            Document* taken, const EngineServices& services) {
    // Images: a key the open document has keeps its bytes.
    if (!imported.image_index->empty()) {
        auto& images = target.image_index.mut();
        for (const auto& [key, entry] : *imported.image_index) images.try_emplace(key, entry);
    }
    const EntryRenames renames = merge_entries(target, imported);

    // Every imported layer gets its id before any is copied, so references can follow.
    std::map<NodeId, NodeId> map;
    for (NodeId page : imported.pages)
        if (doc_node(imported, page) && !fresh_ids_for(target, imported, page, page, map))
            return std::unexpected(out_of_ids());

    std::vector<PageRecords> read;
    for (NodeId page : imported.pages) {
        const Node* src = doc_node(imported, page);
        if (!src) continue;
        PageRecords& p = read.emplace_back();
        p.name = src->name;
        if (const PageKind* kind = src->as<PageKind>()) p.kind = *kind;
        for (NodeId child : src->children) {
            std::vector<NodeRef> records;
            for (NodeId id : doc_subtree_ids(imported, child))
                if (const NodeRef* r = imported.nodes.find(id)) records.push_back(*r);
            p.children.emplace_back(child, std::move(records));
        }
    }
    const bool take = taken && doc_libraries_is_empty(*imported.libraries);
    if (take) taken->nodes = NodeMap{};

    std::vector<NodeId> pages;
    for (PageRecords& p : read) {
        auto added = doc_add_page(target, p.name);
        if (!added) return std::unexpected(out_of_ids());
        if (p.kind)
            if (Node* dst = doc_node_mut_opt(target, *added)) {
                PageKind copy = std::move(*p.kind);
                std::vector<Flow> kept;
                for (Flow f : copy.flows)
                    if (auto it = map.find(f.start); it != map.end()) {
                        f.start = it->second;
                        kept.push_back(std::move(f));
                    }
                copy.flows = std::move(kept);
                if (PageKind* slot = dst->as_mut<PageKind>()) *slot = std::move(copy);
            }
        for (auto& [child, records] : p.children) {
            auto inserted = take ? doc_insert_remapped_taken(target, std::move(records), map, child, *added)
                                 : doc_insert_remapped(target, records, map, child, *added);
            if (!inserted) return std::unexpected(cmd_error_from_doc(inserted.error()));
        }
        pages.push_back(*added);
    }

    // Instances follow their main components when those came along; renamed entries are followed.
    for (const auto& [old_id, new_id] : map) {
        const Node* n = doc_node(target, new_id);
        if (!n) continue;
        const bool source_moves = n->source && map.contains(*n->source);
        if (!source_moves && renames.empty()) continue;
        Node* w = doc_node_mut_opt(target, new_id);
        if (!w) continue;
        if (source_moves) w->source = map.at(*w->source);
        if (!renames.empty()) rename_layer_refs(*w, renames);
    }

    if (auto libs = merge_libraries(target, imported, map, renames, services); !libs)
        return std::unexpected(libs.error());
    return pages;
}

}  // namespace

std::expected<std::vector<NodeId>, CmdError> file_import_merge_document(Document& target, const Document& imported,
                                                                       const EngineServices& services) {
    return merge_document(target, imported, nullptr, services);
}

std::expected<std::vector<NodeId>, CmdError> file_import_merge_document(Document& target, Document&& imported,
                                                                       const EngineServices& services) {
    return merge_document(target, imported, &imported, services);
}

namespace {

// A document's images are looked up in the images folder beside its file; data has none.
ImageLookup import_lookup(const ImportFile& file) {
    if (!file.path) return file_image_lookup_none;
    return [folder = file_images_folder_of(*file.path)](const std::string& key) {
        return file_image_lookup_in_folder(folder, key);
    };
}

std::expected<OpenedFile, CmdError> open_imported_document(ImportFile& file, std::optional<Json> vars,
                                                           std::stop_token stop = {}) {
    if (!vars && file.path) vars = file_sidecar_variables(*file.path);
    return file_open_bytes(std::move(file.bytes), file.name, vars, import_lookup(file), stop);
}

// The SVG of the file read into a document of its own; a refusal names the file.
std::expected<SvgRead, CmdError> read_import_svg(const ImportFile& file, std::stop_token stop = {}) {
    auto read = svg_read_document(file.bytes, file.path.value_or(std::string()), file_path_stem(file.name), stop);
    if (stop.stop_requested()) return std::unexpected(CmdError::message(std::string(kFileReadStopped)));
    if (!read) return std::unexpected(cmd_error_svg_import(fmt::format("{}: {}", file.name, read.error())));
    return std::move(*read);
}

// The read SVG's frame moved onto `page` at (x, y), with the images its layers use.
std::expected<NodeId, CmdError> install_svg(Document& target, SvgRead&& read, NodeId page, double x, double y) {
    Document& svg = read.document;
    std::map<NodeId, NodeId> map;
    if (!fresh_ids_for(target, svg, read.frame, std::nullopt, map)) return std::unexpected(out_of_ids());
    std::vector<NodeRef> records;
    for (NodeId id : doc_subtree_ids(svg, read.frame))
        if (const NodeRef* r = svg.nodes.find(id)) records.push_back(*r);
    // The records' only holders then, so they are renumbered in place.
    svg.nodes = NodeMap{};
    auto frame = doc_insert_remapped_taken(target, std::move(records), map, read.frame, page);
    if (!frame) return std::unexpected(cmd_error_from_doc(frame.error()));
    if (!svg.image_index->empty()) {
        auto& images = target.image_index.mut();
        for (const auto& [key, entry] : *svg.image_index) images.try_emplace(key, entry);
    }
    if (Node* n = doc_node_mut_opt(target, *frame)) n->transform = Affine::translate(x, y);
    return *frame;
}

}  // namespace

FileReadAheadPtr file_import_read_ahead(const Json& args, std::stop_token stop) {
    auto path = cmd_arg_str_opt(args, "path");
    auto variables = file_variables_arg(kImportCmd, args);
    if (!path || !variables) return nullptr;
    auto read = std::make_shared<FileReadAhead>();
    read->command = std::string(kImportCmd);
    read->path = *path;
    auto file = read_import_file(args);
    const ImportKind kind = file ? import_kind_of(file->name) : ImportKind::image;
    if (file && kind == ImportKind::document)
        read->opened = open_imported_document(*file, *variables, stop);
    else if (file && kind == ImportKind::svg)
        read->svg = read_import_svg(*file, stop);
    else if (file)
        read->bytes = std::move(file->bytes);
    else
        read->bytes = std::unexpected(std::move(file.error()));
    return read;
}

CmdResult cmd_file_import(const CmdCtx& ctx, const Json& args) {
    auto variables = file_variables_arg(kImportCmd, args);
    if (!variables) return std::unexpected(variables.error());
    const std::optional<std::string> path = cmd_arg_str_opt(args, "path");
    FileReadAheadPtr ahead = path ? file_read_ahead_take(ctx.engine, kImportCmd, *path) : nullptr;
    if (ahead && ahead->failure) return std::unexpected(CmdError::internal(std::string(kImportCmd), *ahead->failure));
    std::expected<ImportFile, CmdError> file = ImportFile{{}, path.value_or(std::string()), path};
    if (!ahead) file = read_import_file(args);
    else if (ahead->bytes && *ahead->bytes) file->bytes = std::move(**ahead->bytes);
    else if (ahead->bytes) file = std::unexpected(std::move(ahead->bytes->error()));
    if (!file) return std::unexpected(file.error());
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    const auto at_x = position_arg(args, "x", tab->viewport.cx);
    if (!at_x) return std::unexpected(at_x.error());
    const auto at_y = position_arg(args, "y", tab->viewport.cy);
    if (!at_y) return std::unexpected(at_y.error());
    const double x = *at_x, y = *at_y;

    switch (import_kind_of(file->name)) {
        case ImportKind::svg: {
            auto read = ahead && ahead->svg ? std::move(*ahead->svg) : read_import_svg(*file);
            if (!read) return std::unexpected(read.error());
            const std::vector<std::string> warnings = std::move(read->warnings);
            Document& doc = doc_mut(*tab);
            auto installed = install_svg(doc, std::move(*read), tab->page, x, y);
            if (!installed) return std::unexpected(installed.error());
            const NodeId frame = *installed;
            if (cmd_arg_bool_opt(args, "center").value_or(false))
                if (Node* n = doc_node_mut_opt(doc, frame))
                    n->transform = Affine{{1, 0, 0, 1, std::round(x - n->width / 2),
                                           std::round(y - n->height / 2)}};
            engine_set_selection(*ctx.tab, {frame});
            Json out = Json::object();
            out["id"] = static_cast<std::uint64_t>(frame);
            if (!warnings.empty()) {
                Json list = Json::array();
                for (const std::string& w : warnings) list.push_back(w);
                out["warnings"] = std::move(list);
            }
            return out;
        }
        case ImportKind::document: {
            auto opened = ahead && ahead->opened ? std::move(*ahead->opened)
                                                 : open_imported_document(*file, *variables);
            if (!opened) return std::unexpected(opened.error());
            auto pages = file_import_merge_document(doc_mut(*tab), std::move(opened->document),
                                                    *engine_context(ctx.engine).services());
            if (!pages) return std::unexpected(pages.error());
            Json out = Json::object();
            Json list = Json::array();
            for (NodeId p : *pages) list.push_back(static_cast<std::uint64_t>(p));
            out["pages"] = std::move(list);
            if (opened->imported) {
                Json warnings = Json::array();
                for (const std::string& w : opened->warnings) warnings.push_back(w);
                out["warnings"] = std::move(warnings);
            }
            return out;
        }
        case ImportKind::image:
            break;
    }
    Json place = Json::object();
    place["data"] = base64_encode(file->bytes);
    place["x"] = x;
    place["y"] = y;
    place["name"] = file_path_stem(file->name);
    return cmd_image_place(ctx, place);
}

}  // namespace zelto
