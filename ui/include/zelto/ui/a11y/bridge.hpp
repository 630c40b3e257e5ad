#pragma once
// The screen-reader bridge: serves the windows' published accessibility trees on the desktop's
// accessibility bus while the desktop says assistive technologies are enabled. One thread of its own
// does all the bus work; the interface thread only hands over trees and collects what readers asked.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zelto/ui/a11y/publish.hpp"
#include "zelto/ui/host/window_ids.hpp"

struct DBusConnection;

namespace zelto {

// A reader asked a widget to act: it is focused and pressed as from the keyboard.
struct A11yActionRequest {
    SystemWindowId window = 0;
    UiId widget = 0;
};

class A11yBridge {
public:
    virtual ~A11yBridge() = default;
    // A tree is wanted: the desktop has assistive technologies enabled and the bridge is on the bus.
    virtual bool enabled() const = 0;
    // A screen reader runs (the desktop's screen-reader flag).
    virtual bool screen_reader_active() const = 0;
    // The tree of a window as this frame built it; the window's origin on the screen, in points.
    virtual void publish(A11yPublished tree, int screen_x, int screen_y) = 0;
    // A window that closed: its tree goes.
    virtual void withdraw(SystemWindowId window) = 0;
    // What readers asked since the last call, in order.
    virtual std::vector<A11yActionRequest> take_requests() = 0;
};

// The session bus's address from the environment (DBUS_SESSION_BUS_ADDRESS, else the per-user socket
// under XDG_RUNTIME_DIR when it exists); empty when there is none, and the bridge then stays off
// rather than have the bus library start a bus of its own.
std::string a11y_session_bus_address();

// A private connection to the bus at `address`, registered, that leaves the process alone when the bus
// goes; null when it cannot be made. The caller closes and releases it.
DBusConnection* bus_connect_private(const std::string& address);

// Starts the bridge's thread; null without a session bus. `app_name` names the application to readers.
std::unique_ptr<A11yBridge> a11y_bridge_start(std::string app_name, std::string toolkit_version);

// Focuses the widget and presses Enter in the window's next frame, as the keyboard would.
void ui_a11y_activate(UiContext& ctx, const A11yActionRequest& request);

}  // namespace zelto
