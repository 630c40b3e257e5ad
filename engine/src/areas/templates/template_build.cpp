// A template's document: built on a scratch engine, of which only the document survives.
#include "zelto/engine/templates/templates.hpp"

#include "areas/templates/template_kit.hpp"

namespace zelto {

// Runs the entry's build function on a new kit and takes the document out of it. An error from the
// build or from the taking is passed on, and no partly built document is returned.
std::expected<Document, CmdError> tpl_build_document(const TemplateEntry& entry, Color background,
                                                     std::shared_ptr<const CommandRegistry> registry) {
    TemplateKit kit = tpl_kit_new(std::string(entry.name), std::move(registry));
    kit.keep_log = false;
    if (auto r = entry.build(kit); !r) return std::unexpected(std::move(r.error()));
    auto doc = kit_take_document(kit);
    if (!doc) return doc;
    // Iterates over a copy of the page ids, since the loop body edits the document that owns the
    // list.
    for (const NodeId page : std::vector<NodeId>(doc->pages))
        if (Node* n = doc_node_mut_opt(*doc, page))
            if (auto* p = n->as_mut<PageKind>()) p->background = background;
    doc->current_page = doc->pages.empty() ? std::nullopt : std::optional<NodeId>(doc->pages.front());
    // Drops the changes recorded while building, so the document is handed over with none pending.
    doc->changed.clear();
    return doc;
}

}  // namespace zelto
