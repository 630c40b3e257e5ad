#pragma once
// Everything a plugin does to the open documents, held together: a whole run, and each command it
// calls. What ran is kept as one undo step per changed tab, or all of it is put back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

class PluginTransaction {
public:
    // Snapshots every tab (sharing its document), lifts the undo limits so the stacks can be cut
    // back exactly, and holds the sends of the live sessions shown in them.
    explicit PluginTransaction(Engine& e);
    PluginTransaction(const PluginTransaction&) = delete;
    PluginTransaction& operator=(const PluginTransaction&) = delete;
    // Rolls back when neither ending was chosen (the body threw).
    ~PluginTransaction();

    // Keeps the change: every stack cut back to its depth, then one step `label` for each tab whose
    // document changed and that has no open gesture. Tabs opened meanwhile stay.
    void commit(const std::string& label);
    // Puts every tab back as it was, closes tabs opened meanwhile, restores the active tab, cuts the
    // command log back and drops the interface effects queued meanwhile.
    void roll_back();
    // Ends it touching nothing, for an engine that is going away with the transaction open.
    void abandon() { ended_ = true; }

    // Whether any tab held when the transaction began now holds another document.
    bool changed_documents() const;
    std::size_t effects_before() const { return effects_before_; }

private:
    struct TabSnapshot {
        std::uint64_t id = 0;
        DocPtr document;
        std::vector<NodeId> selection;
        NodeId page = 0;
        std::size_t undo_depth = 0;
        std::size_t undo_limit = 0;
    };

    void end();  // undo limits back and held sends released

    Engine& e_;
    std::vector<TabSnapshot> tabs_;
    std::vector<std::uint64_t> held_;
    std::size_t active_ = 0;
    std::size_t log_before_ = 0;
    std::size_t effects_before_ = 0;
    bool ended_ = false;
};

// Runs `body` (returning a std::expected) inside one transaction: kept with `label` when it
// succeeds, rolled back when it fails or throws.
template <class Body>
auto plugin_run_transaction(Engine& e, const std::string& label, Body&& body) -> decltype(body()) {
    PluginTransaction t(e);
    auto result = std::forward<Body>(body)();
    if (result) t.commit(label);
    else t.roll_back();
    return result;
}

}  // namespace zelto
