#pragma once
// The rows of the areas whose files hold rows only: their handlers live with the modules that do the
// work.
#include <span>

#include "zelto/engine/catalogue.hpp"

namespace zelto {

std::span<const CommandSpec> code_connect_rows();
std::span<const CommandSpec> collab_rows();
std::span<const CommandSpec> dev_resource_rows();
std::span<const CommandSpec> dev_rows();
std::span<const CommandSpec> inspect_rows();
std::span<const CommandSpec> measure_rows();
std::span<const CommandSpec> plugin_rows();
std::span<const CommandSpec> plugins_rows();
std::span<const CommandSpec> section_rows();
std::span<const CommandSpec> shape_builder_rows();
std::span<const CommandSpec> template_rows();
std::span<const CommandSpec> widget_rows();

}  // namespace zelto
