// SwiftUI views of a layer tree: stacks for containers, Text, shapes and image placeholders, each
// followed by its modifiers; bindings to the component's properties as parameter uses.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "zelto/engine/code/code_gen.hpp"
#include "areas/dev/code/code_gradient.hpp"
#include "areas/dev/dev_routines.hpp"

namespace zelto {

namespace {

// Writes a layer and its subtree as SwiftUI source appended to one shared string. Control enters
// at dev_swiftui_node, which resolves the id and puts a layer with a bound visibility inside an
// if; swift_body then picks the view and calls back into dev_swiftui_node for a container's
// children. Modifiers are gathered while the view is chosen and written after it, in list order,
// because SwiftUI applies them from the inside out. What a parent needs on its child, such as an
// offset, travels down as extra and follows the child's own modifiers.
std::string swift_pad(unsigned level) { return std::string(static_cast<std::size_t>(level) * 4, ' '); }

std::string swift_color(const Color& c) {
    return fmt::format("Color(red: {}, green: {}, blue: {}, opacity: {})", dev_code_number(c.r), dev_code_number(c.g),
                       dev_code_number(c.b), dev_code_number(c.a));
}

std::string swift_unit_point(const Point& p) {
    return fmt::format("UnitPoint(x: {}, y: {})", dev_code_number(p.x), dev_code_number(p.y));
}

// A gradient shape style; an ellipse is written in fractions of the layer's size, which fit it exactly
// when its radii are in the layer's proportions.
std::string swift_gradient(const CodeGradient& g, double w, double h) {
    std::string stops;
    for (const ColorStop& s : g.stops)
        stops += fmt::format("{}Gradient.Stop(color: {}, location: {})", stops.empty() ? "" : ", ", swift_color(s.color),
                             dev_code_number(s.position));
    switch (g.kind) {
        case CodeGradient::Kind::linear:
            return fmt::format("LinearGradient(stops: [{}], startPoint: {}, endPoint: {})", stops, swift_unit_point(g.start),
                               swift_unit_point(g.end));
        case CodeGradient::Kind::angular:
            return fmt::format("AngularGradient(stops: [{}], center: {}, angle: .degrees({}))", stops,
                               swift_unit_point(g.start), dev_code_number(g.angle));
        // The radial kind leaves the switch because its form still depends on the two radii.
        case CodeGradient::Kind::radial: break;
    }
    if (g.rx == g.ry)
        return fmt::format("RadialGradient(stops: [{}], center: {}, startRadius: 0, endRadius: {})", stops,
                           swift_unit_point(g.start), dev_code_number(g.rx));
    // One fraction stands for both radii, so they are averaged: in a 200 by 100 layer, rx 100 and
    // ry 50 give 0.5 twice, written 0.5, while rx 100 and ry 25 give 0.5 and 0.25, written 0.375.
    return fmt::format("EllipticalGradient(stops: [{}], center: {}, startRadiusFraction: 0, endRadiusFraction: {})", stops,
                       swift_unit_point(g.start), dev_code_number((g.rx / w + g.ry / h) / 2));
}

// Sorts a numeric weight into bands. The bounds lie halfway between the hundreds and belong to the
// lower band, so 450 is still .regular and 451 is .medium.
std::string_view weight_name(int w) {
    if (w <= 150) return ".thin";
    if (w <= 250) return ".ultraLight";
    if (w <= 350) return ".light";
    if (w <= 450) return ".regular";
    if (w <= 550) return ".medium";
    if (w <= 650) return ".semibold";
    if (w <= 750) return ".bold";
    if (w <= 850) return ".heavy";
    return ".black";
}

void swift_body(const CodeWriterCtx& ctx, const Node& n, unsigned level, std::string& out,
                const std::vector<std::string>& extra, unsigned* budget);

// Modifiers sit one step deeper than their view: at level 2 the view starts after 8 spaces and its
// modifiers after 12.
void write_mods(std::string& out, unsigned level, const std::vector<std::string>& mods) {
    for (const std::string& m : mods) out += fmt::format("{}    {}\n", swift_pad(level), m);
}

// Outside the root, a layer bound to a component property becomes that property and an instance
// becomes a call. Both return early with just the parent's extra modifiers, since size, fill and
// effects come from the view being called.
void swift_body(const CodeWriterCtx& ctx, const Node& n, unsigned level, std::string& out,
                const std::vector<std::string>& extra, unsigned* budget) {
    const std::string i = swift_pad(level);
    // The limit counts from the level the writer started at, not from 0. Past it a comment naming
    // the layer replaces the subtree, and extra is dropped because a comment has nothing to
    // modify.
    if (level > ctx.base_level + kCodeDepthLimit) {
        out += fmt::format("{}// {} …\n", i, dev_code_comment_text(n.name));
        return;
    }
    // The root is the layer whose body is being written; turning it into a call would make a
    // component's body call itself.
    const bool is_root = n.id == ctx.root;
    if (!is_root) {
        if (const PropCodeModel* p = dev_code_bound_prop(ctx, n, "mainComponent")) {
            out += fmt::format("{}{}\n", i, p->param);
            write_mods(out, level, extra);
            return;
        }
        // When no usage can be built, the instance falls through and is drawn as a container with
        // its own children.
        if (n.is<InstanceKind>()) {
            if (auto usage = dev_instance_usage(*ctx.doc, n.id, CodeLanguage::swiftui, level, budget)) {
                out += *usage;
                write_mods(out, level, extra);
                return;
            }
        }
    }
    const double radius = dev_code_single_radius(n);
    const auto gradient = dev_code_first_gradient(n.fills(), n.width, n.height);
    // The fill is kept as ready source text: a gradient if one is found, else a color, else
    // nothing, in which case no fill modifier is written.
    const auto fill = gradient ? std::optional(swift_gradient(*gradient, n.width, n.height))
                               : dev_paint_first_color(n.fills()).transform(swift_color);
    std::vector<std::string> mods;
    if (const auto* t = n.as<TextData>()) {
        const PropCodeModel* p = dev_code_bound_prop(ctx, n, "characters");
        out += fmt::format("{}Text({})\n", i, p ? p->param : dev_code_string_literal(t->characters, false));
        mods.push_back(fmt::format(".font(.custom({}, size: {}).weight({}))",
                                   dev_code_string_literal(t->style.font_family, false),
                                   dev_code_number(t->style.font_size), weight_name(dev_code_font_weight(t->style))));
        // foregroundColor accepts a Color only, so a gradient has to go through foregroundStyle.
        if (fill) mods.push_back(fmt::format(".{}({})", gradient ? "foregroundStyle" : "foregroundColor", *fill));
    } else if (n.is<FrameKind>() || n.is<GroupKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() ||
               n.is<InstanceKind>()) {
        const auto& layout = n.layout();
        // Without auto layout the children share the top left corner of a ZStack, and the offsets
        // handed to them below count from there. The two other stacks place their children
        // themselves.
        if (!layout)
            out += i + "ZStack(alignment: .topLeading) {\n";
        else if (layout->mode == LayoutMode::vertical)
            out += fmt::format("{}VStack(alignment: .leading, spacing: {}) {{\n", i, dev_code_number(layout->gap));
        else
            out += fmt::format("{}HStack(alignment: .center, spacing: {}) {{\n", i, dev_code_number(layout->gap));
        // A bound slot is an optional view: one passed by the caller replaces the children,
        // otherwise the else branch draws them. The if adds a level, so the children sit two
        // levels deeper instead of one.
        const PropCodeModel* slot = dev_code_bound_prop(ctx, n, "slot");
        if (slot) out += fmt::format("{0}    if let {1} {{\n{0}        {1}\n{0}    }} else {{\n", i, slot->param);
        const unsigned child_level = level + (slot ? 2 : 1);
        for (NodeId c : dev_code_children(n, ctx)) {
            const Node* child = doc_node(*ctx.doc, c);
            std::vector<std::string> child_extra;
            if (!layout && child != nullptr)
                child_extra.push_back(fmt::format(".offset(x: {}, y: {})", dev_code_number(child->transform.e()),
                                                  dev_code_number(child->transform.f())));
            dev_swiftui_node(ctx, c, child_level, out, child_extra, budget);
        }
        if (slot) out += i + "    }\n";
        out += i + "}\n";
        // Padding is stored as top, right, bottom, left, hence the index order 0, 3, 2, 1. It
        // precedes the frame, so a width of 200 includes the padding instead of growing by it.
        if (layout && std::any_of(layout->padding.begin(), layout->padding.end(), [](double v) { return v > 0; }))
            mods.push_back(fmt::format(".padding(EdgeInsets(top: {}, leading: {}, bottom: {}, trailing: {}))",
                                       dev_code_number(layout->padding[0]), dev_code_number(layout->padding[3]),
                                       dev_code_number(layout->padding[2]), dev_code_number(layout->padding[1])));
        // An axis that hugs its content takes the content's size: no number fixes it.
        const bool hug_w = layout && n.child_layout().sizing_h == Sizing::hug;
        const bool hug_h = layout && n.child_layout().sizing_v == Sizing::hug;
        if (is_root && ctx.model) {
            // A component's own size holds unless its caller stretches it: a fixed frame could not be
            // widened from outside.
            const auto axis = [](bool hug, std::string_view side, std::string_view set, const std::string& size) {
                // With nil there is no upper limit, so a hugging axis follows its content until
                // stretched. A fixed 120 becomes both minimum and maximum, which pins it;
                // stretching turns them into 0 and infinity.
                if (hug) return fmt::format("max{}: stretch.contains(.{}) ? .infinity : nil", side, set);
                return fmt::format("min{0}: stretch.contains(.{1}) ? 0 : {2}, max{0}: stretch.contains(.{1}) ? .infinity : {2}",
                                   side, set, size);
            };
            mods.push_back(fmt::format(".frame({}, {}, alignment: .topLeading)",
                                       axis(hug_w, "Width", "horizontal", dev_code_number(n.width)),
                                       axis(hug_h, "Height", "vertical", dev_code_number(n.height))));
        } else if (!hug_w || !hug_h) {
            // Each part ends in a comma because the alignment always follows. When both axes hug,
            // no frame is written.
            std::string sizes;
            if (!hug_w) sizes += fmt::format("width: {}, ", dev_code_number(n.width));
            if (!hug_h) sizes += fmt::format("height: {}, ", dev_code_number(n.height));
            mods.push_back(fmt::format(".frame({}alignment: .topLeading)", sizes));
        }
        // Coming after the frame, the background covers the full size, and the clip after it
        // rounds the background too.
        if (fill) mods.push_back(fmt::format(".background({})", *fill));
        if (radius > 0) mods.push_back(fmt::format(".clipShape(RoundedRectangle(cornerRadius: {}))", dev_code_number(radius)));
    } else if (n.is<RectangleKind>() || n.is<EllipseKind>()) {
        if (n.is<RectangleKind>())
            out += fmt::format("{}RoundedRectangle(cornerRadius: {})\n", i, dev_code_number(radius));
        else
            out += i + "Ellipse()\n";
        // fill is a method of shapes and frame returns a plain view, so fill has to come first.
        if (fill) mods.push_back(fmt::format(".fill({})", *fill));
        mods.push_back(fmt::format(".frame(width: {}, height: {})", dev_code_number(n.width), dev_code_number(n.height)));
    } else {
        out += fmt::format("{0}// {1}: export as an image asset\n{0}Image({2})\n", i, dev_code_image_label(n),
                           dev_code_string_literal(n.name, false));
        // resizable belongs to Image, so it must precede the frame; without it the frame would not
        // scale the picture.
        mods.push_back(".resizable()");
        mods.push_back(fmt::format(".frame(width: {}, height: {})", dev_code_number(n.width), dev_code_number(n.height)));
    }
    if (const auto c = dev_code_stroke_color(n))
        mods.push_back(fmt::format(".overlay(RoundedRectangle(cornerRadius: {}).stroke({}, lineWidth: {}))",
                                   dev_code_number(radius), swift_color(*c), dev_code_number(n.stroke().weight)));
    // The first visible drop shadow is written and the rest are ignored. Its stored radius is
    // halved, so 8 becomes 4.
    for (const Effect& e : n.effects()) {
        const auto* d = std::get_if<DropShadow>(&e.kind);
        if (!e.visible || d == nullptr) continue;
        mods.push_back(fmt::format(".shadow(color: {}, radius: {}, x: {}, y: {})", swift_color(d->color),
                                   dev_code_number(d->radius * 0.5), dev_code_number(d->offset.x),
                                   dev_code_number(d->offset.y)));
        break;
    }
    if (n.opacity < 1) mods.push_back(fmt::format(".opacity({})", dev_code_number(n.opacity)));
    // The parent's modifiers come last, so an offset moves the finished view together with its
    // border and shadow.
    mods.insert(mods.end(), extra.begin(), extra.end());
    write_mods(out, level, mods);
}

}  // namespace

// An id that resolves to no node writes nothing, so callers may pass children without checking
// them.
void dev_swiftui_node(const CodeWriterCtx& ctx, NodeId id, unsigned level, std::string& out,
                      const std::vector<std::string>& extra, unsigned* usage_budget) {
    const Node* n = doc_node(*ctx.doc, id);
    if (n == nullptr) return;
    if (n->id != ctx.root) {
        if (const PropCodeModel* p = dev_code_bound_prop(ctx, *n, "visible")) {
            out += fmt::format("{}if {} {{\n", swift_pad(level), p->param);
            // extra stays inside the braces with the view it modifies, as a Swift if statement
            // takes no modifiers itself.
            swift_body(ctx, *n, level + 1, out, extra, usage_budget);
            out += swift_pad(level) + "}\n";
            return;
        }
    }
    swift_body(ctx, *n, level, out, extra, usage_budget);
}

}  // namespace zelto
