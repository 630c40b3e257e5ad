#pragma once
// Rasterize in two steps, for a caller that keeps the engine's thread free: the images drawn and encoded
// from the document as it stood when asked (any thread), then the command's run with them in hand, which
// only places them, as one undo step, if the layers are as they were drawn.
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/format/image_store.hpp"

namespace zelto {

struct DocTab;

// A rasterize up to this many pixels runs at once: about a frame's work on the engine's thread.
inline constexpr double kRasterizeAtOncePixels = 262'144;

// What a rasterize of the tab's layers draws, refused before any pixel is drawn as the command refuses.
struct RasterizePlan {
    std::uint64_t tab = 0;
    DocPtr document;
    double scale = 2;
    struct Layer {
        NodeId id = 0;
        Rect box;  // the visual box on the page
    };
    std::vector<Layer> layers;
    double pixels = 0;  // of every image together
};
[[nodiscard]] std::expected<RasterizePlan, CmdError> object_rasterize_plan(const DocTab& tab, const Json& args);

// The plan's images: any thread, it touches no engine.
struct RasterizeDrawn {
    RasterizePlan plan;
    struct Image {
        NodeId id = 0;
        StoredImage key;
        std::vector<std::uint8_t> png;
    };
    std::vector<Image> images;      // the layers that drew something, in the plan's order
    std::optional<std::string> failure;  // the drawing failed (or was stopped): the run fails with this
};
using RasterizeDrawnPtr = std::shared_ptr<const RasterizeDrawn>;
[[nodiscard]] RasterizeDrawnPtr object_rasterize_draw(const RasterizePlan& plan, std::stop_token stop = {});
// A drawing that failed with `message` before it gave anything.
[[nodiscard]] RasterizeDrawnPtr object_rasterize_failed(std::string message);

// While the engine holds it, the next run of `object.rasterize` places these images instead of drawing.
void object_rasterize_hand(Engine& e, RasterizeDrawnPtr drawn);
struct RasterizeHandCache {
    RasterizeDrawnPtr drawn;
};

}  // namespace zelto
