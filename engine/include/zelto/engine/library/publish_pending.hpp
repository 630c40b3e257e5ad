#pragma once
// Whether publishing would make a new version of the file's own library: what the publish form
// tells before anyone presses it.
#include <optional>
#include <string>

#include "zelto/engine/library/library_assets.hpp"

namespace zelto {

// True when publishing `offer` with `description` (none: the last one's) would give a library other
// than the file's published one; for a file never published, whenever there is something to offer.
[[nodiscard]] bool lib_publish_pending(const Document& doc, const PublishableAssets& offer,
                                       const std::optional<std::string>& description);

}  // namespace zelto
