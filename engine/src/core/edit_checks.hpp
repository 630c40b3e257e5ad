#pragma once
// The checks every edit of a document passes: library content that may not change, the structure
// and overrides of component instances, and the words that refuse an edit of an earlier version.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/document/document.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

struct EngineCaches;

// Why an edit is refused while the tab shows an earlier version.
inline constexpr const char* kVersionPreviewReason =
    "you're viewing an earlier version: restore it or go back to the current version to edit";

// The first refusal of the services' checks for the change from `before` to `after` made by the
// command `id`; none when every check passes or the build has none. `caches`, when given, may spare
// the checks layers that they would find nothing in.
std::optional<std::string> engine_check_document_edit(const EngineServices& svc, std::string_view id,
                                                      const Document& before, const Document& after,
                                                      EngineCaches* caches = nullptr);

}  // namespace zelto
