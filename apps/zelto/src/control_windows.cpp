// window.list: the shell's window entries ("focused": the one with the keyboard), with "target"
// telling the window that requests without "window" address (only window.focus changes it).
#include "control_methods.hpp"
#include "zelto/base/json.hpp"
#include "zelto/ui/panels/right/prototype/panel.hpp"
#include "zelto/ui/shell/snapshot.hpp"
#include "zelto/ui/windows/windows.hpp"

namespace zelto {

Json control_window_list(ControlScope scope) {
    Json list = shell::shell_window_list(scope.ui);
    const std::uint64_t target = scope.default_target ? *scope.default_target : 0;
    // "focused" is the window that has the keyboard, as the shell follows it; the window the
    // channel's requests go to unless they name one is "target".
    for (Json& entry : list) entry["target"] = entry["id"] == target;
    return list;
}

Json control_ui_snapshot(ControlScope scope) {
    Json snapshot = shell::ui_state_snapshot(scope.ui, scope.window);
    if (snapshot.is_object()) {
        snapshot["windows"] = control_window_list(scope);
        // The open interaction editor lives in the toolkit's memory, which the state snapshot does not see.
        const auto open = shell::proto_editor_get(scope.ctx);
        snapshot["protoEditor"] = open ? Json::array({open->first, open->second}) : Json(nullptr);
    }
    return snapshot;
}

}  // namespace zelto
