// The document: information, pages with their boxes, the page content, marks and links, written through
// qpdf with the same settings every time (deterministic ids, no dates).
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "zelto/base/ascii.hpp"
#include "zelto/base/internal_error.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/render.hpp"
#include "zelto/pdf/pdf_export.hpp"
#include "zelto/pdf/print_geometry.hpp"
#include "layer.hpp"
#include "links.hpp"
#include "painter.hpp"
#include "surface.hpp"

namespace zelto {

namespace {


// The writer's bytes in pieces of a fixed size, joined once the document's objects are gone: a growing
// buffer held its old and new blocks at once over the whole document, and the join after the objects
// holds only the file twice.
class OutputSink final : public Pipeline {
public:
    // The sink ends the pipeline chain, so it has no next stage.
    OutputSink() : Pipeline("pdf output", nullptr) {}
    void write(unsigned char const* data, size_t len) override {
        while (len > 0) {
            // A new piece starts only when the last one is full. Writing 10000 bytes into an empty
            // sink leaves pieces of 4096, 4096 and 1808 bytes.
            if (pieces_.empty() || pieces_.back().size() == kPiece) {
                pieces_.emplace_back();
                pieces_.back().reserve(kPiece);
            }
            std::vector<std::uint8_t>& piece = pieces_.back();
            const std::size_t n = std::min(len, kPiece - piece.size());
            piece.insert(piece.end(), data, data + n);
            data += n, len -= n;
        }
    }
    // Nothing is held back between writes, so there is nothing to flush.
    void finish() override {}
    // The file, each piece freed as soon as it is copied.
    std::vector<std::uint8_t> take() {
        // The total is summed first so that one reservation holds the file and `out` never
        // reallocates while it is filled.
        std::size_t size = 0;
        for (const auto& piece : pieces_) size += piece.size();
        std::vector<std::uint8_t> out;
        out.reserve(size);
        for (auto& piece : pieces_) {
            out.insert(out.end(), piece.begin(), piece.end());
            // Swapping with an empty vector gives the memory back at once; clear() would keep the
            // capacity.
            std::vector<std::uint8_t>().swap(piece);
        }
        pieces_.clear();
        return out;
    }

private:
    // Small, so the last piece's unused end is.
    static constexpr std::size_t kPiece = 4096;
    // All pieces but the last are full, and take() leaves the list empty.
    std::vector<std::vector<std::uint8_t>> pieces_;
};

// True for sizes that a 32-bit float can hold. NaN, infinity, zero and negative values fail, and
// so does 1e39, which lies above the float maximum of about 3.4e38.
bool positive_f32(double v) {
    return std::isfinite(v) && v > 0 && v <= static_cast<double>(std::numeric_limits<float>::max());
}

// A box as 32-bit floats; none when it is not a proper rectangle there.
std::optional<Rect> f32_rect(const Rect& r) {
    // Rounding to floats can make two edges meet: 16777216 and 16777217 both become 16777216, so a
    // box that was thin but valid has no width left and is refused.
    const Rect f{static_cast<float>(r.x0), static_cast<float>(r.y0), static_cast<float>(r.x1), static_cast<float>(r.y1)};
    if (!f.is_finite() || !(f.x0 < f.x1) || !(f.y0 < f.y1)) return std::nullopt;
    return f;
}

// A page-space box (y down) as a PDF rectangle (y up) on a page of height h.
QPDFObjectHandle box_array(const Rect& r, double h) { return pdf_rect_array(Rect{r.x0, h - r.y1, r.x1, h - r.y0}); }

// The link's rectangle is in page space with y down and is flipped here: on a page 800 high, y
// 10..30 becomes 770..790. The zero border keeps viewers from drawing a frame around the link.
QPDFObjectHandle link_annotation(const PdfLink& link, double page_h) {
    QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
    action.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
    action.replaceKey("/URI", QPDFObjectHandle::newString(link.url));
    QPDFObjectHandle annot = QPDFObjectHandle::newDictionary();
    annot.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    annot.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
    annot.replaceKey("/Rect", box_array(link.rect, page_h));
    annot.replaceKey("/Border", QPDFObjectHandle::newArray({QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(0),
                                                            QPDFObjectHandle::newInteger(0)}));
    annot.replaceKey("/A", action);
    return annot;
}

// pdf_page_link decides whether a link stays and with which rectangle and address, so the
// annotation is built from its result and not from the collected link.
std::vector<QPDFObjectHandle> page_links(QPDF& q, const std::vector<PdfLink>& links, double w, double h) {
    std::vector<QPDFObjectHandle> out;
    for (const PdfLink& link : links)
        if (auto kept = pdf_page_link(link.rect, link.url, w, h))
            out.push_back(q.makeIndirectObject(link_annotation(PdfLink{kept->rect, kept->url}, h)));
    return out;
}

// Pages with the same box or the same resources share one object for it.
struct SharedEntries {
    // The page height is part of the key because the flip depends on it: the same rectangle on
    // pages of two heights gives two different arrays. Values must match exactly to be shared.
    std::map<std::array<double, 5>, QPDFObjectHandle> boxes;
    std::map<std::string, QPDFObjectHandle> resources;

    QPDFObjectHandle box(const Rect& r, double h) {
        auto [it, added] = boxes.try_emplace({r.x0, r.y0, r.x1, r.y1, h});
        if (added) it->second = box_array(r, h);
        return it->second;
    }
    // Dictionaries are compared by their written form; the first one with a given text is returned
    // for all later equal ones.
    QPDFObjectHandle resource(QPDFObjectHandle dict) {
        auto [it, added] = resources.try_emplace(dict.unparse(), dict);
        return it->second;
    }
};

// A page drawn, its content compressed: its objects are made once the fonts are written, so the
// pages' objects and a font's subsetting are never in memory at once.
struct DrawnPage {
    // Already deflated by the surface, so add_page must hand it to compressed_stream(); stream()
    // would compress it a second time.
    std::string content;
    QPDFObjectHandle resources;
    std::vector<QPDFObjectHandle> annots;
};

DrawnPage draw_page(QPDF& q, PdfObjects& objects, SharedEntries& shared, PdfPainter& painter, const PdfPage& page,
                    const PdfPageBoxes& boxes) {
    const PdfPrintGeometry& g = painter.print;
    const double b = g.bleed, m = g.margin;
    PdfSurface surface(objects, boxes.width, boxes.height);
    // Puts the area's top left corner at (margin, margin). With an area starting at x = 100 and a
    // margin of 20 the shift is -80, and 100 lands on 20.
    painter.page_transform = Affine::translate(m - page.area.x0, m - page.area.y0);
    painter.page_ids = page.ids;
    // Set for a page made of a single layer when there is a bleed, and reset otherwise, since the
    // painter is reused from page to page.
    painter.bleed_layer_id = page.ids.size() == 1 && b > 0 ? std::optional(page.ids.front()) : std::nullopt;
    painter.clip_area = page.area.inflate(b);
    painter.links.clear();

    bool clipped = false;
    // With marks on, the layers are clipped to the bleed box so that they can't run into the
    // margin where the marks stand. The clip is popped before the marks are stroked, or it would
    // hide them.
    if (g.marks && boxes.bleed)
        if (auto r = pdf_path_from_bezpath(pdf_rect_bezpath(*boxes.bleed))) {
            surface.push_clip(*r, false);
            clipped = true;
        }
    // Layers are painted in the order of page.ids, later ones on top. Each starts from its
    // ancestors' transform because it is drawn here without its parents.
    for (NodeId id : page.ids)
        pdf_draw_layer(painter, surface, id, painter.page_transform * render_ancestor_transform(painter.document, id), 0, false);
    if (clipped) surface.pop();

    if (boxes.trim && boxes.bleed) {
        BezPath marks;
        if (g.crop_marks) marks.append(pdf_marks_path(*boxes.trim, b, *boxes.trim));
        if (g.bleed_marks) marks.append(pdf_marks_path(*boxes.trim, b, *boxes.bleed));
        if (auto path = pdf_path_from_bezpath(marks)) {
            // In CMYK all four inks are at full strength, so the marks appear on every printing
            // plate; in RGB black is all zeros.
            const PdfColor black = painter.options.print.cmyk ? PdfColor{{1, 1, 1, 1}, 4} : PdfColor{{0, 0, 0, 0}, 3};
            surface.stroke(*path, {.width = 0.25, .miter = 10}, black);
        }
    }

    auto [ops, resources] = surface.finish();
    // Links can be read only now, as drawing the layers above is what fills painter.links.
    DrawnPage drawn{std::move(ops), shared.resource(resources), page_links(q, painter.links, boxes.width, boxes.height)};
    painter.links.clear();
    return drawn;
}

// Takes the drawn page by value so that its content moves into the stream object instead of being
// copied.
void add_page(QPDF& q, PdfObjects& objects, SharedEntries& shared, DrawnPage drawn, const PdfPageBoxes& boxes) {
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    dict.replaceKey("/MediaBox", shared.box(boxes.media, boxes.height));
    // Trim and bleed boxes are left out when they are absent or collapse as floats; the page then
    // simply lacks the entry.
    if (boxes.trim)
        if (auto t = f32_rect(*boxes.trim)) dict.replaceKey("/TrimBox", shared.box(*t, boxes.height));
    if (boxes.bleed)
        if (auto bb = f32_rect(*boxes.bleed)) dict.replaceKey("/BleedBox", shared.box(*bb, boxes.height));
    dict.replaceKey("/Resources", drawn.resources);
    dict.replaceKey("/Contents", objects.compressed_stream(std::move(drawn.content), QPDFObjectHandle::newDictionary()));
    if (!drawn.annots.empty()) dict.replaceKey("/Annots", QPDFObjectHandle::newArray(drawn.annots));
    // The false appends the page at the end, so the calls must come in page order.
    QPDFPageDocumentHelper(q).addPage(q.makeIndirectObject(dict), false);
}

}  // namespace

std::expected<std::vector<std::uint8_t>, PdfExportError> pdf_write_document(const Document& doc,
                                                                            const std::vector<PdfPage>& pages,
                                                                            const PdfExportOptions& options) {
    // All pages are measured before anything is drawn, so one page with an unusable size fails the
    // export early.
    const PdfPrintGeometry g = pdf_print_geometry(options.print);
    std::vector<PdfPageBoxes> boxes;
    boxes.reserve(pages.size());
    for (const PdfPage& page : pages) {
        PdfPageBoxes b = pdf_page_boxes(page.area, g);
        if (!positive_f32(b.width) || !positive_f32(b.height))
            return std::unexpected(PdfExportError{PdfPageTooLarge{b.width, b.height}});
        boxes.push_back(b);
    }
    try {
        // Outlives the inner block on purpose: the QPDF, the painter and the drawn pages are
        // destroyed at its end, before take() builds the second copy of the file.
        OutputSink sink;
        {
            QPDF q;
            q.emptyPDF();
            q.setSuppressWarnings(true);
            QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
            info.replaceKey("/Creator", QPDFObjectHandle::newString("Zelto"));
            info.replaceKey("/Producer", QPDFObjectHandle::newString("Zelto"));
            // Trimming only decides whether the title is blank; the title is written as given.
            if (options.title && !ascii_trim(*options.title).empty())
                info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(*options.title));
            q.getTrailer().replaceKey("/Info", q.makeIndirectObject(info));

            PdfObjects objects(q);
            // One painter serves all pages, so its font cache lets them share embedded fonts.
            PdfPainter painter{.document = doc, .options = options, .objects = objects, .print = g};
            SharedEntries shared;
            std::vector<DrawnPage> drawn;
            drawn.reserve(pages.size());
            for (std::size_t i = 0; i < pages.size(); ++i) {
                drawn.push_back(draw_page(q, objects, shared, painter, pages[i], boxes[i]));
                // Checked after each page, so an export over budget stops without drawing the
                // remaining pages.
                if (!painter.over_budget.empty())
                    return std::unexpected(PdfExportError{PdfOverBudget{painter.over_budget}});
            }
            // Fonts are finished after the last page, when all the glyphs they need are known, and
            // before the writer runs.
            for (const auto& font : painter.fonts) font->finish();
            for (std::size_t i = 0; i < drawn.size(); ++i) add_page(q, objects, shared, std::move(drawn[i]), boxes[i]);
            std::vector<DrawnPage>().swap(drawn);

            QPDFWriter w(q);
            w.setOutputPipeline(&sink);
            // The file identifier is derived from the content, so equal input doesn't get a new
            // one on each export. These settings must be made before write().
            w.setDeterministicID(true);
            w.setCompressStreams(true);
            // Streams that are already compressed pass through as they are instead of being
            // decoded and deflated again.
            w.setDecodeLevel(qpdf_dl_none);
            w.setObjectStreamMode(qpdf_o_disable);
            w.setMinimumPDFVersion("1.7");
            w.write();
        }
        return sink.take();
    } catch (const InternalError&) {
        // Listed ahead of the general handler so that an internal error reaches the caller as an
        // exception and isn't reported as a writer failure.
        throw;
    } catch (const std::exception& e) {
        // Other exceptions, such as those thrown by qpdf, become a returned error carrying their
        // message.
        return std::unexpected(PdfExportError{PdfWriterError{e.what()}});
    }
}

}  // namespace zelto
