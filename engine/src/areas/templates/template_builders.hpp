#pragma once
// The build functions of the eight starter templates, one per table row, each in its own file.
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

struct TemplateKit;

[[nodiscard]] CmdStatus tpl_build_mobile_app(TemplateKit& kit);
[[nodiscard]] CmdStatus tpl_build_landing_page(TemplateKit& kit);
[[nodiscard]] CmdStatus tpl_build_dashboard(TemplateKit& kit);
[[nodiscard]] CmdStatus tpl_build_design_system(TemplateKit& kit);
[[nodiscard]] CmdStatus tpl_build_wireframe_kit(TemplateKit& kit);
[[nodiscard]] CmdStatus tpl_build_social_posts(TemplateKit& kit);
[[nodiscard]] CmdStatus tpl_build_slides(TemplateKit& kit);
[[nodiscard]] CmdStatus tpl_build_icon_set(TemplateKit& kit);

}  // namespace zelto
