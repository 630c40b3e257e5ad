/*
 * Runs the join on the tab's live edit session: the selected vertices and the ends of the selected
 * segments go to vec_join_points, then the layer's box is refitted to the changed network.
 */
#include "areas/vector/join.hpp"

#include "zelto/base/json.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/vector/edit_args.hpp"
#include "zelto/engine/vector/point_ops.hpp"
#include "zelto/engine/vector/tool_ops.hpp"
#include "zelto/engine/vector/vertex_select.hpp"

namespace zelto {

std::optional<CmdResult> vec_join_selected(DocTab* tab, bool smooth) {
    if (!tab || !tab->vector_edit) return std::nullopt;
    const VectorEditSession s = *tab->vector_edit;
    Document& doc = doc_mut(*tab);
    auto net = vec_network_mut(doc, s.node);
    if (!net) return CmdResult(std::unexpect, cmd_error("vector.join", "not a vector"));
    const std::uint64_t joins =
        vec_join_points(**net, vec_points_of_selection(**net, s.selected_vertices, s.selected_segments), smooth);
    // The session and the revision change only once this has succeeded. An error comes back as a
    // filled optional holding the error, which callers must tell apart from an empty one.
    if (auto fit = vec_fit_box_to_network(doc, s.node); !fit) return CmdResult(std::unexpect, fit.error());
    // The joined points stay selected; the segments that brought their ends in do not.
    tab->vector_edit->selected_segments.clear();
    ++tab->revision;
    return CmdResult(Json{{"join", joins}});
}

}  // namespace zelto
