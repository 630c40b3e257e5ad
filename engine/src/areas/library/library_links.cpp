// Masked server links, usage reports and packing for a server.
#include "zelto/engine/library/library_links.hpp"

#include <limits>
#include <map>

#include "zelto/base/ascii.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/format/format_error.hpp"
#include "zelto/format/native_file.hpp"

namespace zelto {

namespace {

// Hides secrets in server links before they are shown, counts how often a document uses a
// library's components, and packs a library into native file bytes. Masking covers the password
// before the host and then token= and key= values. Counting goes from an instance to its
// component's root, and through the import records to the library's key. The document or library
// passed in is left unchanged.
constexpr std::string_view kHidden = "\xE2\x80\xA6";
constexpr std::size_t kUsageRows = 10'000;

// at must not exceed the text's length, or the unsigned subtraction wraps round.
bool name_at(std::string_view text, std::size_t at, std::string_view name) {
    return text.size() - at >= name.size() && ascii_iequal(text.substr(at, name.size()), name);
}

// "user:password@" of the authority, the password hidden.
std::string mask_user_info(std::string_view text) {
    const std::size_t scheme = text.find("://");
    if (scheme == std::string_view::npos) return std::string(text);
    const std::size_t start = scheme + 3;
    // The authority ends at the first slash, question mark or hash, so an @ in the path isn't
    // taken for user info.
    const std::size_t end = std::min(text.find_first_of("/?#", start), text.size());
    const std::string_view authority = text.substr(start, end - start);
    // The last @ ends the user info and the first colon ends the name, so a password containing @
    // is hidden whole: u:p@q@h keeps u: and @h.
    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos) return std::string(text);
    const std::size_t colon = authority.substr(0, at).find(':');
    if (colon == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, start + colon + 1));
    out += kHidden;
    out += text.substr(start + at);
    return out;
}

}  // namespace

std::string lib_mask_link_token(std::string_view text) {
    if (!lib_is_server_link(text)) return std::string(text);
    const std::string link = mask_user_info(text);
    std::string out;
    out.reserve(link.size());
    std::size_t i = 0;
    while (i < link.size()) {
        // Tried at each position, not just after ? or &, so access_token= is caught by its ending.
        std::size_t name = 0;
        if (name_at(link, i, "token=")) name = 6;
        else if (name_at(link, i, "key=")) name = 4;
        if (name == 0) {
            out += link[i++];
            continue;
        }
        out.append(link, i, name);
        out += kHidden;
        i = std::min(link.find('&', i + name), link.size());
    }
    return out;
}

LibraryUsage lib_usage_report(const Document& doc, std::string_view library_id) {
    LibraryUsage out{doc.name, {}};
    const std::optional<NodeId> store = doc_valid_library_store(doc);
    std::map<NodeId, NodeId> key_of_root;
    for (const ImportedComponent& c : doc.libraries->components)
        if (c.library == library_id) key_of_root.try_emplace(c.root, c.key);
    if (key_of_root.empty()) return out;
    std::map<NodeId, std::uint32_t> counts;
    for (const auto& [id, ref] : doc.nodes) {
        const InstanceKind* inst = ref->as<InstanceKind>();
        if (!inst) continue;
        // Instances on the store page belong to the copies themselves and are not use by the
        // document.
        if (store && doc_is_in_library_store(doc, id)) continue;
        // Records name asset roots, so instances of different components under one root add to the
        // same row.
        const std::optional<NodeId> root = lib_asset_root(doc, inst->component);
        if (!root) continue;
        auto key = key_of_root.find(*root);
        if (key == key_of_root.end()) continue;
        std::uint32_t& n = counts[key->second];
        if (n < std::numeric_limits<std::uint32_t>::max()) ++n;
    }
    for (const auto& [key, n] : counts) {
        // Rows come in key order, so the cap cuts off the highest keys.
        if (out.components.size() == kUsageRows) break;
        out.components.emplace_back(key, n);
    }
    return out;
}

std::expected<std::vector<std::uint8_t>, std::string> lib_pack_for_server(const PublishedLibrary& library) {
    // The library travels inside an otherwise empty document, which lets the ordinary native file
    // writer do the packing.
    Document doc = new_empty_document(library.manifest.name);
    doc.published_library = std::make_shared<const PublishedLibrary>(library);
    auto bytes = file_save_native(doc, std::nullopt, {}, {});
    if (!bytes) return std::unexpected("couldn't pack the library: " + format_error_display(bytes.error()));
    return std::move(*bytes);
}

}  // namespace zelto
