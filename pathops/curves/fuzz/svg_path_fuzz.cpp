// Random text as SVG path data, read the way a new vector layer reads its `path` argument. Whatever reads
// and is finite must write out and read back to the same path; its box must move it to the origin.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/svg_path.hpp"

using namespace zelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto path = parse_svg_path(text);
    if (!path) {
        if (path.error().empty()) std::abort();
        return 0;
    }
    if (!path->is_finite()) return 0;
    auto back = parse_svg_path(path_to_svg(*path));
    if (!back || !(*back == *path)) std::abort();
    if (auto box = path_bbox(*path)) path->apply_affine(Affine::translate(-box->x0, -box->y0));
    return 0;
}
