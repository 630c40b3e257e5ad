// Undo, redo and repeat.
#include "edit_history.hpp"

#include "zelto/base/json.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// As the keys do: a text being edited ends first, its typing its own step, so the undo takes that step
// and not the one before it with it.
CmdStatus end_text_edit(const CmdCtx& ctx) {
    if (!ctx.tab->text_edit) return {};
    return text_edit_end(ctx.engine, ctx.tab);
}

}  // namespace

CmdResult cmd_edit_undo(const CmdCtx& ctx, const Json&) {
    if (!ctx.tab) return std::unexpected(CmdError::no_document());
    if (auto ended = end_text_edit(ctx); !ended) return std::unexpected(ended.error());
    auto r = engine_undo(ctx.engine, *ctx.tab);
    if (!r) return std::unexpected(r.error());
    Json out = Json::object();
    out["undone"] = *r;
    return out;
}

CmdResult cmd_edit_redo(const CmdCtx& ctx, const Json&) {
    if (!ctx.tab) return std::unexpected(CmdError::no_document());
    if (auto ended = end_text_edit(ctx); !ended) return std::unexpected(ended.error());
    auto r = engine_redo(ctx.engine, *ctx.tab);
    if (!r) return std::unexpected(r.error());
    Json out = Json::object();
    out["redone"] = *r;
    return out;
}

CmdResult cmd_edit_repeat(const CmdCtx& ctx, const Json&) {
    if (!ctx.engine.last_command() || ctx.engine.last_command()->id == "edit.repeat")
        return std::unexpected(CmdError::unavailable("edit.repeat", "nothing to repeat"));
    const LogEntry last = *ctx.engine.last_command();
    // A copy: the repeated command may add local commands while it runs.
    std::optional<CommandSpec> command;
    if (const CommandSpec* row = engine_command_lookup(last.id)) {
        command = *row;
    } else {
        for (const CommandSpec& c : ctx.engine.local_commands())
            if (c.id == last.id) {
                command = c;
                break;
            }
    }
    if (!command) return std::unexpected(CmdError::unknown_command(last.id));
    // A repeated command that itself asks for a repeat would repeat itself without end.
    if (ctx.engine.repeating())
        return std::unexpected(CmdError::unavailable("edit.repeat", "a repeated command can't repeat again"));
    ctx.engine.set_repeating(true);
    struct Reset {
        Engine& engine;
        ~Reset() { engine.set_repeating(false); }
    } reset{ctx.engine};
    return command->run(ctx, last.args);
}

}  // namespace zelto
