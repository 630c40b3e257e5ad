// The export's entry: the request checked, each page's content area, the first attempt and the retry in
// outlined text.
#include "zelto/pdf/pdf_export.hpp"

#include <cmath>
#include <span>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "zelto/document/render_bounds.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/pdf/print_geometry.hpp"
#include "zelto/render/export_check.hpp"
#include "zelto/base/named_logger.hpp"

namespace zelto {

namespace {

// Turns groups of layers into sized pages and hands them to pdf_write_document. pdf_export checks
// the nesting depth of every group before it measures anything, then gives each non-empty group
// one page in group order, and the first problem found ends the export. If writing fails, the same
// pages are written a second time with text as outlines.
constexpr double kMaxPageSide = 200000;

bool proper_rect(const Rect& r) { return r.is_finite() && r.x0 < r.x1 && r.y0 < r.y1; }

// Rounded half away from zero, kept as a number so it prints in its shortest form.
double rounded(double v) { return std::isfinite(v) ? std::round(v) : v; }

}  // namespace

std::string pdf_export_error_fmt(const PdfExportError& error) {
    // std::visit needs an overload for each alternative of kind, so a new error type does not
    // compile until it has its text here.
    struct Visitor {
        std::string operator()(const PdfNothingToExport&) const { return render_export_error_text(ExportEmpty{}); }
        std::string operator()(const PdfTooDeep& e) const {
            return render_export_error_text(ExportTooDeep{e.exported, e.deep});
        }
        std::string operator()(const PdfNoSuchNode& e) const { return fmt::format("no such node {}", e.id); }
        std::string operator()(const PdfNoExportableArea& e) const {
            return fmt::format("node {} has no exportable area", e.id);
        }
        std::string operator()(const PdfPageTooLarge& e) const {
            return fmt::format("a {} × {} page is too large for PDF", e.width, e.height);
        }
        std::string operator()(const PdfWriterError& e) const { return fmt::format("PDF writer: {}", e.text); }
        std::string operator()(const PdfOverBudget& e) const { return e.text; }
    };
    return std::visit(Visitor{}, error.kind);
}

std::expected<std::vector<std::uint8_t>, PdfExportError> pdf_export(const Document& doc,
                                                                    const std::vector<std::vector<NodeId>>& groups,
                                                                    const PdfExportOptions& options) {
    for (const auto& group : groups)
        if (auto deep = render_export_depth_check(doc, std::span<const NodeId>(group)))
            return std::unexpected(PdfExportError{PdfTooDeep{deep->root, deep->layer}});

    // An area that is empty, inverted or not finite is ignored rather than refused. Empty groups
    // count here, so one filled and one empty group already rule the area out.
    const bool explicit_area = options.area && proper_rect(*options.area) && groups.size() == 1;
    const PdfPrintGeometry print = pdf_print_geometry(options.print);
    std::vector<PdfPage> pages;
    for (const auto& group : groups) {
        if (group.empty()) continue;
        std::optional<Rect> united;
        for (NodeId id : group) {
            if (!doc_node(doc, id)) return std::unexpected(PdfExportError{PdfNoSuchNode{id}});
            const auto b = doc_node_render_bounds(doc, id);
            // A layer without finite bounds adds nothing but does not fail its group; the group
            // fails below only if no area is found at all.
            if (!b || !b->is_finite()) continue;
            united = united ? united->union_with(*b) : *b;
        }
        std::optional<Rect> frame_box;
        // With marks on, a lone frame-like layer is sized by its own world box instead of its
        // render bounds, provided that box is finite and not empty.
        if (group.size() == 1 && print.marks) {
            const Node* n = doc_node(doc, group.front());
            if (n && doc_kind_is_frame_like(n->kind))
                if (auto box = doc_node_world_bounds(doc, n->id); box && proper_rect(*box)) frame_box = box;
        }
        // The caller's area wins, then the frame's box, then the union of the render bounds.
        std::optional<Rect> area = explicit_area ? options.area : frame_box ? frame_box : united;
        if (!area) return std::unexpected(PdfExportError{PdfNoExportableArea{group.front()}});
        const double width = area->x1 - area->x0, height = area->y1 - area->y0;
        // The margin counts on both sides: a width of 199900 with a margin of 60 makes 200020 and
        // is refused, while exactly 200000 passes. The error reports the content size, without
        // margins.
        if (width + 2 * print.margin > kMaxPageSide || height + 2 * print.margin > kMaxPageSide)
            return std::unexpected(PdfExportError{PdfPageTooLarge{rounded(width), rounded(height)}});
        pages.push_back(PdfPage{group, *area});
    }
    // Reached when there are no groups or all of them are empty.
    if (pages.empty()) return std::unexpected(PdfExportError{PdfNothingToExport{}});

    auto first = pdf_write_document(doc, pages, options);
    // When outlines were already asked for, a second attempt would repeat the first. Otherwise any
    // writer error leads to the retry, not just one about fonts.
    if (first || options.outline_text) return first;
    named_logger("zelto_pdf")->warn("PDF export with embedded fonts failed ({}); retrying with outlined text",
                                  pdf_export_error_fmt(first.error()));
    // The retry works on a copy, as the caller's options are const. If it fails as well, its error
    // is returned and the first one is found only in the log.
    PdfExportOptions outlined = options;
    outlined.outline_text = true;
    return pdf_write_document(doc, pages, outlined);
}

}  // namespace zelto
