#include "zelto/ui/state/shell_host.hpp"
#include "zelto/engine/prefs.hpp"

#include <fmt/format.h>

namespace zelto::shell {

std::optional<std::filesystem::path> shell_host_pick_now(ShellHost& host, const FileChoice& c) {
    switch (c.kind) {
        case FileChoice::Kind::save: return host.pick_save_file(c.title, c.suggested, c.extensions);
        case FileChoice::Kind::folder: return host.pick_folder(c.title);
        // Open leaves the switch because it has two forms: with a start folder it goes to
        // pick_open_file_in, without one to pick_open_file.
        case FileChoice::Kind::open: break;
    }
    if (c.folder) return host.pick_open_file_in(c.title, c.extensions, *c.folder);
    return host.pick_open_file(c.title, c.extensions);
}

std::optional<std::filesystem::path> ShellHostUnavailable::pick_open_file(const std::string& title,
                                                                          const std::vector<std::string>&) {
    warnings.push_back(fmt::format("file dialog not available: {}", title));
    return std::nullopt;
}

std::optional<std::filesystem::path> ShellHostUnavailable::pick_save_file(const std::string& title, const std::string&,
                                                                          const std::vector<std::string>&) {
    warnings.push_back(fmt::format("file dialog not available: {}", title));
    return std::nullopt;
}

void ShellHostUnavailable::open_url(const std::string& url) {
    warnings.push_back(fmt::format("browser not available: {}", url));
}

void ShellHostUnavailable::save_prefs(const Prefs&) { warnings.push_back("preferences file not available"); }

void ShellHostUnavailable::log_warning(std::string_view target, std::string_view line) {
    warnings.push_back(fmt::format("{}: {}", target, line));
}

}  // namespace zelto::shell
