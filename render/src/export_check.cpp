#include "zelto/render/export_check.hpp"

#include <utility>
#include <vector>

#include <fmt/format.h>

namespace zelto {

std::string render_export_error_text(const ExportError& error) {
    if (const auto* deep = std::get_if<ExportTooDeep>(&error))
        return fmt::format(
            "cannot export layer {}: layer {} exceeds the maximum export depth of {}; select an inner layer or reduce "
            "nesting",
            deep->root, deep->layer, kMaxExportDepth);
    if (const auto* failed = std::get_if<ExportFailed>(&error)) return failed->text;
    return "nothing to export";
}

std::optional<ExportTooDeep> render_export_depth_check(const Document& doc, std::span<const NodeId> roots) {
    // An explicit stack: the trees checked here are exactly the ones too deep to recurse over.
    std::vector<std::pair<NodeId, std::uint32_t>> stack;
    for (NodeId root : roots) {
        stack.assign(1, {root, 0});
        while (!stack.empty()) {
            auto [id, depth] = stack.back();
            stack.pop_back();
            const Node* n = doc_node(doc, id);
            if (!n || !n->visible) continue;
            if (depth > kMaxExportDepth) return ExportTooDeep{root, id};
            // Children pushed last-first so the first child is visited first.
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.emplace_back(*it, depth + 1);
        }
    }
    return std::nullopt;
}

}  // namespace zelto
