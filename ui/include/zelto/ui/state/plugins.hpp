#pragma once
// The plugins window of one window: whether it is open, drawn, and on which tab (held by `WindowUi`).
namespace zelto::shell {

struct PluginsWindowUi {
    bool plugins_open = false;
    // Drawn last frame: closing it any way (its button, Escape, a call) drops what it was waiting for.
    bool plugins_shown = false;
    bool plugins_browse = false;  // the plugins window shows its "Browse" tab
};

}  // namespace zelto::shell
