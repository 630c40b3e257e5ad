#pragma once
// Which mains a component shows at some depth, asked for many instances at once (an edit's checks):
// each component's layers are listed once, each pair answered once, and the components above a
// layer are found through the chain memo, so the work grows with the document, not with the number
// of instances times its depth.
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/engine/routines/component_queries.hpp"

namespace zelto {

class CompReachMemo {
public:
    // The document must not change while the memo is asked.
    explicit CompReachMemo(const Document& doc) : doc_(doc), chains_(doc) {}
    // Whether `component` shows `target` at some depth: it is the target, or holds an instance of a
    // main that does.
    bool reaches(NodeId component, NodeId target);
    // The first component among the node and its ancestors that `component` reaches, if any.
    std::optional<NodeId> cycle_with_ancestors(NodeId component, NodeId node);

private:
    // The mains of the instances among the component's layers (every depth), each once.
    const std::vector<NodeId>& shown_by(NodeId component);

    const Document& doc_;
    ChainMemo chains_;
    std::unordered_map<NodeId, std::vector<NodeId>> shown_;
    std::map<std::pair<NodeId, NodeId>, bool> answers_;
    std::unordered_map<NodeId, std::uint64_t> seen_;
    std::uint64_t walk_ = 0;
};

}  // namespace zelto
