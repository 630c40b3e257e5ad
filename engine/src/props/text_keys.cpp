#include "prop_families.hpp"

namespace zelto {

std::optional<CmdStatus> apply_text_key(std::string_view, Document&, NodeId, const Json&, const std::string&, const Json&) {
    return std::nullopt;
}

}  // namespace zelto
