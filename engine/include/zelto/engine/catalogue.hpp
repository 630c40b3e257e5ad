#pragma once
// The command catalogue: one row per command, gathered once from the command modules' list
// functions plus the catalogue's own rows, indexed by id. Read-only after the first use.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class Engine;

// A command's handler: the catalogue's take the command context; a caller's own commands (the
// engine's local commands) may take just the engine, which then acts on its current tab.
class CommandHandler {
public:
    using CtxFn = CmdResult (*)(const CmdCtx& ctx, const Json& args);
    using EngineFn = CmdResult (*)(Engine& engine, const Json& args);

    constexpr CommandHandler() = default;
    constexpr CommandHandler(std::nullptr_t) {}
    constexpr CommandHandler(CtxFn fn) : ctx_fn_(fn) {}
    constexpr CommandHandler(EngineFn fn) : engine_fn_(fn) {}
    // A lambda without captures, of either form.
    template <class F>
        requires std::is_class_v<F> && (std::convertible_to<F, CtxFn> || std::convertible_to<F, EngineFn>)
    constexpr CommandHandler(F fn) {
        if constexpr (std::convertible_to<F, CtxFn>)
            ctx_fn_ = fn;
        else
            engine_fn_ = fn;
    }

    CmdResult operator()(const CmdCtx& ctx, const Json& args) const;
    // Reads the context's tab; a handler that takes just the engine finds its tab itself.
    constexpr bool takes_context() const { return ctx_fn_ != nullptr; }
    constexpr explicit operator bool() const { return ctx_fn_ != nullptr || engine_fn_ != nullptr; }
    friend constexpr bool operator==(const CommandHandler&, const CommandHandler&) = default;
    friend constexpr bool operator==(const CommandHandler& h, std::nullptr_t) { return !h; }

private:
    CtxFn ctx_fn_ = nullptr;
    EngineFn engine_fn_ = nullptr;
};

// How the executor treats a command beyond running it; an ordinary command needs a document and
// has every other field off.
struct CommandPolicy {
    // Acts on a tab: without one the executor refuses the command with the no-document error
    // (a handler that takes just the engine checks for itself). Off for the commands that work
    // without a document (new, open, the app's own settings).
    bool needs_document = true;
    // Runs on its own, outside the snapshot, checks, undo and log, and keeps a text preview open
    // (a failure still ends it).
    bool runs_during_text_preview = false;
    // Leaves the tab's version preview before running: saving, closing or restoring acts on the
    // current version, not the one shown.
    bool leaves_version_preview = false;
    // May change the document while a version preview is shown (it is what swaps the preview).
    bool edits_version_preview = false;
    // Refused while the tab shows a live session: the command would fork the file from the
    // session's copy. `live_session_reason` is the refusal.
    bool refused_in_live_session = false;
    std::string_view live_session_reason = {};
    // Runs the engine's last command again: it is never stored as the last command itself, and the
    // edit checks see the repeated command's id.
    bool repeats_last_command = false;
    // Reads `author`, which lets a caller act as any user: a host running commands for a caller it
    // does not trust (a plugin) drops that argument.
    bool reads_author = false;
    // Not an edit itself, but runs edits that push undo steps of their own (a batch, a placed shape):
    // the catalogue lists it as undoable.
    bool pushes_steps = false;
};

struct CommandSpec {
    std::string_view id;         // area word and lower-camel verb: "fill.move"
    std::string_view title;      // short English title; the label of the undo step
    std::string_view args_help;  // one-line argument help
    // Set in every catalogue row (the catalogue's tests hold it); the executor refuses a caller's own
    // command made without one.
    CommandHandler handler = nullptr;
    bool mutates = false;  // an edit: becomes the repeatable command and an undo step
    CommandPolicy policy = {};
    // The row's place in the catalogue: the thousands name its gathering group (the groups stand in
    // kCatalogueOrder's order), the rest the place in it, in tens so a row fits between two.
    std::uint32_t rank = 0;

    // A successful run becomes the command that `edit.repeat` runs again.
    constexpr bool repeatable() const { return mutates && !policy.repeats_last_command; }
    // Runs the handler, refusing a command that needs a document when the context has no tab.
    CmdResult run(const CmdCtx& ctx, const Json& args) const;
};

// Exact, case-sensitive lookup; builds the registry on the first call of the process.
const CommandSpec* engine_command_lookup(std::string_view id);
// Every row in gathering order.
std::span<const CommandSpec> engine_commands();

}  // namespace zelto
