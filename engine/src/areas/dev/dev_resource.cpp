// The dev resource area: links for developers on layers, added, edited, removed and listed.
#include <fmt/format.h>

#include "core/area_rows.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "areas/dev/dev_resources.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {
namespace {


// The reply shared by add and edit. The index counts within the layer's own links, so a caller can
// hand it straight back to edit or remove.
Json layer_index(NodeId id, std::size_t index) {
    Json out = Json::object();
    out["id"] = static_cast<std::uint64_t>(id);
    out["index"] = static_cast<std::uint64_t>(index);
    return out;
}

// The layer's own links, for writing.
std::expected<std::vector<DevResource>*, CmdError> own_links(DocTab* tab, NodeId id) {
    // The null test has to come first, because the next line dereferences the tab to get the
    // writable document.
    if (!tab) return std::unexpected(CmdError::no_document());
    auto n = doc_node_mut(doc_mut(*tab), id);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    // The pointer leads into the node itself, so pushes, erases and field writes through it change
    // the document directly. It is meant for use within one command and must not be kept.
    return &(*n)->dev_resources_mut();
}

// The target, URL and name are checked before own_links asks for the writable document, so a bad
// argument is refused without reaching the write path.
CmdResult dev_resource_add(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "devResource.add";
    auto target = dev_resources_target(cmd, ctx.tab, args);
    if (!target) return std::unexpected(target.error());
    auto url = dev_resource_arg_url(cmd, args);
    if (!url) return std::unexpected(url.error());
    // The outer result holds a bad URL, the inner optional a missing one. Add needs a URL, so the
    // missing case becomes an error here.
    if (!*url) return std::unexpected(cmd_error(cmd, "pass the link's `url`"));
    auto name = dev_resource_arg_name(cmd, args);
    if (!name) return std::unexpected(name.error());
    // A missing or blank name falls back to one derived from the URL. This must run before the
    // push below, which moves the URL string away.
    std::string text = *name ? std::move(**name) : dev_resource_default_name(**url);
    auto links = own_links(ctx.tab, *target);
    if (!links) return std::unexpected(links.error());
    // The limit is tested before the push, so a full layer is left unchanged.
    if ((*links)->size() >= kDevResourcesPerLayer)
        return std::unexpected(
            cmd_error_owned(cmd, fmt::format("a layer has at most {} dev resources", kDevResourcesPerLayer)));
    (*links)->push_back({std::move(**url), std::move(text)});
    // The push appends, so the last position is the new link's index: a layer that had two links
    // answers with index 2.
    return layer_index(*target, (*links)->size() - 1);
}

// Changes the link in place, so its index and the order of the others stay the same.
CmdResult dev_resource_edit(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "devResource.edit";
    auto target = dev_resources_target(cmd, ctx.tab, args);
    if (!target) return std::unexpected(target.error());
    // Inherited links cannot be edited through the instance that shows them, since the index is
    // checked against the layer's own links only.
    auto index = dev_resources_arg_index(cmd, ctx.tab, args, *target);
    if (!index) return std::unexpected(index.error());
    auto url = dev_resource_arg_url(cmd, args);
    if (!url) return std::unexpected(url.error());
    auto name = dev_resource_arg_name(cmd, args);
    if (!name) return std::unexpected(name.error());
    // A blank name reads as absent, so passing only a blank `name` ends here too; edit cannot
    // clear a name.
    if (!*url && !*name) return std::unexpected(cmd_error(cmd, "pass `url` and/or `name`"));
    auto links = own_links(ctx.tab, *target);
    if (!links) return std::unexpected(links.error());
    // The bound is tested again on the writable list, right before the element is referenced.
    if (*index >= (*links)->size()) return std::unexpected(cmd_error(cmd, "no such dev resource"));
    DevResource& r = (**links)[*index];
    // Each field is overwritten only when it was passed, so the other keeps its value.
    if (*url) r.url = std::move(**url);
    if (*name) r.name = std::move(**name);
    return layer_index(*target, *index);
}

// Removes one link when `index` is passed and all of the layer's own links when it is not.
CmdResult dev_resource_remove(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "devResource.remove";
    auto target = dev_resources_target(cmd, ctx.tab, args);
    if (!target) return std::unexpected(target.error());
    std::optional<std::uint64_t> index;
    // Presence is tested first because leaving out the index is valid here. An index that is
    // present but wrong is an error and must not fall through to removing everything.
    if (cmd_arg_value_opt(args, "index")) {
        auto read = dev_resources_arg_index(cmd, ctx.tab, args, *target);
        if (!read) return std::unexpected(read.error());
        index = *read;
    }
    auto links = own_links(ctx.tab, *target);
    if (!links) return std::unexpected(links.error());
    // Refusing the empty list up front means a successful reply reports at least one removed link.
    if ((*links)->empty()) return std::unexpected(cmd_error(cmd, "the layer has no dev resources of its own"));
    std::size_t removed = 0;
    if (index) {
        if (*index >= (*links)->size()) return std::unexpected(cmd_error(cmd, "no such dev resource"));
        (*links)->erase((*links)->begin() + static_cast<std::ptrdiff_t>(*index));
        // Erasing shifts the later links down by one, so after removing index 0 the former index 1
        // answers to 0. Indexes a caller read earlier are then out of date.
        removed = 1;
    } else {
        // The count has to be read before the clear, which leaves the size at zero.
        removed = (*links)->size();
        (*links)->clear();
    }
    Json out = Json::object();
    out["removed"] = static_cast<std::uint64_t>(removed);
    return out;
}

// Reads the target ids itself instead of using dev_resources_target, because that check refuses
// pages and layers inside instances, and listing only needs the layer to exist.
CmdResult dev_resource_list(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "devResource.list";
    const auto ids = cmd_arg_target_ids(ctx.tab, args);
    if (ids.empty()) return std::unexpected(cmd_error(cmd, "select a layer or pass `id`"));
    const Document& doc = *ctx.tab->document;
    // dev_resources_list returns an empty list for a missing layer, so this test is what separates
    // an unknown layer from one without links.
    if (!doc_node(doc, ids.front())) return std::unexpected(cmd_error(cmd, "no such layer"));
    Json out = Json::array();
    for (const DevResourceEntry& entry : dev_resources_list(doc, ids.front())) out.push_back(dev_resource_entry_json(entry));
    return out;
}

}  // namespace

// The table is static, so the returned span stays valid after the call.
std::span<const CommandSpec> dev_resource_rows() {
    static const CommandSpec kRows[] = {
        {"devResource.add", "Add dev resource", R"~({id? (default the first selected layer), url (http or https), name? (default the URL without its scheme)}  a link for developers on the layer; an instance also shows its main component's → {id, index})~", dev_resource_add, true, {}, 23010},
        {"devResource.edit", "Edit dev resource", R"~({id?, index (of the layer's own), url?, name?}  → {id, index})~", dev_resource_edit, true, {}, 23020},
        {"devResource.remove", "Remove dev resource", R"~({id?, index? (omit: every dev resource of the layer's own)}  → {removed})~", dev_resource_remove, true, {}, 23030},
        {"devResource.list", "List dev resources", R"~({id? (default the first selected layer)}  the layer's links, its own first, then inherited from its main component and that component's set → [{name, url, index? (own), from? (the layer it comes from)}])~", dev_resource_list, false, {}, 23040},
    };
    return kRows;
}

}  // namespace zelto
