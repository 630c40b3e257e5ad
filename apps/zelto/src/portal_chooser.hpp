#pragma once
// The desktop portal's file chooser over the session bus: asks it for a file or folder and waits for
// its answer.
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "zelto/app/host_services.hpp"

namespace zelto {

// The path a file: URI names, its %XX escapes decoded; none for another scheme or a remote host.
std::optional<std::filesystem::path> portal_uri_path(std::string_view uri);

// Shows the portal's chooser on the bus at `bus_address`. Unavailable when the bus cannot be reached
// or nothing there offers the chooser; cancelled when the user closed it or the wait was stopped.
PortalAnswer portal_pick(const std::string& bus_address, const PortalRequest& request, std::stop_token stop);

}  // namespace zelto
