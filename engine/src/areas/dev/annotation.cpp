// annotation.add, .edit, .remove and .list: notes and pinned properties on layers.
#include <fmt/format.h>

#include "annotation_categories.hpp"
#include "core/arg_words.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/annotations.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {
namespace {

// Carries out the commands that change or read the annotations on a layer and builds the table
// through which they and the category commands are reached. The three changing handlers share one
// path: resolve the target layer, read the remaining arguments with the cmd_annotation_arg_*
// readers, then ask for mutable access with doc_mut and doc_node_mut and work on the layer's
// annotation list. An annotation has no id of its own; it is addressed by layer and position, so
// positions returned by one command hold only until an earlier entry is removed. Listing picks
// layers first, then filters their annotations by category.
constexpr std::size_t kLayersListed = 2000;
// Counts every id taken off the stack, annotated or not, so a huge page with few annotations also
// ends the walk.
constexpr std::size_t kNodesVisited = 200000;

// The key names what the number means to the caller: "index" after add and edit, "remaining" after
// remove.
Json layer_result(NodeId id, std::string_view key, std::uint64_t n) {
    Json o = Json::object();
    o["id"] = Json(static_cast<std::uint64_t>(id));
    o[std::string(key)] = Json(n);
    return o;
}

}  // namespace

// Walks the page depth first with an explicit stack, so deep nesting costs heap memory and not
// call depth. The result holds the layers that carry at least one annotation, in document order,
// and is cut short once 2000 are found or 200000 ids have been taken. An id with no node still
// counts as taken, but adds nothing.
std::vector<NodeId> cmd_annotation_layers_of_page(const Document& doc, NodeId page) {
    std::vector<NodeId> out;
    std::vector<NodeId> stack{page};
    std::size_t taken = 0;
    while (!stack.empty() && out.size() < kLayersListed && taken < kNodesVisited) {
        const NodeId id = stack.back();
        stack.pop_back();
        ++taken;
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        if (!n->annotations().empty()) out.push_back(id);
        // Children go on in reverse because the stack hands back the last one pushed. With page
        // children A and B, and C inside A, the visit order is page, A, C, B.
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

namespace {

// Reads each argument and checks the content before it asks for mutable access, so a bad argument
// returns without reaching doc_mut. The tab is tested ahead of the category because category names
// are looked up in the tab's document.
CmdResult annotation_add(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "annotation.add";
    auto target = cmd_annotation_arg_target(cmd, ctx.tab, args);
    if (!target) return std::unexpected(target.error());
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    auto category = cmd_annotation_arg_category(cmd, *tab->document, args);
    if (!category) return std::unexpected(category.error());
    auto label = cmd_annotation_arg_label(cmd, args);
    if (!label) return std::unexpected(label.error());
    auto props = cmd_annotation_arg_properties(cmd, args);
    if (!props) return std::unexpected(props.error());
    Annotation a;
    // A missing label becomes an empty note and missing properties an empty list; the content
    // check below then decides whether enough was given.
    a.label = label->value_or("");
    a.properties = props->value_or(std::vector<std::string>{});
    // A category passed as null or blank reads as clear, which for a new annotation comes to the
    // same as leaving it out.
    if (category->kind == CategoryArg::Kind::set) a.category = category->id;
    if (auto ok = cmd_annotation_check_content(cmd, a); !ok) return std::unexpected(ok.error());
    auto n = doc_node_mut(doc_mut(*tab), *target);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    auto& list = (*n)->annotations_mut();
    // The limit is tested before the push, so a layer holding kAnnotationsPerLayer entries gets no
    // further one.
    if (list.size() >= kAnnotationsPerLayer)
        return std::unexpected(cmd_error_owned(cmd, fmt::format("a layer has at most {} annotations", kAnnotationsPerLayer)));
    list.push_back(std::move(a));
    // The new entry goes to the end, so its index is the old size: 0 on a layer that had none, 2
    // on one that had two.
    return layer_result(*target, "index", list.size() - 1);
}

// Changes just the fields that were passed. Label and properties arrive as optionals, where empty
// means not given, while a present empty string or list replaces the old value; the category has
// three states, because null must be told apart from a missing key.
CmdResult annotation_edit(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "annotation.edit";
    auto target = cmd_annotation_arg_target(cmd, ctx.tab, args);
    if (!target) return std::unexpected(target.error());
    auto index = cmd_annotation_arg_index(cmd, ctx.tab, *target, args);
    if (!index) return std::unexpected(index.error());
    auto label = cmd_annotation_arg_label(cmd, args);
    if (!label) return std::unexpected(label.error());
    auto props = cmd_annotation_arg_properties(cmd, args);
    if (!props) return std::unexpected(props.error());
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    auto category = cmd_annotation_arg_category(cmd, *tab->document, args);
    if (!category) return std::unexpected(category.error());
    // The inner optionals are tested here, not their contents: `label` given as "" counts as
    // something to change.
    if (!*label && !*props && category->kind == CategoryArg::Kind::absent)
        return std::unexpected(cmd_error(cmd, "pass `label`, `properties` and/or `category`"));
    auto n = doc_node_mut(doc_mut(*tab), *target);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    // The index was checked against this layer's list earlier in the call, which is what at()
    // relies on.
    Annotation& a = (*n)->annotations_mut().at(*index);
    if (*label) a.label = std::move(**label);
    if (*props) a.properties = std::move(**props);
    if (category->kind == CategoryArg::Kind::set) a.category = category->id;
    if (category->kind == CategoryArg::Kind::clear) a.category.reset();
    // The check looks at the merged annotation, not at the arguments: emptying the note is fine
    // while a property stays pinned, and unpinning everything is fine while there is a note.
    if (auto ok = cmd_annotation_check_content(cmd, a); !ok) return std::unexpected(ok.error());
    return layer_result(*target, "index", *index);
}

// Removes one annotation when `index` is given and otherwise all of them. Erasing shifts later
// entries down: taking index 1 out of three leaves the former index 2 at 1 and returns remaining
// 2.
CmdResult annotation_remove(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "annotation.remove";
    auto target = cmd_annotation_arg_target(cmd, ctx.tab, args);
    if (!target) return std::unexpected(target.error());
    std::optional<std::uint64_t> index;
    // Presence is tested first because cmd_annotation_arg_index treats `index` as required, while
    // here leaving it out has a meaning.
    if (cmd_arg_value_opt(args, "index")) {
        auto i = cmd_annotation_arg_index(cmd, ctx.tab, *target, args);
        if (!i) return std::unexpected(i.error());
        index = *i;
    }
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    auto n = doc_node_mut(doc_mut(*tab), *target);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    auto& list = (*n)->annotations_mut();
    if (list.empty()) return std::unexpected(cmd_error(cmd, "the layer has no annotations"));
    if (index)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*index));
    else
        list.clear();
    return layer_result(*target, "remaining", list.size());
}

CmdResult annotation_list(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "annotation.list";
    const Document& doc = *ctx.tab->document;
    // Read once up front to resolve the filter argument.
    const auto categories = cmd_annotation_categories(doc);

    // The filter: none, "only uncategorised" (also those naming a category that is gone), or one id.
    enum class Filter : std::uint8_t { all, none, one } filter = Filter::all;
    std::string wanted;
    if (auto text = cmd_arg_str_opt(args, "category")) {
        // The word "none" is tested before the lookup, so it wins over a category that happens to
        // have that name.
        if (ascii_iequal(*text, "none")) {
            filter = Filter::none;
        } else if (auto c = cmd_annotation_category_find(categories, *text)) {
            filter = Filter::one;
            // The filter keeps the id even when a name was passed, since annotations store
            // category ids.
            wanted = c->id;
        } else {
            return std::unexpected(cmd_error_owned(cmd, fmt::format("no category {}", json_write(Json(*text)))));
        }
    }

    std::vector<NodeId> layers;
    // Explicit ids take precedence over `page`. Ids without a node are dropped quietly, so the
    // answer can be an empty list instead of an error.
    if (cmd_arg_value_opt(args, "ids") || cmd_arg_value_opt(args, "id")) {
        for (NodeId id : cmd_arg_target_ids(ctx.tab, args))
            if (doc_node(doc, id)) layers.push_back(id);
    } else if (cmd_arg_is_word(args, "page", "all")) {
        for (NodeId p : doc.pages) {
            for (NodeId id : cmd_annotation_layers_of_page(doc, p)) {
                // Each page's walk has its own limit; this test holds the total over all pages to
                // the same 2000.
                if (layers.size() >= kLayersListed) break;
                layers.push_back(id);
            }
        }
    } else {
        const NodeId page_id = cmd_arg_node_id_opt(args, "page").value_or(ctx.tab->page);
        // Only ids in doc.pages are accepted, so passing a layer id as `page` is an error and does
        // not list that layer's subtree.
        if (std::find(doc.pages.begin(), doc.pages.end(), page_id) == doc.pages.end())
            return std::unexpected(cmd_error_owned(cmd, fmt::format("{} is not a page", page_id)));
        layers = cmd_annotation_layers_of_page(doc, page_id);
    }

    Json entries = Json::array();
    for (NodeId id : layers) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        const auto& list = n->annotations();
        // The index reported is the position in the layer's full list, not among the entries that
        // pass the filter, so it can be handed straight to edit or remove.
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Annotation& a = list[i];
            if (filter == Filter::none && cmd_annotation_category_of(doc, a)) continue;
            // An annotation without a category compares unequal to any string, so it is skipped
            // here too.
            if (filter == Filter::one && a.category != wanted) continue;
            entries.push_back(cmd_annotation_list_entry(doc, id, i, a));
        }
    }
    Json out = Json::object();
    out["annotations"] = std::move(entries);
    return out;
}

}  // namespace

// The array is static because the returned span does not own its rows. The flag after each handler
// is true for the commands that change the document and false for list and categories. The help
// text spells out the property ids by hand, so a change to the property table in
// annotation_args.cpp has to be repeated here.
std::span<const CommandSpec> annotation_rows() {
    static const CommandSpec kRows[] = {
        {"annotation.add", "Add annotation",
         "{id? (default the first selected layer), label? | text? (the note), properties?: "
         "[width|height|top|left|rotation|opacity|cornerRadius|direction|gap|padding|alignment|fontFamily|fontStyle|"
         "fontSize|lineHeight|letterSpacing|textAlign|fill|stroke|strokeWeight|effects], category? (id or name)} → "
         "{id, index}  (a note, pinned properties or both)",
         annotation_add, true, {}, 22010},
        {"annotation.edit", "Edit annotation",
         "{id?, index, label?, properties?: [..] (replaces the pinned properties), category? (id or name; null: none)}",
         annotation_edit, true, {}, 22020},
        {"annotation.remove", "Remove annotation", "{id?, index? (omit: every annotation on the layer)}",
         annotation_remove, true, {}, 22030},
        {"annotation.list", "List annotations",
         "{ids? | id? (those layers), page? (page id, or \"all\"; default the current page), category? (id or name, "
         "or \"none\": only those)} → {annotations: [{id, name, index, label, category?: {id, name, color}, "
         "properties: [{property, label, value (null when the layer has none), token?, color?}]}]}",
         annotation_list, false, {}, 22040},
        {"annotation.categories", "Annotation categories",
         "{} → {categories: [{id, name, color, count (annotations in it, every page)}]}", cmd_annotation_categories_cmd, false, {}, 22050},
        {"annotation.addCategory", "Add annotation category",
         "{name, color? (default the first unused colour)} → {id}", cmd_annotation_add_category, true, {}, 22060},
        {"annotation.editCategory", "Edit annotation category",
         "{id (id or name), name?, color?}  (rename and/or recolour)", cmd_annotation_edit_category, true, {}, 22070},
        {"annotation.removeCategory", "Delete annotation category",
         "{id (id or name)} → {id, uncategorized (how many annotations were in it)}  (its annotations stay, without a "
         "category)",
         cmd_annotation_remove_category, true, {}, 22080},
    };
    return kRows;
}

}  // namespace zelto
