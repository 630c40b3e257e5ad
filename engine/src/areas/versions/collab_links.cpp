// `collab.registerLinks`: this installation becomes (or stops being) the opener of zelto:// invite
// links, and the user's choice is kept in the preferences.
#include <fmt/format.h>

#include <spdlog/spdlog.h>

#include "zelto/base/json.hpp"
#include "zelto/base/named_logger.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_context_wiring.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/link_registrar.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The registrar comes in as a pointer, null where the app has none, so the body works with any
// registrar a caller hands it.
CmdResult collab_register_links(Engine& e, const Json& args, LinkRegistrar* registrar) {
    if (!registrar)
        return std::unexpected(CmdError::unavailable(
            "collab.registerLinks",
            "this app doesn't register link openers itself (the Windows desktop app does; the macOS and Linux "
            "packages declare zelto:// when installed)"));
    std::optional<bool> wanted = cmd_arg_bool_opt(args, "on");
    // Without `on` the stored choice is flipped. If none is stored, `link_may_register()` stands
    // in for it: where that is true, the first switch turns the links off.
    if (!wanted) wanted = !e.prefs().invite_links.value_or(registrar->link_may_register());
    if (auto done = registrar->register_url_scheme(*wanted); !done)
        return std::unexpected(CmdError::message(
            fmt::format("couldn't {} invite links: {}", *wanted ? "register" : "unregister", done.error())));
    // Reached only once the registrar succeeded, so a failed attempt leaves the earlier choice in
    // the preferences.
    e.change_prefs([&](Prefs& p) { p.invite_links = *wanted; });
    Json out = Json::object();
    out["on"] = *wanted;
    out["registered"] = registrar->link_is_registered();
    return out;
}

LinkRegistrar* engine_link_registrar(Engine& e) { return engine_context(e).link_registrar(); }

// Brings the registration into line with the stored choice, and does nothing where they already
// agree.
void invite_links_sync(Engine& e) {
    LinkRegistrar* registrar = engine_link_registrar(e);
    if (!registrar) return;
    const std::optional<bool> choice = e.prefs().invite_links;
    bool on = true;
    if (!choice) {
        // With no choice stored, the links are registered only where that is allowed and not yet
        // done. The preferences aren't written, so the choice stays open.
        if (!registrar->link_may_register() || registrar->link_is_registered()) return;
    } else {
        on = *choice;
        if (registrar->link_is_registered() == on) return;
    }
    // There is no command to answer here, so a failure goes to the log only.
    if (auto done = registrar->register_url_scheme(on); !done)
        named_logger("zelto_engine::invite_links")->warn("invite links: {}", done.error());
}

CmdResult cmd_collab_register_links(const CmdCtx& ctx, const Json& args) {
    return collab_register_links(ctx.engine, args, engine_link_registrar(ctx.engine));
}

}  // namespace zelto
