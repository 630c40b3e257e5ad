#pragma once
// The fixed renderer scene bench/data/shapes10k.json (its facts in bench/data/README.md): 10,000 rounded
// rectangles and ellipses on a white 1920×1080 page, each filled at opacity 0.8 and stroked in #222222.
#include <cstdint>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto::bench {

inline constexpr std::uint32_t kSceneWidth = 1920, kSceneHeight = 1080;

struct SceneShape {
    int kind = 0;                   // 0: rectangle with corner radius min(w, h) / 6; 1: inscribed ellipse
    double x = 0, y = 0, w = 0, h = 0;
    double r = 0, g = 0, b = 0;     // fill colour, 0..1
    double stroke = 0;              // centred stroke width
};

// Read once; a missing or malformed file ends the program with a message (a benchmark must not run on nothing).
const std::vector<SceneShape>& shapes10k();

// The same shapes as layers of the first page of a new document, first at the back.
struct SceneDocument {
    Document doc;
    NodeId page = 0;
};
const SceneDocument& shapes10k_document();

}  // namespace zelto::bench
