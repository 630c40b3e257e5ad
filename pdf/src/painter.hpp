#pragma once
// The painting state of one export, shared by the page writer and every painting step.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/pdf/pdf_export.hpp"
#include "zelto/pdf/print_geometry.hpp"
#include "surface.hpp"

namespace zelto {

struct PdfLink {
    Rect rect;  // page space
    std::string url;
};

// An embedded font: its resource name and object, and the glyphs of the subset it holds.
struct PdfFont {
    std::string name;
    QPDFObjectHandle object;
};

struct PdfPainter {
    const Document& document;
    const PdfExportOptions& options;
    PdfObjects& objects;
    PdfPrintGeometry print = {};
    std::optional<NodeId> bleed_layer_id = {};  // the page's one layer, whose background grows into the bleed
    std::vector<NodeId> page_ids = {};
    std::vector<PdfLink> links = {};
    std::map<std::uint32_t, std::optional<PdfFont>> font_cache = {};     // per face id, for the whole document
    std::map<std::string, std::optional<PdfImage>> image_cache = {};      // per image, filters and colour mode
    Affine page_transform = {};
    Rect clip_area = {};
    std::uint32_t mask_depth = 0;     // open mask contents and pattern cells
    std::uint32_t pattern_depth = 0;  // pattern cells inside pattern cells
};

}  // namespace zelto
