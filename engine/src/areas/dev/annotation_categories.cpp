// annotation.categories, .addCategory, .editCategory and .removeCategory. The commands work on the
// categories in effect (the stored list, or the defaults while none is stored) and write the whole
// list back, always as a present list.
#include <fmt/format.h>

#include <map>

#include "annotation_categories.hpp"

#include "zelto/codec/json_write.hpp"
#include "zelto/document/color.hpp"
#include "zelto/engine/annotations.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "areas/dev/annotation_routines.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

// Reads the category list as a copy, changes the copy and writes it back whole through store,
// which is what turns the defaults into a stored list the first time a category is added, edited
// or removed. Each changing command checks its arguments before it calls store, so a refused
// argument leaves the categories as they were. Annotations refer to categories by id: a rename
// therefore touches no layer, while a removal also has to visit the layers and clear the id from
// their annotations.
void store(Document& doc, std::vector<AnnotationCategory> list) {
    doc.annotation_categories = std::optional<std::vector<AnnotationCategory>>(std::move(list));
}

// Returns a copy of the category, not a reference into the list. Callers rely on this: they still
// read found->id after the list has been erased from or moved into the document.
std::expected<AnnotationCategory, CmdError> find_arg(std::string_view cmd, std::span<const AnnotationCategory> list,
                                                     const Json& args) {
    const Json* v = cmd_arg_value_opt(args, "id");
    // Arrays and objects are turned away before the string reader sees them, and get the same
    // error as a missing `id`.
    auto text = v && !v->is_array() && !v->is_object() ? cmd_arg_str_opt(args, "id") : std::nullopt;
    if (!text) return std::unexpected(cmd_error(cmd, "`id` must be a string"));
    auto found = cmd_annotation_category_find(list, *text);
    if (!found) return std::unexpected(cmd_error_owned(cmd, fmt::format("no category {}", json_write(Json(*text)))));
    return *found;
}

}  // namespace

CmdResult cmd_annotation_categories_cmd(const CmdCtx& ctx, const Json&) {
    std::map<std::string, std::uint64_t> counts;
    // Counts under the id each annotation stores. An id that is no longer in the list gets a count
    // too, but it is not shown, since the output follows the list of categories.
    for (std::string& id : engine_annotation_category_ids(*ctx.tab->document)) ++counts[std::move(id)];
    Json out = Json::object();
    out["categories"] = engine_annotation_categories_json(cmd_annotation_categories(*ctx.tab->document), counts);
    return out;
}

CmdResult cmd_annotation_add_category(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "annotation.addCategory";
    std::vector<AnnotationCategory> list = cmd_annotation_categories(*ctx.tab->document);
    // The default categories count towards the limit too while none are stored.
    if (list.size() >= kAnnotationCategoriesMax)
        return std::unexpected(
            cmd_error_owned(cmd, fmt::format("a file has at most {} categories", kAnnotationCategoriesMax)));
    auto name = cmd_annotation_arg_category_name(cmd, list, std::nullopt, args);
    if (!name) return std::unexpected(name.error());
    if (!*name) return std::unexpected(cmd_error(cmd, "`name` required"));
    auto color = cmd_annotation_arg_category_color(cmd, args);
    if (!color) return std::unexpected(color.error());
    Color chosen;
    if (*color) {
        chosen = **color;
    } else {
        const auto palette = annotation_category_palette();
        // Fallback for when each palette colour is in use: with 8 colours and 10 categories it
        // picks position 2. The loop below replaces it with the first unused colour if there is
        // one.
        chosen = palette[list.size() % palette.size()];
        for (const Color& c : palette) {
            // Compares the text from doc_color_hex6 and not the floats, so rounding that does not
            // show in the text does not make a colour look unused.
            const bool used = std::any_of(list.begin(), list.end(),
                                          [&](const AnnotationCategory& k) { return doc_color_hex6(k.color) == doc_color_hex6(c); });
            if (!used) {
                chosen = c;
                break;
            }
        }
    }
    std::string id;
    // Takes the lowest free number: with custom-1 and custom-3 present the new id is custom-2. Ids
    // of deleted categories can therefore return, which is why removal clears them from
    // annotations; otherwise old annotations would join the new category.
    for (std::size_t n = 1;; ++n) {
        id = fmt::format("custom-{}", n);
        if (std::none_of(list.begin(), list.end(), [&](const AnnotationCategory& k) { return k.id == id; })) break;
    }
    list.push_back(AnnotationCategory{id, std::move(**name), chosen});
    store(ctx.doc(), std::move(list));
    Json out = Json::object();
    out["id"] = id;
    return out;
}

CmdResult cmd_annotation_edit_category(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "annotation.editCategory";
    std::vector<AnnotationCategory> list = cmd_annotation_categories(*ctx.tab->document);
    auto found = find_arg(cmd, list, args);
    if (!found) return std::unexpected(found.error());
    // The search needs no end test because `found` was copied out of this same list.
    std::size_t at = 0;
    while (list[at].id != found->id) ++at;
    // Passing the position lets the category keep its own name, for example when "brand" becomes
    // "Brand".
    auto name = cmd_annotation_arg_category_name(cmd, list, at, args);
    if (!name) return std::unexpected(name.error());
    auto color = cmd_annotation_arg_category_color(cmd, args);
    if (!color) return std::unexpected(color.error());
    if (!*name && !*color) return std::unexpected(cmd_error(cmd, "pass `name` and/or `color`"));
    if (*name) list[at].name = std::move(**name);
    if (*color) list[at].color = **color;
    store(ctx.doc(), std::move(list));
    Json out = Json::object();
    out["id"] = found->id;
    return out;
}

CmdResult cmd_annotation_remove_category(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "annotation.removeCategory";
    std::vector<AnnotationCategory> list = cmd_annotation_categories(*ctx.tab->document);
    auto found = find_arg(cmd, list, args);
    if (!found) return std::unexpected(found.error());
    std::erase_if(list, [&](const AnnotationCategory& k) { return k.id == found->id; });
    // Affected layers are gathered first and edited afterwards, so the loop over the nodes is
    // finished before doc_node_mut is called, and layers not in this category are never opened for
    // writing.
    std::vector<NodeId> layers;
    for (auto [id, rec] : ctx.tab->document->nodes) {
        if (!rec) continue;
        const auto& as = rec->annotations();
        if (std::any_of(as.begin(), as.end(), [&](const Annotation& a) { return a.category == found->id; }))
            layers.push_back(id);
    }
    Document& doc = ctx.doc();
    // Stored even when the last category has gone: a present empty list keeps the defaults from
    // returning.
    store(doc, std::move(list));
    std::uint64_t cleared = 0;
    for (NodeId id : layers) {
        auto n = doc_node_mut(doc, id);
        if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
        for (Annotation& a : (*n)->annotations_mut())
            if (a.category == found->id) {
                a.category.reset();
                // Counts annotations, not layers: a layer with two in this category adds 2.
                ++cleared;
            }
    }
    Json out = Json::object();
    out["id"] = found->id;
    out["uncategorized"] = Json(cleared);
    return out;
}

}  // namespace zelto
