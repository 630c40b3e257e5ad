#pragma once
// What a command handler runs on: the engine and the tab the command acts on.
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class Engine;
class SharedJson;
struct DocTab;
struct Document;

struct CmdCtx {
    CmdCtx(Engine& e, DocTab* t, const SharedJson* held = nullptr) : engine(e), tab(t), held_(held) {}

    Engine& engine;
    // Set whenever the command's row needs a document: the executor refuses the command before.
    DocTab* tab;

    // How the caller holds `args` when they are the running handler's own arguments; null otherwise.
    const SharedJson* held_args(const Json& args) const;

    // The tab's document for writing.
    Document& doc() const;
    // The tab's id; none without a tab.
    std::optional<std::uint64_t> tab_id() const;
    // The ids the command acts on (`ids`, else `id`, else the tab's selection), each a node of the
    // tab's document; `cmd` names the command in the errors.
    std::expected<std::vector<std::uint64_t>, CmdError> target_ids(std::string_view cmd, const Json& args) const;

private:
    const SharedJson* held_;
};

}  // namespace zelto
