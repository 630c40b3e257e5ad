#include "file_bytes.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "file_kinds.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/format/fig/fig_export.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/pdf/pdf_export.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/render.hpp"

namespace zelto {

namespace {

constexpr double kThumbnailSide = 400;
constexpr double kThumbnailMaxScale = 2;
// What drawing the thumbnail may cost, in units of a layer or a character of text laid out: past
// it the file is saved without one (a page of 500,000 layers, or of one text of 500,000 characters).
constexpr std::uint64_t kThumbnailWork = 2'000'000;
constexpr std::uint64_t kLayerWork = 4;
constexpr std::uint64_t kCharacterWork = 4;

// Whether drawing the page's visible layers stays within the work budget; the count stops at it.
bool thumbnail_within_budget(const Document& doc, NodeId page) {
    std::uint64_t work = 0;
    std::vector<NodeId> stack{page};
    while (!stack.empty()) {
        const Node* n = doc_node(doc, stack.back());
        stack.pop_back();
        if (!n || (!n->visible && n->id != page)) continue;
        work += kLayerWork;
        if (const auto* text = n->as<TextData>()) work += kCharacterWork * text->characters.size();
        if (work > kThumbnailWork) return false;
        stack.insert(stack.end(), n->children.begin(), n->children.end());
    }
    return true;
}

std::uint32_t thumbnail_pixels(double side, double scale) {
    const double px = std::ceil(side * scale);
    if (!(px >= 1)) return 1;  // NaN and tiny sides
    return saturating_cast<std::uint32_t>(px);
}

}  // namespace

CmdError cmd_error_from_format(const FormatError& e) { return CmdError::message(format_error_display(e)); }

std::optional<std::vector<std::uint8_t>> file_thumbnail(const Document& doc) {
    if (doc.pages.empty()) return std::nullopt;
    const NodeId page = doc.pages.front();
    const std::optional<Rect> box = doc_children_bounds(doc, page);
    if (!box) return std::nullopt;
    const double w = box->x1 - box->x0, h = box->y1 - box->y0;
    const double longer = std::isnan(h) ? w : std::max(w, h);
    const double scale = std::min(kThumbnailSide / std::max(longer, 1.0), kThumbnailMaxScale);
    if (!std::isfinite(scale) || !std::isfinite(box->x0) || !std::isfinite(box->y0)) return std::nullopt;
    if (!thumbnail_within_budget(doc, page)) return std::nullopt;
    const RenderTarget target{box->x0, box->y0, scale, thumbnail_pixels(w, scale), thumbnail_pixels(h, scale)};
    // Drawn for its small size: layers too small to show there take their low-detail forms.
    RenderOptions options;
    options.simplify = true;
    try {
        const std::optional<Pixmap> pixels = render_parallel_bands(doc, page, target, options);
        if (!pixels) return std::nullopt;
        auto png = render_encode_png(*pixels);
        if (!png) return std::nullopt;
        return std::move(*png);
    } catch (const std::bad_alloc&) {
        // The thumbnail is a nicety: running out of memory for it never fails the save.
        return std::nullopt;
    }
}

std::expected<std::vector<std::uint8_t>, CmdError> file_tab_bytes(const DocTab& tab) {
    // The persistent document's cheap copy: only the page it opens on differs.
    Document copy = *tab.document;
    copy.current_page = tab.page;
    const std::optional<std::vector<std::uint8_t>> thumbnail = file_thumbnail(copy);
    auto bytes = file_save_native(copy, thumbnail, tab.version_list, tab.branches);
    if (!bytes) return std::unexpected(cmd_error_from_format(bytes.error()));
    return std::move(*bytes);
}

std::expected<FigBytes, CmdError> file_fig_bytes(const Document& doc) {
    auto fig = export_fig_file(doc, file_thumbnail(doc));
    if (!fig) return std::unexpected(cmd_error_from_format(fig.error()));
    return FigBytes{std::move(fig->bytes), std::move(fig->warnings)};
}

std::expected<std::vector<std::uint8_t>, CmdError> file_pdf_bytes(const Document& doc,
                                                                  const std::vector<std::vector<NodeId>>& pages,
                                                                  const PrintSettings& print,
                                                                  const std::optional<Rect>& page_region) {
    PdfExportOptions options;
    options.area = page_region;
    options.title = doc.name;
    options.print = print;
    options.raster_scale = 2.0;
    auto pdf = pdf_export(doc, pages, options);
    if (!pdf) return std::unexpected(CmdError::message(pdf_export_error_fmt(pdf.error())));
    return std::move(*pdf);
}

}  // namespace zelto
