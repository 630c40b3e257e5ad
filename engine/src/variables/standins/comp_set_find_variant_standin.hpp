#pragma once
// Stand-in for the component module's variant finder (the variant of a set whose name holds the
// wanted property values) until that module joins the build: it finds none, so a variable bound to
// a variant property leaves the instance's main component as it is.
#include <map>
#include <optional>
#include <string>

#include "zelto/doc/document.hpp"

namespace zelto {

std::optional<NodeId> comp_set_find_variant_standin(const Document& doc, NodeId set,
                                                    const std::map<std::string, std::string>& wanted);

}  // namespace zelto
