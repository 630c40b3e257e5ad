#pragma once
// The operating system's registration of this program as the opener of zelto:// invite links, for
// the current user, and the command body that switches it.
#include <expected>
#include <string>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class Engine;

class LinkRegistrar {
public:
    virtual ~LinkRegistrar() = default;
    // The scheme's open command names this executable.
    virtual bool link_is_registered() const = 0;
    // The program may register on its own: it does not run from a build output folder.
    virtual bool link_may_register() const = 0;
    // Registers (on) or removes (off) the scheme; a failure is its reason.
    [[nodiscard]] virtual std::expected<void, std::string> register_url_scheme(bool on) = 0;
};

// The engine's registrar, or none where the installed package declares the scheme itself.
LinkRegistrar* engine_link_registrar(Engine& e);

// At start: the registration follows the user's choice, and while they haven't chosen this program
// takes the links when it may; nothing is written when it agrees already. A failure is only logged.
void invite_links_sync(Engine& e);

// `collab.registerLinks` through the given registrar (none: the command is unavailable).
[[nodiscard]] CmdResult collab_register_links(Engine& e, const Json& args, LinkRegistrar* registrar);

}  // namespace zelto
