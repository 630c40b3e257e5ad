// measure.distances and measure.padding: the canvas's Alt and Shift+Alt lines for scripts.
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "shared/distance/measure.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

// Answers two script commands by turning their arguments into node ids, choosing what to measure
// against and returning the lines as JSON. Both take their ids from cmd_arg_target_ids and treat
// an empty list as an error, while a measurement that yields no lines is still a success with an
// empty list. The geometry is left to measure_for_mode and measure_auto_layout.
CmdResult measure_distances(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "measure.distances";
    const DocTab* tab = ctx.tab;
    const Document& doc = *tab->document;
    const std::vector<NodeId> ids = cmd_arg_target_ids(ctx.tab, args);
    for (NodeId id : ids)
        if (!doc_node(doc, id)) return std::unexpected(CmdError::no_such_node(id));
    if (ids.empty()) return std::unexpected(cmd_error(kCmd, "nothing is selected (pass `ids`)"));
    std::optional<NodeId> to = cmd_arg_node_id_opt(args, "to");
    if (to && !doc_node(doc, *to)) return std::unexpected(CmdError::no_such_node(*to));
    // Without `to` the parent of the first id is the target; a first layer lying directly on the
    // page gives an error instead.
    if (!to) {
        const Node* first = doc_node(doc, ids.front());
        const Node* parent = first->parent ? doc_node(doc, *first->parent) : nullptr;
        if (!parent || parent->id == tab->page || doc_is_page(*parent))
            return std::unexpected(cmd_error(kCmd, "pass `to` (the selection is at the top level)"));
        to = parent->id;
    }
    const Measurement m = measure_for_mode(doc, tab->page, ids, MeasureToLayer{*to});
    Json out = Json::object();
    out["lines"] = measure_lines_json(m.lines);
    return out;
}

CmdResult measure_padding(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "measure.padding";
    const DocTab* tab = ctx.tab;
    const std::vector<NodeId> ids = cmd_arg_target_ids(ctx.tab, args);
    if (ids.empty()) return std::unexpected(cmd_error(kCmd, "pass `id` (an auto layout frame or one of its children)"));
    // Only the first id counts. A missing node needs no check of its own here, since
    // auto_layout_frame_of gives nullopt for it as well.
    const auto frame = auto_layout_frame_of(*tab->document, ids.front());
    if (!frame) return std::unexpected(cmd_error(kCmd, "not in an auto layout frame"));
    Json out = Json::object();
    out["frame"] = Json(static_cast<std::uint64_t>(*frame));
    out["lines"] = measure_lines_json(measure_auto_layout(*tab->document, *frame));
    return out;
}

}  // namespace zelto
