#pragma once
// Which mains a component shows at some depth, asked for many instances at once (an edit's checks):
// each component's layers are listed once, each pair answered once, and the components above a
// layer are found through the chain memo, so the work grows with the document, not with the number
// of instances times its depth.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/engine/routines/component_queries.hpp"

namespace zelto {

struct EngineCaches;

// The instances naming each main, ascending, for one version of a document's layers.
using CompInstancesByMain = std::unordered_map<NodeId, std::vector<NodeId>>;
// Kept in the engine's caches from the last version asked for and brought up to date by the records
// that differ, so the edits of one document pay for what they wrote, not for the document; without
// caches, built for the one call.
std::shared_ptr<const CompInstancesByMain> comp_instances_by_main(const Document& doc, EngineCaches* caches);

class CompReachMemo {
public:
    // How a question is answered: down from the component through the mains its layers show, up
    // from the target through the layers around its instances, or both a step at a time until one
    // ends (a long chain below a new main, or above a new target, then costs only the short side).
    // `either` walks down alone while that is short, so small questions never build the index.
    enum class Walk { either, down, up, both };
    // The document must not change while the memo is asked. `caches`, when given, keep the index of
    // instances between memos.
    explicit CompReachMemo(const Document& doc, Walk walk = Walk::either, EngineCaches* caches = nullptr)
        : doc_(doc), chains_(doc), walk_kind_(walk), caches_(caches) {}
    // Whether `component` shows `target` at some depth: it is the target, or holds an instance of a
    // main that does.
    bool reaches(NodeId component, NodeId target);
    // The first component among the node and its ancestors that `component` reaches, if any.
    std::optional<NodeId> cycle_with_ancestors(NodeId component, NodeId node);

private:
    // The mains of the instances among the component's layers (every depth), each once.
    const std::vector<NodeId>& shown_by(NodeId component);
    // The layers holding an instance of `main` (the instance itself and every ancestor) that are
    // components or mains of instances, each once.
    const std::vector<NodeId>& showing(NodeId main);
    bool is_component_layer(NodeId component) const;

    const Document& doc_;
    ChainMemo chains_;
    Walk walk_kind_;
    EngineCaches* caches_;
    std::unordered_map<NodeId, std::vector<NodeId>> shown_, showing_;
    std::shared_ptr<const CompInstancesByMain> instances_;
    std::map<std::pair<NodeId, NodeId>, bool> answers_;
    std::unordered_map<NodeId, std::uint64_t> seen_, seen_up_, layer_seen_;
    std::uint64_t walk_ = 0, layer_walk_ = 0;
    std::size_t layers_listed_ = 0;
};

}  // namespace zelto
