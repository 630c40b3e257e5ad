// node.get: the description of one layer and its direct children.
#include "edit_targets.hpp"
#include "node.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/routines/layer_entries.hpp"

namespace zelto {
namespace {

// The layer's identity, box and state. The full per-kind inspection belongs to the developer
// tools; until they are part of the build this is what node.get reports.
Json describe(const Document& doc, const Node& n, int depth) {
    Json out = Json::object();
    out["id"] = Json(static_cast<std::uint64_t>(n.id));
    out["name"] = n.name;
    out["type"] = std::string(layer_type_name(n.kind));
    out["visible"] = n.visible;
    out["locked"] = n.locked;
    out["opacity"] = static_cast<double>(n.opacity);
    out["x"] = n.transform.e();
    out["y"] = n.transform.f();
    out["width"] = n.width;
    out["height"] = n.height;
    if (!n.children.empty()) {
        if (depth > 0) {
            Json kids = Json::array();
            for (NodeId c : n.children)
                if (const Node* cn = doc_node(doc, c)) kids.push_back(describe(doc, *cn, depth - 1));
            out["children"] = std::move(kids);
        } else {
            out["childCount"] = Json(static_cast<std::uint64_t>(n.children.size()));
        }
    }
    return out;
}

}  // namespace

CmdResult cmd_node_get(Engine& e, const Json& args) {
    auto id = cmd_arg_node_id("node.get", args, "id");
    if (!id) return std::unexpected(id.error());
    const DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    const Node* n = doc_node(*tab->document, *id);
    if (!n) return Json(nullptr);
    return describe(*tab->document, *n, 1);
}

}  // namespace zelto
