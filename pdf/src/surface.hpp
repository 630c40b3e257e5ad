#pragma once
// The drawing surface of one page: a stack of content streams (the page, transparency groups, soft mask
// contents and pattern cells), each with the resources it names, over the document's objects.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "zelto/curves/affine.hpp"
#include "zelto/curves/rect.hpp"
#include "content.hpp"

namespace zelto {

class PdfDeflater;

// Device colour components, 0..1: three for RGB, four for CMYK.
struct PdfColor {
    std::array<double, 4> v{};
    int n = 3;
    friend bool operator==(const PdfColor&, const PdfColor&) = default;
};

struct PdfSolidFill {
    PdfColor color;
    double alpha = 1;
};
// A shading drawn through `to_layer` (gradient space into the path's space), with the stop opacities as
// a grey shading of the same geometry when some stop is not opaque.
struct PdfShadingFill {
    QPDFObjectHandle shading;
    QPDFObjectHandle alpha_shading;  // not initialised when every stop is opaque
    Affine to_layer;
};
using PdfFill = std::variant<PdfSolidFill, PdfShadingFill>;

struct PdfImage {
    QPDFObjectHandle xobject;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// What every surface of the document shares: the objects and the resource names, which are unique in the
// whole document, so one resource dictionary never maps a name twice.
class PdfObjects {
public:
    explicit PdfObjects(QPDF& q);
    QPDF& qpdf() { return q_; }
    std::string new_name(std::string_view prefix);
    // One graphics state object per distinct set of entries; its name.
    std::pair<std::string, QPDFObjectHandle> ext_gstate(std::optional<double> fill_alpha, std::optional<double> stroke_alpha,
                                                        std::optional<std::string_view> blend);
    QPDFObjectHandle stream(std::string data, QPDFObjectHandle dict);
    // A stream's data compressed as stream() does, for a stream made later by compressed_stream().
    static std::string compress(std::string data);
    QPDFObjectHandle compressed_stream(std::string deflated, QPDFObjectHandle dict);

private:
    // The compressed streams' bytes, each handed to the writer once and freed then: held in the
    // objects too, every stream stood twice in memory by the end of the file.
    class Streams final : public QPDFObjectHandle::StreamDataProvider {
    public:
        void provideStreamData(QPDFObjGen const& og, Pipeline* pipeline) override;
        std::map<QPDFObjGen, std::string> data;
    };

    QPDF& q_;
    std::shared_ptr<Streams> streams_;
    std::uint64_t counter_ = 0;
    std::map<std::string, std::pair<std::string, QPDFObjectHandle>> gstates_;
};

QPDFObjectHandle pdf_real(double v);
QPDFObjectHandle pdf_rect_array(const Rect& r);
QPDFObjectHandle pdf_matrix_array(const Affine& m);

class PdfSurface {
public:
    // A page of `width` × `height` points drawn in page coordinates (origin top left, y down).
    PdfSurface(PdfObjects& objects, double width, double height);

    void push_transform(const Affine& m);
    void push_clip(const PdfPath& path, bool even_odd);
    // A transparency group: drawn apart and composited with the blend mode and the opacity.
    void push_group(std::optional<std::string_view> blend, double opacity);
    // Starts the content of a soft mask; push_soft_mask ends it and masks what follows until pop().
    void begin_mask();
    void push_soft_mask(bool luminosity);
    // Starts a pattern cell of cell_w × cell_h; end_cell makes it a tiling pattern placed by `placement`
    // in the current space.
    void begin_cell(double cell_w, double cell_h);
    QPDFObjectHandle end_cell(const Affine& placement);
    void pop();

    void fill(const PdfPath& path, bool even_odd, const PdfFill& fill);
    void fill_pattern(const PdfPath& path, bool even_odd, const QPDFObjectHandle& pattern);
    // The path stroked with the PDF's own pen: `cap` and `join` in the PDF's numbering (butt, round,
    // square; miter, round, bevel); `alpha` below 1 through a graphics state.
    struct StrokePen {
        double width = 1;
        double miter = 10;
        int cap = 0;
        int join = 0;
        double alpha = 1;
    };
    void stroke(const PdfPath& path, const StrokePen& pen, const PdfColor& color);
    // The image's pixels over (0, 0)..(width, height) of the current space, first row at the top.
    void draw_image(const PdfImage& image);
    // Text objects (their operators between BT and ET, font set inside) filled with `fill`; `bounds` holds
    // their ink in the current space.
    void text(const std::string& font_name, const QPDFObjectHandle& font, const std::string& body, const PdfFill& fill,
              const Rect& bounds);
    // Marked content that a reader takes as `text` (UTF-16BE hex) in place of what it encloses.
    void begin_actual_text(const std::string& utf16_hex);
    void end_actual_text();

    // Groups, masks and cells still open.
    std::size_t open_frames() const { return frames_.size() - 1; }
    // The page's content, compressed, and its resources; every push must be popped first.
    std::pair<std::string, QPDFObjectHandle> finish();
    ~PdfSurface();

private:
    enum class FrameKind : std::uint8_t { page, group, mask, masked, cell };
    struct Frame {
        FrameKind kind = FrameKind::page;
        std::string ops;
        std::map<std::string, std::map<std::string, QPDFObjectHandle>> resources;
        std::vector<Affine> ctm;  // relative to the frame's own space; back() is current
        Rect box;                 // where its content can show, in the frame's own space
        std::optional<std::string> blend;
        double opacity = 1;
        QPDFObjectHandle soft_mask;  // the graphics state of a masked frame; not initialised for others
    };
    enum class Push : std::uint8_t { state, frame };

    Frame& top() { return frames_.back(); }
    void open_frame(FrameKind kind, std::optional<Rect> box);
    Frame close_frame();
    QPDFObjectHandle resources_of(const Frame& f);
    QPDFObjectHandle form_of(Frame f, bool group_rgb);
    std::string use(const std::string& category, const std::pair<std::string, QPDFObjectHandle>& named);
    void set_color(const PdfColor& c, bool stroke);
    // Inside a clip already set: the shading over `bounds`.
    void shade(const PdfShadingFill& shading, const Rect& bounds);

    // Hands the page's content to its compressor, once a drawing call is done, when it has grown.
    void spill();
    // Appends to the current frame's content.
    void put(std::string_view ops);

    PdfObjects& objects_;
    std::unique_ptr<PdfDeflater> page_deflater_;
    Rect media_;
    std::vector<Frame> frames_;
    std::vector<Push> pushes_;
};

}  // namespace zelto
