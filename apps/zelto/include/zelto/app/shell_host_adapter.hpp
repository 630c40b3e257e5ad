#pragma once
// The program's services as the shell sees them: file dialogs, the browser, the preferences file and
// the log, passed through to HostServices and spdlog.
#include <memory>

#include "zelto/app/host_services.hpp"
#include "zelto/ui/shell_state.hpp"

namespace zelto {

class HostShellAdapter final : public shell::ShellHost {
public:
    explicit HostShellAdapter(std::unique_ptr<HostServices> services) : services_(std::move(services)) {}

    std::optional<std::filesystem::path> pick_open_file(const std::string& title,
                                                        const std::vector<std::string>& extensions) override;
    std::optional<std::filesystem::path> pick_save_file(const std::string& title, const std::string& suggested,
                                                        const std::vector<std::string>& extensions) override;
    void open_url(const std::string& url) override;
    void save_prefs(const Prefs& prefs) override;
    // A warning record on the logger named `target`.
    void log_warning(std::string_view target, std::string_view line) override;

    // None when the program was started without services (tests).
    HostServices* services() const { return services_.get(); }

private:
    std::unique_ptr<HostServices> services_;
};

// The program's services behind the shell's host; none when the shell runs on another host.
HostServices* app_host_services(shell::UiState& ui);

}  // namespace zelto
