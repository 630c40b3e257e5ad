// The REST import's entry: recognition of the bytes, the two input shapes, the document name, the
// merged tables, pages and loose layers, and the warnings out.
#include <string_view>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/tree_edit.hpp"
#include "rest/rest_bindings.hpp"
#include "rest/rest_children.hpp"
#include "rest/rest_finish.hpp"
#include "zelto/format/rest/rest_import.hpp"
#include "rest/rest_json.hpp"
#include "rest/rest_styles.hpp"
#include "rest/rest_tree.hpp"
#include "zelto/format/rest/rest_variables.hpp"

namespace zelto {

namespace {

// Gives the objects that hold a "document" member, not the documents themselves, because the
// component and style tables sit beside that member. A whole file is its own single entry;
// otherwise the usable members under "nodes" are the entries. An empty result makes import_root
// fail.
std::vector<FlatValue> document_entries(FlatValue root) {
    std::vector<FlatValue> out;
    if (FlatValue d = rest_get_object(root, "document"); d && rest_get_text(*d, "type") == "DOCUMENT") {
        out.push_back(root);
        return out;
    }
    if (FlatValue nodes = rest_get_object(root, "nodes"))
        for (const auto& [key, entry] : nodes->items())
            if (rest_is_document_entry(entry)) out.push_back(entry);
    return out;
}

// Trimming serves the blank test alone: a name of spaces gives "Imported file", while other names
// keep their outer spaces and are cut by rest_cut_text.
std::string document_name(FlatValue root) {
    auto name = rest_get_text(root, "name");
    if (!name || utf8_trim_white_space(*name).empty()) return "Imported file";
    return rest_cut_text(*name);
}

// With the same id in several entries, the first one stays, since try_emplace doesn't overwrite.
// The stored values still point into the JSON tree.
void merge_table(std::map<std::string, FlatValue, std::less<>>& into, FlatValue entry, std::string_view key) {
    FlatValue table = rest_get_object(entry, key);
    if (!table) return;
    for (const auto& [id, value] : table->items()) into.try_emplace(std::string(id), value);
}

// Pages are imported as pages, documents are opened up into their pages, and other nodes become
// top-level layers of one page shared by the loose layers of all entries.
void import_entries(RestImport& im, const std::vector<FlatValue>& entries, RestJsonSource source) {
    std::optional<NodeId> loose_page;
    for (FlatValue entry : entries) {
        FlatValue doc = rest_member(*entry, "document");
        if (!doc) continue;
        auto type = doc->is_object() ? rest_get_text(*doc, "type") : std::nullopt;
        if (!type) {
            rest_import_warn(im, "entries without a node type were skipped");
            continue;
        }
        if (*type == "CANVAS") {
            rest_import_page(im, *doc, source);
            continue;
        }
        if (*type == "DOCUMENT") {
            RestChildren pages(im, *doc, source);
            for (std::size_t i = 0; i < pages.size(); ++i) {
                FlatValue child = pages.at(i);
                if (rest_get_text(child, "type") == "CANVAS") {
                    // The child's source comes from `pages`; `source` describes the enclosing
                    // document.
                    rest_import_page(im, child, pages.child_source());
                } else {
                    rest_import_warn(im, "document children other than pages were skipped");
                }
            }
            continue;
        }
        // Created at the first loose layer, so a file made up of pages gets no extra one. If the
        // page can't be added, this layer is skipped and the next loose layer tries again.
        if (!loose_page) {
            auto page = doc_add_page(im.document, "Imported layers");
            if (!page) continue;
            loose_page = *page;
        }
        RestLayerPlace place;
        place.parent = *loose_page;
        place.top_level = true;
        rest_import_layer(im, *doc, place, source);
    }
}

}  // namespace

// Accepts a node of any type, such as a single frame, as long as the type is text.
bool rest_is_document_entry(FlatValue value) {
    FlatValue d = rest_get_object(value, "document");
    return d && rest_get_text(*d, "type").has_value();
}

// Must accept the same shapes as document_entries. import_rest_file relies on that to answer "not
// this format" here, before import_root would report an error for having no entries.
bool rest_is_file_json(FlatValue value) {
    if (FlatValue d = rest_get_object(value, "document"); d && rest_get_text(*d, "type") == "DOCUMENT") return true;
    FlatValue nodes = rest_get_object(value, "nodes");
    if (!nodes) return false;
    for (const auto& [key, entry] : nodes->items())
        if (rest_is_document_entry(entry)) return true;
    return false;
}

Document rest_new_document(std::string name) { return doc_new_document(std::move(name)); }

namespace {

// `im` is fresh but for the element texts of a root read from text. What the layers leave for the
// finishing pass points into `root` or into `im.kept`, so the tree lives until the import ends.
std::expected<RestImported, std::string> import_root(RestImport& im, FlatValue root, const RestImageLookup& images,
                                                     const Json* variables, RestJsonSource source) {
    const auto entries = document_entries(root);
    if (entries.empty()) return std::unexpected(std::string("not a REST API file JSON (no `document`)"));
    im.document = rest_new_document(document_name(root));
    im.image_source = images;
    // Remembered now because the page a new document starts with is removed below once imported
    // pages exist.
    const NodeId first_page = im.document.pages.empty() ? 0 : im.document.pages.front();
    const std::size_t first_pages = im.document.pages.size();
    // The tables of all entries are merged before the first layer is imported, so a layer of the
    // first entry can use a component listed in the last.
    for (FlatValue entry : entries) {
        merge_table(im.component_meta, entry, "components");
        merge_table(im.component_set_meta, entry, "componentSets");
        merge_table(im.file_styles, entry, "styles");
    }
    if (FlatValue own = rest_variables_source(root)) rest_import_variables(im, own);
    if (variables) {
        // This tree ends with the block, so nothing kept in `im` may point into it, unlike values
        // taken from `root`.
        FlatJson given_tree;
        const FlatValue given_root(given_tree, flat_from_json(given_tree, *variables));
        if (FlatValue given = rest_variables_source(given_root)) rest_import_variables(im, given);
        else rest_import_warn(im, "the variables JSON has no `variableCollections` (expected the local variables response) and was ignored");
    }
    rest_read_style_definitions(im, root);
    import_entries(im, entries, source);
    // The starting page goes if the import added at least one more: 1 starting page and 2 imported
    // ones leave 2. An import that added none keeps it, so the document isn't left without a page.
    if (first_pages >= 1 && im.document.pages.size() > 1) (void)doc_remove_node(im.document, first_page);
    // Set after the removal, so it can't name the page just removed.
    im.document.current_page = im.document.pages.empty() ? std::nullopt : std::optional(im.document.pages.front());
    rest_move_style_bindings(im);
    rest_forget_file_tables(im);
    rest_finish_import(im);
    // A large file's ids are many small nodes: let go side by side rather than one by one with the import.
    im.node_ids.clear();
    // Moves the document and warnings out of `im`, so steps that add to either must come before
    // this.
    return RestImported{std::move(im.document), std::move(im.warnings).into_messages()};
}

}  // namespace

// `tree` is taken by value and lives until the call returns, as the values read from `root` point
// into it. The mapped tables must be in `im` before import_root runs, because nodes refer to
// entries in them, such as an effect list, by number.
std::expected<RestImported, std::string> import_rest_tree(FlatJson tree, FlatRef root, const RestImageLookup& images,
                                                          const Json* variables, std::vector<VectorNetwork> networks,
                                                          std::vector<MappedGeometry> geometries, RestMappedRecords records,
                                                          std::uint64_t side_by_side_layers) {
    RestImport im;
    im.side_by_side_layers = side_by_side_layers;
    im.networks = std::move(networks);
    im.geometries = std::move(geometries);
    im.records = std::move(records);
    return import_root(im, FlatValue(tree, root), images, variables, {});
}

// Has three outcomes: an empty optional when the bytes aren't this format, an error when they
// appear to be but can't be imported, and otherwise the document.
std::expected<std::optional<RestImported>, std::string> import_rest_file(std::span<const std::uint8_t> bytes,
                                                                         const Json* variables,
                                                                         const RestImageLookup& images) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::size_t first = text.find_first_not_of(" \t\n\r");
    // Empty or blank input has no first character, so npos is tested before indexing. Anything but
    // an opening brace, a byte order mark included, means another format.
    if (first == std::string_view::npos || text[first] != '{') return std::optional<RestImported>{};
    // Cheap scans of the raw text that spare other JSON a full parse.
    if (!utf8_valid(text) || text.find("\"document\"") == std::string_view::npos) return std::optional<RestImported>{};
    // Layers are read from the text as the walk reaches them, not held as one tree.
    RestImport im;
    FlatJson tree;
    auto parsed = rest_read_root(im, tree, text);
    if (!parsed) {
        // Text that fails to parse is reported as a broken file if it mentions "DOCUMENT"; without
        // that it counts as some other format. A damaged response holding a single frame therefore
        // gives an empty optional, not an error.
        if (text.find("\"DOCUMENT\"") == std::string_view::npos) return std::optional<RestImported>{};
        if (parsed.error().kind == CodecErrorKind::too_deep)
            return std::unexpected(fmt::format("REST API file JSON: nesting deeper than {}", kRestJsonMaxNesting));
        return std::unexpected("REST API file JSON: " + parsed.error().text);
    }
    const FlatValue root(tree, *parsed);
    if (!rest_is_file_json(root)) return std::optional<RestImported>{};
    auto imported = import_root(im, root, images, variables, {true, 0});
    if (!imported) return std::unexpected(std::move(imported.error()));
    return std::optional<RestImported>(std::move(*imported));
}

}  // namespace zelto
