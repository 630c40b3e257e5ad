#pragma once
// The pivot the rotate commands turn a set of layers about; turning and scaling single layers are
// shared routines.
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "shared/layer_transforms.hpp"

namespace zelto {

class Engine;
struct DocTab;

// The default pivot of the rotate commands: the tab's moved rotation origin when `targets` is
// exactly its selection, else the centre of the top-level targets' page box; none without a box.
[[nodiscard]] std::expected<std::optional<Point>, CmdError> cmd_rotation_pivot(const DocTab* tab,
                                                                               const std::vector<NodeId>& targets);

}  // namespace zelto
