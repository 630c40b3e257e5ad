/*
 * Prepares the version form and brings the version history into view in one window, by
 * uncollapsing the left panel and switching it to the File tab.
 */
#include "zelto/ui/state/versions.hpp"

#include <utility>

#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell {

VersionForm version_form_new(std::optional<std::string> version_id, std::string name, std::string description) {
    return VersionForm{std::move(name), std::move(description), std::move(version_id), false, true};
}

VersionForm version_form_branch() {
    VersionForm f = version_form_new(std::nullopt, {}, {});
    f.is_branch = true;
    return f;
}

void version_history_show(WindowFrame wf, std::optional<VersionForm> form) {
    WindowUi& w = wf.win;
    w.versions->version_history_open = true;
    w.layers->collapsed = false;
    w.layers->tab = LeftTab::File;
    // Without a form, one already open and any pending delete stay as they were. A new form
    // cancels the pending delete first.
    if (form) {
        w.versions->version_delete_pending.reset();
        w.versions->version_form = std::move(form);
    }
}

}  // namespace zelto::shell
