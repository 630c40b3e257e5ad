/*
 * Keeps a selection both in its given order and as a set, which drops duplicates and makes
 * membership tests quick.
 */
#include "zelto/ui/state/layers.hpp"

namespace zelto::shell {

void layers_see_selection(LayersUi& st, const std::vector<NodeId>& selection) {
    st.selection_seen = selection;
    st.selected = std::unordered_set<NodeId>(selection.begin(), selection.end());
}

}  // namespace zelto::shell
