#include "zelto/document/comment.hpp"
#include "zelto/document/node.hpp"

namespace zelto {

bool operator==(const DevSnapshot& a, const DevSnapshot& b) {
    if (a.nodes.size() != b.nodes.size()) return false;
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        const auto& x = a.nodes[i];
        const auto& y = b.nodes[i];
        if (x.same(y)) continue;
        if (!x || !y || !(*x == *y)) return false;
    }
    return true;
}

bool doc_node_eq(const Node& a, const Node& b) { return a == b; }

}  // namespace zelto
