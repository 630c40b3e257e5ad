#pragma once
// The build functions of the eight starter templates, one per table row. The icon set and the social
// posts have their own files; the mobile app, landing page, dashboard, design system, wireframe kit
// and slides are still small stand-ins (template_standins.cpp) until their content is built.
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
