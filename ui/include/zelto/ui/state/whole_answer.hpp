#pragma once
// What a caller waiting for a command's whole answer (the control channel) is given once the run ends:
// its result or its failure, and its text when the run was asked for text (the value then null).
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "zelto/base/json_fwd.hpp"

namespace zelto {
struct CmdError;
}

namespace zelto::shell {

struct UiState;
using WholeAnswer =
    std::function<void(UiState&, const std::expected<Json, CmdError>&, const std::shared_ptr<const std::string>& text)>;

}  // namespace zelto::shell
