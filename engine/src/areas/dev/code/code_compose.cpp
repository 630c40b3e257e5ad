// Compose code of a layer tree: Box, Column and Row containers, styled boxes for shapes, Text, and
// image placeholders, each with its Modifier chain; bindings as parameter uses.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "zelto/document/color.hpp"
#include "zelto/engine/code/code_gen.hpp"
#include "areas/dev/code/code_gradient.hpp"
#include "areas/dev/dev_routines.hpp"

namespace zelto {

namespace {

// Four spaces a level, so pad(2) is eight. The cast widens the level before the multiplication.
std::string pad(unsigned level) { return std::string(static_cast<std::size_t>(level) * 4, ' '); }

// Compose reads the hex number as alpha, red, green, blue, so alpha has to come first: channel
// bytes FF, 10, 20, 30 with alpha leading give Color(0xFF102030).
std::string kotlin_color(const Color& c) {
    return fmt::format("Color(0x{:02X}{:02X}{:02X}{:02X})", doc_channel_byte(c.a), doc_channel_byte(c.r),
                       doc_channel_byte(c.g), doc_channel_byte(c.b));
}

// The point is a fraction of the layer, and the multiplication is left to the emitted code: x =
// 0.5 becomes size.width * 0.5f.
std::string kotlin_offset_in(const Point& p) {
    return fmt::format("Offset(size.width * {}f, size.height * {}f)", dev_code_number(p.x), dev_code_number(p.y));
}

// A brush whose shader is made for the size it paints, as Compose's gradient shaders place points in
// pixels: the layer's unit points and radii stay where they are at any density. A sweep always starts
// at +x, so its stops are turned to the gradient's start; an ellipse comes as the circle of its mean
// radius.
std::string kotlin_gradient_brush(const CodeGradient& g, double w, double h) {
    const std::vector<ColorStop> stops = g.kind == CodeGradient::Kind::angular ? dev_code_stops_turned(g, g.angle) : g.stops;
    std::string colors, positions;
    for (const ColorStop& s : stops) {
        // Both lists grow together, so testing colors alone gives the right separator for
        // positions too.
        const std::string_view sep = colors.empty() ? "" : ", ";
        colors += fmt::format("{}{}", sep, kotlin_color(s.color));
        positions += fmt::format("{}{}f", sep, dev_code_number(s.position));
    }
    // Each case leaves its call open after a trailing comma; the return line adds the two lists
    // and the closing bracket that all three shaders share.
    std::string shader;
    switch (g.kind) {
        case CodeGradient::Kind::linear:
            shader = fmt::format("LinearGradientShader({}, {}, ", kotlin_offset_in(g.start), kotlin_offset_in(g.end));
            break;
        case CodeGradient::Kind::angular: shader = fmt::format("SweepGradientShader({}, ", kotlin_offset_in(g.start)); break;
        case CodeGradient::Kind::radial:
            shader = fmt::format("RadialGradientShader({}, ", kotlin_offset_in(g.start));
            // rx and ry are lengths in layer units, divided here into fractions of the painted
            // size. On a 200 by 100 layer, rx = ry = 50 gives size.width * 0.25f; rx = 50 with ry
            // = 30 gives (size.width * 0.25f + size.height * 0.3f) / 2, which is 40 at that size.
            if (g.rx == g.ry)
                shader += fmt::format("size.width * {}f, ", dev_code_number(g.rx / w));
            else
                shader += fmt::format("(size.width * {}f + size.height * {}f) / 2, ", dev_code_number(g.rx / w),
                                      dev_code_number(g.ry / h));
            break;
    }
    return fmt::format("object : ShaderBrush() {{ override fun createShader(size: Size) = {}listOf({}), listOf({})) }}", shader,
                       colors, positions);
}

// `start` is "modifier" at a component's root: the caller's modifier comes first, so a caller that
// stretches the component wins over its own size.
std::string modifier(const Node& n, const std::string& shape, bool with_padding, std::string_view start = "Modifier") {
    // An axis that hugs its content takes the content's size: no number fixes it.
    const bool hug_w = n.layout() && n.child_layout().sizing_h == Sizing::hug;
    const bool hug_h = n.layout() && n.child_layout().sizing_v == Sizing::hug;
    std::string m(start);
    // With both axes fixed one size call is enough; with one hugging axis only the other is
    // written, and with two nothing is.
    if (!hug_w && !hug_h)
        m += fmt::format(".size({}.dp, {}.dp)", dev_code_number(n.width), dev_code_number(n.height));
    else if (!hug_w)
        m += fmt::format(".width({}.dp)", dev_code_number(n.width));
    else if (!hug_h)
        m += fmt::format(".height({}.dp)", dev_code_number(n.height));
    // Only the first visible drop shadow is written, at half its radius: a radius of 12 becomes
    // 6.dp. It stands before the background because Compose applies a chain from the outside in,
    // and the shadow must lie behind the fill.
    for (const Effect& e : n.effects()) {
        const auto* d = std::get_if<DropShadow>(&e.kind);
        if (!e.visible || d == nullptr) continue;
        m += fmt::format(".shadow({}.dp, {})", dev_code_number(d->radius / 2), shape);
        break;
    }
    // A gradient is asked for first, so a plain colour is used only when there is none. One
    // background call is written at most.
    if (const auto g = dev_code_first_gradient(n.fills(), n.width, n.height))
        m += fmt::format(".background({}, {})", kotlin_gradient_brush(*g, n.width, n.height), shape);
    else if (const auto c = dev_paint_first_color(n.fills()))
        m += fmt::format(".background({}, {})", kotlin_color(*c), shape);
    if (const auto c = dev_code_stroke_color(n))
        m += fmt::format(".border({}.dp, {}, {})", dev_code_number(n.stroke().weight), kotlin_color(*c), shape);
    if (n.opacity < 1) m += fmt::format(".alpha({}f)", dev_code_number(n.opacity));
    const auto& layout = n.layout();
    // The array runs top, right, bottom, left, so start reads index 3: {8, 16, 8, 24} gives start
    // = 24, top = 8, end = 16, bottom = 8. Padding closes the chain so that it insets the content
    // while the background and border still cover the full size.
    if (with_padding && layout && std::any_of(layout->padding.begin(), layout->padding.end(), [](double v) { return v > 0; }))
        m += fmt::format(".padding(start = {}.dp, top = {}.dp, end = {}.dp, bottom = {}.dp)",
                         dev_code_number(layout->padding[3]), dev_code_number(layout->padding[0]),
                         dev_code_number(layout->padding[1]), dev_code_number(layout->padding[2]));
    return m;
}

// Writes one layer and hands its children to dev_compose_node, which comes back here for each of
// them, so a child's visibility binding is dealt with before its body.
void compose_body(const CodeWriterCtx& ctx, const Node& n, unsigned level, std::string& out, unsigned* budget) {
    const std::string i = pad(level);
    // Stops the recursion with a comment naming the layer. The limit counts indentation, not tree
    // depth: a child of a container without auto layout uses two levels, and a slot adds one more.
    if (level > ctx.base_level + kCodeDepthLimit) {
        out += fmt::format("{}// {} …\n", i, dev_code_comment_text(n.name));
        return;
    }
    const bool is_root = n.id == ctx.root;
    // The root must be written out in full. If it went through these branches, a component's body
    // could end up as a mere call instead of its layers.
    if (!is_root) {
        if (const PropCodeModel* p = dev_code_bound_prop(ctx, n, "mainComponent")) {
            out += fmt::format("{}{}()\n", i, p->param);
            return;
        }
        if (n.is<InstanceKind>()) {
            // Without a usage the instance falls through and is written as a container with its
            // own children.
            if (auto usage = dev_instance_usage(*ctx.doc, n.id, CodeLanguage::compose, level, budget)) {
                out += *usage;
                return;
            }
        }
    }
    const double radius = dev_code_single_radius(n);
    const std::string shape = radius > 0 ? fmt::format("RoundedCornerShape({}.dp)", dev_code_number(radius)) : "RectangleShape";
    const std::string_view start = is_root && ctx.model ? "modifier" : "Modifier";
    if (n.is<FrameKind>() || n.is<GroupKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() ||
        n.is<InstanceKind>()) {
        // No auto layout means a Box whose children carry their own offsets, so it takes no
        // padding; a vertical layout becomes a Column and the rest a Row, where padding and gap
        // place the children.
        const auto& layout = n.layout();
        std::string opening;
        if (!layout)
            opening = fmt::format("Box(modifier = {}) {{", modifier(n, shape, false, start));
        else if (layout->mode == LayoutMode::vertical)
            opening = fmt::format("Column(\n{0}    modifier = {1},\n{0}    verticalArrangement = Arrangement.spacedBy({2}.dp),\n{0}) {{",
                                  i, modifier(n, shape, true, start), dev_code_number(layout->gap));
        else
            opening = fmt::format(
                "Row(\n{0}    modifier = {1},\n{0}    horizontalArrangement = Arrangement.spacedBy({2}.dp),\n{0}    "
                "verticalAlignment = Alignment.CenterVertically,\n{0}) {{",
                i, modifier(n, shape, true, start), dev_code_number(layout->gap));
        // The later lines of the opening already hold their indent; only the first one gets it
        // here.
        out += i + opening + "\n";
        unsigned m = level + 1;
        const PropCodeModel* slot = dev_code_bound_prop(ctx, n, "slot");
        // The children become the default content of the slot: they go into the else branch, one
        // level deeper, and show when the caller passes null.
        if (slot) {
            out += fmt::format("{0}    if ({1} != null) {{\n{0}        {1}()\n{0}    }} else {{\n", i, slot->param);
            m = level + 2;
        }
        const std::string j = pad(m);
        for (NodeId c : dev_code_children(n, ctx)) {
            // Each child gets a Box moved by the translation of its transform: e = 10 and f = 20
            // give offset(10.dp, 20.dp). A missing child is skipped before its Box is opened, so
            // the braces stay paired.
            if (!layout) {
                const Node* child = doc_node(*ctx.doc, c);
                if (child == nullptr) continue;
                out += fmt::format("{}Box(modifier = Modifier.offset({}.dp, {}.dp)) {{\n", j,
                                   dev_code_number(child->transform.e()), dev_code_number(child->transform.f()));
                dev_compose_node(ctx, c, m + 1, out, budget);
                out += j + "}\n";
            } else {
                dev_compose_node(ctx, c, m, out, budget);
            }
        }
        // Closes the else branch opened for the slot, before the container's own brace.
        if (slot) out += i + "    }\n";
        out += i + "}\n";
    } else if (n.is<RectangleKind>()) {
        out += fmt::format("{}Box(modifier = {})\n", i, modifier(n, shape, false, start));
    } else if (n.is<EllipseKind>()) {
        out += fmt::format("{}Box(modifier = {})\n", i, modifier(n, "CircleShape", false, start));
    } else if (const auto* t = n.as<TextData>()) {
        const auto g = dev_code_first_gradient(n.fills(), n.width, n.height);
        const auto c = dev_paint_first_color(n.fills());
        const PropCodeModel* p = dev_code_bound_prop(ctx, n, "characters");
        // Compose names its weights W100 to W900 in hundreds, so the weight is clamped and then
        // rounded down by integer division: 450 gives 400, 950 gives 900 and 50 gives 100.
        const int w = std::clamp(dev_code_font_weight(t->style), 100, 900) / 100 * 100;
        // Text takes a brush through its style.
        const std::string paint = g   ? "style = TextStyle(brush = " + kotlin_gradient_brush(*g, n.width, n.height) + ")"
                                  : c ? "color = " + kotlin_color(*c)
                                      : "color = Color.Unspecified";
        // A bound text is written as the bare parameter name, an unbound one as a quoted literal.
        out += fmt::format("{0}Text(\n{0}    text = {1},\n{0}    fontSize = {2}.sp,\n{0}    fontWeight = FontWeight.W{3},\n{0}    "
                           "{4},\n{0})\n",
                           i, p ? p->param : dev_code_string_literal(t->characters, true),
                           dev_code_number(t->style.font_size), w, paint);
    } else {
        out += fmt::format(
            "{0}// {1}: export as an image asset\n{0}Image(painter = painterResource(R.drawable.asset), contentDescription = "
            "{2}, modifier = Modifier.size({3}.dp, {4}.dp))\n",
            i, dev_code_image_label(n), dev_code_string_literal(n.name, true), dev_code_number(n.width), dev_code_number(n.height));
    }
}

}  // namespace

// Entry point for one layer, used by callers and by compose_body for children. An id that finds no
// node writes nothing. A visibility binding on the root is ignored, so the root is not wrapped in
// an if.
void dev_compose_node(const CodeWriterCtx& ctx, NodeId id, unsigned level, std::string& out, unsigned* usage_budget) {
    const Node* n = doc_node(*ctx.doc, id);
    if (n == nullptr) return;
    if (n->id != ctx.root) {
        if (const PropCodeModel* p = dev_code_bound_prop(ctx, *n, "visible")) {
            out += fmt::format("{}if ({}) {{\n", pad(level), p->param);
            // One level deeper, to sit inside the if block.
            compose_body(ctx, *n, level + 1, out, usage_budget);
            out += pad(level) + "}\n";
            return;
        }
    }
    compose_body(ctx, *n, level, out, usage_budget);
}

}  // namespace zelto
