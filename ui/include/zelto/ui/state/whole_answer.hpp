#pragma once
// What a caller waiting for a command's whole answer (the control channel) is given once the run ends:
// its result or its failure.
#include <expected>
#include <functional>

#include "zelto/base/json_fwd.hpp"

namespace zelto {
struct CmdError;
}

namespace zelto::shell {

struct UiState;
using WholeAnswer = std::function<void(UiState&, const std::expected<Json, CmdError>&)>;

}  // namespace zelto::shell
