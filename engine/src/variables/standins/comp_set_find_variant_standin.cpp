/*
 * Answers every lookup with an empty optional, without reading any of its arguments.
 */
#include "comp_set_find_variant_standin.hpp"

namespace zelto {

std::optional<NodeId> comp_set_find_variant_standin(const Document&, NodeId,
                                                    const std::map<std::string, std::string>&) {
    return std::nullopt;
}

}  // namespace zelto
