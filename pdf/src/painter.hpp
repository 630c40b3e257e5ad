#pragma once
// The painting state of one export, shared by the page writer and every painting step.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/pdf/pdf_export.hpp"
#include "zelto/pdf/print_geometry.hpp"
#include "font.hpp"
#include "surface.hpp"

namespace zelto {

// Painted points and transforms stay below this in magnitude.
inline constexpr double kPdfMaxCoordinate = 1e9;

// Every entry of `t` finite and below kPdfMaxCoordinate.
inline bool pdf_transform_usable(const Affine& t) {
    return std::ranges::all_of(t.m, [](double v) { return std::isfinite(v) && std::fabs(v) < kPdfMaxCoordinate; });
}

struct PdfLink {
    Rect rect;  // page space
    std::string url;
};


struct PdfPainter {
    const Document& document;
    const PdfExportOptions& options;
    PdfObjects& objects;
    PdfPrintGeometry print = {};
    std::optional<NodeId> bleed_layer_id = {};  // the page's one layer, whose background grows into the bleed
    std::vector<NodeId> page_ids = {};
    std::vector<PdfLink> links = {};
    // Per face id and instance (user units; empty for a static face); null: outlined.
    std::map<std::pair<std::uint32_t, std::vector<double>>, std::shared_ptr<PdfEmbeddedFont>> font_cache = {};
    std::vector<std::shared_ptr<PdfEmbeddedFont>> fonts = {};                   // in the order first used
    std::map<std::string, std::optional<PdfImage>> image_cache = {};      // per image, filters and colour mode
    Affine page_transform = {};
    Rect clip_area = {};
    std::uint32_t mask_depth = 0;     // open mask contents and pattern cells
    std::uint32_t pattern_depth = 0;  // pattern cells inside pattern cells
    // Set when a raster layer passed its memory budget: the export fails with this sentence.
    std::string over_budget = {};
};

}  // namespace zelto
