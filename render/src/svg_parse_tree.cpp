// Building the simplified tree from the XML: the cascade, `use`/`symbol`/`switch`/nested `svg`, shapes
// as path data, paint servers, clip paths and masks. References are followed only inside the document,
// each chain is cycle-checked, and the build is bounded in depth and in the elements it makes.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "svg_parse_clip_shapes.hpp"
#include "svg_parse_links.hpp"
#include "svg_parse_text.hpp"
#include "svg_parse_tree.hpp"
#include "svg_parse_values.hpp"
#include "svg_parse_encoding.hpp"
#include "svg_parse_xml.hpp"
#include "svg_style.hpp"
#include "zelto/render/svg_import.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/polyline.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/document/vector_network.hpp"
#include "zelto/render/image_decode.hpp"

namespace zelto {

namespace {

constexpr std::size_t kMaxDepth = 512;            // levels built, `use` expansions included
constexpr std::size_t kMaxHrefChain = 64;         // paint servers inheriting from each other
constexpr std::size_t kMaxRefChain = kSvgMaxLayerDepth;  // clip paths clipped by clip paths, masks by masks
constexpr std::size_t kBuildBudget = 4 * kSvgMaxElements;  // elements built, clip and mask copies included

struct Box {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    bool empty() const { return !(x1 >= x0 && y1 >= y0); }
    void add(const Rect& r, double grow = 0) {
        if (!std::isfinite(r.x0) || !std::isfinite(r.y0) || !std::isfinite(r.x1) || !std::isfinite(r.y1)) return;
        x0 = std::min(x0, r.x0 - grow);
        y0 = std::min(y0, r.y0 - grow);
        x1 = std::max(x1, r.x1 + grow);
        y1 = std::max(y1, r.y1 + grow);
    }
};

struct Ctx {
    SvgValues values{};
    Affine abs = Affine::identity();
    SvgLengthContext len;
    std::size_t depth = 0;
    bool in_clip = false;
    // The element whose fill and stroke `context-fill` and `context-stroke` name: the path a marker
    // sits on, or the `use` that draws this content. None outside markers and uses.
    std::shared_ptr<const Ctx> context;
    // For the path a marker sits on: its box in its user space, whose absolute transform `abs` is then;
    // a context paint's bounding box and user space are the path's.
    std::optional<Box> paint_box;
};

std::string_view local(pugi::xml_node n) { return svg_local_name(n); }

std::string_view attr(pugi::xml_node n, const char* name) { return n.attribute(name).value(); }

bool has_attr(pugi::xml_node n, const char* name) { return static_cast<bool>(n.attribute(name)); }

std::optional<std::array<double, 4>> view_box(pugi::xml_node n) {
    auto v = svg_number_list(attr(n, "viewBox"));
    if (!v || v->size() != 4 || !((*v)[2] > 0) || !((*v)[3] > 0)) return std::nullopt;
    return std::array<double, 4>{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

// The old `clip` property of a viewport: rect(top, right, bottom, left), commas optional, each a length
// or auto (the viewport's own edge). Each is an offset inward from its own side, as the CSS edition the
// format cites defines it (later CSS measures right and bottom from the left and top; the format's later
// edition applies the property to no SVG element at all). None for auto or a value that is not valid.
std::optional<Rect> viewport_clip_rect(std::string_view v, double w, double h, const SvgLengthContext& len) {
    const auto trim_space = [](std::string_view t) {
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r')) t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
        return t;
    };
    v = trim_space(v);
    if (!v.starts_with("rect(") || !v.ends_with(')')) return std::nullopt;
    v = v.substr(5, v.size() - 6);
    std::vector<std::string_view> parts;
    while (!(v = trim_space(v)).empty()) {
        std::size_t n = 0;
        while (n < v.size() && v[n] != ',' && v[n] != ' ' && v[n] != '\t' && v[n] != '\n' && v[n] != '\r') ++n;
        if (n == 0) return std::nullopt;
        parts.push_back(v.substr(0, n));
        v.remove_prefix(n);
        v = trim_space(v);
        if (!v.empty() && v.front() == ',') v.remove_prefix(1);
    }
    if (parts.size() != 4) return std::nullopt;
    const std::array<SvgAxis, 4> axes{SvgAxis::y, SvgAxis::x, SvgAxis::y, SvgAxis::x};
    std::array<double, 4> in{};  // top, right, bottom, left
    for (std::size_t i = 0; i < 4; ++i) {
        if (parts[i] == "auto") continue;
        const auto l = svg_length(parts[i], len, axes[i]);
        if (!l) return std::nullopt;
        in[i] = *l;
    }
    const double x1 = w - in[1], y1 = h - in[2];
    return Rect{in[3], in[0], std::max(in[3], x1), std::max(in[0], y1)};
}

// The viewBox fitted into a w × h viewport by preserveAspectRatio.
Affine view_box_transform(const std::array<double, 4>& vb, std::string_view par, double w, double h) {
    std::string_view s = par;
    const auto word = [&] {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        std::size_t n = 0;
        while (n < s.size() && s[n] != ' ') ++n;
        const auto out = s.substr(0, n);
        s.remove_prefix(n);
        return out;
    };
    std::string_view align = word();
    if (align == "defer") align = word();
    if (align.empty()) align = "xMidYMid";
    const bool slice = word() == "slice";
    double sx = w / vb[2], sy = h / vb[3];
    if (align == "none") return Affine{{sx, 0, 0, sy, -vb[0] * sx, -vb[1] * sy}};
    const double k = slice ? std::max(sx, sy) : std::min(sx, sy);
    const auto factor = [&](std::string_view key) {
        if (align.find(std::string(key) + "Min") != std::string_view::npos) return 0.0;
        if (align.find(std::string(key) + "Max") != std::string_view::npos) return 1.0;
        return 0.5;
    };
    const double tx = (w - vb[2] * k) * factor("x") - vb[0] * k;
    const double ty = (h - vb[3] * k) * factor("Y") - vb[1] * k;
    return Affine{{k, 0, 0, k, tx, ty}};
}

// `t` applied about the point `transform-origin` names: one to three values, keywords, lengths or
// percentages of the reference box (the viewport unless `box` is given); a third value (depth) is ignored.
Affine about_origin(const Affine& t, std::string_view value, const SvgLengthContext& viewport,
                    const std::optional<Rect>& box = std::nullopt) {
    SvgLengthContext len = viewport;
    const double bx = box ? box->x0 : 0, by = box ? box->y0 : 0;
    if (box) {
        len.view_w = box->width();
        len.view_h = box->height();
    }
    std::vector<std::string_view> words;
    while (!value.empty()) {
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t' || value.front() == '\n' || value.front() == ','))
            value.remove_prefix(1);
        std::size_t n = 0;
        while (n < value.size() && value[n] != ' ' && value[n] != '\t' && value[n] != '\n' && value[n] != ',') ++n;
        if (n) words.push_back(value.substr(0, n));
        value.remove_prefix(n);
    }
    // The initial origin is the reference box's top left corner.
    if (words.empty()) return box ? Affine::translate(bx, by) * t * Affine::translate(-bx, -by) : t;
    const auto keyword = svg_position_keyword;
    const auto length = [&](std::string_view w, SvgAxis axis) -> std::optional<double> {
        const double size = axis == SvgAxis::x ? len.view_w : len.view_h;
        if (w.ends_with('%')) return svg_number(w.substr(0, w.size() - 1)).transform([&](double p) { return p / 100 * size; });
        return svg_length(w, len, axis);
    };
    double ox = len.view_w / 2, oy = len.view_h / 2;
    const auto k0 = keyword(words[0]);
    const auto k1 = words.size() > 1 ? keyword(words[1]) : std::nullopt;
    // Two keywords may come in either order ("top left"); a vertical one first swaps them.
    const bool swap = (k0 && k0->first == 'y') || (k1 && k1->first == 'x');
    const std::string_view wx = swap && words.size() > 1 ? words[1] : words[0];
    const std::optional<std::string_view> wy =
        words.size() > 1 ? std::optional(swap ? words[0] : words[1]) : (k0 && k0->first == 'y' ? std::optional(words[0]) : std::nullopt);
    if (words.size() == 1 && k0 && k0->first == 'y') {
        oy = k0->second * len.view_h;
    } else {
        const auto kx = keyword(wx);
        const auto x = kx ? std::optional(kx->second * len.view_w) : length(wx, SvgAxis::x);
        if (!x || (kx && kx->first == 'y')) return t;
        ox = *x;
        if (wy) {
            const auto ky = keyword(*wy);
            const auto y = ky ? std::optional(ky->second * len.view_h) : length(*wy, SvgAxis::y);
            if (!y || (ky && ky->first == 'x')) return t;
            oy = *y;
        }
    }
    if (box) {
        ox += bx;
        oy += by;
    }
    if (!std::isfinite(ox) || !std::isfinite(oy)) return t;
    return Affine::translate(ox, oy) * t * Affine::translate(-ox, -oy);
}

double clamp01(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 1.0; }

// A number or a percentage, as opacities and stop offsets are written.
std::optional<double> fraction(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    const bool pct = !s.empty() && s.back() == '%';
    if (pct) s.remove_suffix(1);
    auto v = svg_number(s);
    if (!v) return std::nullopt;
    return pct ? *v / 100 : *v;
}

double opacity_value(std::string_view s) {
    auto v = fraction(s);
    return v ? clamp01(*v) : 1.0;
}

SvgBlend blend_value(std::string_view s) {
    static constexpr std::array<std::pair<std::string_view, SvgBlend>, 16> kBlends{{
        {"normal", SvgBlend::normal}, {"multiply", SvgBlend::multiply}, {"screen", SvgBlend::screen},
        {"overlay", SvgBlend::overlay}, {"darken", SvgBlend::darken}, {"lighten", SvgBlend::lighten},
        {"color-dodge", SvgBlend::color_dodge}, {"color-burn", SvgBlend::color_burn},
        {"hard-light", SvgBlend::hard_light}, {"soft-light", SvgBlend::soft_light},
        {"difference", SvgBlend::difference}, {"exclusion", SvgBlend::exclusion}, {"hue", SvgBlend::hue},
        {"saturation", SvgBlend::saturation}, {"color", SvgBlend::color}, {"luminosity", SvgBlend::luminosity},
    }};
    for (auto [name, b] : kBlends)
        if (name == s) return b;
    return SvgBlend::normal;
}

std::vector<SvgPathEl> to_elements(const BezPath& p) {
    std::vector<SvgPathEl> out;
    out.reserve(p.size());
    for (const PathEl& el : p) {
        SvgPathEl e;
        const auto put = [&](int i, Point pt) {
            e.p[static_cast<std::size_t>(2 * i)] = static_cast<float>(pt.x);
            e.p[static_cast<std::size_t>(2 * i + 1)] = static_cast<float>(pt.y);
        };
        switch (el.kind) {
            case PathElKind::MoveTo: e.verb = SvgVerb::move; put(0, el.p[0]); break;
            case PathElKind::LineTo: e.verb = SvgVerb::line; put(0, el.p[0]); break;
            case PathElKind::QuadTo: e.verb = SvgVerb::quad; put(0, el.p[0]); put(1, el.p[1]); break;
            case PathElKind::CubicTo: e.verb = SvgVerb::cubic; put(0, el.p[0]); put(1, el.p[1]); put(2, el.p[2]); break;
            case PathElKind::ClosePath: e.verb = SvgVerb::close; break;
        }
        out.push_back(e);
    }
    return out;
}

// The box of a built subtree's geometry mapped by `to` (applied after each path's absolute transform);
// strokes widen it when asked. An explicit stack: trees may be deep.
Box subtree_box(const SvgGroup& g, const Affine& to, bool strokes) {
    Box box;
    std::vector<const SvgGroup*> todo{&g};
    while (!todo.empty()) {
        const SvgGroup* cur = todo.back();
        todo.pop_back();
        for (const SvgNode& child : cur->children) {
            if (const auto* sub = std::get_if<std::unique_ptr<SvgGroup>>(&child)) {
                todo.push_back(sub->get());
                continue;
            }
            if (const auto* im = std::get_if<SvgImage>(&child)) {
                box.add(geom_affine_rect_bbox(to * svg_to_f64(im->abs_transform), Rect{0, 0, im->width, im->height}));
                continue;
            }
            if (const auto* text = std::get_if<SvgText>(&child)) {
                if (text->outlines) todo.push_back(text->outlines.get());
                continue;
            }
            const SvgPath& p = std::get<SvgPath>(child);
            const Affine m = to * svg_to_f64(p.abs_transform);
            const auto r = path_bbox(svg_path_to_bez(p.data, m));
            if (!r) continue;
            double grow = 0;
            if (strokes && p.stroke) {
                const double s = std::sqrt(std::abs(m.determinant()));
                grow = p.stroke->width / 2.0 * (std::isfinite(s) ? s : 1.0);
            }
            box.add(*r, grow);
        }
    }
    return box;
}

// Maps every absolute transform below `g` by `d` (applied after them): content built in an element's
// own space moved into place once its transform is known. Clip, mask and pattern content is relative
// to its own container and stays. A box turned by `d` becomes the box of its turned corners: larger,
// which only keeps a clip the import could have dropped.
void rebase_subtree(SvgGroup& g, const Affine& d) {
    const auto map = [&](SvgTransform& t) { t = svg_to_f32(d * svg_to_f64(t)); };
    const auto map_box = [&](SvgGroup& sub) {
        auto& b = sub.abs_bbox;
        if (b == std::array<float, 4>{}) return;
        const Rect r = geom_affine_rect_bbox(d, Rect{b[0], b[1], b[2], b[3]});
        b = {static_cast<float>(r.x0), static_cast<float>(r.y0), static_cast<float>(r.x1), static_cast<float>(r.y1)};
    };
    std::vector<SvgGroup*> todo{&g};
    while (!todo.empty()) {
        SvgGroup* cur = todo.back();
        todo.pop_back();
        for (SvgNode& child : cur->children) {
            if (auto* sub = std::get_if<std::unique_ptr<SvgGroup>>(&child)) {
                map((*sub)->abs_transform);
                map_box(**sub);
                todo.push_back(sub->get());
            } else if (auto* path = std::get_if<SvgPath>(&child)) {
                map(path->abs_transform);
            } else if (auto* im = std::get_if<SvgImage>(&child)) {
                map(im->abs_transform);
            } else if (auto* text = std::get_if<SvgText>(&child)) {
                map(text->abs_transform);
                if (!text->outlines) continue;
                auto outlines = std::make_shared<SvgGroup>();
                outlines->abs_transform = text->outlines->abs_transform;
                outlines->abs_bbox = text->outlines->abs_bbox;
                map(outlines->abs_transform);
                map_box(*outlines);
                for (const SvgNode& glyphs : text->outlines->children)
                    if (const auto* p = std::get_if<SvgPath>(&glyphs)) {
                        outlines->children.emplace_back(*p);
                        map(std::get<SvgPath>(outlines->children.back()).abs_transform);
                    }
                text->outlines = std::move(outlines);
            }
        }
    }
}

// Shared by an import and the SVG images embedded in it, however deep.
struct NestedBudget {
    std::size_t bytes_used = 0;
    int open = 0;
    // The memory of the whole import: the XML text, what the trees hold, and the vertices and segments
    // their paths will become, counted as they are built. Once past the limit nothing more is built.
    std::size_t memory_limit = kSvgImportMemory;
    std::size_t memory_used = 0;
    bool over = false;
    std::set<std::string> warnings;
    bool fits(std::size_t bytes) const { return !over && bytes <= memory_limit - memory_used; }
    bool charge(std::size_t bytes) {
        if (!fits(bytes)) {
            over = true;
            return false;
        }
        memory_used += bytes;
        return true;
    }
};
// One element of path data in the tree, and the vertex, segment and loop entry it becomes in a layer.
constexpr std::size_t kPathElementCost = sizeof(SvgPathEl) + sizeof(Vertex) + sizeof(Segment) + sizeof(std::uint64_t);
constexpr int kMaxNestedOpen = 4;
constexpr std::size_t kNestedBytes = 32u * 1024u * 1024u;

std::expected<SvgTree, std::string> parse_with(std::span<const std::uint8_t> bytes, NestedBudget& budget,
                                               const SvgParseOptions& options);

class Builder {
public:
    Builder(const SvgXml& xml, NestedBudget& budget, const SvgParseOptions& options)
        : xml_(xml), budget_(budget), options_(options) {
        // Linked and imported sheets load as linked images do: from the SVG's folder and below, within the
        // same allowance; one that isn't UTF-8 text is left out.
        const SvgSheetLoader load = [this](std::string_view href) {
            const auto file = linked_file(href, "style sheet");
            if (!file || !budget_.charge(file->bytes.size())) return std::string();
            std::string css(file->bytes.begin(), file->bytes.end());
            return utf8_valid(css) ? css : std::string();
        };
        std::string linked;
        for (const std::string& href : xml.style_links) linked += load(href) + '\n';
        svg_style_sheet_read(xml.root, sheet_, linked, load);
    }

    std::expected<SvgTree, std::string> run() {
        SvgTree tree;
        const pugi::xml_node root = xml_.root;
        Ctx ctx;
        ctx.values = svg_computed_values(svg_declared_values(sheet_, root), SvgValues{});
        ctx.len.font_size = font_size(ctx.values, ctx.len);
        ctx.len.root_font_size = ctx.len.font_size;
        const auto vb = view_box(root);
        // A side given as a length; a negative one is invalid and counts as not given.
        const auto given = [&](const char* name, SvgAxis axis) -> std::optional<double> {
            const std::string_view v = attr(root, name);
            if (v.empty() || v == "auto" || v.find('%') != std::string_view::npos) return std::nullopt;
            const auto l = svg_length(v, ctx.len, axis);
            return l && *l < 0 ? std::nullopt : l;
        };
        const auto gw = given("width", SvgAxis::x), gh = given("height", SvgAxis::y);
        // A side not given follows the other one by the view box's proportions; a percentage, or a side
        // with nothing to follow, is that share (100 % when none is written) of the view box, or of 100.
        const auto side = [&](const char* name, const std::optional<double>& mine, const std::optional<double>& other,
                              double from_vb, double ratio) -> std::optional<double> {
            if (mine) return mine;
            const std::string_view v = attr(root, name);
            const bool pct = v.find('%') != std::string_view::npos;
            if (!pct && other && vb && *other > 0) return *other * ratio;
            const double k = pct ? svg_number(v.substr(0, v.find('%'))).value_or(100) / 100 : 1.0;
            return vb ? from_vb * k : 100 * k;
        };
        const auto w = side("width", gw, gh, vb ? (*vb)[2] : 0, vb ? (*vb)[2] / (*vb)[3] : 1);
        const auto h = side("height", gh, gw, vb ? (*vb)[3] : 0, vb ? (*vb)[3] / (*vb)[2] : 1);
        if (!w || !h || !(*w >= 0) || !(*h >= 0) || !std::isfinite(static_cast<float>(*w)) ||
            !std::isfinite(static_cast<float>(*h)))
            return std::unexpected(std::string("the SVG has an invalid size"));
        // A viewport without area, or not displayed, shows nothing: the drawing comes in as its empty frame.
        if (svg_value(ctx.values, SvgProp::display) == "none") {
            tree.width = static_cast<float>(*w);
            tree.height = static_cast<float>(*h);
            budget_.warnings.insert("the SVG's root is not displayed: nothing of it is drawn");
            return tree;
        }
        // Conditions on the root hold for the whole drawing, as on any other element.
        if (!conditions_pass(root)) {
            tree.width = static_cast<float>(*w);
            tree.height = static_cast<float>(*h);
            budget_.warnings.insert("the SVG's root asks for a language or extension this reader lacks: nothing of it is drawn");
            return tree;
        }
        if (!(*w > 0) || !(*h > 0)) {
            tree.width = static_cast<float>(*w);
            tree.height = static_cast<float>(*h);
            budget_.warnings.insert("the SVG's width or height is zero: nothing of it is drawn");
            return tree;
        }
        tree.width = static_cast<float>(*w);
        tree.height = static_cast<float>(*h);
        ctx.len.root_w = *w;
        ctx.len.root_h = *h;
        root_len_ = ctx.len;
        if (vb) {
            ctx.abs = view_box_transform(*vb, attr(root, "preserveAspectRatio"), *w, *h);
            ctx.len.view_w = (*vb)[2];
            ctx.len.view_h = (*vb)[3];
        } else {
            ctx.len.view_w = *w;
            ctx.len.view_h = *h;
        }
        tree.root.abs_transform = svg_to_f32(ctx.abs);
        tree.root.transform = tree.root.abs_transform;
        open_.insert(root.internal_object());
        // The root's own opacity, blend, clip path, mask and filter hold for all of its content: a group
        // of it in the viewport's space, outside the view box.
        Ctx viewport = ctx;
        viewport.abs = Affine::identity();
        if (auto g = group_for(root, ctx, Affine::identity(), viewport, /*named=*/false)) {
            build_children(root, ctx, *g);
            finish_group(root, ctx, std::move(g), tree.root);
        } else {
            build_children(root, ctx, tree.root);
        }
        if (budget_.over) return std::unexpected(svg_memory_message(budget_.memory_limit));
        if (options_.stop.stop_requested()) return std::unexpected(std::string(kSvgStopped));
        // The old clip property cuts the root's viewport too, unless its overflow is visible.
        const std::string_view overflow = svg_value(ctx.values, SvgProp::overflow);
        if (overflow != "visible" && overflow != "auto")
            if (const auto cut = viewport_clip_rect(svg_value(ctx.values, SvgProp::clip), *w, *h, ctx.len))
                if (const auto inv = ctx.abs.inverse()) {
                    auto clipped = std::make_unique<SvgGroup>();
                    clipped->abs_transform = tree.root.abs_transform;
                    clipped->children = std::move(tree.root.children);
                    clipped->clip = rect_clip(*cut, *inv);
                    finish_box(*clipped);
                    tree.root.children.clear();
                    tree.root.children.emplace_back(std::move(clipped));
                }
        finish_box(tree.root);
        return tree;
    }

private:
    const SvgXml& xml_;
    NestedBudget& budget_;
    const SvgParseOptions& options_;
    std::unordered_map<std::string, std::shared_ptr<const SvgLinkedFile>> linked_;
    SvgStyleSheet sheet_;
    SvgLengthContext root_len_;  // the root's font size and the drawing's size, for rem and vw lengths
    std::unordered_set<const void*> open_;  // elements whose content is being built: a reference back is a cycle
    std::size_t built_ = 0;
    std::unordered_map<const void*, std::shared_ptr<const SvgClipPath>> user_space_clips_;
    std::unordered_map<const void*, std::shared_ptr<const SvgGroup>> clip_contents_;
    using PatternKey = std::pair<const void*, std::array<double, 6>>;
    std::map<PatternKey, std::shared_ptr<const SvgGroup>> pattern_contents_;

    // The computed values of an element drawn where it is referenced (a marker, pattern, clip path or
    // mask), which inherits from its own ancestors, not from the element that uses it. Built from the
    // top down once per element and kept.
    std::unordered_map<const void*, SvgValues> own_values_;
    const SvgValues& own_values(pugi::xml_node el) {
        std::vector<pugi::xml_node> chain;
        for (pugi::xml_node n = el; n && n.type() == pugi::node_element && !own_values_.contains(n.internal_object());
             n = n.parent())
            chain.push_back(n);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const pugi::xml_node up = it->parent();
            const auto parent = own_values_.find(up.internal_object());
            own_values_.emplace(it->internal_object(), svg_computed_values(svg_declared_values(sheet_, *it),
                                                                            parent == own_values_.end() ? SvgValues{} : parent->second));
        }
        return own_values_.at(el.internal_object());
    }

    // An element's overflow as the cascade leaves it: `inherit` takes the parent's computed value, and an
    // element that declares none has the initial `visible`, or `hidden` where the user agent's sheet says
    // so (viewports other than the root, markers, patterns and images).
    std::string_view computed_overflow(pugi::xml_node el) const {
        for (std::size_t depth = 0; el && el.type() == pugi::node_element && depth < kMaxDepth; el = el.parent(), ++depth) {
            const std::string_view v = svg_value(svg_declared_values(sheet_, el), SvgProp::overflow);
            if (v == "inherit") continue;
            if (v == "initial" || v == "unset") return "visible";
            if (!v.empty()) return v;
            const std::string_view name = local(el);
            const bool hidden = (name == "svg" && el != xml_.root) || name == "symbol" || name == "marker" ||
                                name == "pattern" || name == "image" || name == "foreignObject";
            return hidden ? "hidden" : "visible";
        }
        return "visible";
    }

    // An element is open while its content is built; a second visit is a cycle.
    struct Open {
        Builder& b;
        const void* key;
        bool ok;
        Open(Builder& builder, pugi::xml_node n)
            : b(builder), key(n.internal_object()), ok(builder.open_.insert(key).second) {}
        ~Open() {
            if (ok) b.open_.erase(key);
        }
    };

    // A font size in the parent's terms: em and percentages of its size, rem of the root's, vw and the
    // like of the drawing's size.
    static double font_size(const SvgValues& v, const SvgLengthContext& c) {
        const double parent = c.font_size;
        const std::string_view s = svg_value(v, SvgProp::font_size);
        if (s.empty() || s == "inherit" || s == "unset") return parent;
        if (s == "initial") return kSvgDefaultFontSize;
        auto l = svg_length(s, c, SvgAxis::other);
        if (s.find('%') != std::string_view::npos) l = svg_number(s.substr(0, s.find('%'))).transform([&](double p) { return p / 100 * parent; });
        return l && *l > 0 && std::isfinite(*l) ? *l : parent;
    }

    // The font size an element computes in the document tree: each ancestor's own value of its parent's.
    double tree_font_size(pugi::xml_node el) {
        std::vector<pugi::xml_node> chain;
        for (pugi::xml_node n = el; n && n.type() == pugi::node_element && chain.size() < kMaxDepth; n = n.parent()) chain.push_back(n);
        SvgLengthContext len = root_len_;
        len.font_size = kSvgDefaultFontSize;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) len.font_size = font_size(svg_declared_values(sheet_, *it), len);
        return len.font_size;
    }

    // A child element's context: one level deeper, its computed values, and its font size from its own
    // value (an inherited "2em" is the parent's size, not twice it again).
    static Ctx child_ctx(const Ctx& parent, const SvgValues& declared) {
        Ctx ctx = parent;
        ctx.depth = parent.depth + 1;
        ctx.values = svg_computed_values(declared, parent.values);
        ctx.len.font_size = font_size(declared, parent.len);
        return ctx;
    }

    static bool conditions_pass(pugi::xml_node n) {
        if (has_attr(n, "requiredExtensions")) return false;
        if (has_attr(n, "systemLanguage")) {
            std::string_view s = attr(n, "systemLanguage");
            bool any = false;
            while (!s.empty()) {
                const auto comma = s.find(',');
                std::string_view lang = s.substr(0, comma);
                const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
                while (!lang.empty() && space(lang.front())) lang.remove_prefix(1);
                while (!lang.empty() && space(lang.back())) lang.remove_suffix(1);
                // The reader's language is English; tags match without regard to case.
                if (ascii_iequal(lang, "en") || (lang.size() > 3 && ascii_iequal(lang.substr(0, 3), "en-"))) any = true;
                s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
            }
            if (!any) return false;
        }
        return true;
    }

    void build_children(pugi::xml_node el, const Ctx& ctx, SvgGroup& into) {
        const bool is_switch = local(el) == "switch";
        for (pugi::xml_node c = el.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            if (is_switch) {
                // The first SVG element whose conditions hold is the one drawn, whatever it is: one that
                // draws nothing leaves the switch empty.
                if (svg_foreign(c) || !conditions_pass(c)) continue;
                build_element(c, ctx, into);
                break;
            }
            build_element(c, ctx, into);
        }
    }

    static bool renderable(std::string_view name) {
        return name == "g" || name == "svg" || name == "use" || name == "a" || name == "switch" || name == "path" || name == "image" || name == "text" ||
               name == "rect" || name == "circle" || name == "ellipse" || name == "line" || name == "polyline" ||
               name == "polygon";
    }

    static bool is_shape(std::string_view name) {
        return name == "path" || name == "rect" || name == "circle" || name == "ellipse" || name == "line" ||
               name == "polyline" || name == "polygon";
    }

    void build_element(pugi::xml_node el, const Ctx& parent, SvgGroup& into) {
        const std::string_view name = local(el);
        if (!renderable(name) || parent.depth >= kMaxDepth || ++built_ > kBuildBudget) return;
        if (options_.stop.stop_requested()) return;
        if (!budget_.charge(sizeof(SvgGroup))) return;
        if (!conditions_pass(el)) return;
        const Ctx ctx = child_ctx(parent, svg_declared_values(sheet_, el));
        if (svg_value(ctx.values, SvgProp::display) == "none") return;
        // The attribute, or the style property over it.
        const std::string_view transform = svg_value(ctx.values, SvgProp::transform);
        const Affine own_t = transform == "none" ? Affine::identity() : svg_transform(transform).value_or(Affine::identity());
        Affine local_t = own_t;
        if (!transform.empty()) local_t = about_origin(local_t, svg_value(ctx.values, SvgProp::transform_origin), ctx.len);
        if (parent.in_clip && !(is_shape(name) || name == "use" || name == "text")) return;
        // Inside a clip path a child whose own clip path names nothing is in error and adds nothing.
        if (parent.in_clip) {
            const std::string_view own_clip = svg_value(ctx.values, SvgProp::clip_path);
            if (const auto id = svg_url_id(own_clip); !id.empty()) {
                const pugi::xml_node target = svg_local_ref(xml_, std::string("#") + id);
                if (!target || local(target) != "clipPath") return;
            }
        }

        if (is_shape(name)) {
            painted_local_ = local_t;
            auto path = shape(el, name, ctx);
            painted_local_ = Affine::identity();
            if (!path) return;
            // Layers have no setting for edges without anti-aliasing: they are drawn smooth. Nothing is
            // left out, so the warnings, which count what was, don't name it.
            if (const auto strokes = own_box(ctx, transform)) {
                if (auto r = path_bbox(svg_path_to_bez(path->data, Affine::identity()))) {
                    const double half = *strokes && path->stroke ? std::max(0.0f, path->stroke->width) / 2.0 : 0.0;
                    local_t = about_origin(own_t, svg_value(ctx.values, SvgProp::transform_origin), ctx.len,
                                           Rect{r->x0 - half, r->y0 - half, r->x1 + half, r->y1 + half});
                }
            }
            if (parent.in_clip) {
                // A shape in a clip path may be clipped itself: it clips by what of it is kept.
                const std::string_view own_clip = svg_value(ctx.values, SvgProp::clip_path);
                if (!own_clip.empty() && own_clip != "none") {
                    auto g = plain_group(local_t, parent);
                    path->abs_transform = g->abs_transform;
                    g->children.emplace_back(std::move(*path));
                    attach_clip(ctx, *g);
                    finish_box(*g);
                    into.children.emplace_back(std::move(g));
                    return;
                }
                path->abs_transform = svg_to_f32(parent.abs * local_t);
                into.children.emplace_back(std::move(*path));
                return;
            }
            // Group properties of a shape need a group of their own, which takes the shape's transform.
            auto g = group_for(el, ctx, local_t, parent, /*named=*/false);
            // Markers sit on every shape's path; a marker's stroke-width units are the property's value,
            // stroked or not.
            const auto width_v = svg_value(ctx.values, SvgProp::stroke_width);
            const double width = width_v.empty() ? 1 : svg_length(width_v, ctx.len, SvgAxis::other).value_or(1);
            const auto stroke_width = static_cast<float>(width >= 0 && std::isfinite(width) ? width : 1);
            const bool completing = name == "circle" || name == "ellipse";
            const BezPath outline = marker_outline(svg_path_to_bez(path->data, Affine::identity()), name);
            // Markers painted before both fill and stroke go under the path, between them between its
            // fill and its stroke (two paths then), and otherwise over it.
            const auto order = paint_order(svg_value(ctx.values, SvgProp::paint_order));
            const auto markers_at = static_cast<std::size_t>(std::ranges::find(order, 'm') - order.begin());
            SvgGroup& holder = g ? *g : into;
            const Affine base = g ? svg_to_f64(g->abs_transform) : parent.abs * local_t;
            path->abs_transform = svg_to_f32(base);
            const std::size_t path_at = holder.children.size();
            holder.children.emplace_back(std::move(*path));
            markers(outline, name == "path" ? attr(el, "d") : std::string_view{}, stroke_width, ctx, base, holder, completing);
            const auto at = [&](std::size_t i) { return holder.children.begin() + static_cast<std::ptrdiff_t>(i); };
            if (markers_at == 0) std::rotate(at(path_at), at(path_at + 1), holder.children.end());
            auto* drawn = markers_at == 1 ? std::get_if<SvgPath>(&holder.children[path_at]) : nullptr;
            if (drawn && holder.children.size() > path_at + 1 && drawn->fill && drawn->stroke) {
                SvgPath second = *drawn;
                if (drawn->stroke_first) drawn->fill.reset(), second.stroke.reset();
                else drawn->stroke.reset(), second.fill.reset();
                drawn->stroke_first = second.stroke_first = false;
                holder.children.emplace_back(std::move(second));
            }
            if (g) finish_group(el, ctx, std::move(g), into);
            return;
        }

        if (name == "image") {
            if (parent.in_clip) return;
            auto image = raster_image(el, ctx);
            if (!image) return;
            auto g = group_for(el, ctx, local_t, parent, /*named=*/false);
            // A sliced image is cut to its viewport, like a nested viewport.
            if (image_slice_) {
                if (!g) g = plain_group(local_t, parent);
                g->clip = rect_clip(image_viewport_, Affine::identity());
            }
            const Affine base = g ? svg_to_f64(g->abs_transform) : parent.abs * local_t;
            image->abs_transform = svg_to_f32(base * image_fit_);
            if (!g) {
                into.children.emplace_back(std::move(*image));
                return;
            }
            g->children.emplace_back(std::move(*image));
            finish_group(el, ctx, std::move(g), into);
            return;
        }

        if (name == "text") {
            text(el, ctx, local_t, parent, into);
            return;
        }

        Open guard(*this, el);
        if (!guard.ok) return;
        if (name == "use") {
            use(el, ctx, own_t, local_t, parent, into);
            return;
        }
        if (name == "svg") {
            nested_svg(el, ctx, local_t, parent, into, std::nullopt, std::nullopt);
            return;
        }
        auto g = group_for(el, ctx, local_t, parent, /*named=*/true);
        Ctx inner = ctx;
        const auto strokes = own_box(ctx, transform);
        inner.abs = strokes ? Affine::identity() : parent.abs * local_t;
        build_children(el, inner, *g);
        if (strokes) place_in_own_box(*g, own_t, ctx, parent, *strokes, Affine::identity(), local_t);
        finish_group(el, ctx, std::move(g), into);
    }

    // Whether the element's transform turns about a box of its own, as transform-box says: the fill box
    // (content-box stands for it) or, when true, the stroke box (border-box). None: the view box.
    static std::optional<bool> own_box(const Ctx& ctx, std::string_view transform) {
        if (transform.empty()) return std::nullopt;
        const std::string_view v = svg_value(ctx.values, SvgProp::transform_box);
        if (v == "fill-box" || v == "content-box") return false;
        if (v == "stroke-box" || v == "border-box") return true;
        return std::nullopt;
    }

    // A container built in its own space (with `after` applied, a use's x and y) gets its transform about
    // its own box and moves into place; without content the transform stays `fallback`, about the view box.
    static void place_in_own_box(SvgGroup& g, const Affine& own_t, const Ctx& ctx, const Ctx& parent, bool strokes,
                                 const Affine& after, const Affine& fallback) {
        const Box b = subtree_box(g, Affine::identity(), strokes);
        const Affine local_t = b.empty() ? fallback
                                         : about_origin(own_t, svg_value(ctx.values, SvgProp::transform_origin), ctx.len,
                                                        Rect{b.x0, b.y0, b.x1, b.y1});
        rebase_subtree(g, parent.abs * local_t);
        g.transform = svg_to_f32(local_t * after);
        g.abs_transform = svg_to_f32(parent.abs * local_t * after);
    }

    // A clip path, mask or filter named: they need a group.
    static bool has_effects(const SvgValues& v) {
        return !svg_value(v, SvgProp::clip_path).empty() || !svg_value(v, SvgProp::mask).empty() ||
               !svg_value(v, SvgProp::filter).empty();
    }

    // A group for a container (always) or for a shape (only when it has group properties: none otherwise).
    std::unique_ptr<SvgGroup> group_for(pugi::xml_node el, const Ctx& ctx, const Affine& local_t, const Ctx& parent,
                                        bool named) {
        const double opacity = opacity_value(svg_value(ctx.values, SvgProp::opacity));
        const SvgBlend blend = blend_value(svg_value(ctx.values, SvgProp::mix_blend_mode));
        const bool isolate = svg_value(ctx.values, SvgProp::isolation) == "isolate";
        const bool effects = has_effects(ctx.values);
        if (!named && opacity >= 1 && blend == SvgBlend::normal && !isolate && !effects) return nullptr;
        auto g = std::make_unique<SvgGroup>();
        if (named) g->id = attr(el, "id");
        g->transform = svg_to_f32(local_t);
        g->abs_transform = svg_to_f32(parent.abs * local_t);
        g->opacity = static_cast<float>(opacity);
        g->blend = blend;
        g->isolate = isolate;
        return g;
    }

    // The object bounding box of a built group, in its own space, found once when first asked for.
    struct LazyBox {
        const SvgGroup& g;
        std::optional<Box> box;
        const Box& operator()() {
            if (!box) {
                const auto inv = svg_to_f64(g.abs_transform).inverse();
                box = inv ? subtree_box(g, *inv, false) : Box{};
            }
            return *box;
        }
    };

    // The clip path the element's property names (a reference or a shape), on its built group.
    template <class BoxFn>
    void attach_clip(const Ctx& ctx, SvgGroup& g, BoxFn&& bbox) {
        const std::string_view clip_v = svg_value(ctx.values, SvgProp::clip_path);
        if (const auto id = svg_url_id(clip_v); !id.empty()) {
            g.clip = clip_path(id, bbox, ctx);
        } else if (!clip_v.empty() && clip_v != "none") {
            g.clip = shape_clip(clip_v, g, bbox, ctx);
        }
    }
    void attach_clip(const Ctx& ctx, SvgGroup& g) {
        LazyBox box{g, std::nullopt};
        attach_clip(ctx, g, [&]() -> const Box& { return box(); });
    }

    // References of a built group (they need its box), its stroke-inclusive box, then into the parent.
    void finish_group(pugi::xml_node, const Ctx& ctx, std::unique_ptr<SvgGroup> g, SvgGroup& into) {
        LazyBox box{*g, std::nullopt};
        const auto bbox = [&]() -> const Box& { return box(); };
        attach_clip(ctx, *g, bbox);
        if (const auto id = svg_url_id(svg_value(ctx.values, SvgProp::mask)); !id.empty())
            g->mask = mask(id, bbox, ctx);
        filters(svg_value(ctx.values, SvgProp::filter), *g, bbox, ctx);
        finish_box(*g);
        into.children.emplace_back(std::move(g));
    }

    // A clip path written as a shape in the property, laid out in the group's own space.
    template <class BoxFn>
    std::shared_ptr<const SvgClipPath> shape_clip(std::string_view value, const SvgGroup& g, BoxFn&& bbox, const Ctx& ctx) {
        const auto rect = [](const Box& b) { return b.empty() ? Rect{} : Rect{b.x0, b.y0, b.x1, b.y1}; };
        const auto inv = svg_to_f64(g.abs_transform).inverse();
        const SvgShapeBoxes boxes{rect(bbox()), rect(inv ? subtree_box(g, *inv, true) : Box{}),
                                  Rect{0, 0, ctx.len.view_w, ctx.len.view_h}};
        auto shape = svg_clip_shape(value, boxes, ctx.len);
        if (!shape) return nullptr;
        auto clip = std::make_shared<SvgClipPath>();
        auto content = std::make_shared<SvgGroup>();
        if (shape->path.size() > 1) {
            SvgPath p;
            p.fill = SvgFill{SvgRgb{}, 1, shape->rule};
            p.data = to_elements(shape->path);
            content->children.emplace_back(std::move(p));
        }
        finish_box(*content);
        clip->content = std::move(content);
        return clip;
    }

    // A luminance mask in linearRGB weighs each channel's linear value: the content's flat colours and
    // gradient stops take their linear values, so the renderer's luminance of them is the linear one.
    // Patterns, images and text keep their colours.
    static void linearize_colors(SvgGroup& g) {
        const auto linear = [](SvgRgb c) {
            const auto one = [](std::uint8_t v) {
                const double x = v / 255.0;
                const double l = x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
                return static_cast<std::uint8_t>(std::lround(l * 255));
            };
            return SvgRgb{one(c.r), one(c.g), one(c.b)};
        };
        const auto paint = [&](SvgPaint& p) {
            if (auto* rgb = std::get_if<SvgRgb>(&p)) {
                *rgb = linear(*rgb);
            } else if (auto* lg = std::get_if<std::shared_ptr<const SvgLinearGradient>>(&p); lg && *lg) {
                auto copy = std::make_shared<SvgLinearGradient>(**lg);
                for (SvgStop& st : copy->stops) st.color = linear(st.color);
                *lg = std::move(copy);
            } else if (auto* rg = std::get_if<std::shared_ptr<const SvgRadialGradient>>(&p); rg && *rg) {
                auto copy = std::make_shared<SvgRadialGradient>(**rg);
                for (SvgStop& st : copy->stops) st.color = linear(st.color);
                *rg = std::move(copy);
            }
        };
        for (SvgNode& n : g.children) {
            if (auto* child = std::get_if<std::unique_ptr<SvgGroup>>(&n)) {
                if (*child) linearize_colors(**child);
            } else if (auto* path = std::get_if<SvgPath>(&n)) {
                if (path->fill) paint(path->fill->paint);
                if (path->stroke) paint(path->stroke->paint);
            }
        }
    }

    static void finish_box(SvgGroup& g) {
        const Box b = subtree_box(g, Affine::identity(), true);
        if (!b.empty())
            g.abs_bbox = {static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1),
                          static_cast<float>(b.y1)};
    }

    template <class BoxFn>
    void filters(std::string_view value, SvgGroup& g, BoxFn&& bbox, const Ctx& ctx) {
        if (value.empty() || value == "none") return;
        std::vector<std::shared_ptr<const SvgFilter>> out;
        std::string_view s = value;
        while (!s.empty()) {
            while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
            if (s.empty()) break;
            const auto close = s.find(')');
            const std::string_view item = s.substr(0, close == std::string_view::npos ? s.size() : close + 1);
            s = close == std::string_view::npos ? std::string_view{} : s.substr(close + 1);
            const pugi::xml_node f = svg_local_ref(xml_, std::string("#") + std::string(svg_url_id(item)));
            // A missing filter, or a filter function, drops the whole list, as the format asks.
            if (!f || local(f) != "filter") return;
            auto filter = std::make_shared<SvgFilter>();
            filter->id = attr(f, "id");
            read_primitives(f, *filter);
            if (const bool in_box = attr(f, "filterUnits") != std::string_view("userSpaceOnUse"); !in_box || !bbox().empty())
                filter->region = effect_region(f, in_box, bbox(), ctx);
            // Lengths in bounding-box units are fractions of the filtered element's box.
            if (attr(f, "primitiveUnits") == std::string_view("objectBoundingBox")) {
                const Box& b = bbox();
                if (b.empty()) return;
                const auto bw = static_cast<float>(b.x1 - b.x0), bh = static_cast<float>(b.y1 - b.y0);
                for (SvgFilterPrimitive& p : filter->primitives) {
                    p.std_x *= bw;
                    p.std_y *= bh;
                    p.dx *= bw;
                    p.dy *= bh;
                    p.rx *= bw;
                    p.ry *= bh;
                }
            }
            out.push_back(std::move(filter));
        }
        g.filters = std::move(out);
    }

    // Markers as groups of their content at the path's vertices, drawn after the path.
    // `d` is the path data `p` was read from, if any: vertices are where its commands end, so an arc
    // drawn as several cubics has none inside it.
    // A rectangle's path for its markers: without rounding it goes back to its start before it closes,
    // as its sides are drawn one by one.
    static BezPath marker_outline(BezPath p, std::string_view name) {
        if (name == "rect" && p.size() == 5 && p[4].kind == PathElKind::ClosePath) {
            BezPath out;
            for (std::size_t k = 0; k < 4; ++k) out.push(p[k]);
            out.line_to(p[0].p[0]);
            out.close_path();
            return out;
        }
        return p;
    }

    // `completing`: the last segment of a closed subpath ending at its start is closed by the close
    // itself, as an ellipse's last quarter is; its end is then no vertex of its own.
    void markers(const BezPath& p, std::string_view d, float stroke_width, const Ctx& ctx, const Affine& base, SvgGroup& into,
                 bool completing = false) {
        const auto start = svg_url_id(svg_value(ctx.values, SvgProp::marker_start));
        const auto mid = svg_url_id(svg_value(ctx.values, SvgProp::marker_mid));
        const auto end = svg_url_id(svg_value(ctx.values, SvgProp::marker_end));
        if (start.empty() && mid.empty() && end.empty()) return;
        Box path_box;
        if (const auto r = path_bbox(p)) path_box.add(*r);
        const std::vector<bool> ends = d.empty() ? std::vector<bool>(p.size(), true) : svg_path_command_ends(d, p);
        bool inside = false;  // the last element ended inside a command
        // Vertices with the directions in and out of them: every command ends at one, a close too.
        struct Vertex {
            Point at;
            std::optional<Point> in, out;
        };
        std::vector<Vertex> vs;
        Point cur{}, sub{};
        std::size_t sub_first = 0;
        const auto dir = [](Point a, Point b) -> std::optional<Point> {
            if (a == b) return std::nullopt;
            return Point{b.x - a.x, b.y - a.y};
        };
        // A segment's direction at its ends from its first and last control points that differ from them.
        const auto segment = [&](const Point* pts, int n, Point from) {
            std::optional<Point> out, in;
            for (int i = 0; i < n && !out; ++i) out = dir(from, pts[i]);
            const Point to = pts[n - 1];
            for (int i = n - 2; i >= -1 && !in; --i) in = dir(i < 0 ? from : pts[i], to);
            return std::pair{out, in};
        };
        for (std::size_t k = 0; k < p.size(); ++k) {
            const PathEl& e = p[k];
            const bool was_inside = inside;
            inside = !ends[k];
            switch (e.kind) {
                case PathElKind::MoveTo:
                    cur = sub = e.p[0];
                    sub_first = vs.size();
                    vs.push_back({cur, std::nullopt, std::nullopt});
                    break;
                case PathElKind::LineTo:
                case PathElKind::QuadTo:
                case PathElKind::CubicTo: {
                    const int n = e.point_count();
                    const auto [out, in] = segment(e.p.data(), n, cur);
                    // Only a command's first piece leaves the vertex before it, only its last makes one.
                    if (!vs.empty() && !was_inside) vs.back().out = out ? out : vs.back().in;
                    const Point to = e.p[static_cast<std::size_t>(n - 1)];
                    if (!inside) vs.push_back({to, in ? in : (vs.empty() ? std::nullopt : vs.back().in), std::nullopt});
                    cur = to;
                    break;
                }
                case PathElKind::ClosePath: {
                    const auto closing = dir(cur, sub);
                    std::optional<Point> completed;
                    if (completing && !closing && vs.size() > sub_first + 1) {
                        completed = vs.back().in;
                        vs.pop_back();
                    }
                    if (!vs.empty() && closing) vs.back().out = closing;
                    const std::optional<Point> in =
                        closing ? closing : completed ? completed : (vs.empty() ? std::nullopt : vs.back().in);
                    vs.push_back({sub, in, std::nullopt});
                    // Around a closed subpath its start is entered by the closing segment, and its end
                    // (the same point) leaves along the first segment.
                    if (sub_first < vs.size() - 1) {
                        vs.back().out = vs[sub_first].out;
                        vs[sub_first].in = in;
                    }
                    cur = sub;
                    break;
                }
            }
        }
        if (vs.empty()) return;
        for (std::size_t i = 0; i < vs.size(); ++i) {
            const std::string_view id = i == 0 ? start : i + 1 == vs.size() ? end : mid;
            if (!id.empty()) marker(id, vs[i].at, vs[i].in, vs[i].out, i == 0, stroke_width, ctx, base, path_box, into);
        }
    }

    void marker(std::string_view id, Point at, std::optional<Point> in, std::optional<Point> out, bool first,
                float stroke_width, const Ctx& ctx, const Affine& base, const Box& path_box, SvgGroup& into) {
        const pugi::xml_node el = svg_local_ref(xml_, std::string("#") + std::string(id));
        if (!el || local(el) != "marker" || ctx.depth >= kMaxDepth) return;
        Open guard(*this, el);
        if (!guard.ok) return;
        const std::string_view orient = attr(el, "orient");
        double angle = 0;
        const auto angle_of = [](Point d) { return std::atan2(d.y, d.x); };
        if (orient == "auto" || orient == "auto-start-reverse") {
            if (in && out) angle = (angle_of(*in) + angle_of(*out)) / 2 + (std::abs(angle_of(*in) - angle_of(*out)) > M_PI ? M_PI : 0);
            else if (in) angle = angle_of(*in);
            else if (out) angle = angle_of(*out);
            if (first && orient == "auto-start-reverse") angle += M_PI;
        } else if (auto deg = svg_angle(orient)) {
            angle = *deg * M_PI / 180;
        }
        const double mw = svg_length(attr(el, "markerWidth"), ctx.len, SvgAxis::x).value_or(3);
        const double mh = svg_length(attr(el, "markerHeight"), ctx.len, SvgAxis::y).value_or(3);
        if (!(mw > 0) || !(mh > 0)) return;
        const double k = attr(el, "markerUnits") == std::string_view("userSpaceOnUse") ? 1.0 : stroke_width;
        const auto vb = view_box(el);
        const Affine fit = vb ? view_box_transform(*vb, attr(el, "preserveAspectRatio"), mw, mh) : Affine::identity();
        const double ref_x = svg_number(attr(el, "refX")).value_or(0), ref_y = svg_number(attr(el, "refY")).value_or(0);
        const Point ref = fit.apply({ref_x, ref_y});
        const Affine t = Affine::translate(at.x, at.y) * Affine::rotate(angle) * Affine::scale(k, k) *
                         Affine::translate(-ref.x, -ref.y) * fit;
        auto g = std::make_unique<SvgGroup>();
        g->transform = svg_to_f32(t);
        g->abs_transform = svg_to_f32(base * t);
        Ctx inner = ctx;
        inner.depth = ctx.depth + 1;
        inner.values = own_values(el);
        inner.len.font_size = tree_font_size(el);
        inner.abs = base * t;
        auto context = std::make_shared<Ctx>(ctx);
        context->abs = base;
        context->paint_box = path_box;
        inner.context = std::move(context);
        // The marker draws as a group: its own opacity, clip path, mask and filter hold for all of its
        // content, in its content's space.
        g->opacity = static_cast<float>(opacity_value(svg_value(inner.values, SvgProp::opacity)));
        // The marker's viewport clips its content unless its overflow is visible.
        const std::string_view overflow = computed_overflow(el);
        if (overflow != "visible" && overflow != "auto")
            if (const auto inv = fit.inverse()) g->clip = rect_clip(Rect{0, 0, mw, mh}, *inv);
        build_children(el, inner, *g);
        if (!has_effects(inner.values)) {
            finish_box(*g);
            into.children.emplace_back(std::move(g));
            return;
        }
        if (g->clip) {  // its own clip path goes on a group around the viewport's
            auto outer = std::make_unique<SvgGroup>();
            outer->transform = g->transform;
            outer->abs_transform = g->abs_transform;
            outer->opacity = std::exchange(g->opacity, 1.0f);
            g->transform = SvgTransform{};
            finish_box(*g);
            outer->children.emplace_back(std::move(g));
            g = std::move(outer);
        }
        finish_group(el, inner, std::move(g), into);
    }

    // Only the first 64 primitives are ever read.
    void read_primitives(pugi::xml_node f, SvgFilter& out) {
        const auto num = [](pugi::xml_node n, const char* name, float fallback) {
            return static_cast<float>(svg_number(attr(n, name)).value_or(fallback));
        };
        for (pugi::xml_node n = f.first_child(); n && out.primitives.size() <= 64; n = n.next_sibling()) {
            if (n.type() != pugi::node_element) continue;
            SvgFilterPrimitive p;
            p.kind = local(n);
            p.result = attr(n, "result");
            p.in = attr(n, "in");
            p.in2 = attr(n, "in2");
            if (auto sd = svg_number_list(attr(n, "stdDeviation")); sd && !sd->empty()) {
                p.std_x = static_cast<float>((*sd)[0]);
                p.std_y = static_cast<float>(sd->size() > 1 ? (*sd)[1] : (*sd)[0]);
            }
            p.dx = num(n, "dx", p.kind == "feDropShadow" ? 2 : 0);
            p.dy = num(n, "dy", p.kind == "feDropShadow" ? 2 : 0);
            if (p.kind == "feDropShadow" && !has_attr(n, "stdDeviation")) p.std_x = p.std_y = 2;
            const SvgValues v = svg_declared_values(sheet_, n);
            const auto color = svg_color(svg_value(v, SvgProp::flood_color)).value_or(SvgColor{});
            p.flood = color.rgb;
            p.flood_opacity = static_cast<float>(opacity_value(svg_value(v, SvgProp::flood_opacity)) * color.alpha);
            p.op = p.kind == "feBlend" ? attr(n, "mode") : p.kind == "feColorMatrix" ? attr(n, "type") : attr(n, "operator");
            p.k1 = num(n, "k1", 0);
            p.k2 = num(n, "k2", 0);
            p.k3 = num(n, "k3", 0);
            p.k4 = num(n, "k4", 0);
            if (auto r = svg_number_list(attr(n, "radius")); r && !r->empty()) {
                p.rx = static_cast<float>((*r)[0]);
                p.ry = static_cast<float>(r->size() > 1 ? (*r)[1] : (*r)[0]);
            }
            if (auto vals = svg_number_list(attr(n, "values")))
                for (double d : *vals) p.values.push_back(static_cast<float>(d));
            for (pugi::xml_node m = n.first_child(); m; m = m.next_sibling())
                if (m.type() == pugi::node_element && local(m) == "feMergeNode") p.merge_inputs.emplace_back(attr(m, "in"));
            out.primitives.push_back(std::move(p));
        }
    }

    void use(pugi::xml_node el, const Ctx& ctx, const Affine& own_t, const Affine& local_t, const Ctx& parent, SvgGroup& into) {
        const pugi::xml_node target = svg_local_ref(xml_, svg_href(el));
        if (!target || (!renderable(local(target)) && local(target) != "symbol")) return;
        // Containers open themselves when built; a viewport is opened here.
        const bool viewport = local(target) == "symbol" || local(target) == "svg";
        std::optional<Open> target_guard;
        if (viewport) {
            target_guard.emplace(*this, target);
            if (!target_guard->ok) return;
        }
        const double x = svg_length(attr(el, "x"), ctx.len, SvgAxis::x).value_or(0);
        const double y = svg_length(attr(el, "y"), ctx.len, SvgAxis::y).value_or(0);
        const Affine t = local_t * Affine::translate(x, y);
        if (parent.in_clip) {
            // Inside a clip path a use stands for its shape or its text.
            if (!is_shape(local(target)) && local(target) != "text") return;
            Ctx inner = ctx;
            inner.abs = parent.abs * t;
            build_element(target, inner, into);
            return;
        }
        auto g = group_for(el, ctx, t, parent, /*named=*/true);
        Ctx inner = ctx;
        const auto strokes = own_box(ctx, svg_value(ctx.values, SvgProp::transform));
        inner.abs = strokes ? Affine::translate(x, y) : parent.abs * t;
        inner.context = std::make_shared<const Ctx>(ctx);
        const std::optional<double> w = has_attr(el, "width") ? svg_length(attr(el, "width"), ctx.len, SvgAxis::x) : std::nullopt;
        const std::optional<double> h = has_attr(el, "height") ? svg_length(attr(el, "height"), ctx.len, SvgAxis::y) : std::nullopt;
        if (viewport) {
            nested_svg(target, inner, Affine::identity(), inner, *g, w, h);
        } else {
            build_element(target, inner, *g);
        }
        if (strokes) place_in_own_box(*g, own_t, ctx, parent, *strokes, Affine::translate(x, y), local_t);
        finish_group(el, ctx, std::move(g), into);
    }

    // A new viewport: nested svg, or a symbol drawn by a use. Clipped to the viewport unless overflow is visible.
    void nested_svg(pugi::xml_node el, const Ctx& ctx, const Affine& local_t, const Ctx& parent, SvgGroup& into,
                    std::optional<double> use_w, std::optional<double> use_h) {
        Ctx vals = ctx;
        if (&ctx == &parent) {  // a symbol: its own styles
            vals.values = svg_computed_values(svg_declared_values(sheet_, el), ctx.values);
            if (svg_value(vals.values, SvgProp::display) == "none" && local(el) != "symbol") return;
        }
        // A symbol places its viewport by its own x, y, width and height as a nested svg does; the use's
        // width and height, when given, stand for the symbol's.
        const double x = svg_length(attr(el, "x"), vals.len, SvgAxis::x).value_or(0);
        const double y = svg_length(attr(el, "y"), vals.len, SvgAxis::y).value_or(0);
        // A negative side is invalid and counts as not written: the whole viewport's.
        const auto side = [&](const char* name, std::optional<double> given, SvgAxis axis, double view) {
            if (given) return *given;
            if (!has_attr(el, name) || attr(el, name) == std::string_view("auto")) return view;
            const double l = svg_length(attr(el, name), vals.len, axis).value_or(view);
            return l < 0 ? view : l;
        };
        const double w = side("width", use_w, SvgAxis::x, vals.len.view_w);
        const double h = side("height", use_h, SvgAxis::y, vals.len.view_h);
        if (!(w > 0) || !(h > 0)) return;
        const auto vb = view_box(el);
        const Affine port = local_t * Affine::translate(x, y);
        const Affine fit = vb ? view_box_transform(*vb, attr(el, "preserveAspectRatio"), w, h) : Affine::identity();
        auto g = group_for(el, vals, port * fit, parent, /*named=*/true);
        const std::string_view overflow = svg_value(vals.values, SvgProp::overflow);
        if (overflow != "visible" && overflow != "auto") {
            // The viewport rectangle in the group's space (after the viewBox fit), or the part of it
            // the old clip property names.
            const Rect port_rect = viewport_clip_rect(svg_value(vals.values, SvgProp::clip), w, h, vals.len)
                                       .value_or(Rect{0, 0, w, h});
            if (const auto inv = fit.inverse()) g->clip = rect_clip(port_rect, *inv);
        }
        Ctx inner = vals;
        inner.abs = parent.abs * port * fit;
        if (vb) {
            inner.len.view_w = (*vb)[2];
            inner.len.view_h = (*vb)[3];
        } else {
            inner.len.view_w = w;
            inner.len.view_h = h;
        }
        build_children(el, inner, *g);
        finish_box(*g);
        // The viewport clip stays even when the element names a clip path, a mask or a filter of its
        // own: those go on an outer group in the element's user space, before the viewport's.
        const bool effects = has_effects(vals.values);
        if (!effects) {
            into.children.emplace_back(std::move(g));
            return;
        }
        auto outer = plain_group(local_t, parent);
        g->transform = svg_to_f32(Affine::translate(x, y) * fit);
        g->id.clear();
        outer->id = attr(el, "id");
        outer->children.emplace_back(std::move(g));
        finish_group(el, vals, std::move(outer), into);
    }

    Affine image_fit_ = Affine::identity();  // set by raster_image: its pixels to the element's space
    // The transform of the element whose paint is being resolved, from its parent's space: a context
    // paint maps into its user space.
    Affine painted_local_ = Affine::identity();
    Rect image_viewport_;                    // and the box it is drawn in
    bool image_slice_ = false;

    std::unique_ptr<SvgGroup> plain_group(const Affine& local_t, const Ctx& parent) {
        auto g = std::make_unique<SvgGroup>();
        g->transform = svg_to_f32(local_t);
        g->abs_transform = svg_to_f32(parent.abs * local_t);
        return g;
    }

    // A clip path of one rectangle, its content mapped by `t` into the clipped group's space.
    static std::shared_ptr<const SvgClipPath> rect_clip(const Rect& r, const Affine& t) {
        auto clip = std::make_shared<SvgClipPath>();
        clip->transform = svg_to_f32(t);
        auto content = std::make_shared<SvgGroup>();
        SvgPath rect;
        rect.fill = SvgFill{SvgRgb{}, 1, SvgFillRule::nonzero};
        rect.data = to_elements(svg_rect_path(r.x0, r.y0, r.width(), r.height(), 0, 0));
        content->children.emplace_back(std::move(rect));
        finish_box(*content);
        clip->content = std::move(content);
        return clip;
    }

    // A raster image or an SVG, embedded as a data URL (its MIME type picks the format; text/plain is
    // sniffed) or linked as a file in the SVG's folder or below (sniffed).
    std::optional<SvgImage> raster_image(pugi::xml_node el, const Ctx& ctx) {
        const std::string_view href = svg_href(el);
        auto url = svg_data_url(href);
        std::string nested_folder;
        if (!url) {
            auto linked = linked_file(href);
            if (!linked) return std::nullopt;
            url = SvgDataUrl{"text/plain", linked->bytes};
            nested_folder = linked->folder;
        }
        const std::string& mime = url->mime;
        const std::span<const std::uint8_t> b = url->bytes;
        bool raster = mime == "image/jpg" || mime == "image/jpeg" || mime == "image/png" || mime == "image/gif" ||
                      mime == "image/webp";
        if (mime == "text/plain") {
            raster = (b.size() >= 4 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') ||
                     (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) ||
                     (b.size() >= 4 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8') ||
                     (b.size() >= 13 && b[8] == 'W' && b[9] == 'E' && b[10] == 'B' && b[11] == 'P');
        }
        std::shared_ptr<const SvgTree> nested;
        double iw = 0, ih = 0;
        if (!budget_.charge(b.size())) return std::nullopt;
        const auto unreadable = [&] {
            if (!nested_folder.empty()) budget_.warnings.emplace(svg_link_warning(SvgLinkFault::missing));
            return std::nullopt;
        };
        if (raster) {
            const auto decoded = render_decode_image(b, ColorProfile::srgb);
            if (!decoded) return unreadable();
            iw = decoded->pixmap.width;
            ih = decoded->pixmap.height;
        } else if (mime == "image/svg+xml" || mime == "text/plain") {
            nested = load_nested(b, nested_folder);
            if (!nested) return unreadable();
            iw = nested->width;
            ih = nested->height;
            if (!(iw > 0) || !(ih > 0)) return std::nullopt;  // an SVG without area draws nothing
        } else {
            return std::nullopt;
        }
        // A side that is auto, unreadable or negative is not given: the image's own, or the other
        // side's in the image's proportions.
        const auto given = [&](const char* name, SvgAxis axis) -> std::optional<double> {
            const std::string_view v = attr(el, name);
            if (v.empty() || v == "auto") return std::nullopt;
            const auto l = svg_length(v, ctx.len, axis);
            return l && *l >= 0 ? l : std::nullopt;
        };
        const auto gw = given("width", SvgAxis::x), gh = given("height", SvgAxis::y);
        double w = gw.value_or(iw), h = gh.value_or(ih);
        if (!gw && gh) w = h * iw / ih;
        if (gw && !gh) h = w * ih / iw;
        if (!(w > 0) || !(h > 0)) return std::nullopt;
        const double x = svg_length(attr(el, "x"), ctx.len, SvgAxis::x).value_or(0);
        const double y = svg_length(attr(el, "y"), ctx.len, SvgAxis::y).value_or(0);
        image_fit_ = Affine::translate(x, y) * view_box_transform({0, 0, iw, ih}, attr(el, "preserveAspectRatio"), w, h);
        image_viewport_ = Rect{x, y, x + w, y + h};
        image_slice_ = attr(el, "preserveAspectRatio").find("slice") != std::string_view::npos;
        SvgImage out;
        out.id = attr(el, "id");
        const std::string_view vis = svg_value(ctx.values, SvgProp::visibility);
        out.visible = !(vis == "hidden" || vis == "collapse");
        const std::string_view rendering = svg_value(ctx.values, SvgProp::image_rendering);
        out.pixelated = rendering == "pixelated" || rendering == "optimizeSpeed" || rendering == "crisp-edges";
        out.width = static_cast<float>(iw);
        out.height = static_cast<float>(ih);
        if (nested) out.tree = std::move(nested);
        else out.data = std::make_shared<const std::vector<std::uint8_t>>(std::move(url->bytes));
        return out;
    }

    // The file a link names, read once however often it is used; a link not loaded is named in the
    // warnings.
    std::shared_ptr<const SvgLinkedFile> linked_file(std::string_view href, std::string_view what = "image") {
        const std::string& root = options_.folder;
        const std::string& from = options_.links_from.empty() ? root : options_.links_from;
        std::string key = from + '\n' + std::string(href);
        if (auto it = linked_.find(key); it != linked_.end()) return it->second;
        std::shared_ptr<const SvgLinkedFile> out;
        const std::size_t left = budget_.bytes_used < kNestedBytes ? kNestedBytes - budget_.bytes_used : 0;
        if (auto read = svg_read_linked(href, root, from, std::min(left, kSvgMaxDecompressed))) {
            budget_.bytes_used += read->bytes.size();
            out = std::make_shared<const SvgLinkedFile>(std::move(*read));
        } else if (const auto w = svg_link_warning(read.error(), what); !w.empty()) {
            budget_.warnings.emplace(w);
        }
        linked_.emplace(std::move(key), out);
        return out;
    }

    // An embedded SVG: at most four open at once and 32 MiB of them in all; any failure leaves it out.
    // One read from a file makes its own links from `folder`.
    std::shared_ptr<const SvgTree> load_nested(std::span<const std::uint8_t> bytes, const std::string& folder = {}) {
        if (budget_.open >= kMaxNestedOpen) return nullptr;
        const std::size_t left = budget_.bytes_used < kNestedBytes ? kNestedBytes - budget_.bytes_used : 0;
        auto plain = svg_decompress(bytes, left);
        if (!plain) return nullptr;
        budget_.bytes_used += plain->size();
        const std::string_view text(reinterpret_cast<const char*>(plain->data()), plain->size());
        if (svg_nesting_depth(text) > kSvgMaxNesting) return nullptr;
        SvgParseOptions options = options_;
        if (!folder.empty()) options.links_from = folder;
        ++budget_.open;
        auto tree = parse_with(*plain, budget_, options);
        --budget_.open;
        if (!tree) return nullptr;
        return std::make_shared<const SvgTree>(std::move(*tree));
    }

    std::optional<SvgPath> shape(pugi::xml_node el, std::string_view name, const Ctx& ctx) {
        const auto len = [&](const char* a, SvgAxis axis) {
            return svg_length(attr(el, a), ctx.len, axis);
        };
        BezPath p;
        if (name == "path") {
            // What reading the data could make must fit before it is read.
            const std::string_view d = attr(el, "d");
            if (!budget_.fits(svg_path_data_bound(d) * sizeof(PathEl))) {
                budget_.over = true;
                return std::nullopt;
            }
            p = svg_path_data(d);
        } else if (name == "rect") {
            const double x = len("x", SvgAxis::x).value_or(0), y = len("y", SvgAxis::y).value_or(0);
            const double w = len("width", SvgAxis::x).value_or(0), h = len("height", SvgAxis::y).value_or(0);
            if (!(w > 0) || !(h > 0)) return std::nullopt;
            auto rx = len("rx", SvgAxis::x), ry = len("ry", SvgAxis::y);
            if (rx && *rx < 0) rx.reset();
            if (ry && *ry < 0) ry.reset();
            if (!rx) rx = ry;
            if (!ry) ry = rx;
            p = svg_rect_path(x, y, w, h, std::min(rx.value_or(0), w / 2), std::min(ry.value_or(0), h / 2));
        } else if (name == "circle" || name == "ellipse") {
            const double cx = len("cx", SvgAxis::x).value_or(0), cy = len("cy", SvgAxis::y).value_or(0);
            std::optional<double> rx, ry;
            if (name == "circle") {
                rx = ry = len("r", SvgAxis::other);
            } else {
                // A negative radius is invalid, so auto: the other radius holds, as on a rect.
                rx = len("rx", SvgAxis::x);
                ry = len("ry", SvgAxis::y);
                if (rx && *rx < 0) rx.reset();
                if (ry && *ry < 0) ry.reset();
                if (!rx) rx = ry;
                if (!ry) ry = rx;
            }
            if (!rx || !ry || !(*rx > 0) || !(*ry > 0)) return std::nullopt;
            p = svg_ellipse_path(cx, cy, *rx, *ry);
        } else if (name == "line") {
            p.move_to({len("x1", SvgAxis::x).value_or(0), len("y1", SvgAxis::y).value_or(0)});
            p.line_to({len("x2", SvgAxis::x).value_or(0), len("y2", SvgAxis::y).value_or(0)});
        } else {
            // polyline, polygon: the points read until the first fault, an odd last number dropped.
            std::string_view s = attr(el, "points");
            std::vector<double> nums;
            for (;;) {
                while (!s.empty() && (s.front() == ' ' || s.front() == ',' || s.front() == '\n' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
                auto v = svg_read_number(s);
                if (!v) break;
                nums.push_back(*v);
            }
            if (nums.size() < 4) return std::nullopt;
            for (std::size_t i = 0; i + 1 < nums.size(); i += 2) {
                if (i == 0) p.move_to({nums[0], nums[1]});
                else p.line_to({nums[i], nums[i + 1]});
            }
            if (name == "polygon") p.close_path();
        }
        if (p.size() < 2 || !budget_.charge(p.size() * kPathElementCost)) return std::nullopt;
        SvgPath out;
        out.id = attr(el, "id");
        const std::string_view vis = svg_value(ctx.values, SvgProp::visibility);
        out.visible = !(vis == "hidden" || vis == "collapse");
        const Box box = [&] {
            Box b;
            if (auto r = path_bbox(p)) b.add(*r);
            return b;
        }();
        if (ctx.in_clip) {
            const std::string_view rule = svg_value(ctx.values, SvgProp::clip_rule);
            out.fill = SvgFill{SvgRgb{}, 1, rule == "evenodd" ? SvgFillRule::evenodd : SvgFillRule::nonzero};
            out.data = to_elements(p);
            return out;
        }
        paint_shape(ctx, box, out);
        out.data = to_elements(p);
        return out;
    }

    // A text element: its characters and styles gathered, its outlines drawn in the parser's face, the
    // paints resolved against the outlines' box, then the chunks.
    // The kerning after each character, as the text engine shapes runs of one font, path and no
    // absolute position between their characters (spans of one font kern across); zeros where it can't tell.
    std::vector<double> kerning(const SvgTextContent& c) const {
        std::vector<double> out(c.chars.size(), 0.0);
        if (!options_.span_kerning) return out;
        const auto same_font = [&](std::size_t a, std::size_t b) {
            const SvgTextSpan &x = c.styles.at(c.style[a]), &y = c.styles.at(c.style[b]);
            return x.families == y.families && x.weight == y.weight && x.style == y.style && x.font_size == y.font_size &&
                   x.small_caps == y.small_caps;
        };
        const auto placed = [&](std::size_t k) { return (k < c.x.size() && c.x[k]) || (k < c.y.size() && c.y[k]); };
        for (std::size_t i = 0; i < c.chars.size();) {
            std::size_t j = i + 1;
            while (j < c.chars.size() && same_font(i, j) && c.path[j] == c.path[i] && !placed(j)) ++j;
            const auto run = options_.span_kerning(c.styles.at(c.style[i]), std::u32string_view(c.chars).substr(i, j - i));
            if (run.size() == j - i) std::copy(run.begin(), run.end(), out.begin() + static_cast<std::ptrdiff_t>(i));
            i = j;
        }
        return out;
    }

    void text(pugi::xml_node el, const Ctx& ctx, const Affine& local_t, const Ctx& parent, SvgGroup& into) {
        SvgTextContent content;
        std::vector<Ctx> style_ctx;
        std::vector<TextLists> lists;
        const std::uint16_t weight = font_weight(svg_value(ctx.values, SvgProp::font_weight), 400);
        gather_text(el, ctx, weight, {}, -1, content, style_ctx, lists);
        for (const TextLists& l : lists)
            for (const auto& [name, which] : std::to_array<std::pair<const char*, SvgTextList>>(
                     {{"x", SvgTextList::x}, {"y", SvgTextList::y}, {"dx", SvgTextList::dx}, {"dy", SvgTextList::dy},
                      {"rotate", SvgTextList::rotate}})) {
                if (!has_attr(l.el, name)) continue;
                const SvgAxis axis = which == SvgTextList::x || which == SvgTextList::dx ? SvgAxis::x : SvgAxis::y;
                const auto values = which == SvgTextList::rotate ? svg_number_list(attr(l.el, name))
                                                                 : length_list(attr(l.el, name), l.len, axis);
                if (values) svg_text_set_list(content, which, *values, l.start, l.end);
            }
        svg_text_finish(content);
        if (content.chars.empty()) return;
        const std::string_view mode = svg_value(ctx.values, SvgProp::writing_mode);
        const bool vertical = mode.starts_with("tb") || mode.starts_with("vertical");
        std::vector<BezPath> outlines;
        if (options_.face) {
            std::vector<std::shared_ptr<const FontFace>> held;
            std::vector<const FontFace*> faces;
            for (const SvgTextSpan& st : content.styles) {
                auto own = options_.span_face ? options_.span_face(st) : nullptr;
                faces.push_back(own ? own.get() : options_.face.get());
                if (own) held.push_back(std::move(own));
            }
            outlines = svg_text_outlines(content, faces, vertical, vertical ? std::vector<double>{} : kerning(content));
        }
        std::size_t outline_elements = 0;
        for (const BezPath& o : outlines) outline_elements += o.size();
        if (!budget_.charge(outline_elements * kPathElementCost)) return;
        if (parent.in_clip) {
            // In a clip path only the glyphs' shapes count; a text clipped itself clips by what of it is kept.
            const std::string_view own_clip = svg_value(ctx.values, SvgProp::clip_path);
            auto clipped = !own_clip.empty() && own_clip != "none" ? plain_group(local_t, parent) : nullptr;
            SvgGroup& holder = clipped ? *clipped : into;
            const std::string_view rule = svg_value(ctx.values, SvgProp::clip_rule);
            for (std::size_t i = 0; i < outlines.size(); ++i) {
                if (outlines[i].size() == 0 || !content.styles[i].visible) continue;
                SvgPath glyphs;
                glyphs.fill = SvgFill{SvgRgb{}, 1, rule == "evenodd" ? SvgFillRule::evenodd : SvgFillRule::nonzero};
                glyphs.data = to_elements(outlines[i]);
                glyphs.abs_transform = svg_to_f32(parent.abs * local_t);
                holder.children.emplace_back(std::move(glyphs));
            }
            if (clipped) {
                attach_clip(ctx, *clipped);
                finish_box(*clipped);
                into.children.emplace_back(std::move(clipped));
            }
            return;
        }
        Box box;
        for (const BezPath& p : outlines)
            if (auto r = path_bbox(p)) box.add(*r);
        auto outline_group = std::make_shared<SvgGroup>();
        auto g = group_for(el, ctx, local_t, parent, /*named=*/false);
        const Affine abs = g ? svg_to_f64(g->abs_transform) : parent.abs * local_t;
        outline_group->abs_transform = svg_to_f32(abs);
        painted_local_ = local_t;
        for (std::size_t i = 0; i < content.styles.size(); ++i) {
            SvgPath drawn;
            paint_shape(style_ctx[i], box, drawn);
            SvgTextSpan& style = content.styles[i];
            style.fill = drawn.fill;
            style.stroke = drawn.stroke;
            style.stroke_first = drawn.stroke_first;
            if (i >= outlines.size() || outlines[i].size() == 0) continue;
            drawn.visible = style.visible;
            drawn.data = to_elements(outlines[i]);
            drawn.abs_transform = outline_group->abs_transform;
            outline_group->children.emplace_back(std::move(drawn));
        }
        painted_local_ = Affine::identity();
        finish_box(*outline_group);
        SvgText out;
        out.id = attr(el, "id");
        out.abs_transform = outline_group->abs_transform;
        out.dx = content.dx;
        out.dy = content.dy;
        out.rotate = content.rotate;
        out.vertical = vertical;
        out.chunks = svg_text_chunks(content);
        out.outlines = std::move(outline_group);
        if (!g) {
            into.children.emplace_back(std::move(out));
            return;
        }
        g->children.emplace_back(std::move(out));
        finish_group(el, ctx, std::move(g), into);
    }

    struct TextDecorations {
        bool underline = false, line_through = false;
    };
    // The position lists of one element of a text, with the characters it holds.
    struct TextLists {
        pugi::xml_node el;
        SvgLengthContext len;
        std::size_t start = 0, end = 0;
    };

    static std::uint16_t font_weight(std::string_view v, std::uint16_t parent) {
        if (v.empty() || v == "inherit") return parent;
        if (v == "normal") return 400;
        if (v == "bold") return 700;
        if (v == "bolder") return parent < 350 ? 400 : parent < 550 ? 700 : 900;
        if (v == "lighter") return parent < 550 ? 100 : parent < 750 ? 400 : 700;
        const auto n = svg_number(v);
        if (!n || !std::isfinite(*n)) return parent;
        return static_cast<std::uint16_t>(std::clamp(std::round(*n), 0.0, 65535.0));
    }

    static std::optional<std::vector<double>> length_list(std::string_view s, const SvgLengthContext& len, SvgAxis axis) {
        std::vector<double> out;
        for (;;) {
            while (!s.empty() && (s.front() == ' ' || s.front() == ',' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
                s.remove_prefix(1);
            if (s.empty()) break;
            std::size_t n = 0;
            while (n < s.size() && s[n] != ' ' && s[n] != ',' && s[n] != '\t' && s[n] != '\n' && s[n] != '\r') ++n;
            auto v = svg_length(s.substr(0, n), len, axis);
            if (!v || !std::isfinite(*v)) return std::nullopt;
            out.push_back(*v);
            s.remove_prefix(n);
        }
        return out;
    }

    static std::vector<std::string> font_families(std::string_view s) {
        std::vector<std::string> out;
        while (!s.empty()) {
            const auto comma = s.find(',');
            std::string_view item = s.substr(0, comma);
            s = comma == std::string_view::npos ? std::string_view{} : s.substr(comma + 1);
            while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
            while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
            if (item.size() >= 2 && (item.front() == '\'' || item.front() == '"') && item.back() == item.front())
                item = item.substr(1, item.size() - 2);
            if (!item.empty()) out.emplace_back(item);
        }
        return out;
    }

    void gather_text(pugi::xml_node el, const Ctx& ctx, std::uint16_t weight, TextDecorations deco, std::int32_t path,
                     SvgTextContent& c, std::vector<Ctx>& style_ctx, std::vector<TextLists>& lists) {
        bool preserve = false;
        const std::string_view decl = svg_value(ctx.values, SvgProp::text_decoration);
        if (decl.find("underline") != std::string_view::npos) deco.underline = true;
        if (decl.find("line-through") != std::string_view::npos) deco.line_through = true;
        SvgTextSpan span;
        span.families = font_families(svg_value(ctx.values, SvgProp::font_family));
        span.weight = weight;
        const std::string_view fs = svg_value(ctx.values, SvgProp::font_style);
        span.style = fs == "italic" ? SvgFontStyle::italic : fs == "oblique" ? SvgFontStyle::oblique : SvgFontStyle::normal;
        span.font_size = static_cast<float>(ctx.len.font_size);
        const std::string_view ls = svg_value(ctx.values, SvgProp::letter_spacing);
        span.letter_spacing = ls.empty() || ls == "normal" ? 0.0f
                                                           : static_cast<float>(svg_length(ls, ctx.len, SvgAxis::x).value_or(0));
        if (!std::isfinite(span.letter_spacing)) span.letter_spacing = 0;
        span.small_caps = svg_value(ctx.values, SvgProp::font_variant).find("small-caps") != std::string_view::npos;
        span.underline = deco.underline;
        span.line_through = deco.line_through;
        const std::string_view vis = svg_value(ctx.values, SvgProp::visibility);
        span.visible = !(vis == "hidden" || vis == "collapse");
        const std::string_view anchor = svg_value(ctx.values, SvgProp::text_anchor);
        c.styles.push_back(std::move(span));
        c.anchors.push_back(anchor == "middle" ? SvgTextAnchor::middle : anchor == "end" ? SvgTextAnchor::end : SvgTextAnchor::start);
        style_ctx.push_back(ctx);
        const auto style = static_cast<std::uint32_t>(c.styles.size() - 1);
        // xml:space holds for the element's content, as the nearest element that says it says.
        for (pugi::xml_node a = el; a; a = a.parent()) {
            const std::string_view space = attr(a, "xml:space");
            if (space.empty()) continue;
            preserve = space == "preserve";
            break;
        }
        const std::size_t list_at = lists.size();
        lists.push_back({el, ctx.len, c.chars.size(), 0});
        for (pugi::xml_node n = el.first_child(); n; n = n.next_sibling()) {
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
                svg_text_append(c, n.value(), style, path, preserve);
                continue;
            }
            if (n.type() != pugi::node_element) continue;
            const std::string_view name = local(n);
            const bool on_path = name == "textPath";
            if ((name != "tspan" && name != "a" && !on_path) || (on_path && path >= 0)) continue;
            if (ctx.depth >= kMaxDepth || ++built_ > kBuildBudget || !conditions_pass(n)) continue;
            if (!budget_.charge(sizeof(SvgTextSpan))) return;
            const SvgValues declared = svg_declared_values(sheet_, n);
            const Ctx inner = child_ctx(ctx, declared);
            if (svg_value(inner.values, SvgProp::display) == "none") continue;
            std::int32_t inner_path = path;
            if (on_path) {
                const pugi::xml_node target = svg_local_ref(xml_, svg_href(n));
                if (!target || local(target) != "path") continue;
                SvgTextOnPath on;
                const std::string_view d = attr(target, "d");
                if (!budget_.charge(svg_path_data_bound(d) * sizeof(PathEl))) return;
                BezPath p = svg_path_data(d);
                p.apply_affine(svg_transform(attr(target, "transform")).value_or(Affine::identity()));
                on.path = to_elements(p);
                const std::string_view offset = attr(n, "startOffset");
                double start = svg_length(offset, inner.len, SvgAxis::x).value_or(0);
                if (offset.find('%') != std::string_view::npos) {
                    const auto polys = geom_path_to_polylines(svg_path_to_bez(on.path, Affine::identity()));
                    start = polys && !polys->empty() ? svg_number(offset.substr(0, offset.find('%'))).value_or(0) / 100 *
                                                           polys->front().length()
                                                     : 0;
                }
                on.start_offset = std::isfinite(start) ? static_cast<float>(start) : 0.0f;
                c.paths.push_back(std::move(on));
                inner_path = static_cast<std::int32_t>(c.paths.size() - 1);
            }
            gather_text(n, inner, font_weight(svg_value(declared, SvgProp::font_weight), weight), deco, inner_path, c,
                        style_ctx, lists);
        }
        lists[list_at].end = c.chars.size();
    }

    // Fill, stroke and paint order of a shape (or a text style) whose geometry has the box `box`.
    void paint_shape(const Ctx& ctx, const Box& box, SvgPath& out) {
        const std::string_view fill_v = svg_value(ctx.values, SvgProp::fill);
        if (auto paint = resolve_paint(fill_v.empty() ? "black" : fill_v, ctx, box)) {
            SvgFill f;
            f.paint = paint->first;
            f.opacity = static_cast<float>(opacity_value(svg_value(ctx.values, SvgProp::fill_opacity)) * paint->second);
            f.rule = svg_value(ctx.values, SvgProp::fill_rule) == "evenodd" ? SvgFillRule::evenodd : SvgFillRule::nonzero;
            out.fill = std::move(f);
        }
        const std::string_view stroke_v = svg_value(ctx.values, SvgProp::stroke);
        if (!stroke_v.empty()) {
            if (auto paint = resolve_paint(stroke_v, ctx, box)) {
                SvgStroke s;
                s.paint = paint->first;
                s.opacity = static_cast<float>(opacity_value(svg_value(ctx.values, SvgProp::stroke_opacity)) * paint->second);
                const auto width_v = svg_value(ctx.values, SvgProp::stroke_width);
                double width = width_v.empty() ? 1 : svg_length(width_v, ctx.len, SvgAxis::other).value_or(1);
                if (width < 0) width = 1;
                s.width = static_cast<float>(width);
                stroke_details(ctx, s);
                if (width > 0) out.stroke = std::move(s);
            }
        }
        out.stroke_first = stroke_first(svg_value(ctx.values, SvgProp::paint_order));
    }

    // The order of fill ('f'), stroke ('s') and markers ('m'): the keywords a paint order names come
    // first, in that order, and the others follow as fill, stroke, markers. A keyword named twice, an
    // unknown one or "normal" with others is invalid, and gives the normal order.
    static std::array<char, 3> paint_order(std::string_view value) {
        constexpr std::array<char, 3> kNormal{'f', 's', 'm'};
        std::array<char, 3> out{};
        std::size_t n = 0;
        while (!value.empty()) {
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t' || value.front() == '\n')) value.remove_prefix(1);
            std::size_t len = 0;
            while (len < value.size() && value[len] != ' ' && value[len] != '\t' && value[len] != '\n') ++len;
            const std::string_view word = value.substr(0, len);
            value.remove_prefix(len);
            if (word.empty()) break;
            if (word == "normal" && n == 0 && value.find_first_not_of(" \t\n") == std::string_view::npos) return kNormal;
            const char k = word == "fill" ? 'f' : word == "stroke" ? 's' : word == "markers" ? 'm' : 0;
            if (!k || n == 3 || std::ranges::find(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n), k) != out.begin() + static_cast<std::ptrdiff_t>(n))
                return kNormal;
            out[n++] = k;
        }
        for (const char k : kNormal)
            if (std::ranges::find(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n), k) == out.begin() + static_cast<std::ptrdiff_t>(n))
                out[n++] = k;
        return out;
    }

    static bool stroke_first(std::string_view order) {
        const auto o = paint_order(order);
        return std::ranges::find(o, 's') < std::ranges::find(o, 'f');
    }

    static void stroke_details(const Ctx& ctx, SvgStroke& s) {
        s.non_scaling = svg_value(ctx.values, SvgProp::vector_effect) == "non-scaling-stroke";
        const auto cap = svg_value(ctx.values, SvgProp::stroke_linecap);
        s.cap = cap == "round" ? SvgLineCap::round : cap == "square" ? SvgLineCap::square : SvgLineCap::butt;
        const auto join = svg_value(ctx.values, SvgProp::stroke_linejoin);
        s.join = join == "round"        ? SvgLineJoin::round
                 : join == "bevel"      ? SvgLineJoin::bevel
                 : join == "miter-clip" ? SvgLineJoin::miter_clip
                                        : SvgLineJoin::miter;
        if (auto m = svg_number(svg_value(ctx.values, SvgProp::stroke_miterlimit)); m && *m >= 1)
            s.miter_limit = static_cast<float>(*m);
        s.dash_offset = static_cast<float>(
            svg_length(svg_value(ctx.values, SvgProp::stroke_dashoffset), ctx.len, SvgAxis::other).value_or(0));
        const std::string_view dv = svg_value(ctx.values, SvgProp::stroke_dasharray);
        if (dv.empty() || dv == "none") return;
        std::vector<float> dashes;
        std::string_view rest = dv;
        double total = 0;
        for (;;) {
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.remove_prefix(1);
            if (rest.empty()) break;
            std::size_t n = 0;
            while (n < rest.size() && rest[n] != ' ' && rest[n] != ',') ++n;
            auto v = svg_length(rest.substr(0, n), ctx.len, SvgAxis::other);
            rest.remove_prefix(n);
            if (!v || *v < 0 || !std::isfinite(*v)) return;  // an invalid list draws solid
            dashes.push_back(static_cast<float>(*v));
            total += *v;
        }
        if (!(total > 0)) return;
        if (dashes.size() % 2 == 1) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
        s.dashes = std::move(dashes);
    }

    // A paint and an opacity factor (a colour's alpha, a one-stop gradient's stop opacity).
    std::optional<std::pair<SvgPaint, double>> resolve_paint(std::string_view value, const Ctx& ctx, const Box& box) {
        if (value == "context-fill" || value == "context-stroke") {
            if (!ctx.context) return std::nullopt;
            const Ctx& c = *ctx.context;
            const bool fill = value == "context-fill";
            const std::string_view given = svg_value(c.values, fill ? SvgProp::fill : SvgProp::stroke);
            const std::string_view theirs = given.empty() ? (fill ? std::string_view("black") : std::string_view{}) : given;
            if (theirs.empty()) return std::nullopt;
            // A context paint there names the element further out; the chain ends where none is left. A
            // marked path's paint keeps its box and its user space: brought into this element's.
            const Affine here = ctx.abs * painted_local_;
            const Affine saved = std::exchange(painted_local_, Affine::identity());
            auto out = resolve_paint(theirs, c, c.paint_box ? *c.paint_box : box);
            painted_local_ = saved;
            if (out && c.paint_box)
                if (const auto inv = here.inverse()) out->first = transformed(out->first, *inv * c.abs);
            return out;
        }
        const auto pv = svg_paint_value(value);
        if (!pv) return resolve_paint("black", ctx, box);  // an invalid paint: the initial value
        const auto current = [&]() -> std::pair<SvgPaint, double> {
            const auto c = svg_color(svg_value(ctx.values, SvgProp::color)).value_or(SvgColor{});
            return {c.rgb, c.alpha};
        };
        switch (pv->kind) {
            case SvgPaintValue::Kind::none: return std::nullopt;
            case SvgPaintValue::Kind::color: return std::pair<SvgPaint, double>{pv->color.rgb, pv->color.alpha};
            case SvgPaintValue::Kind::current: return current();
            case SvgPaintValue::Kind::url: break;
        }
        if (auto server = paint_server(pv->url_id, ctx, box)) return server;
        // The fallback stands for a reference to no paint server; a paint server that paints nothing (a
        // gradient without stops) paints nothing.
        const pugi::xml_node server = svg_local_ref(xml_, std::string("#") + std::string(pv->url_id));
        const auto name = local(server);
        if (name == "linearGradient" || name == "radialGradient" || name == "pattern") {
            // Except that a server in bounding-box units on a box without width or height is left out
            // for the fallback colour.
            if (!bbox_units_on_flat_box(server, box)) return std::nullopt;
        }
        if (!pv->has_fallback || pv->fallback_none) return std::nullopt;
        if (pv->fallback_current) return current();
        return std::pair<SvgPaint, double>{pv->fallback.rgb, pv->fallback.alpha};
    }

    bool bbox_units_on_flat_box(pugi::xml_node server, const Box& box) {
        if (!box.empty() && box.x1 - box.x0 > 0 && box.y1 - box.y0 > 0) return false;
        const auto chain = href_chain(server);
        if (local(server) != "pattern") return inherited_attr(chain, "gradientUnits") != std::string_view("userSpaceOnUse");
        return inherited_attr(chain, "patternUnits") != std::string_view("userSpaceOnUse") ||
               inherited_attr(chain, "patternContentUnits") == std::string_view("objectBoundingBox");
    }

    // A clip path's or paint server's own transform about the point its transform-origin names, in its
    // own coordinates (lengths and percentages of the viewport, whatever its units).
    Affine origin_applied(pugi::xml_node el, const Affine& t, const Ctx& ctx) const {
        const std::string_view origin = svg_value(svg_declared_values(sheet_, el), SvgProp::transform_origin);
        return origin.empty() ? t : about_origin(t, origin, ctx.len);
    }

    // A paint server's coordinates mapped by `m`.
    static SvgPaint transformed(const SvgPaint& paint, const Affine& m) {
        const auto moved = [&](const auto& server) {
            using T = std::decay_t<decltype(*server)>;
            auto copy = std::make_shared<T>(*server);
            copy->transform = svg_to_f32(m * svg_to_f64(server->transform));
            return std::shared_ptr<const T>(std::move(copy));
        };
        if (const auto* l = std::get_if<std::shared_ptr<const SvgLinearGradient>>(&paint); l && *l) return moved(*l);
        if (const auto* r = std::get_if<std::shared_ptr<const SvgRadialGradient>>(&paint); r && *r) return moved(*r);
        if (const auto* q = std::get_if<std::shared_ptr<const SvgPattern>>(&paint); q && *q) return moved(*q);
        return paint;
    }

    // The chain of a paint server and those it inherits from through href, cycle-checked.
    std::vector<pugi::xml_node> href_chain(pugi::xml_node first) {
        std::vector<pugi::xml_node> chain;
        std::unordered_set<const void*> seen;
        for (pugi::xml_node n = first; n && chain.size() < kMaxHrefChain && seen.insert(n.internal_object()).second;
             n = svg_local_ref(xml_, svg_href(n))) {
            const auto name = local(n);
            if (name != "linearGradient" && name != "radialGradient" && name != "pattern") break;
            chain.push_back(n);
        }
        return chain;
    }

    static std::string_view inherited_attr(const std::vector<pugi::xml_node>& chain, const char* name) {
        for (const pugi::xml_node n : chain)
            if (has_attr(n, name)) return attr(n, name);
        return {};
    }
    // An attribute only elements of the first one's kind have (a linear gradient's x1, a radial one's r):
    // a gradient of the other kind in the chain passes on its units, transform, spread and stops only.
    static std::string_view inherited_own_attr(const std::vector<pugi::xml_node>& chain, const char* name) {
        for (const pugi::xml_node n : chain)
            if (local(n) == local(chain.front()) && has_attr(n, name)) return attr(n, name);
        return {};
    }

    // The `color` an element computes in the document tree: inherited from its ancestors, black at the top.
    SvgColor tree_color(pugi::xml_node n) const {
        for (std::size_t depth = 0; n && n.type() == pugi::node_element && depth < kMaxDepth; n = n.parent(), ++depth) {
            const std::string_view col = svg_value(svg_declared_values(sheet_, n), SvgProp::color);
            if (col.empty() || ascii_iequal(col, "inherit") || ascii_iequal(col, "currentColor")) continue;
            if (auto c = svg_color(col)) return *c;
        }
        return SvgColor{};
    }

    // A stop's colour: `currentColor` is its own `color`, `inherit` its parent's stop colour (which is
    // not inherited further unless it says so too); black when missing or unreadable.
    SvgColor stop_color(pugi::xml_node n) const {
        for (std::size_t depth = 0; n && n.type() == pugi::node_element && depth < kMaxDepth; n = n.parent(), ++depth) {
            const std::string_view cv = svg_value(svg_declared_values(sheet_, n), SvgProp::stop_color);
            if (ascii_iequal(cv, "inherit")) continue;
            if (ascii_iequal(cv, "currentColor")) return tree_color(n);
            return cv.empty() ? SvgColor{} : svg_color(cv).value_or(SvgColor{});
        }
        return SvgColor{};
    }

    // A stop's opacity: `inherit` is its parent's, as for its colour.
    double stop_opacity(pugi::xml_node n, const SvgValues& own) const {
        std::string_view v = svg_value(own, SvgProp::stop_opacity);
        for (std::size_t depth = 0; ascii_iequal(v, "inherit") && depth < kMaxDepth; ++depth) {
            n = n.parent();
            if (!n || n.type() != pugi::node_element) return 1;
            v = svg_value(svg_declared_values(sheet_, n), SvgProp::stop_opacity);
        }
        return opacity_value(v);
    }

    std::optional<std::pair<SvgPaint, double>> paint_server(std::string_view id, const Ctx& ctx, const Box& box) {
        const pugi::xml_node el = svg_local_ref(xml_, std::string("#") + std::string(id));
        if (!el) return std::nullopt;
        const std::string_view kind = local(el);
        if (kind == "pattern") return pattern_server(el, ctx, box);
        if (kind != "linearGradient" && kind != "radialGradient") return std::nullopt;
        const auto chain = href_chain(el);
        std::vector<SvgStop> stops;
        for (const pugi::xml_node n : chain) {
            bool any = false;
            double last = 0;
            for (pugi::xml_node s = n.child("stop"); s; s = s.next_sibling("stop")) {
                any = true;
                const SvgValues v = svg_declared_values(sheet_, s);
                SvgStop stop;
                const double off = std::isfinite(fraction(attr(s, "offset")).value_or(0)) ? std::clamp(fraction(attr(s, "offset")).value_or(0), 0.0, 1.0) : 0.0;
                last = std::max(last, off);
                stop.offset = static_cast<float>(last);
                const SvgColor c = stop_color(s);
                stop.color = c.rgb;
                stop.opacity = static_cast<float>(stop_opacity(s, v) * c.alpha);
                stops.push_back(stop);
            }
            if (any) break;
        }
        if (stops.empty()) return std::nullopt;
        if (stops.size() == 1) return std::pair<SvgPaint, double>{stops[0].color, stops[0].opacity};
        const bool bbox_units = inherited_attr(chain, "gradientUnits") != std::string_view("userSpaceOnUse");
        Affine t = origin_applied(el, svg_transform(inherited_attr(chain, "gradientTransform")).value_or(Affine::identity()), ctx);
        if (bbox_units) {
            if (box.empty() || !(box.x1 - box.x0 > 0) || !(box.y1 - box.y0 > 0)) return std::nullopt;
            t = Affine{{box.x1 - box.x0, 0, 0, box.y1 - box.y0, box.x0, box.y0}} * t;
        }
        const auto coord = [&](const char* name, double fallback, SvgAxis axis) {
            const std::string_view v = inherited_own_attr(chain, name);
            if (v.empty()) return fallback;
            if (bbox_units) return fraction(v).value_or(fallback);
            return svg_length(v, ctx.len, axis).value_or(fallback);
        };
        const std::string_view spread_v = inherited_attr(chain, "spreadMethod");
        const SvgSpread spread = spread_v == "reflect" ? SvgSpread::reflect : spread_v == "repeat" ? SvgSpread::repeat : SvgSpread::pad;
        const auto f = [](double v) { return static_cast<float>(v); };
        const auto last_stop = [&] { return std::pair<SvgPaint, double>{stops.back().color, stops.back().opacity}; };
        const double pct = bbox_units ? 1 : 0;
        if (kind == "linearGradient") {
            auto g = std::make_shared<SvgLinearGradient>();
            g->id = attr(el, "id");
            g->x1 = f(coord("x1", 0, SvgAxis::x));
            g->y1 = f(coord("y1", 0, SvgAxis::y));
            g->x2 = f(coord("x2", bbox_units ? 1 : ctx.len.view_w, SvgAxis::x));
            g->y2 = f(coord("y2", 0, SvgAxis::y));
            if (g->x1 == g->x2 && g->y1 == g->y2) return last_stop();
            g->transform = svg_to_f32(t);
            g->spread = spread;
            g->stops = std::move(stops);
            return std::pair<SvgPaint, double>{std::shared_ptr<const SvgLinearGradient>(std::move(g)), 1.0};
        }
        auto g = std::make_shared<SvgRadialGradient>();
        g->id = attr(el, "id");
        const double half_w = bbox_units ? 0.5 : ctx.len.view_w / 2, half_h = bbox_units ? 0.5 : ctx.len.view_h / 2;
        g->cx = f(coord("cx", half_w, SvgAxis::x));
        g->cy = f(coord("cy", half_h, SvgAxis::y));
        const double r_default = bbox_units ? 0.5 : std::hypot(ctx.len.view_w, ctx.len.view_h) / std::sqrt(2.0) / 2;
        g->r = f(coord("r", r_default + 0 * pct, SvgAxis::other));
        g->fx = f(coord("fx", g->cx, SvgAxis::x));
        g->fy = f(coord("fy", g->cy, SvgAxis::y));
        g->fr = f(coord("fr", 0, SvgAxis::other));
        if (!(g->r > 0)) return last_stop();
        // A focal point outside the end circle makes a cone, drawn as the format's later edition says;
        // a focal circle as large as the end circle leaves nothing between them.
        const double focal = std::hypot(g->fx - g->cx, g->fy - g->cy);
        if (!(g->fr >= 0) || !std::isfinite(g->fr)) g->fr = 0;
        // A focal circle that holds the end circle runs the stops inwards: the same drawing as circles
        // from the end circle out to the focal one with the stops reversed (each point lies on one circle).
        if (g->fr > g->r && focal <= g->fr - g->r) {
            std::swap(g->fr, g->r);
            std::swap(g->fx, g->cx);
            std::swap(g->fy, g->cy);
            std::reverse(stops.begin(), stops.end());
            for (SvgStop& s : stops) s.offset = 1 - s.offset;
        }
        // Two equal circles about one centre leave nothing between them; any other pair makes a cone.
        if (g->fr >= g->r && !(focal > 0)) return last_stop();
        g->transform = svg_to_f32(t);
        g->spread = spread;
        g->stops = std::move(stops);
        return std::pair<SvgPaint, double>{std::shared_ptr<const SvgRadialGradient>(std::move(g)), 1.0};
    }

    // A pattern: its tile in pattern space, its transform, and its content in tile coordinates (built once
    // per element and content transform, so many users of one pattern share one content).
    std::optional<std::pair<SvgPaint, double>> pattern_server(pugi::xml_node el, const Ctx& ctx, const Box& box) {
        const auto chain = href_chain(el);
        pugi::xml_node content_el;
        for (const pugi::xml_node n : chain) {
            for (pugi::xml_node c = n.first_child(); c && !content_el; c = c.next_sibling())
                if (c.type() == pugi::node_element) content_el = n;
            if (content_el) break;
        }
        const bool units_bbox = inherited_attr(chain, "patternUnits") != std::string_view("userSpaceOnUse");
        const bool content_bbox = inherited_attr(chain, "patternContentUnits") == std::string_view("objectBoundingBox");
        const double bw = box.empty() ? 0 : box.x1 - box.x0, bh = box.empty() ? 0 : box.y1 - box.y0;
        if ((units_bbox || content_bbox) && !(bw > 0 && bh > 0)) return std::nullopt;
        const auto coord = [&](const char* name, SvgAxis axis, double origin, double size) {
            const std::string_view v = inherited_attr(chain, name);
            if (units_bbox) return origin + size * fraction(v).value_or(0);
            return svg_length(v, ctx.len, axis).value_or(0);
        };
        const double x = coord("x", SvgAxis::x, box.empty() ? 0 : box.x0, bw);
        const double y = coord("y", SvgAxis::y, box.empty() ? 0 : box.y0, bh);
        const double w = coord("width", SvgAxis::x, 0, bw), h = coord("height", SvgAxis::y, 0, bh);
        // A tile without area paints nothing (its fallback is not used): an empty pattern.
        if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
            return std::pair<SvgPaint, double>{std::make_shared<const SvgPattern>(), 1.0};
        std::optional<std::array<double, 4>> vb;
        std::string_view par;
        for (const pugi::xml_node n : chain)
            if ((vb = view_box(n))) {
                par = attr(n, "preserveAspectRatio");
                break;
            }
        const Affine content_t = vb ? view_box_transform(*vb, par, w, h)
                                    : content_bbox ? Affine::scale(bw, bh) : Affine::identity();
        auto pattern = std::make_shared<SvgPattern>();
        pattern->id = attr(el, "id");
        pattern->transform = svg_to_f32(origin_applied(el, svg_transform(inherited_attr(chain, "patternTransform")).value_or(Affine::identity()), ctx));
        pattern->x0 = static_cast<float>(x);
        pattern->y0 = static_cast<float>(y);
        pattern->x1 = static_cast<float>(x + w);
        pattern->y1 = static_cast<float>(y + h);
        if (content_el) pattern->content = pattern_content(content_el, content_t, ctx);
        if (!pattern->content) pattern->content = std::make_shared<const SvgGroup>();
        return std::pair<SvgPaint, double>{std::shared_ptr<const SvgPattern>(std::move(pattern)), 1.0};
    }

    std::shared_ptr<const SvgGroup> pattern_content(pugi::xml_node el, const Affine& t, const Ctx& ctx) {
        const PatternKey key{el.internal_object(), t.m};
        if (auto it = pattern_contents_.find(key); it != pattern_contents_.end()) return it->second;
        if (ctx.depth >= kMaxDepth) return nullptr;
        Open guard(*this, el);  // a pattern drawn inside its own tile is left out there
        if (!guard.ok) return nullptr;
        Ctx inner = ctx;
        inner.depth = ctx.depth + 1;
        inner.values = own_values(el);
        inner.len.font_size = tree_font_size(el);
        inner.abs = t;
        inner.in_clip = false;
        auto content = std::make_shared<SvgGroup>();
        content->abs_transform = svg_to_f32(t);
        content->transform = content->abs_transform;
        build_children(el, inner, *content);
        finish_box(*content);
        std::shared_ptr<const SvgGroup> out = std::move(content);
        pattern_contents_.emplace(key, out);
        return out;
    }

    // A chain of clip paths (or masks) each naming the next through `prop`: the elements in order, from
    // the one `id` names, cut at a cycle, at an element of another kind, at `stop` (an element whose
    // result is known already, returned as the tail) and after kMaxRefChain links. A loop, not recursion:
    // chains may be as long as the file.
    template <class StopFn>
    std::vector<pugi::xml_node> ref_chain(std::string_view id, std::string_view kind, SvgProp prop, const Ctx& ctx,
                                          StopFn&& stop) {
        std::vector<pugi::xml_node> chain;
        std::unordered_set<const void*> seen;
        for (pugi::xml_node el = svg_local_ref(xml_, std::string("#") + std::string(id));
             el && local(el) == kind && chain.size() < kMaxRefChain && !open_.contains(el.internal_object()) &&
             seen.insert(el.internal_object()).second;) {
            chain.push_back(el);
            if (stop(el)) break;
            const SvgValues values = svg_computed_values(svg_declared_values(sheet_, el), ctx.values);
            const auto next = svg_url_id(svg_value(values, prop));
            if (next.empty()) break;
            el = svg_local_ref(xml_, std::string("#") + std::string(next));
        }
        return chain;
    }

    template <class BoxFn>
    std::shared_ptr<const SvgClipPath> clip_path(std::string_view id, BoxFn&& bbox, const Ctx& ctx) {
        const auto cached = [&](pugi::xml_node el) -> std::shared_ptr<const SvgClipPath> {
            if (attr(el, "clipPathUnits") == std::string_view("objectBoundingBox")) return nullptr;
            const auto it = user_space_clips_.find(el.internal_object());
            return it == user_space_clips_.end() ? nullptr : it->second;
        };
        const auto chain = ref_chain(id, "clipPath", SvgProp::clip_path, ctx, [&](pugi::xml_node el) { return cached(el) != nullptr; });
        // Built from the far end, so that each clip holds the one after it.
        std::shared_ptr<const SvgClipPath> next;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (auto known = cached(*it)) {
                next = std::move(known);
                continue;
            }
            auto clip = one_clip_path(*it, bbox, ctx);
            if (!clip) {  // a link that can't be built ends the chain there
                next = nullptr;
                continue;
            }
            clip->clip = std::move(next);
            next = std::move(clip);
            if (attr(*it, "clipPathUnits") != std::string_view("objectBoundingBox"))
                user_space_clips_[it->internal_object()] = next;
        }
        return next;
    }

    // One clip path element, without the clip path it names.
    template <class BoxFn>
    std::shared_ptr<SvgClipPath> one_clip_path(pugi::xml_node el, BoxFn&& bbox, const Ctx& ctx) {
        const bool bbox_units = attr(el, "clipPathUnits") == std::string_view("objectBoundingBox");
        Affine t = origin_applied(el, svg_transform(attr(el, "transform")).value_or(Affine::identity()), ctx);
        if (bbox_units) {
            // On a box without width or height the clip is ignored, as any bounding-box effect is.
            const Box& b = bbox();
            if (b.empty() || !(b.x1 > b.x0) || !(b.y1 > b.y0)) return nullptr;
            t = Affine{{b.x1 - b.x0, 0, 0, b.y1 - b.y0, b.x0, b.y0}} * t;
        }
        auto clip = std::make_shared<SvgClipPath>();
        clip->id = attr(el, "id");
        clip->transform = svg_to_f32(t);
        // The content is the same for every user; only a bounding-box clip's transform differs.
        if (auto it = clip_contents_.find(el.internal_object()); it != clip_contents_.end()) {
            clip->content = it->second;
            return clip;
        }
        Open guard(*this, el);
        if (!guard.ok) return nullptr;
        Ctx inner = ctx;
        inner.values = own_values(el);
        inner.len.font_size = tree_font_size(el);
        inner.abs = Affine::identity();
        inner.in_clip = true;
        auto content = std::make_shared<SvgGroup>();
        build_children(el, inner, *content);
        finish_box(*content);
        clip->content = std::move(content);
        clip_contents_.emplace(el.internal_object(), clip->content);
        return clip;
    }

    template <class BoxFn>
    std::shared_ptr<const SvgMask> mask(std::string_view id, BoxFn&& bbox, const Ctx& ctx) {
        const auto chain = ref_chain(id, "mask", SvgProp::mask, ctx, [](pugi::xml_node) { return false; });
        std::shared_ptr<const SvgMask> next;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            auto m = one_mask(*it, bbox, ctx);
            if (!m) {
                next = nullptr;
                continue;
            }
            m->mask = std::move(next);
            next = std::move(m);
        }
        return next;
    }

    // A mask's or a filter's region (x0, y0, x1, y1) in the element's user space: its x, y, width and
    // height, in fractions of the box `b` or in user units, 10 % past the box or the viewport by default.
    std::array<float, 4> effect_region(pugi::xml_node el, bool in_box, const Box& b, const Ctx& ctx) {
        const double bw = b.empty() ? 0 : b.x1 - b.x0, bh = b.empty() ? 0 : b.y1 - b.y0;
        const auto length = [&](const char* name, double fallback, SvgAxis axis) {
            const std::string_view v = attr(el, name);
            if (in_box) return (axis == SvgAxis::x ? bw : bh) * (v.empty() ? fallback : fraction(v).value_or(fallback));
            if (v.empty()) return (axis == SvgAxis::x ? ctx.len.view_w : ctx.len.view_h) * fallback;
            return svg_length(v, ctx.len, axis).value_or(0);
        };
        const double x = length("x", -0.1, SvgAxis::x) + (in_box ? b.x0 : 0);
        const double y = length("y", -0.1, SvgAxis::y) + (in_box ? b.y0 : 0);
        const double w = length("width", 1.2, SvgAxis::x), h = length("height", 1.2, SvgAxis::y);
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w), static_cast<float>(y + h)};
    }

    // One mask element, without the mask it names.
    template <class BoxFn>
    std::shared_ptr<SvgMask> one_mask(pugi::xml_node el, BoxFn&& bbox, const Ctx& ctx) {
        Open guard(*this, el);
        if (!guard.ok) return nullptr;
        const Box& b = bbox();
        const bool region_bbox = attr(el, "maskUnits") != std::string_view("userSpaceOnUse");
        const bool content_bbox = attr(el, "maskContentUnits") == std::string_view("objectBoundingBox");
        if ((region_bbox || content_bbox) && b.empty()) return nullptr;
        const double bw = b.empty() ? 0 : b.x1 - b.x0, bh = b.empty() ? 0 : b.y1 - b.y0;
        auto m = std::make_shared<SvgMask>();
        m->id = attr(el, "id");
        m->region = effect_region(el, region_bbox, b, ctx);
        const double rx = m->region[0], ry = m->region[1], rw = m->region[2] - rx, rh = m->region[3] - ry;
        Ctx inner = ctx;
        inner.values = own_values(el);
        inner.len.font_size = tree_font_size(el);
        m->kind = svg_value(inner.values, SvgProp::mask_type) == "alpha" ? SvgMaskKind::alpha : SvgMaskKind::luminance;
        inner.abs = content_bbox ? Affine{{bw, 0, 0, bh, b.x0, b.y0}} : Affine::identity();
        inner.in_clip = false;
        auto content = std::make_shared<SvgGroup>();
        content->abs_transform = svg_to_f32(inner.abs);
        build_children(el, inner, *content);
        if (m->kind == SvgMaskKind::luminance && svg_value(inner.values, SvgProp::color_interpolation) == "linearRGB")
            linearize_colors(*content);
        // Nothing shows outside the mask's region: the content is clipped to it (a clip that holds
        // all of the content is dropped by the import), and a region without area hides everything.
        if (!(rw > 0) || !(rh > 0)) {
            content->children.clear();
        } else if (!content->children.empty()) {
            auto region_group = std::make_unique<SvgGroup>();
            region_group->children = std::move(content->children);
            region_group->clip = rect_clip(Rect{rx, ry, rx + rw, ry + rh}, Affine::identity());
            finish_box(*region_group);
            content->children.clear();
            content->children.emplace_back(std::move(region_group));
        }
        finish_box(*content);
        m->content = std::move(content);
        return m;
    }
};

}  // namespace

BezPath svg_path_to_bez(const std::vector<SvgPathEl>& els, const Affine& t) {
    BezPath p;
    for (const SvgPathEl& e : els) {
        const auto pt = [&](int i) {
            return t.apply({e.p[static_cast<std::size_t>(2 * i)], e.p[static_cast<std::size_t>(2 * i + 1)]});
        };
        switch (e.verb) {
            case SvgVerb::move: p.move_to(pt(0)); break;
            case SvgVerb::line: p.line_to(pt(0)); break;
            case SvgVerb::quad: p.quad_to(pt(0), pt(1)); break;
            case SvgVerb::cubic: p.cubic_to(pt(0), pt(1), pt(2)); break;
            case SvgVerb::close: p.close_path(); break;
        }
    }
    return p;
}

namespace {

std::expected<SvgTree, std::string> parse_with(std::span<const std::uint8_t> bytes, NestedBudget& budget,
                                               const SvgParseOptions& options) {
    // The XML reader keeps a copy of the text.
    if (!budget.charge(bytes.size())) return std::unexpected(svg_memory_message(budget.memory_limit));
    const auto recoded = svg_recode_to_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (recoded) {
        // The UTF-8 copy is held beside the bytes.
        if (!budget.charge(recoded->text.size())) return std::unexpected(svg_memory_message(budget.memory_limit));
        if (recoded->warning) budget.warnings.insert(*recoded->warning);
        if (svg_nesting_depth(recoded->text) > kSvgMaxNesting)
            return std::unexpected("elements nested more than " + std::to_string(kSvgMaxNesting) + " deep");
        bytes = std::span(reinterpret_cast<const std::uint8_t*>(recoded->text.data()), recoded->text.size());
    }
    auto xml = svg_parse_xml(bytes);
    if (!xml) return std::unexpected(std::move(xml.error()));
    return Builder(**xml, budget, options).run();
}

}  // namespace

std::expected<SvgTree, std::string> svg_parse(std::span<const std::uint8_t> bytes, const SvgParseOptions& options) {
    NestedBudget budget;
    budget.memory_limit = options.memory_limit;
    auto tree = parse_with(bytes, budget, options);
    if (tree) tree->warnings.assign(budget.warnings.begin(), budget.warnings.end());
    return tree;
}

}  // namespace zelto
