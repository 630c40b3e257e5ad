// Developer resources: argument checks and listings.
#include "areas/dev/dev_resources.hpp"

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "areas/dev/dev_routines.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {
namespace {

// Inherited entries carry the id of the layer that owns them and no index, since an index is only
// meaningful for the listed layer's own links.
void add_inherited(std::vector<DevResourceEntry>& out, const Node& from) {
    for (const DevResource& r : from.dev_resources()) out.push_back({std::nullopt, from.id, r.url, r.name});
}

}  // namespace

// Picks the layer that add, edit and remove work on and applies the rules they share. Only the
// first target id counts; further selected layers are ignored.
std::expected<NodeId, CmdError> dev_resources_target(std::string_view cmd, const DocTab* tab, const Json& args) {
    const auto ids = cmd_arg_target_ids(tab, args);
    if (ids.empty()) return std::unexpected(cmd_error(cmd, "select a layer or pass `id`"));
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    const Node* n = doc_node(doc, ids.front());
    if (!n) return std::unexpected(cmd_error(cmd, "no such layer"));
    if (doc_is_page(*n)) return std::unexpected(cmd_error(cmd, "pages can't have dev resources"));
    // The links of a layer inside an instance belong to its counterpart in the main component,
    // which is where the message sends the user.
    if (comp_is_inside_instance(doc, n->id))
        return std::unexpected(
            cmd_error(cmd, "this layer is inside an instance: add the link to the main component's layer"));
    return n->id;
}

// Works on the trimmed text and returns it with its original letter case. The length limit counts
// bytes, so a non-ASCII character uses up more than one.
std::expected<std::string, std::string> dev_resource_check_url(std::string_view text) {
    const std::string_view url = unicode_trim(text);
    if (url.size() > kDevResourceUrlBytes)
        return std::unexpected(fmt::format("a link is at most {} characters", kDevResourceUrlBytes));
    // Decodes whole code points, stepping by the length of each, so Unicode spaces and the control
    // ranges 0x00-0x1F and 0x7F-0x9F are found even when they take several bytes.
    for (std::size_t i = 0; i < url.size();) {
        char32_t c = 0;
        i += utf8_decode_at(url, i, c);
        if (unicode_is_space(c) || c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return std::unexpected("a link has no spaces");
    }
    const std::string lower = ascii_lower(url);
    std::size_t scheme = 0;
    if (lower.starts_with("https://"))
        scheme = 8;
    else if (lower.starts_with("http://"))
        scheme = 7;
    else
        return std::unexpected("a link starts with https:// or http://");
    std::string_view authority = url.substr(scheme);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    if (authority.empty() || authority.front() == ':') return std::unexpected("a link needs a site after https://");
    return std::string(url);
}

// Three outcomes: an error for a wrong type or a broken rule, an empty optional when the key is
// absent, or the checked URL. Callers must test both layers before using the string.
std::expected<std::optional<std::string>, CmdError> dev_resource_arg_url(std::string_view cmd, const Json& args) {
    const Json* v = cmd_arg_value_opt(args, "url");
    if (!v) return std::optional<std::string>{};
    if (!v->is_string()) return std::unexpected(cmd_error(cmd, "url: a string"));
    auto url = dev_resource_check_url(v->get_ref<const std::string&>());
    if (!url) return std::unexpected(cmd_error_owned(cmd, std::move(url.error())));
    return std::optional<std::string>(std::move(*url));
}

std::expected<std::optional<std::string>, CmdError> dev_resource_arg_name(std::string_view cmd, const Json& args) {
    const Json* v = cmd_arg_value_opt(args, "name");
    if (!v) return std::optional<std::string>{};
    if (!v->is_string()) return std::unexpected(cmd_error(cmd, "name: a string"));
    // An overlong name is shortened, where an overlong URL is refused. A name that is blank after
    // trimming counts as not passed, so add uses its default and edit leaves the old name alone.
    std::string name = utf8_prefix(unicode_trim(v->get_ref<const std::string&>()), kDevResourceNameChars);
    if (name.empty()) return std::optional<std::string>{};
    return std::optional<std::string>(std::move(name));
}

std::string dev_resource_default_name(std::string_view url) {
    if (const auto at = url.find("://"); at != std::string_view::npos) url.remove_prefix(at + 3);
    if (url.size() > 3 && url.starts_with("www.")) url.remove_prefix(4);
    if (url.ends_with('/')) url.remove_suffix(1);
    return utf8_prefix(url, kDevResourceNameChars);
}

std::expected<std::uint64_t, CmdError> dev_resources_arg_index(std::string_view cmd, const DocTab* tab, const Json& args,
                                                               NodeId layer) {
    auto index = cmd_arg_uint(cmd, args, "index");
    if (!index) return std::unexpected(index.error());
    if (!tab) return std::unexpected(CmdError::no_document());
    const Node* n = doc_node(*tab->document, layer);
    // A missing layer counts as having no links, so every index is refused. With two links, 0 and
    // 1 pass and 2 gives the error.
    const std::size_t own = n ? n->dev_resources().size() : 0;
    if (*index >= own)
        return std::unexpected(
            cmd_error_owned(cmd, fmt::format("no dev resource {} (the layer has {} of its own)", *index, own)));
    return *index;
}

// Collects what a layer shows, own links first. A link present on both the instance and its
// component appears twice, as nothing is merged.
std::vector<DevResourceEntry> dev_resources_list(const Document& doc, NodeId id) {
    std::vector<DevResourceEntry> out;
    const Node* n = doc_node(doc, id);
    if (!n) return out;
    if (comp_is_inside_instance(doc, id)) {
        // Inside an instance the links are attributed to the source layer, or to the layer itself
        // when it has none. They get no index, because the editing commands refuse such layers.
        const NodeId from = n->source.value_or(id);
        for (const DevResource& r : n->dev_resources()) out.push_back({std::nullopt, from, r.url, r.name});
        return out;
    }
    const auto& own = n->dev_resources();
    for (std::size_t i = 0; i < own.size(); ++i) out.push_back({i, std::nullopt, own[i].url, own[i].name});
    if (const auto* inst = n->as<InstanceKind>()) {
        if (const Node* main = doc_node(doc, inst->component)) {
            add_inherited(out, *main);
            // A main component need not sit in a set, so the parent adds links only when it is a
            // component set.
            if (main->parent)
                if (const Node* set = doc_node(doc, *main->parent); set && set->is<ComponentSetKind>())
                    add_inherited(out, *set);
        }
    }
    return out;
}

Json dev_resource_entry_json(const DevResourceEntry& entry) {
    // Wraps the entry in a one-element list to reuse the shared writers. The entry's index serves
    // as the first index, so element 0 gets exactly that number: index 3 comes out as 3 + 0.
    const std::vector<DevResource> one{{entry.url, entry.name}};
    if (entry.index) return dev_resource_own_entries(one, *entry.index).front();
    if (entry.from) return dev_resource_inherited_entries(one, *entry.from).front();
    // Reached by an entry with neither an index nor a source layer; it is written with the name
    // and URL alone.
    Json o = Json::object();
    o["name"] = entry.name;
    o["url"] = entry.url;
    return o;
}

}  // namespace zelto
