// The app area: the preferences dialog and the actions palette.
#include "app.hpp"
#include "core/interface_effect.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// Opens nothing itself: it queues the effect by name and answers with the queue's result.
// Arguments are ignored.
CmdResult cmd_app_preferences(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "dialog.preferences"); }
CmdResult cmd_app_actions(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "palette.actions"); }
// Queues the request to quit; no document is closed or checked here.
CmdResult cmd_app_quit_ask(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "app.quit"); }

// The app area's rows in catalogue order.
std::span<const CommandSpec> app_rows() {
    // Static, so the returned span stays valid after the call. None of the rows needs a document,
    // so they also run with no document open.
    static const CommandSpec kRows[] = {
        {"app.preferences", "Preferences", "{}", cmd_app_preferences, false, {.needs_document = false}, 10620},
        {"app.actions", "Actions", "{}", cmd_app_actions, false, {.needs_document = false}, 10630},
        {"app.quit", "Quit", "{} → asks once about every unsaved document and live session, then every window closes",
         cmd_app_quit_ask, false, {.needs_document = false}, 10635},
    };
    return kRows;
}

}  // namespace zelto
