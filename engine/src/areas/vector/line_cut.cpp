/*
 * Cuts the edited network along a line and spreads the pieces over layers. The line is first taken
 * into the layer's own space, the network is cut there, and its connected parts are sorted into
 * those that stay and those that move. Each moving part is extracted into a duplicate of the
 * layer, and the layer itself is rebuilt last from what stays. Every change of a network is
 * followed by a refit of that layer's box.
 */
#include "areas/vector/line_cut.hpp"

#include <algorithm>

#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/vector/edit_args.hpp"
#include "zelto/engine/vector/point_ops.hpp"
#include "zelto/engine/vector/tool_ops.hpp"
#include "areas/vector/topology.hpp"

namespace zelto {

namespace {

constexpr std::string_view kCutCmd = "vector.edit.cut";

}  // namespace

std::expected<std::vector<NodeId>, CmdError> vec_cut_line_into_layers(DocTab* tab, Point from, Point to) {
    auto s = vec_session_snapshot(tab);
    if (!s) return std::unexpected(s.error());
    Document& doc = doc_mut(*tab);
    const NodeId layer = s->node;
    const auto inv = doc_node_world_transform(doc, layer).inverse();
    // A world transform without an inverse gives NaN end points here instead of an early error.
    const Point lf = inv ? inv->apply(from) : Point{NAN, NAN};
    const Point lt = inv ? inv->apply(to) : Point{NAN, NAN};
    auto net = vec_network_mut(doc, layer);
    if (!net) return std::unexpected(net.error());
    const auto pairs = vec_cut_along_line(**net, lf, lt);
    if (auto fit = vec_fit_box_to_network(doc, layer); !fit) return std::unexpected(fit.error());
    if (pairs.empty()) return std::unexpected(cmd_error(kCutCmd, "drag across a path to cut it"));

    // Only parts the line went through come apart; a hole or a part it missed stays where it was.
    net = vec_network_mut(doc, layer);
    // The box fit edits the same document, so the network is fetched again before its parts are
    // read.
    if (!net) return std::unexpected(net.error());
    const auto parts = vec_components(**net);
    // One flag per vertex of the network after the cut. The pairs hold the vertex indices the cut
    // produced, and a part counts as crossed when it owns at least one of them.
    std::vector<bool> cut_point((*net)->vertices.size(), false);
    for (const auto& [a, b] : pairs) {
        if (a < cut_point.size()) cut_point[a] = true;
        if (b < cut_point.size()) cut_point[b] = true;
    }
    std::vector<std::uint64_t> kept;
    std::vector<const std::vector<std::uint64_t>*> moving;
    bool first_crossed = true;
    for (const auto& part : parts) {
        const bool crossed = std::ranges::any_of(part, [&](std::uint64_t v) { return cut_point[v]; });
        // Only the first crossed part stays. With parts A crossed, B missed, C crossed and D
        // crossed, kept gathers A and B, and moving gets C and D.
        if (crossed && !first_crossed) {
            // These pointers lead into parts, which is const and outlives the loops that use them.
            moving.push_back(&part);
            continue;
        }
        if (crossed) first_crossed = false;
        kept.insert(kept.end(), part.begin(), part.end());
    }
    std::vector<NodeId> out;
    if (!moving.empty()) {
        const Node* n = doc_node(doc, layer);
        const auto at = doc_parent_index(doc, layer);
        if (!n || !n->parent || !at) return std::unexpected(cmd_error(kCutCmd, "no parent"));
        const NodeId parent = *n->parent;
        // The copies are made of a layer without its network, so none copies the whole of it.
        const VectorNetwork whole = std::exchange(**net, VectorNetwork{});
        // Each copy goes in directly after the layer, so the parts are taken last first. For C and
        // D, D lands at index at + 1, then C takes that place and pushes D on. Inserting each id
        // at the front of out gives C, D as well.
        for (auto part = moving.rbegin(); part != moving.rend(); ++part) {
            auto copy = doc_duplicate_subtree(doc, layer, parent, ChildIndex(*at + 1));
            if (!copy) return std::unexpected(cmd_error_from_doc(copy.error()));
            auto copy_net = vec_network_mut(doc, *copy);
            if (!copy_net) return std::unexpected(copy_net.error());
            **copy_net = vec_subnetwork(whole, **part);
            if (auto fit = vec_fit_box_to_network(doc, *copy); !fit) return std::unexpected(fit.error());
            out.insert(out.begin(), *copy);
        }
        // Parts are appended whole, so their indices can interleave: {0, 5} and {1, 2} give 0, 5,
        // 1, 2. Sorting brings them back to ascending order before the extraction.
        std::sort(kept.begin(), kept.end());
        net = vec_network_mut(doc, layer);
        if (!net) return std::unexpected(net.error());
        **net = vec_subnetwork(whole, kept);
        if (auto fit = vec_fit_box_to_network(doc, layer); !fit) return std::unexpected(fit.error());
    }
    // When all cut points lie in one part nothing moves, and the layer's id is the whole answer
    // although its network has been cut.
    out.push_back(layer);
    if (auto& session = tab->vector_edit) {
        session->selected_vertices.clear();
        session->selected_segments.clear();
    }
    ++tab->revision;
    return out;
}

}  // namespace zelto
