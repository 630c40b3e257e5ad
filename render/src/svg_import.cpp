// SVG import: input checks, the root frame, and the walk of the parsed tree into layers (groups, clip
// paths as vector masks, masks, blend modes), with synthetic groups dissolved once their content is in.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

#include "svg_import_context.hpp"
#include "svg_parse_xml.hpp"
#include "zelto/curves/shapes.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/render/svg_import.hpp"

namespace zelto {

namespace {

BlendMode layer_blend(SvgBlend b, bool isolated) {
    switch (b) {
        case SvgBlend::normal: return isolated ? BlendMode::normal : BlendMode::passThrough;
        case SvgBlend::multiply: return BlendMode::multiply;
        case SvgBlend::screen: return BlendMode::screen;
        case SvgBlend::overlay: return BlendMode::overlay;
        case SvgBlend::darken: return BlendMode::darken;
        case SvgBlend::lighten: return BlendMode::lighten;
        case SvgBlend::color_dodge: return BlendMode::colorDodge;
        case SvgBlend::color_burn: return BlendMode::colorBurn;
        case SvgBlend::hard_light: return BlendMode::hardLight;
        case SvgBlend::soft_light: return BlendMode::softLight;
        case SvgBlend::difference: return BlendMode::difference;
        case SvgBlend::exclusion: return BlendMode::exclusion;
        case SvgBlend::hue: return BlendMode::hue;
        case SvgBlend::saturation: return BlendMode::saturation;
        case SvgBlend::color: return BlendMode::color;
        case SvgBlend::luminosity: return BlendMode::luminosity;
    }
    return BlendMode::passThrough;
}

// A clip that only cuts away nothing: one upright square-cornered rectangle around all of the content.
bool clip_is_redundant(const SvgGroup& g, const SvgClipPath& c, const Affine& t) {
    if (!g.filters.empty() || c.clip || !c.content || c.content->children.size() != 1) return false;
    const auto* path = std::get_if<SvgPath>(&c.content->children[0]);
    if (!path) return false;
    const auto match = svg_recognise_shape(svg_path_from_parser(path->data), true);
    if (!match || match->kind != ShapeMatch::Kind::rectangle || match->radius != 0) return false;
    const Affine m = t * svg_to_f64(g.abs_transform) * svg_to_f64(c.transform) * svg_to_f64(path->abs_transform);
    if (std::abs(m.b()) > 1e-9 || std::abs(m.c()) > 1e-9) return false;
    const Rect r = geom_affine_rect_bbox(m, match->box);
    const Rect content = geom_affine_rect_bbox(t, Rect{g.abs_bbox[0], g.abs_bbox[1], g.abs_bbox[2], g.abs_bbox[3]});
    const double lo_x = r.x0 - 0.01, lo_y = r.y0 - 0.01, hi_x = r.x1 + 0.01, hi_y = r.y1 + 0.01;
    return content.x0 >= lo_x && content.x0 < hi_x && content.x1 >= lo_x && content.x1 < hi_x && content.y0 >= lo_y &&
           content.y0 < hi_y && content.y1 >= lo_y && content.y1 < hi_y;
}

// Whether clip content holds a visible shape: in it, or in a group of it (a shape clipped itself).
bool clip_content_shows(const SvgGroup& g, std::size_t depth) {
    return depth < 8 && std::any_of(g.children.begin(), g.children.end(), [&](const SvgNode& n) {
        if (const auto* p = std::get_if<SvgPath>(&n)) return p->visible && p->data.size() >= 2;
        const auto* inner = std::get_if<std::unique_ptr<SvgGroup>>(&n);
        return inner && clip_content_shows(**inner, depth + 1);
    });
}

// Clip content with a clipped shape in it: a union of its shapes would lose that shape's own clip.
bool clip_content_is_clipped(const SvgGroup& g) {
    return std::any_of(g.children.begin(), g.children.end(),
                       [](const SvgNode& n) { return std::holds_alternative<std::unique_ptr<SvgGroup>>(n); });
}

// A clip path that keeps nothing: no visible shape in it, or in any clip path clipping it. Text inside a
// clip path arrives as its glyphs' shapes; images and hidden shapes add nothing to a clip.
bool clips_everything(const SvgClipPath& first) {
    std::size_t links = 0;
    for (const SvgClipPath* c = &first; c && links < kSvgMaxClipChain; c = c->clip.get(), ++links)
        if (!c->content || !clip_content_shows(*c->content, 0)) return true;
    return false;
}

Node* mut(Document& doc, NodeId id) { return doc_node_mut_opt(doc, id); }

// A mask layer into `parent` whose children are at `depth`, holding the mask's content; a mask masked by
// another holds that one's layer first, so that it masks the content before the content masks anything.
// False when nothing of the mask shows (none of its content is visible, or its own mask shows nothing):
// no layer is left, and what it masks shows nothing either.
bool add_mask_layer(SvgImportContext& ctx, const SvgMask& mk, NodeId parent, const Affine& m, std::size_t depth,
                    std::size_t link) {
    const auto layer = svg_add_group(ctx, parent, "Mask", true);
    if (!layer) return true;
    if (Node* n = mut(ctx.document, *layer)) {
        n->is_mask = true;
        n->mask_type = mk.kind == SvgMaskKind::alpha ? MaskType::alpha : MaskType::luminance;
    }
    std::optional<NodeId> content;
    if (mk.mask && link + 1 == kSvgMaxClipChain) {
        ctx.warnings.insert(fmt::format("masks chained more than {} deep mask by the first {} only", kSvgMaxClipChain,
                                        kSvgMaxClipChain));
    } else if (mk.mask) {
        if (!add_mask_layer(ctx, *mk.mask, *layer, m, depth + 1, link + 1)) {
            ctx.synthetic.erase(*layer);
            (void)doc_remove_node(ctx.document, *layer);
            return false;
        }
        content = svg_add_group(ctx, *layer, "Mask group", true);
    }
    if (mk.content) svg_walk_group(ctx, *mk.content, content.value_or(*layer), m, depth + (content ? 1 : 0));
    if (content) svg_finish_group(ctx, *content);
    // What the finish leaves: a group holding nothing but masks goes.
    const Node* n = doc_node(ctx.document, *layer);
    const bool shows = n && std::any_of(n->children.begin(), n->children.end(), [&](NodeId c) {
        const Node* child = doc_node(ctx.document, c);
        return child && !child->is_mask;
    });
    svg_finish_group(ctx, *layer);
    return shows;
}

void walk_group_node(SvgImportContext& ctx, const SvgGroup& g, NodeId parent, const Affine& t, std::size_t depth) {
    const Affine m = t * svg_to_f64(g.abs_transform);
    if (depth == kSvgMaxLayerDepth || !svg_affine_finite(m)) return;
    if (g.mask && g.mask->content && g.mask->content->children.empty()) return;
    if (g.clip && clips_everything(*g.clip)) return;
    if (g.children.size() == 1 && !g.clip && !g.mask && g.filters.empty() && g.opacity >= 1 &&
        g.blend == SvgBlend::normal) {
        if (const auto* image = std::get_if<SvgImage>(&g.children[0]); image && image->id.empty()) {
            svg_import_image(ctx, *image, g.id, parent, t, depth + 2);
            return;
        }
    }
    const SvgClipPath* clip = g.clip.get();
    if (clip && clip_is_redundant(g, *clip, t)) clip = nullptr;
    SvgFilterLook look;
    if (!g.filters.empty()) {
        if (auto converted = svg_filters_to_effects(g.filters, m)) {
            look = std::move(*converted);
        } else {
            std::string ids;
            for (const auto& f : g.filters) ids += (ids.empty() ? "" : ", ") + f->id;
            ctx.warnings.insert(fmt::format("filter {} isn't a shadow or blur: the layer is drawn without it", ids));
        }
    }
    const std::string name = svg_layer_name(g.id, clip || g.mask ? "Mask group" : "Group");
    const auto layer = svg_add_group(ctx, parent, name, g.id.empty());
    if (!layer) return;
    if (Node* n = mut(ctx.document, *layer)) {
        n->opacity = std::clamp(g.opacity, 0.0f, 1.0f);
        n->blend = layer_blend(g.blend, g.isolate);
    }
    NodeId current = *layer;
    // Each clip of a chain cuts what the ones before it kept: a group of its own holds its clip and the
    // rest, so that every link clips (the layers' clips are unions of shapes, not intersections).
    std::vector<NodeId> inner_groups;
    std::size_t clip_links = 0;
    for (const SvgClipPath* c = clip; c; c = c->clip.get()) {
        if (clip_links == kSvgMaxClipChain) {
            ctx.warnings.insert(fmt::format("clip paths chained more than {} deep clip by the first {} only",
                                            kSvgMaxClipChain, kSvgMaxClipChain));
            break;
        }
        if (clip_links > 0) {
            const auto inner = svg_add_group(ctx, current, "Mask group", true);
            if (!inner) break;
            inner_groups.push_back(*inner);
            current = *inner;
        }
        ++clip_links;
        if (auto cg = svg_add_group(ctx, current, "Clip path", true)) {
            if (Node* n = mut(ctx.document, *cg)) {
                n->is_mask = true;
                // Drawn, so that clips inside it hold; its shapes are opaque, so alpha is coverage.
                n->mask_type = c->content && clip_content_is_clipped(*c->content) ? MaskType::alpha : MaskType::vector;
            }
            if (c->content) svg_walk_group(ctx, *c->content, *cg, m * svg_to_f64(c->transform), depth + 1 + clip_links);
            svg_finish_group(ctx, *cg);
        }
    }
    if (clip && g.mask) {
        if (const auto mask_group = svg_add_group(ctx, current, "Mask group", true)) {
            inner_groups.push_back(*mask_group);
            current = *mask_group;
        }
    }
    if (g.mask && !add_mask_layer(ctx, *g.mask, current, m, depth + 2 + inner_groups.size(), 0)) {
        ctx.synthetic.erase(*layer);
        for (const NodeId inner : inner_groups) ctx.synthetic.erase(inner);
        (void)doc_remove_node(ctx.document, *layer);
        return;
    }
    // Floods lie beneath the content, inside the masks and clips as it is.
    for (const Color& flood : look.floods) svg_import_flood(ctx, flood, look.region, current, m);
    // Effects go on a group of their own inside the masks, so that the masks clip them too.
    std::optional<NodeId> effects_group;
    if (!look.effects.empty()) {
        effects_group = svg_add_group(ctx, current, "Group", true);
        if (Node* n = mut(ctx.document, effects_group.value_or(current))) n->set_effects(std::move(look.effects));
    }
    const NodeId content = effects_group.value_or(current);
    if (look.content) svg_walk_group(ctx, g, content, t, depth + 1 + inner_groups.size());
    if (effects_group) svg_finish_group(ctx, *effects_group);
    for (auto it = inner_groups.rbegin(); it != inner_groups.rend(); ++it) svg_finish_group(ctx, *it);
    svg_finish_group(ctx, *layer);
}

}  // namespace

std::string svg_layer_name(std::string_view id, std::string_view fallback) {
    if (id.empty()) return std::string(fallback);
    std::string out;
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < id.size();) {
        if (id.compare(i, 2, "_x") == 0 && i + 4 < id.size() && hex(id[i + 2]) >= 0 && hex(id[i + 3]) >= 0 &&
            id[i + 4] == '_') {
            const int code = hex(id[i + 2]) * 16 + hex(id[i + 3]);
            if ((code >= 0x20 && code <= 0x7E) || code >= 0xA0) {
                if (code < 0x80) {
                    out += static_cast<char>(code);
                } else {
                    out += static_cast<char>(0xC0 | (code >> 6));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
                i += 5;
                continue;
            }
            out += "_x";
            i += 2;
            continue;
        }
        out += id[i++];
    }
    return out;
}

std::optional<NodeId> svg_add_layer(SvgImportContext& ctx, Node record, NodeId parent) {
    if (ctx.layer_count >= kSvgMaxLayers || ctx.shared->layers >= kSvgMaxSharedLayers) return std::nullopt;
    auto id = doc_insert_node(ctx.document, std::move(record), parent);
    if (!id) return std::nullopt;
    ++ctx.layer_count;
    ++ctx.shared->layers;
    return *id;
}

std::optional<NodeId> svg_add_group(SvgImportContext& ctx, NodeId parent, std::string_view name, bool synthetic) {
    auto id = doc_alloc_node_id(ctx.document);
    if (!id) return std::nullopt;
    auto made = svg_add_layer(ctx, doc_node_new(*id, GroupKind{}, name, 0, 0), parent);
    if (made && synthetic) ctx.synthetic.insert(*made);
    return made;
}

void svg_walk_group(SvgImportContext& ctx, const SvgGroup& group, NodeId parent, const Affine& t, std::size_t depth) {
    if (depth > kSvgMaxLayerDepth) {
        ctx.warnings.insert(fmt::format("layers nested more than {} deep were left out", kSvgMaxLayerDepth));
        return;
    }
    for (const SvgNode& child : group.children) {
        if (ctx.stop.stop_requested()) return;
        if (ctx.layer_count >= kSvgMaxLayers || ctx.shared->layers >= kSvgMaxSharedLayers) {
            ctx.warnings.insert(fmt::format("more than {} layers: the rest was left out",
                                            ctx.layer_count >= kSvgMaxLayers ? kSvgMaxLayers : kSvgMaxSharedLayers));
            return;
        }
        if (const auto* g = std::get_if<std::unique_ptr<SvgGroup>>(&child))
            walk_group_node(ctx, **g, parent, t, depth);
        else if (const auto* image = std::get_if<SvgImage>(&child))
            svg_import_image(ctx, *image, image->id, parent, t, depth + 1);
        else if (const auto* text = std::get_if<SvgText>(&child))
            svg_import_text(ctx, *text, parent, t, depth);
        else
            svg_import_path(ctx, std::get<SvgPath>(child), parent, t);
    }
}

void svg_finish_group(SvgImportContext& ctx, NodeId id) {
    Document& doc = ctx.document;
    const Node* g = doc_node(doc, id);
    if (!g || !doc_kind_is<GroupKind>(g->kind)) return;
    const bool all_masks = std::all_of(g->children.begin(), g->children.end(), [&](NodeId c) {
        const Node* n = doc_node(doc, c);
        return n && n->is_mask;
    });
    if (g->children.empty() || all_masks) {
        ctx.synthetic.erase(id);
        (void)doc_remove_node(doc, id);
        return;
    }
    if (ctx.synthetic.contains(id) && g->children.size() == 1 && g->parent) {
        const NodeId child_id = g->children[0];
        const Node* c = doc_node(doc, child_id);
        const auto plain = [](BlendMode b) { return b == BlendMode::passThrough || b == BlendMode::normal; };
        // A child that blends may only leave a group that neither isolates it nor fades it: its blend
        // would meet the backdrop below the group instead of the group's own transparent one.
        const bool keeps_backdrop = g->blend == BlendMode::passThrough && g->opacity >= 1;
        if (c && !c->is_mask && !(c->effects().size() && g->effects().size()) && (plain(c->blend) || keeps_backdrop)) {
            const NodeId parent = *g->parent;
            const Node* p = doc_node(doc, parent);
            const auto at = p ? std::find(p->children.begin(), p->children.end(), id) - p->children.begin() : 0;
            const float opacity = g->opacity;
            const BlendMode blend = g->blend;
            const auto effects = g->effects();
            const bool is_mask = g->is_mask;
            const MaskType mask_type = g->mask_type;
            if (doc_move_node(doc, child_id, parent, static_cast<std::size_t>(at))) {
                ctx.synthetic.erase(id);
                (void)doc_remove_node(doc, id);
                if (Node* n = mut(doc, child_id)) {
                    n->opacity *= opacity;
                    if (!plain(blend)) n->blend = blend;
                    if (!effects.empty()) n->set_effects(effects);
                    if (is_mask) {
                        n->is_mask = true;
                        n->mask_type = mask_type;
                    }
                }
                return;
            }
        }
    }
    (void)doc_fit_to_children(doc, id);
}

std::string svg_memory_message(std::size_t limit) {
    return fmt::format("the file needs more memory than this import allows ({} MB)", (limit + (1u << 20) - 1) >> 20);
}

namespace {

std::expected<SvgImported, std::string> import_bytes(Document& doc, std::span<const std::uint8_t> bytes, NodeId parent,
                                                     double x, double y, const std::string& name,
                                                     std::size_t memory_limit, const std::string& folder,
                                                     std::stop_token stop, std::optional<NodeId>& frame_made) {
    std::vector<std::uint8_t> inflated;
    if (bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) {
        auto out = svg_decompress(bytes, kSvgMaxDecompressed);
        if (!out) return std::unexpected(std::move(out.error()));
        inflated = std::move(*out);
        bytes = inflated;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (svg_nesting_depth(text) > kSvgMaxNesting)
        return std::unexpected(fmt::format("elements nested more than {} deep", kSvgMaxNesting));
    SvgParseOptions options;
    options.memory_limit = memory_limit;
    options.folder = folder;
    options.stop = stop;
    if (text.find("text") != std::string_view::npos) svg_parser_fonts(options);
    auto tree = svg_parse(bytes, options);
    if (!tree) return std::unexpected(std::move(tree.error()));
    auto id = doc_alloc_node_id(doc);
    if (!id) return std::unexpected(id.error().message());
    Node frame = doc_node_new(*id, FrameKind{}, name, tree->width, tree->height);
    frame.transform = Affine::translate(x, y);
    frame.set_fills({});
    auto inserted = doc_insert_node(doc, std::move(frame), parent);
    if (!inserted) return std::unexpected(inserted.error().message());
    frame_made = *inserted;
    SvgImportContext ctx{doc};
    ctx.stop = stop;
    ctx.warnings.insert(tree->warnings.begin(), tree->warnings.end());
    svg_walk_group(ctx, tree->root, *inserted, Affine::identity(), 0);
    if (stop.stop_requested()) return std::unexpected(std::string(kSvgStopped));
    return SvgImported{{ctx.warnings.begin(), ctx.warnings.end()}, *inserted};
}

}  // namespace

std::expected<SvgImported, std::string> svg_import(Document& doc, std::span<const std::uint8_t> bytes, NodeId parent,
                                                   double x, double y, const std::string& name,
                                                   std::size_t memory_limit, const std::string& folder,
                                                   std::stop_token stop) {
    // A failure part way through is a refusal like any other: the frame made so far goes again.
    std::optional<NodeId> frame;
    const auto undo = [&] {
        if (frame) (void)doc_remove_node(doc, *frame);
    };
    try {
        auto imported = import_bytes(doc, bytes, parent, x, y, name, memory_limit, folder, stop, frame);
        // A stopped import leaves nothing either.
        if (!imported) undo();
        return imported;
    } catch (const std::bad_alloc&) {
        undo();
        return std::unexpected(std::string("there was not enough memory to import the file"));
    } catch (const std::exception& e) {
        undo();
        return std::unexpected(fmt::format("the import stopped: {}", e.what()));
    }
}

}  // namespace zelto
