#pragma once
// image.place (and file.placeImage, the file menu's entry for it): a raster image as a new layer.
#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

class Engine;

[[nodiscard]] CmdResult cmd_image_place(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
