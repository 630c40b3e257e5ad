/*
 * Builds a JSON snapshot of the engine's active tab for inspection. Page trees come from
 * dev_inspect_node, cut to the requested depth, while tab and document fields are copied in
 * directly. The engine is only read.
 */
#include "zelto/ui/standins/dev_inspect.hpp"

#include "zelto/engine/engine.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

Json dev_inspect_document_stand_in(const Engine& engine, std::uint64_t depth, bool all_pages) {
    const DocTab* tab = engine.active_tab();
    // With no tab, or a tab without a document, the reply holds just a zero "documents" count, so
    // callers can't rely on "name" or "pages" being present.
    if (!tab || !tab->document) return Json{{"documents", 0}};
    const Document& doc = *tab->document;
    Json pages = Json::array();
    // Without all_pages, only the page the tab is showing passes the filter.
    for (NodeId page : doc.pages)
        if (all_pages || page == tab->page) pages.push_back(dev_inspect_node(doc, page, depth));
    Json styles = Json::array();
    for (const Style& s : *doc.styles) styles.push_back(Json{{"id", s.id}, {"name", s.name}});
    // Undo entries are reduced to their labels, kept in stored order.
    Json history = Json::array(), redo = Json::array();
    for (const UndoEntry& u : tab->undo) history.push_back(u.label);
    for (const UndoEntry& u : tab->redo) redo.push_back(u.label);
    Json selection = Json::array();
    for (NodeId id : tab->selection) selection.push_back(id);
    Json out = Json::object();
    out["name"] = doc.name;
    out["path"] = tab->file ? Json(*tab->file) : Json(nullptr);
    out["dirty"] = engine_tab_unsaved(*tab);
    out["currentPage"] = tab->page;
    out["selection"] = std::move(selection);
    out["pages"] = std::move(pages);
    out["styles"] = std::move(styles);
    // Only the counts go out, not the collections or variables themselves.
    out["variables"] = Json{{"collections", doc.variables->collections.size()}, {"variables", doc.variables->variables.size()}};
    out["images"] = doc.image_index->size();
    out["colorProfile"] = doc.color_profile == ColorProfile::displayP3 ? "displayP3" : "srgb";
    out["textEdit"] = tab->text_edit ? Json{{"id", tab->text_edit->node}} : Json(nullptr);
    out["history"] = std::move(history);
    out["redo"] = std::move(redo);
    return out;
}

}  // namespace zelto
