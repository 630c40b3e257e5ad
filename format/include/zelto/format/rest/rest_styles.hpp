#pragma once
// Local styles from the root's `styleDefinitions`: each definition's node carries its values.
#include "zelto/base/json_fwd.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

inline constexpr std::size_t kRestStyleDefinitionsMax = 256;

void rest_read_style_definitions(RestImport& im, const Json& root);

}  // namespace zelto
