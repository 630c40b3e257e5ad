// Random small documents exported as PDF: the export either refuses with a reason or writes a file that
// a PDF reader opens page by page, content streams included.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/Pl_Discard.hh>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/pdf/pdf_export.hpp"

using namespace zelto;

namespace {

// Hands out the input byte by byte and gives 0 once it runs out, so a layer cut off midway is
// still completed. It only views the caller's buffer, which must outlive it.
class Bytes {
public:
    explicit Bytes(std::span<const std::uint8_t> b) : b_(b) {}
    bool more() const { return at_ < b_.size(); }
    std::uint8_t next() { return at_ < b_.size() ? b_[at_++] : 0; }

private:
    std::span<const std::uint8_t> b_;
    std::size_t at_ = 0;
};

// Only text reads further input: a length, the characters and a font size, which makes a text
// layer 2 to 13 bytes longer than the others.
NodeKind kind_of(std::uint8_t k, Bytes& in) {
    switch (k % 5) {
        case 0: return RectangleKind{};
        case 1: return EllipseKind{};
        case 2: return FrameKind{};
        case 3: return GroupKind{};
        default: {
            TextData t;
            const int n = in.next() % 12;
            // 32 plus 0 to 94 stays within printable ASCII.
            for (int i = 0; i < n; ++i) t.characters += static_cast<char>(' ' + in.next() % 95);
            t.style.font_size = 1 + in.next() % 40;
            t.style.fills = std::vector<Paint>{doc_solid_paint(Color{0, 0, 0, 1})};
            return KindBox<TextData>(std::move(t));
        }
    }
}

// Each layer takes ten bytes: kind, parent, box, colour, opacity, blend and what it carries.
Document build(Bytes& in, std::vector<NodeId>& tops) {
    Document doc = doc_new_document("Fuzz");
    const NodeId page = doc.pages.at(0);
    std::vector<NodeId> containers{page};
    for (int count = 0; in.more() && count < 24; ++count) {
        const std::uint8_t k = in.next();
        // The page is in the list from the start, so the modulo never divides by zero. Parents are
        // containers made earlier, so no cycle can form.
        const NodeId parent = containers[in.next() % containers.size()];
        // Separate initialisers fix the order in which bytes are read. Positions span -512 to 508,
        // and sizes 0 to 510, zero included.
        const double x = (in.next() - 128) * 4.0, y = (in.next() - 128) * 4.0;
        const double w = in.next() * 2.0, h = in.next() * 2.0;
        auto id = doc_create_node(doc, parent, kind_of(k, in), "L", x, y, w, h);
        // A refused layer leaves its last four bytes unread, and the next layer starts with them.
        // The attempt still counts towards the 24.
        if (!id) continue;
        Node* n = doc_node_mut_opt(doc, *id);
        const std::uint8_t c = in.next();
        // Two bits per channel: c = 0x1B gives red 1, green 2/3 and blue 1/3.
        n->set_fills({doc_solid_paint(Color{(c & 3) / 3.0f, ((c >> 2) & 3) / 3.0f, ((c >> 4) & 3) / 3.0f, 1})});
        n->opacity = in.next() / 255.0f;
        n->blend = static_cast<BlendMode>(in.next() % kBlendModeCount);
        const std::uint8_t extras = in.next();
        // For example, 0x53 sets a stroke of weight 5, with no blur and no clipping.
        if (extras & 1) n->set_strokes({doc_solid_paint(Color{0, 0, 0, 1})});
        if (extras & 2) n->stroke_mut().weight = (extras >> 4);
        if (extras & 4) n->set_effects({Effect{LayerBlur{}, true}});
        n->clip = (extras & 8) != 0;
        // These remainders must match the frame and group cases in kind_of.
        if ((k % 5) == 2 || (k % 5) == 3) containers.push_back(*id);
        if (parent == page) tops.push_back(*id);
    }
    return doc;
}

// Reads every object of a content stream; a syntax error reaches the reader's warnings or throws.
struct ReadAll : QPDFObjectHandle::ParserCallbacks {
    void handleObject(QPDFObjectHandle) override {}
    void handleEOF() override {}
};

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "PDF written but unreadable: %s\n", why.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(std::span(data, size));
    PdfExportOptions options;
    const std::uint8_t flags = in.next();
    // The top five bits give the bleed, 0 to 31, if bit 0 is set: 0xA5 means a bleed of 20 with
    // bleed marks and no crop marks.
    options.print.bleed = flags & 1 ? (flags >> 3) : 0;
    options.print.cropMarks = (flags & 2) != 0;
    options.print.bleedMarks = (flags & 4) != 0;
    options.raster_scale = 0.25;
    std::vector<NodeId> tops;
    const Document doc = build(in, tops);
    std::vector<std::vector<NodeId>> groups;
    for (NodeId id : tops) groups.push_back({id});
    // This call sits outside the try block, so an exception from the export itself is not reported
    // as an unreadable PDF.
    auto pdf = pdf_export(doc, groups, options);
    if (!pdf) return 0;
    try {
        QPDF reader;
        // The reader uses this buffer without copying it, so pdf has to outlive reader.
        reader.processMemoryFile("fuzz.pdf", reinterpret_cast<const char*>(pdf->data()), pdf->size());
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(reader).getAllPages()) {
            Pl_Discard sink;
            page.pipeContents(&sink);
            ReadAll all;
            page.parseContents(&all);
            (void)page.getMediaBox();
        }
        // qpdf repairs some damage and records a warning instead of throwing, so a run without
        // exceptions is not enough.
        if (reader.anyWarnings()) fail("the reader warned");
    } catch (const std::exception& e) {
        fail(e.what());
    }
    return 0;
}
