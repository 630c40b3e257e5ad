// The help area: shortcuts, about, terms, the help page and the getting-started tips.
#include "help.hpp"
#include "core/interface_effect.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

// This and the next three commands ignore their arguments and queue an effect by name; they change
// no preference.
CmdResult cmd_help_shortcuts(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "panel.shortcuts"); }
CmdResult cmd_help_about(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "dialog.about"); }
CmdResult cmd_help_eula(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "dialog.eula"); }
CmdResult cmd_help_page(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "open.help"); }

// Stores whether the tips are dismissed, then asks for the home screen tips if they are to be
// shown.
CmdResult cmd_help_getting_started(const CmdCtx& ctx, const Json& args) {
    // A bad `show` returns here, before the preferences are touched.
    auto given = cmd_arg_bool_given("help.gettingStarted", args, "show");
    if (!given) return std::unexpected(given.error());
    // Leaving `show` out means true.
    const bool show = given->value_or(true);
    // The preference holds the opposite of the argument: `show` false stores dismissed as true.
    engine_change_prefs(ctx.engine, [&](Prefs& p) { p.getting_started_dismissed = !show; });
    // Pushed after the preference changes, so a reader of the effect finds the tips no longer
    // dismissed. Closing pushes no effect.
    if (show) engine_push_effect(ctx.engine, "home.gettingStarted", Json::object());
    Json out = Json::object();
    out["shown"] = show;
    return out;
}

// The help area's rows in catalogue order.
std::span<const CommandSpec> help_rows() {
    // Static storage keeps the returned span valid. The rows need no document, so help is there
    // with nothing open.
    static const CommandSpec kRows[] = {
        {"help.shortcuts", "Keyboard shortcuts", "{}", cmd_help_shortcuts, false, {.needs_document = false}, 10640},
        {"help.about", "About Zelto", "{}", cmd_help_about, false, {.needs_document = false}, 10650},
        {"help.eula", "Terms & EULA", "{}", cmd_help_eula, false, {.needs_document = false}, 10660},
        {"help.page", "Help page", "{}", cmd_help_page, false, {.needs_document = false}, 10670},
        {"help.gettingStarted", "Getting started",
         "{show? (default true; false closes them)}  the Getting started tips on the home screen: shows them again "
         "(the app opens the home screen), or closes them until asked for → {shown}",
         cmd_help_getting_started, false, {.needs_document = false}, 10680},
    };
    return kRows;
}

}  // namespace zelto
