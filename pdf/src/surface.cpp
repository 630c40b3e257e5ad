// Content streams of a page and of the groups, soft masks and pattern cells drawn into it.
#include "surface.hpp"

#include <qpdf/Pipeline.hh>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "zelto/base/internal_error.hpp"
#include "deflate.hpp"

namespace zelto {

// Builds PDF content streams on a stack of frames, each holding its operators, resources and
// transforms, while a second stack remembers whether a push opened a saved state or a frame.
// Transforms and clips write into the top frame; groups, masks and cells open a new one, which on
// closing becomes a stream of its own. A pop matches each transform, clip, group or soft mask,
// while begin_mask is closed by push_soft_mask and begin_cell by end_cell. finish requires the
// page to be the last frame left. PdfObjects supplies names, shared graphics states and compressed
// streams to all of this.
QPDFObjectHandle pdf_real(double v) { return QPDFObjectHandle::newReal(pdf_num(v)); }

QPDFObjectHandle pdf_rect_array(const Rect& r) {
    return QPDFObjectHandle::newArray({pdf_real(r.x0), pdf_real(r.y0), pdf_real(r.x1), pdf_real(r.y1)});
}

QPDFObjectHandle pdf_matrix_array(const Affine& m) {
    std::vector<QPDFObjectHandle> items;
    for (double v : m.m) items.push_back(pdf_real(v));
    return QPDFObjectHandle::newArray(items);
}

PdfObjects::PdfObjects(QPDF& q) : q_(q), streams_(std::make_shared<Streams>()) {}

void PdfObjects::Streams::provideStreamData(QPDFObjGen const& og, Pipeline* pipeline) {
    auto it = data.find(og);
    // A file written once asks for each stream once.
    if (it == data.end()) throw std::runtime_error("pdf stream: its data was already written");
    pipeline->write(reinterpret_cast<const unsigned char*>(it->second.data()), it->second.size());
    pipeline->finish();
    // Erasing here frees each stream's bytes as soon as they are written, so writing the same
    // document a second time ends in the throw above.
    data.erase(it);
}

// One counter serves every prefix, so no two calls on the same object give the same name, and
// resources from different frames cannot clash.
std::string PdfObjects::new_name(std::string_view prefix) { return fmt::format("/{}{}", prefix, ++counter_); }

std::pair<std::string, QPDFObjectHandle> PdfObjects::ext_gstate(std::optional<double> fill_alpha,
                                                                std::optional<double> stroke_alpha,
                                                                std::optional<std::string_view> blend) {
    // The key is built from the printed numbers, so alphas that print alike share one graphics
    // state, and an absent value differs from an explicit 1.
    std::string key = fmt::format("{}|{}|{}", fill_alpha ? pdf_num(*fill_alpha) : "-",
                                  stroke_alpha ? pdf_num(*stroke_alpha) : "-", blend.value_or("-"));
    if (auto it = gstates_.find(key); it != gstates_.end()) return it->second;
    QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
    d.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
    if (fill_alpha) d.replaceKey("/ca", pdf_real(*fill_alpha));
    if (stroke_alpha) d.replaceKey("/CA", pdf_real(*stroke_alpha));
    if (blend) d.replaceKey("/BM", QPDFObjectHandle::newName(fmt::format("/{}", *blend)));
    auto named = std::pair{new_name("G"), q_.makeIndirectObject(d)};
    gstates_.emplace(std::move(key), named);
    return named;
}


std::string PdfObjects::compress(std::string data) {
    // An empty stream would be written as no bytes under a Flate filter, which readers take for a cut
    // stream; one blank is an empty content stream too.
    if (data.empty()) data = " ";
    return pdf_deflate(data);
}

QPDFObjectHandle PdfObjects::compressed_stream(std::string deflated, QPDFObjectHandle dict) {
    QPDFObjectHandle s = QPDFObjectHandle::newStream(&q_);
    // The bytes wait in the shared provider under the stream's object id until the file is
    // written. They must already be deflated, since the stream is declared as Flate and is not
    // compressed here.
    streams_->data.insert_or_assign(s.getObjGen(), std::move(deflated));
    s.replaceStreamData(streams_, QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
    // The filter keys were set by replaceStreamData; copying them from dict would make the stream
    // describe an encoding it does not have.
    for (const auto& key : dict.getKeys())
        if (key != "/Filter" && key != "/DecodeParms") s.getDict().replaceKey(key, dict.getKey(key));
    return s;
}

QPDFObjectHandle PdfObjects::stream(std::string data, QPDFObjectHandle dict) {
    // A filter in dict means that the data is already encoded in that way, so it is stored as
    // given instead of being deflated again.
    if (!dict.hasKey("/Filter")) return compressed_stream(compress(std::move(data)), dict);
    if (data.empty()) data = " ";
    QPDFObjectHandle s = QPDFObjectHandle::newStream(&q_);
    s.replaceStreamData(data, dict.getKey("/Filter"), dict.getKey("/DecodeParms"));
    for (const auto& key : dict.getKeys())
        if (key != "/Filter" && key != "/DecodeParms") s.getDict().replaceKey(key, dict.getKey(key));
    return s;
}

PdfSurface::PdfSurface(PdfObjects& objects, double width, double height)
    : objects_(objects), media_{0, 0, width, height} {
    Frame page;
    page.kind = FrameKind::page;
    page.box = media_;
    // Page coordinates have y growing downwards: the one flip of the page.
    const Affine flip{{1, 0, 0, -1, 0, height}};
    // The flip is the base of the page's transform stack and mirrors the cm written to the stream.
    // On a page 100 high, y = 10 lands at PDF y = 90.
    page.ctm = {flip};
    pdf_append_matrix(page.ops, flip, "cm");
    frames_.push_back(std::move(page));
}

void PdfSurface::push_transform(const Affine& m) {
    Frame& f = top();
    f.ops += "q\n";
    pdf_append_matrix(f.ops, m, "cm");
    // The new matrix goes on the right, so it applies to points before the transforms already in
    // force, just as cm does in the stream.
    f.ctm.push_back(f.ctm.back() * m);
    pushes_.push_back(Push::state);
}

void PdfSurface::push_clip(const PdfPath& path, bool even_odd) {
    Frame& f = top();
    f.ops += "q\n";
    f.ops += path.ops;
    f.ops += even_odd ? "W* n\n" : "W n\n";
    // A clip leaves the transform alone, but pop removes one entry for each saved state, so the
    // current matrix is repeated.
    f.ctm.push_back(f.ctm.back());
    pushes_.push_back(Push::state);
}

void PdfSurface::open_frame(FrameKind kind, std::optional<Rect> box) {
    Frame f;
    f.kind = kind;
    if (box) {
        f.box = *box;
    } else {
        // The parent's area seen from its current transform; the whole area when that is singular.
        const Frame& parent = top();
        // Removing the base matrix leaves just what was pushed inside the parent, without the page
        // flip. On a 200 by 100 page after a shift right by 50, the new box runs from -50 to 150
        // across.
        const Affine rel = parent.ctm.front().inverse().value_or(Affine{}) * parent.ctm.back();
        const auto inv = rel.inverse();
        f.box = inv ? parent.box.transformed(*inv) : parent.box;
    }
    // The form will be drawn under the parent's current matrix, so its own coordinates start from
    // identity; repeating the parent's transform here would apply it twice.
    f.ctm = {Affine{}};
    frames_.push_back(std::move(f));
    pushes_.push_back(Push::frame);
}

void PdfSurface::push_group(std::optional<std::string_view> blend, double opacity) {
    open_frame(FrameKind::group, std::nullopt);
    if (blend) top().blend = std::string(*blend);
    // Blend mode and opacity are just noted here; they take effect in pop, when the finished form
    // is drawn into the parent.
    top().opacity = opacity;
}

void PdfSurface::begin_mask() { open_frame(FrameKind::mask, std::nullopt); }

PdfSurface::Frame PdfSurface::close_frame() {
    Frame f = std::move(frames_.back());
    frames_.pop_back();
    pushes_.pop_back();
    // States left open inside the frame (none when pushes and pops pair up) are closed with it.
    return f;
}

QPDFObjectHandle PdfSurface::resources_of(const Frame& f) {
    QPDFObjectHandle res = QPDFObjectHandle::newDictionary();
    for (const auto& [category, entries] : f.resources) {
        QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
        for (const auto& [name, obj] : entries) d.replaceKey(name, obj);
        res.replaceKey(category, d);
    }
    return res;
}

QPDFObjectHandle PdfSurface::form_of(Frame f, bool group_rgb) {
    QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
    d.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    d.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    Rect box = f.box;
    // An unusable box becomes an empty one, which hides the content but keeps the file valid, as
    // numbers that are not finite cannot be written.
    if (!box.is_finite() || !(box.x1 > box.x0) || !(box.y1 > box.y0)) box = {0, 0, 0, 0};
    d.replaceKey("/BBox", pdf_rect_array(box));
    d.replaceKey("/Resources", resources_of(f));
    QPDFObjectHandle group = QPDFObjectHandle::newDictionary();
    group.replaceKey("/S", QPDFObjectHandle::newName("/Transparency"));
    // A luminosity mask needs a colour space in which to work out brightness, so mask forms name
    // one. Other forms are isolated instead: their content blends within the group and not with
    // the page behind it.
    if (group_rgb) group.replaceKey("/CS", QPDFObjectHandle::newName("/DeviceRGB"));
    else group.replaceKey("/I", QPDFObjectHandle::newBool(true));
    d.replaceKey("/Group", group);
    return objects_.stream(std::move(f.ops), d);
}

void PdfSurface::push_soft_mask(bool luminosity) {
    zelto_assert(!frames_.empty() && top().kind == FrameKind::mask, "soft mask without mask content");
    // The mask frame has to be closed before the masked one opens, so that both are children of
    // the same parent and share its coordinates. The graphics state made here is applied in pop,
    // around the masked form.
    QPDFObjectHandle form = form_of(close_frame(), true);
    QPDFObjectHandle mask = QPDFObjectHandle::newDictionary();
    mask.replaceKey("/Type", QPDFObjectHandle::newName("/Mask"));
    mask.replaceKey("/S", QPDFObjectHandle::newName(luminosity ? "/Luminosity" : "/Alpha"));
    mask.replaceKey("/G", form);
    QPDFObjectHandle gs = QPDFObjectHandle::newDictionary();
    gs.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
    gs.replaceKey("/SMask", mask);
    open_frame(FrameKind::masked, std::nullopt);
    top().soft_mask = objects_.qpdf().makeIndirectObject(gs);
}

void PdfSurface::begin_cell(double cell_w, double cell_h) {
    open_frame(FrameKind::cell, Rect{0, 0, cell_w, cell_h});
}

QPDFObjectHandle PdfSurface::end_cell(const Affine& placement) {
    zelto_assert(top().kind == FrameKind::cell, "pattern without a cell");
    Frame f = close_frame();
    QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
    d.replaceKey("/Type", QPDFObjectHandle::newName("/Pattern"));
    d.replaceKey("/PatternType", QPDFObjectHandle::newInteger(1));
    d.replaceKey("/PaintType", QPDFObjectHandle::newInteger(1));
    d.replaceKey("/TilingType", QPDFObjectHandle::newInteger(1));
    d.replaceKey("/BBox", pdf_rect_array(f.box));
    // The box starts at 0, so its far corner is also the step, and tiles meet edge to edge.
    d.replaceKey("/XStep", pdf_real(f.box.x1));
    d.replaceKey("/YStep", pdf_real(f.box.y1));
    d.replaceKey("/Resources", resources_of(f));
    // A pattern's matrix leads to the base coordinates of the stream that uses it, not to the
    // matrix current at the fill. The parent's whole transform is therefore included, page flip
    // and all; top() is the parent by now because the cell is closed.
    d.replaceKey("/Matrix", pdf_matrix_array(top().ctm.back() * placement));
    return objects_.stream(std::move(f.ops), d);
}

void PdfSurface::pop() {
    zelto_assert(!pushes_.empty(), "pop without push");
    if (pushes_.back() == Push::state) {
        pushes_.pop_back();
        Frame& f = top();
        f.ops += "Q\n";
        // The base matrix stays whatever happens, since open_frame and end_cell read it.
        if (f.ctm.size() > 1) f.ctm.pop_back();
        return;
    }
    zelto_assert(top().kind == FrameKind::group || top().kind == FrameKind::masked, "pop of an unfinished mask or cell");
    // These are copied out first because close_frame removes the frame that holds them.
    std::optional<std::string> blend = top().blend;
    const double opacity = top().opacity;
    QPDFObjectHandle soft_mask = top().soft_mask;
    QPDFObjectHandle form = form_of(close_frame(), false);
    Frame& parent = top();
    parent.ops += "q\n";
    // Mask, blend mode and alpha are set between q and Q, so they apply to this one form and are
    // gone for whatever the parent draws next.
    if (soft_mask.isInitialized()) {
        const std::string name = objects_.new_name("M");
        parent.resources["/ExtGState"][name] = soft_mask;
        parent.ops += name + " gs\n";
    }
    // A group with normal blending and opacity 1 needs no graphics state; opacity 0.5 sets fill
    // and stroke alpha together.
    if (blend || opacity < 1) {
        const auto gs = objects_.ext_gstate(opacity < 1 ? std::optional(opacity) : std::nullopt,
                                            opacity < 1 ? std::optional(opacity) : std::nullopt,
                                            blend ? std::optional<std::string_view>(*blend) : std::nullopt);
        parent.ops += use("/ExtGState", gs) + " gs\n";
    }
    const std::string name = objects_.new_name("X");
    parent.resources["/XObject"][name] = form;
    parent.ops += name + " Do\nQ\n";
}

std::string PdfSurface::use(const std::string& category, const std::pair<std::string, QPDFObjectHandle>& named) {
    // A stream looks names up in its own resources, so this must run while the frame that will use
    // the name is on top.
    top().resources[category][named.first] = named.second;
    return named.first;
}

void PdfSurface::set_color(const PdfColor& c, bool stroke) {
    Frame& f = top();
    // The component count picks the operator: four numbers are CMYK, anything else is written as
    // RGB. Red as a fill colour gives 1 0 0 rg.
    for (int i = 0; i < c.n; ++i) {
        pdf_append_num(f.ops, c.v[static_cast<std::size_t>(i)]);
        f.ops += ' ';
    }
    if (c.n == 4) f.ops += stroke ? "K\n" : "k\n";
    else f.ops += stroke ? "RG\n" : "rg\n";
}

void PdfSurface::fill(const PdfPath& path, bool even_odd, const PdfFill& fill) {
    if (const auto* solid = std::get_if<PdfSolidFill>(&fill)) {
        top().ops += "q\n";
        if (solid->alpha < 1) {
            const auto gs = objects_.ext_gstate(solid->alpha, std::nullopt, std::nullopt);
            top().ops += use("/ExtGState", gs) + " gs\n";
        }
        set_color(solid->color, false);
        top().ops += path.ops;
        top().ops += even_odd ? "f*\nQ\n" : "f\nQ\n";
        spill();
        return;
    }
    // The sh operator paints the whole clip area, so the path is made the clip first, and the
    // closing Q lifts it again.
    top().ops += "q\n";
    top().ops += path.ops;
    top().ops += even_odd ? "W* n\n" : "W n\n";
    shade(std::get<PdfShadingFill>(fill), path.bounds);
    top().ops += "Q\n";
    spill();
}

void PdfSurface::shade(const PdfShadingFill& shading, const Rect& bounds) {
    const bool translucent = shading.alpha_shading.isInitialized();
    if (translucent) {
        // The stop opacities: a luminosity mask of the same gradient in grey.
        begin_mask();
        // The box inherited from the parent is narrowed to the shape, so the mask and the masked
        // form below cover no more than the gradient needs.
        top().box = bounds;
        pdf_append_matrix(top().ops, shading.to_layer, "cm");
        const std::string sh = use("/Shading", {objects_.new_name("S"), shading.alpha_shading});
        top().ops += sh + " sh\n";
        push_soft_mask(true);
        top().box = bounds;
    }
    // The same matrix as in the mask keeps colour and opacity stops aligned. It is not recorded in
    // the transform stack, so it has to end with the caller's Q or with the masked form.
    pdf_append_matrix(top().ops, shading.to_layer, "cm");
    const std::string sh = use("/Shading", {objects_.new_name("S"), shading.shading});
    top().ops += sh + " sh\n";
    if (translucent) pop();
}

void PdfSurface::fill_pattern(const PdfPath& path, bool even_odd, const QPDFObjectHandle& pattern) {
    // The pattern's matrix was fixed in end_cell for the frame that was then on top, so it should
    // be filled in that same frame.
    const std::string name = use("/Pattern", {objects_.new_name("P"), pattern});
    top().ops += "q\n/Pattern cs " + name + " scn\n";
    top().ops += path.ops;
    top().ops += even_odd ? "f*\nQ\n" : "f\nQ\n";
    spill();
}

void PdfSurface::stroke(const PdfPath& path, const StrokePen& pen, const PdfColor& color) {
    Frame& f = top();
    f.ops += "q\n";
    if (pen.alpha < 1) {
        const auto gs = objects_.ext_gstate(std::nullopt, pen.alpha, std::nullopt);
        f.ops += use("/ExtGState", gs) + " gs\n";
    }
    pdf_append_num(f.ops, pen.width);
    f.ops += " w\n";
    pdf_append_num(f.ops, pen.miter);
    f.ops += " M\n";
    // Butt ends and miter joins are the PDF's starting state.
    if (pen.cap != 0) f.ops += pen.cap == 1 ? "1 J\n" : "2 J\n";
    // The surrounding q and Q stop a cap or join from carrying over to the next stroke, which is
    // why the zero cases can be left out.
    if (pen.join != 0) f.ops += pen.join == 1 ? "1 j\n" : "2 j\n";
    set_color(color, true);
    top().ops += path.ops;
    top().ops += "S\nQ\n";
    spill();
}

void PdfSurface::draw_image(const PdfImage& image) {
    const std::string name = use("/XObject", {objects_.new_name("I"), image.xobject});
    Frame& f = top();
    f.ops += "q\n";
    const double w = image.width, h = image.height;
    // PDF puts an image in the unit square with its top row at y = 1. This matrix sends y = 1 to 0
    // and y = 0 to h, so the picture stands upright where y grows downwards, one unit per pixel.
    pdf_append_matrix(f.ops, Affine{{w, 0, 0, -h, 0, h}}, "cm");
    f.ops += name + " Do\nQ\n";
    spill();
}

void PdfSurface::text(const std::string& font_name, const QPDFObjectHandle& font, const std::string& body,
                      const PdfFill& fill, const Rect& bounds) {
    top().resources["/Font"][font_name] = font;
    top().ops += "q\n";
    if (const auto* solid = std::get_if<PdfSolidFill>(&fill)) {
        if (solid->alpha < 1) {
            const auto gs = objects_.ext_gstate(solid->alpha, std::nullopt, std::nullopt);
            top().ops += use("/ExtGState", gs) + " gs\n";
        }
        set_color(solid->color, false);
        top().ops += "BT\n";
        put(body);
        top().ops += "ET\n";
    } else {
        // The glyphs become the clip that the shading fills.
        top().ops += "BT\n7 Tr\n";
        put(body);
        top().ops += "ET\n";
        // Glyphs drawn in mode 7 become the clip at ET, so the shading has to come after it. The
        // final Q drops both the clip and the text mode.
        shade(std::get<PdfShadingFill>(fill), bounds);
    }
    top().ops += "Q\n";
    spill();
}

void PdfSurface::begin_actual_text(const std::string& utf16_hex) {
    // The byte order mark is added here, so the argument is bare big-endian UTF-16 in hex: 0041
    // for the letter A gives FEFF0041. Each call needs its end_actual_text in the same frame.
    top().ops += "/Span << /ActualText <FEFF" + utf16_hex + "> >> BDC\n";
}

void PdfSurface::end_actual_text() { top().ops += "EMC\n"; }

// Defaulted here, where deflate.hpp is included, so the compressor's type is complete when its
// owner destroys it.
PdfSurface::~PdfSurface() = default;

namespace {

// A page's content beyond this goes to its compressor as it grows, so it is never held whole.
constexpr std::size_t kSpill = 4096;

}  // namespace

void PdfSurface::spill() {
    // Just the page spills. Operators of an open group, mask or cell must stay in memory until the
    // frame closes, because they go into a separate stream.
    if (frames_.size() != 1 || top().ops.size() < kSpill) return;
    if (!page_deflater_) page_deflater_ = std::make_unique<PdfDeflater>();
    page_deflater_->write(top().ops);
    // Swapping with an empty string gives the memory back, which clear would not promise.
    std::string().swap(top().ops);
}

void PdfSurface::put(std::string_view ops) {
    // A long piece of the page (a paragraph's glyphs) goes to the compressor as it stands, not copied
    // into the page's content first.
    if (frames_.size() != 1 || (!page_deflater_ && top().ops.size() + ops.size() < kSpill)) {
        top().ops += ops;
        return;
    }
    if (!page_deflater_) page_deflater_ = std::make_unique<PdfDeflater>();
    // What is already waiting goes first, or the new piece would overtake the operators that set
    // up its state.
    page_deflater_->write(top().ops);
    std::string().swap(top().ops);
    page_deflater_->write(ops);
}

std::pair<std::string, QPDFObjectHandle> PdfSurface::finish() {
    zelto_assert(frames_.size() == 1 && pushes_.empty(), "page finished with open groups");
    Frame& page = top();
    std::string content;
    // The compressor takes the remaining operators as its last input. Either branch gives deflated
    // bytes, so the result belongs in compressed_stream; passing it to stream without a filter
    // would deflate it twice.
    if (page_deflater_) content = std::exchange(page_deflater_, nullptr)->finish(page.ops);
    else content = PdfObjects::compress(std::move(page.ops));
    std::string().swap(page.ops);
    return {std::move(content), resources_of(page)};
}

}  // namespace zelto
