// The control channel's picture of the open document and of the editor's state around it.
#include "zelto/base/json.hpp"
#include "zelto/codec/engine_state_codec.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/undo.hpp"

namespace zelto {

// Builds JSON for a document's styles and for a whole tab. doc_inspect_summary finds the tab by id
// and passes it to summary_of, which reads the document, selection, undo history and text edit
// state and reuses doc_inspect_styles for the styles.
Json doc_inspect_styles(const std::vector<Style>& styles) {
    // Indexed by the variant's index(), so the words must follow the order of StyleKind's
    // alternatives. The assertion below checks only their number: swapping two would compile and
    // mislabel styles.
    static constexpr std::string_view kTypes[] = {"paint", "text", "effect", "grid"};
    static_assert(std::size(kTypes) == std::variant_size_v<StyleKind>);
    Json out = Json::array();
    for (const Style& s : styles) {
        Json o = Json::object();
        o["id"] = s.id;
        o["name"] = s.name;
        o["type"] = std::string(kTypes[s.kind.index()]);
        out.push_back(std::move(o));
    }
    return out;
}

namespace {

Json summary_of(const Engine& e, const DocTab* tab, std::uint64_t depth, bool all_pages) {
    // A missing tab and a tab without a document give the same short object, and the code below
    // can use both without further checks.
    if (!tab || !tab->document) return Json{{"documents", 0}};
    const Document& doc = *tab->document;
    Json pages = Json::array();
    // Each page is listed, but unless all_pages is set only the tab's current page gets the
    // requested depth; the others are asked for with depth 0.
    for (NodeId page : doc.pages)
        pages.push_back(dev_inspect_node(doc, page, all_pages || page == tab->page ? depth : 0));
    Json selection = Json::array();
    for (NodeId id : tab->selection) selection.push_back(static_cast<std::uint64_t>(id));
    Json undo = Json::array();
    // Undo steps are listed by label, up to kInspectHistorySteps, while redo is only a count.
    for (std::string& label : engine_undo_labels(e, tab->id, kInspectHistorySteps)) undo.push_back(std::move(label));
    Json history = Json::object();
    history["redo"] = static_cast<std::uint64_t>(engine_undo_depths(e, tab->id).second);
    history["undo"] = std::move(undo);
    Json out = Json::object();
    out["colorProfile"] = doc.color_profile == ColorProfile::displayP3 ? "displayP3" : "srgb";
    out["currentPage"] = static_cast<std::uint64_t>(tab->page);
    out["dirty"] = engine_tab_unsaved(*tab);
    out["history"] = std::move(history);
    out["images"] = static_cast<std::uint64_t>(doc.image_index->size());
    out["name"] = doc.name;
    out["pages"] = std::move(pages);
    out["path"] = tab->file ? Json(*tab->file) : Json(nullptr);
    out["selection"] = std::move(selection);
    out["styles"] = doc_inspect_styles(*doc.styles);
    // The key is written in both cases, with null when no text is being edited, as path is null
    // without a file.
    if (const auto& t = tab->text_edit)
        out["textEdit"] = json_ser_text_edit_state_e(TextEditView{t->node, t->caret, t->anchor, t->created, t->preedit});
    else
        out["textEdit"] = nullptr;
    out["variables"] = static_cast<std::uint64_t>(doc.variables->variables.size());
    return out;
}

}  // namespace

Json doc_inspect_summary(const Engine& e, TabId tab, std::uint64_t depth, bool all_pages) {
    return summary_of(e, engine_tab_by_id(e, tab), depth, all_pages);
}

}  // namespace zelto
