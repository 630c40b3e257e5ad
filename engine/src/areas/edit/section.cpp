// The section area: hiding a section's contents, so that it shows only its name and outline.
#include <algorithm>
#include <unordered_set>

#include "core/area_rows.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/document/walk_limits.hpp"

namespace zelto {
namespace {

// Registers one command that hides or shows the contents of sections. The handler resolves its
// targets, keeps the sections among them and settles a single hidden flag for the lot. When
// hiding, it replaces selected layers inside those sections by the section itself, so that the
// selection doesn't point into hidden contents. It reads first and writes second: the flags go
// into the mutable document, and the new selection is set once they are all written.
constexpr std::string_view kToggle = "section.toggleContents";

Json id_list(const std::vector<NodeId>& ids) {
    Json out = Json::array();
    for (NodeId id : ids) out.push_back(static_cast<std::uint64_t>(id));
    return out;
}

// The first of the kept sections that holds the layer (itself or an ancestor).
std::optional<NodeId> holding_section(const Document& doc, NodeId id, const std::unordered_set<NodeId>& sections,
                                      const std::vector<NodeId>& order) {
    std::vector<NodeId> chain;
    std::optional<NodeId> at = id;
    // The step limit ends the walk even if damaged parent links form a loop. A missing node ends
    // it too, as it yields no parent.
    for (std::size_t steps = 0; at && steps <= kWalkUpLimit; ++steps) {
        chain.push_back(*at);
        const Node* n = doc_node(doc, *at);
        at = n ? n->parent : std::nullopt;
    }
    // The order of the list decides, not the nearest ancestor. For a layer in B inside A, the
    // order [A, B] gives A and [B, A] gives B.
    for (NodeId s : order)
        if (sections.contains(s) && std::find(chain.begin(), chain.end(), s) != chain.end()) return s;
    return std::nullopt;
}

void drop_duplicates(std::vector<NodeId>& ids) {
    std::unordered_set<NodeId> seen;
    std::erase_if(ids, [&](NodeId id) { return !seen.insert(id).second; });
}

CmdResult section_toggle_contents(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids(kToggle, args);
    if (!targets) return std::unexpected(targets.error());
    const Document& doc = *ctx.tab->document;
    std::vector<NodeId> sections;
    // Targets that aren't sections are passed over; the command refuses only when none is left.
    for (NodeId id : *targets)
        if (const Node* n = doc_node(doc, id); n && n->is<SectionKind>()) sections.push_back(id);
    drop_duplicates(sections);
    if (sections.empty()) return std::unexpected(cmd_error(kToggle, "select a section"));
    std::optional<bool> hidden = cmd_arg_bool_opt(args, "hidden");
    // With one section hidden and one shown the default is to hide both; run again, all are
    // hidden, so it shows both.
    if (!hidden)
        hidden = !std::all_of(sections.begin(), sections.end(),
                              [&](NodeId id) { return doc_node(doc, id)->as<SectionKind>()->contents_hidden; });
    std::vector<NodeId> selection = ctx.tab->selection;
    if (*hidden) {
        const std::unordered_set<NodeId> kept(sections.begin(), sections.end());
        for (NodeId& id : selection)
            if (auto s = holding_section(doc, id, kept, sections)) id = *s;
    }
    // Two selected layers of one section have both become that section's id by now, so repeats
    // must go.
    drop_duplicates(selection);
    Document& w = ctx.doc();
    for (NodeId id : sections) {
        auto n = doc_node_mut(w, id);
        if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
        if (auto* s = (*n)->as_mut<SectionKind>()) s->contents_hidden = *hidden;
    }
    engine_set_selection(*ctx.tab, std::move(selection));
    Json out = Json::object();
    out["hidden"] = *hidden;
    out["ids"] = id_list(sections);
    return out;
}

}  // namespace

std::span<const CommandSpec> section_rows() {
    static const CommandSpec kRows[] = {
        {"section.toggleContents", "Hide/Show section contents", R"~({ids?, hidden? (default: hide unless all are hidden)} (a hidden section shows only its name and outline; its layers aren't drawn or hit))~", section_toggle_contents, true, {}, 6010},
    };
    return kRows;
}

}  // namespace zelto
