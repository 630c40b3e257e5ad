// The page area: pages and dividers of the active tab's document. A divider is an empty page whose
// name begins with a hyphen; it stands in the page list but never opens.
#include "page.hpp"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Runs the page commands on two pieces of state: the document's ordered `pages` list, dividers
// included, and the tab's current page. Handlers check their arguments against the document as
// read, and those that edit it then take the writable one from `ctx.doc()`. The current page
// should be a listed entry that is no divider, so adding and selecting go through `cmd_page_open`,
// while renaming and deleting call `cmd_page_ensure_current` after their edit. `page_rows` ties
// the command names to the handlers.
constexpr float kDarkBackground = 30.0f / 255.0f;
constexpr float kLightBackground = 245.0f / 255.0f;

// Looks at the name alone. That is enough for a page just being added, which has no children yet;
// pages already in the document go through `doc_page_is_divider`.
bool divider_name(std::string_view name) { return !name.empty() && name.front() == '-'; }

}  // namespace

Color page_new_background(const Engine& e) {
    // Any answer other than 1 gives the light grey, including one that says the theme isn't known.
    const float v = e.dark_theme() == 1 ? kDarkBackground : kLightBackground;
    return Color{v, v, v, 1};
}

void cmd_page_open(DocTab& tab, NodeId page) {
    // Set first, because the fit at the end is given only the tab and has to find the new page
    // there.
    tab.page = page;
    engine_set_selection(tab, {});
    tab.text_edit.reset();
    engine_tab_fit_page(tab);
}

namespace {

// `index` as a page position: the fraction cut off, negatives and NaN at 0, huge values saturated.
std::expected<std::size_t, CmdError> page_index_arg(std::string_view cmd, const Json& args) {
    auto v = cmd_arg_number(cmd, args, "index");
    if (!v) return std::unexpected(v.error());
    // NaN gets through `std::max`, as comparing it with 0 is false; the cast is what turns it into
    // 0. For ordinary values, 2.9 gives 2 and -3 gives 0.
    return saturating_cast<std::size_t>(std::max(*v, 0.0));
}

// `id` when given (a page's id; `-1` or "Banana" acted on the current page), else the current page.
std::expected<NodeId, CmdError> page_id_arg(std::string_view cmd, const DocTab& tab, const Json& args) {
    // No lookup happens here: an id that reads well may still name nothing or a layer, so callers
    // check it against the document.
    if (!cmd_arg_value_opt(args, "id")) return tab.page;
    if (auto id = cmd_arg_node_id_opt(args, "id")) return *id;
    return std::unexpected(CmdError::invalid_params(std::string(cmd), "`id` must be a page id"));
}

}  // namespace

// Needs a tab in `ctx`. It works on the document after the edit, so callers run it last.
CmdStatus cmd_page_ensure_current(const CmdCtx& ctx, std::string_view cmd) {
    DocTab* tab = ctx.tab;
    const Document& doc = *tab->document;
    const auto first = std::find_if(doc.pages.begin(), doc.pages.end(),
                                    [&](NodeId id) { return !doc_page_is_divider(doc, id); });
    if (first == doc.pages.end()) return std::unexpected(cmd_error(cmd, "a file needs a page that isn't a divider"));
    const bool listed = std::find(doc.pages.begin(), doc.pages.end(), tab->page) != doc.pages.end();
    // A page that is still listed and still opens keeps its selection and view. Otherwise the
    // first page that opens is taken: deleting A while it is current in A, divider, B opens B.
    if (listed && !doc_page_is_divider(doc, tab->page)) return {};
    cmd_page_open(*tab, *first);
    return {};
}

CmdResult cmd_page_add(const CmdCtx& ctx, const Json& args) {
    Document& doc = ctx.doc();
    // The default number counts every entry, dividers too: two pages and a divider make the next
    // one "Page 4".
    std::string name = cmd_arg_str_opt(args, "name").value_or(fmt::format("Page {}", doc.pages.size() + 1));
    // Decided now because the name is moved into the document on the next step.
    const bool divider = divider_name(name);
    auto id = doc_add_page(doc, std::move(name));
    if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
    if (auto* page = doc_node_mut_opt(doc, *id)->as_mut<PageKind>()) page->background = page_new_background(ctx.engine);
    Json out = Json::object();
    out["id"] = *id;
    // A divider never opens, so the tab stays on its current page and the reply is marked.
    if (divider) {
        out["divider"] = true;
        return out;
    }
    cmd_page_open(*ctx.tab, *id);
    return out;
}

CmdResult cmd_page_select(const CmdCtx& ctx, const Json& args) {
    const Document& doc = *ctx.tab->document;
    NodeId target = 0;
    // An id wins over an index when both are given.
    if (auto id = cmd_arg_node_id_opt(args, "id")) {
        if (std::find(doc.pages.begin(), doc.pages.end(), *id) == doc.pages.end())
            return std::unexpected(cmd_error_owned("page.select", fmt::format("{} is not a page", *id)));
        target = *id;
    } else {
        auto index = page_index_arg("page.select", args);
        if (!index) return std::unexpected(index.error());
        // The index counts dividers, as the list does. Past the end it is refused, where
        // `page.move` would clamp it.
        if (*index >= doc.pages.size()) return std::unexpected(cmd_error("page.select", "no such page"));
        target = doc.pages[*index];
    }
    // Checked after both ways of choosing, so neither an id nor an index can open a divider.
    if (doc_page_is_divider(doc, target))
        return std::unexpected(cmd_error("page.select", "a divider isn't a page to open"));
    cmd_page_open(*ctx.tab, target);
    return cmd_ok();
}

CmdResult cmd_page_rename(const CmdCtx& ctx, const Json& args) {
    auto name = cmd_arg_str_opt(args, "name");
    if (!name) return std::unexpected(cmd_error("page.rename", "`name` must be a string"));
    const auto id_given = page_id_arg("page.rename", *ctx.tab, args);
    if (!id_given) return std::unexpected(id_given.error());
    const NodeId id = *id_given;
    // Looked up in the document as read, so an unknown id is refused before a writable one is
    // asked for.
    if (!doc_node(*ctx.tab->document, id)) return std::unexpected(CmdError::no_such_node(id));
    auto n = doc_node_mut(ctx.doc(), id);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    (*n)->name = std::move(*name);
    // A leading hyphen can turn the current page, if empty, into a divider, and then another page
    // has to open.
    if (auto ok = cmd_page_ensure_current(ctx, "page.rename"); !ok) return std::unexpected(ok.error());
    return cmd_ok();
}

CmdResult cmd_page_delete(const CmdCtx& ctx, const Json& args) {
    const auto id_given = page_id_arg("page.delete", *ctx.tab, args);
    if (!id_given) return std::unexpected(id_given.error());
    const NodeId id = *id_given;
    if (!doc_node(*ctx.tab->document, id)) return std::unexpected(CmdError::no_such_node(id));
    if (auto r = doc_remove_node(ctx.doc(), id); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    // Deleting some other page leaves the tab where it is; deleting the current one moves it to
    // the first page that opens.
    if (auto ok = cmd_page_ensure_current(ctx, "page.delete"); !ok) return std::unexpected(ok.error());
    return cmd_ok();
}

CmdResult cmd_page_duplicate(const CmdCtx& ctx, const Json& args) {
    const auto source_given = page_id_arg("page.duplicate", *ctx.tab, args);
    if (!source_given) return std::unexpected(source_given.error());
    const NodeId source = *source_given;
    const Node* src = doc_node(*ctx.tab->document, source);
    if (!src) return std::unexpected(CmdError::no_such_node(source));
    // The copy's name starts with "Copy", so duplicating a divider gives an ordinary page.
    const std::string name = fmt::format("Copy of {}", src->name);
    // Everything needed from the source is copied out here, and `src` isn't used once the document
    // is being changed.
    const std::vector<NodeId> children = src->children;
    const PageKind* src_page = src->as<PageKind>();
    const std::optional<Color> background = src_page ? std::optional(src_page->background) : std::nullopt;

    Document& doc = ctx.doc();
    auto copy = doc_add_page(doc, name);
    if (!copy) return std::unexpected(cmd_error_from_doc(copy.error()));
    if (background)
        if (auto* page = doc_node_mut_opt(doc, *copy)->as_mut<PageKind>()) page->background = *background;
    for (NodeId child : children)
        if (auto r = doc_duplicate_subtree(doc, child, *copy); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    // Right behind its source in the page list; a source outside the list leaves it at the end.
    if (auto at = std::find(doc.pages.begin(), doc.pages.end(), source); at != doc.pages.end()) {
        // Relies on `doc_add_page` having put the copy last, where `pop_back` takes it off. A
        // position is kept rather than the iterator, which the insert could invalidate.
        // Duplicating A in A, B, C gives position 1 and the list A, copy, B, C; for C it is 3, the
        // end.
        const auto pos = at - doc.pages.begin() + 1;
        doc.pages.pop_back();
        doc.pages.insert(doc.pages.begin() + pos, *copy);
    }
    ctx.tab->page = *copy;
    Json out = Json::object();
    out["id"] = *copy;
    return out;
}

CmdResult cmd_page_move(const CmdCtx& ctx, const Json& args) {
    auto index = page_index_arg("page.move", args);
    if (!index) return std::unexpected(index.error());
    const auto id_given = page_id_arg("page.move", *ctx.tab, args);
    if (!id_given) return std::unexpected(id_given.error());
    const NodeId id = *id_given;
    // Only an entry of the page list moves: anything else must never enter it.
    const auto& listed = ctx.tab->document->pages;
    if (std::find(listed.begin(), listed.end(), id) == listed.end())
        return std::unexpected(cmd_error_owned("page.move", fmt::format("{} is not a page", id)));
    std::vector<NodeId>& pages = ctx.doc().pages;
    // The search can't fail, since the id was found in the list just above.
    pages.erase(std::find(pages.begin(), pages.end(), id));
    // The index applies to the list without the moved page, so it is the page's final position: A
    // moved to 2 in A, B, C, D gives B, C, A, D. Larger values mean the end.
    const std::size_t at = std::min(*index, pages.size());
    pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(at), id);
    return cmd_ok();
}

CmdResult cmd_page_set_background(const CmdCtx& ctx, const Json& args) {
    const Json* value = cmd_arg_value_opt(args, "color");
    // An absent colour and one that can't be read end in the same refusal.
    const std::optional<Color> color = value ? cmd_json_color(*value) : std::nullopt;
    if (!color) return std::unexpected(cmd_error("page.setBackground", "`color` required"));
    const auto id_given = page_id_arg("page.setBackground", *ctx.tab, args);
    if (!id_given) return std::unexpected(id_given.error());
    const NodeId id = *id_given;
    const Node* found = doc_node(*ctx.tab->document, id);
    if (!found) return std::unexpected(CmdError::no_such_node(id));
    // A layer has no page background: answering ok would say a colour was set that nobody sees.
    if (!found->as<PageKind>()) return std::unexpected(cmd_error_owned("page.setBackground", fmt::format("{} is not a page", id)));
    // The node is known to be a page by now, which is why the result of `as_mut` is used below
    // without a check.
    auto n = doc_node_mut(ctx.doc(), id);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    (*n)->as_mut<PageKind>()->background = *color;
    return cmd_ok();
}

CmdResult cmd_page_list(const CmdCtx& ctx, const Json&) {
    const Document& doc = *ctx.tab->document;
    Json out = Json::array();
    // Entries come in list order, dividers included, the same order that `page.select` counts by.
    for (NodeId id : doc.pages) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        Json entry = Json::object();
        entry["id"] = id;
        entry["name"] = n->name;
        entry["current"] = id == ctx.tab->page;
        // Counts direct children only, not the layers nested inside them.
        entry["children"] = static_cast<std::uint64_t>(n->children.size());
        entry["divider"] = doc_page_is_divider(doc, id);
        out.push_back(std::move(entry));
    }
    return out;
}

std::span<const CommandSpec> page_rows() {
    // Static, so the returned span stays valid. The flag after each handler is true for the
    // commands that take the writable document and false for `page.select` and `page.list`, which
    // just read it.
    static const CommandSpec kRows[] = {
        {"page.add", "Add page", "{name?} (a name starting with a hyphen adds a divider)", cmd_page_add, true, {}, 9010},
        {"page.select", "Go to page", "{id | index}", cmd_page_select, false, {}, 9020},
        {"page.rename", "Rename page", "{id?, name} (an empty page named with a leading hyphen becomes a divider)",
         cmd_page_rename, true, {}, 9030},
        {"page.delete", "Delete page", "{id?}", cmd_page_delete, true, {}, 9040},
        {"page.duplicate", "Duplicate page", "{id?}", cmd_page_duplicate, true, {}, 9050},
        {"page.move", "Move page", "{id?, index}", cmd_page_move, true, {}, 9060},
        {"page.setBackground", "Page background", "{id?, color}", cmd_page_set_background, true, {}, 9070},
        {"page.list", "List pages", "{}", cmd_page_list, false, {}, 9080},
    };
    return kRows;
}

}  // namespace zelto
