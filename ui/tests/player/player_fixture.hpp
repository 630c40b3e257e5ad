/*
 * Builds documents in memory for the player's tests. Layers hang off frames, frames off the page,
 * and interactions off any of them, so a test adds them from the top down and then hands a
 * snapshot to the player. A layer that cannot be created throws, which ends the test at the cause.
 */
#pragma once
// A small document to play: layers placed by their top-left, interactions added by trigger and actions.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto::shell::test {

struct PlayerDoc {
    Document doc = new_empty_document("Play");
    NodeId page = doc.pages.front();

    NodeId add(NodeId parent, std::string name, double x, double y, double w, double h, NodeKind kind = RectangleKind{}) {
        auto id = doc_create_node(doc, parent, std::move(kind), std::move(name), 0, 0, w, h);
        if (!id) throw std::runtime_error(id.error().message());
        (*doc_node_mut(doc, *id))->transform = Affine::translate(x, y);
        return *id;
    }
    NodeId frame(std::string name, double x, double y, double w = 400, double h = 300) {
        return add(page, std::move(name), x, y, w, h, FrameKind{});
    }
    Node& node(NodeId id) { return **doc_node_mut(doc, id); }
    // Returns the new interaction's index in the layer's list, by which a test can run it
    // directly. Easing is linear, so progress is the plain share of the duration.
    std::size_t on(NodeId layer, Trigger trigger, std::vector<Action> actions, Transition transition = TransitionInstant{},
                   std::uint32_t duration_ms = 0, std::uint32_t delay_ms = 0) {
        Interaction i;
        i.trigger = std::move(trigger);
        i.actions = std::move(actions);
        i.transition = transition;
        i.duration_ms = duration_ms;
        i.easing = EasingLinear{};
        i.delay_ms = delay_ms;
        auto& list = node(layer).interactions_mut();
        list.push_back(std::move(i));
        return list.size() - 1;
    }
    static Action overlay_to(NodeId dest, OverlayPosition position = OverlayPosition::center, bool close = false) {
        ActionOpenOverlay a;
        a.dest = dest;
        a.position = position;
        a.close_on_outside = close;
        return a;
    }
    // Copies the document, so later edits to doc do not reach a player that holds an earlier
    // snapshot.
    std::shared_ptr<const Document> shared() const { return std::make_shared<const Document>(doc); }
};

}  // namespace zelto::shell::test
