#pragma once
// The checks every edit of a document passes: library content that may not change, and the
// structure and overrides of component instances.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/doc/document.hpp"
#include "zelto/engine/services.hpp"

namespace zelto {

// The first refusal of the services' checks for the change from `before` to `after` made by the
// command `id`; none when every check passes or the build has none.
std::optional<std::string> engine_check_document_edit(const EngineServices& svc, std::string_view id,
                                                      const Document& before, const Document& after);

}  // namespace zelto
