#pragma once
// The plugins window of one window: whether it is open, drawn, and on which tab (held by `WindowUi`).
#include <string>

namespace zelto::shell {

struct PluginsWindowUi {
    bool plugins_open = false;
    // Drawn last frame: closing it any way (its button, Escape, a call) drops what it was waiting for.
    bool plugins_shown = false;
    bool plugins_browse = false;  // the plugins window shows its "Browse" tab
    // Why the last import asked from the window failed, shown under its button until the next import.
    std::string import_refused;
};

}  // namespace zelto::shell
