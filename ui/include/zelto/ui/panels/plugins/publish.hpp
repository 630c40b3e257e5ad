#pragma once
// Publishing a development plugin to a plugin directory from the plugins window.
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto {
struct InstalledPlugin;
}

namespace zelto::shell {

// Imported from a folder on this computer, not installed from a directory.
bool plugin_is_development(const InstalledPlugin& p);
// Opens the form for the plugin.
void plugin_publish_open(UiContext& ctx, const InstalledPlugin& p);
// The form while one is open: the directory's server and, until a publish went through, the publisher key.
void show_plugin_publish_form(WindowFrame wf, UiContext& ctx, const Tokens& t);

}  // namespace zelto::shell
