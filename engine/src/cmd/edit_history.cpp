// Undo, redo, repeat and command batches.
#include "edit_history.hpp"

#include <fmt/format.h>

#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/undo.hpp"

namespace zelto {

namespace {

// Batches may hold batches; a request nested deeper than this is refused instead of running the
// stack out. Each engine counts its own batches.
constexpr int kBatchDepthMax = 64;

struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

}  // namespace

CmdResult cmd_edit_undo(Engine& e, const Json&) {
    auto r = engine_undo(e);
    if (!r) return std::unexpected(r.error());
    Json out = Json::object();
    out["undone"] = *r;
    return out;
}

CmdResult cmd_edit_redo(Engine& e, const Json&) {
    auto r = engine_redo(e);
    if (!r) return std::unexpected(r.error());
    Json out = Json::object();
    out["redone"] = *r;
    return out;
}

CmdResult cmd_edit_repeat(Engine& e, const Json&) {
    if (!e.last_command || e.last_command->id == "edit.repeat")
        return std::unexpected(CmdError::unavailable("edit.repeat", "nothing to repeat"));
    const LogEntry last = *e.last_command;
    CommandHandler handler = nullptr;
    bool found = false;
    if (const CommandSpec* row = engine_command_lookup(last.id)) {
        handler = row->handler;
        found = true;
    } else {
        for (const CommandSpec& c : e.local_commands)
            if (c.id == last.id) {
                handler = c.handler;
                found = true;
                break;
            }
    }
    if (!found) return std::unexpected(CmdError::unknown_command(last.id));
    // A row without a handler in this build is refused as the executor refuses it.
    if (!handler) return std::unexpected(CmdError::unavailable(last.id, "this build does not include it yet"));
    // A repeated command that itself asks for a repeat would repeat itself without end.
    if (e.repeating)
        return std::unexpected(CmdError::unavailable("edit.repeat", "a repeated command can't repeat again"));
    e.repeating = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{e.repeating};
    return handler(e, last.args);
}

CmdResult cmd_command_batch(Engine& e, const Json& args) {
    const std::string label = cmd_arg_str_opt(args, "label").value_or("Batch");
    const Json* list = args.is_object() ? cmd_arg_value_opt(args, "commands") : nullptr;
    if (!list || !list->is_array())
        return std::unexpected(CmdError::invalid_params("command.batch", "`commands` must be an array"));
    std::vector<BatchCommand> steps;
    steps.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& el = (*list)[i];
        const Json* command = el.is_object() && !el.empty() ? cmd_arg_value_opt(el, "command") : nullptr;
        if (!command || !command->is_string())
            return std::unexpected(CmdError::invalid_params("command.batch", fmt::format("step {} has no `command`", i)));
        BatchCommand step{command->get<std::string>(), Json::object()};
        if (auto it = el.find("params"); it != el.end()) step.params = *it;
        steps.push_back(std::move(step));
    }
    if (!e.active_tab()) return std::unexpected(CmdError::no_document());
    if (e.batch_depth >= kBatchDepthMax)
        return std::unexpected(CmdError::invalid_params(
            "command.batch", fmt::format("batches can be nested at most {} deep", kBatchDepthMax)));
    DepthGuard depth(e.batch_depth);
    // A step that records a change empties its tab's redo list; a batch that fails as a whole
    // must not cost the user that history, so it comes back with the rest of the tab.
    std::vector<std::pair<std::uint64_t, std::vector<UndoEntry>>> redo;
    redo.reserve(e.tabs.size());
    for (const DocTab& t : e.tabs) redo.emplace_back(t.id, t.redo);
    auto r = engine_batch_run(e, label, steps);
    if (!r) {
        for (auto& [id, entries] : redo)
            if (DocTab* t = e.tab_by_id(id)) t->redo = std::move(entries);
        return std::unexpected(r.error());
    }
    Json out = Json::array();
    for (Json& v : *r) out.push_back(std::move(v));
    return out;
}

}  // namespace zelto
