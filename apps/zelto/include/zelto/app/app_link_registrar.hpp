#pragma once
// The program's registrar of zelto:// invite links: the desktop entry and the scheme's default opener
// of the current user, naming this executable.
#include <filesystem>
#include <memory>

#include "zelto/app/host_services.hpp"
#include "zelto/engine/link_registrar.hpp"

namespace zelto {

std::shared_ptr<LinkRegistrar> app_link_registrar(Platform platform, std::filesystem::path executable);

}  // namespace zelto
