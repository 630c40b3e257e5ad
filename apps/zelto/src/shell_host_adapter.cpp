#include "zelto/app/shell_host_adapter.hpp"

#include <spdlog/spdlog.h>

#include "logging.hpp"

namespace zelto {

std::optional<std::filesystem::path> HostShellAdapter::pick_open_file(const std::string& title,
                                                                      const std::vector<std::string>& extensions) {
    return services_ ? services_->pick_open_file(title, extensions) : std::nullopt;
}

std::optional<std::filesystem::path> HostShellAdapter::pick_save_file(const std::string& title,
                                                                      const std::string& suggested,
                                                                      const std::vector<std::string>& extensions) {
    return services_ ? services_->pick_save_file(title, suggested, extensions) : std::nullopt;
}

void HostShellAdapter::open_url(const std::string& url) {
    if (services_) services_->open_url(url);
}

void HostShellAdapter::save_prefs(const Prefs& prefs) {
    if (services_) services_->save_prefs(prefs);
}

void HostShellAdapter::log_warning(std::string_view target, std::string_view line) {
    log_target(target)->warn("{}", line);
}

HostServices* app_host_services(shell::UiState& ui) {
    auto* adapter = dynamic_cast<HostShellAdapter*>(ui.host.get());
    return adapter ? adapter->services() : nullptr;
}

}  // namespace zelto
