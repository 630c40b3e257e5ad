// Title labels on the canvas. A label is drawn upright at its anchor, then every shape it added is
// turned about the anchor, so text and pill turn together with the layer.
#include "zelto/ui/canvas/overlays/frame_titles.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "zelto/base/utf8.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "canvas/draw/painter_elide.hpp"
#include "canvas/draw/vertex_run.hpp"
#include "canvas/overlays/visible_layers.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/widgets/labels.hpp"

namespace zelto::shell {

namespace {

constexpr UiColor kPurple = ui_rgb(0x9747FF);
constexpr UiColor kReady = ui_rgb(0x14AE5C);
constexpr UiColor kChanged = ui_rgb(0xD97A06);
constexpr UiColor kCompleted = ui_rgb(0x6E6E73);

UiVec2 add(UiVec2 a, UiVec2 b) { return {a.x + b.x, a.y + b.y}; }
UiVec2 sub(UiVec2 a, UiVec2 b) { return {a.x - b.x, a.y - b.y}; }
// The sign tells on which side of a the vector b lies. With y pointing down, (1, 0) and (0, 1)
// give 1, the normal case of a top edge and a left edge; a mirrored layer gives a negative value.
float cross(UiVec2 a, UiVec2 b) { return a.x * b.y - a.y * b.x; }
// Repeats for the returned corners the turn that turn_since gives the painted shapes, so both must
// use the same angle and pivot. With y down a positive angle turns clockwise: (10, 0) turned a
// quarter about the origin becomes (0, 10).
UiVec2 turned(UiVec2 q, float angle, UiVec2 pivot) {
    const float c = std::cos(angle), s = std::sin(angle);
    const UiVec2 d = sub(q, pivot);
    return {c * d.x - s * d.y + pivot.x, s * d.x + c * d.y + pivot.y};
}
bool titled(const Node& n) {
    return n.is<FrameKind>() || n.is<SectionKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() ||
           n.is<InstanceKind>();
}

// The name as its label shows it, from the cache when it has it.
CanvasTitleCache::Label laid_out(const CanvasPainter& p, const Node& n, float max_width, bool semibold) {
    std::string text = canvas_elided(p, n.name, 11, semibold, max_width);
    const UiVec2 size = p.text_size(text, 11, semibold);
    return {std::move(text), size};
}
// The cache is keyed by id alone: a hit returns the text stored first, whatever name or max_width
// is now passed, so entries must be dropped when either changes. Without a cache the label is
// written to own, which the caller supplies so that the returned reference outlives this call.
const CanvasTitleCache::Label& laid_out(const CanvasPainter& p, NodeId id, const Node& n, float max_width,
                                        bool semibold, CanvasTitleCache* cache, CanvasTitleCache::Label& own) {
    if (!cache) return own = laid_out(p, n, max_width, semibold);
    auto [it, fresh] = cache->labels.try_emplace(id);
    if (fresh) it->second = laid_out(p, n, max_width, semibold);
    return it->second;
}

Affine world_of(const Document& doc, NodeId id, CanvasTitleCache* cache) {
    if (!cache) return doc_node_world_transform(doc, id);
    // The transform is worked out once for each id and then reused, so a moved layer needs a cache
    // without its old entry.
    auto [it, fresh] = cache->worlds.try_emplace(id);
    if (fresh) it->second = doc_node_world_transform(doc, id);
    return it->second;
}

}  // namespace

// Takes the screen positions of the layer's origin, top right and bottom left corners, and finds
// an angle and anchor that keep the text from being mirrored. With o (100, 50), m (0, 50) and l
// (100, 90), the layer is flipped sideways: the cross product is -4000 and t.x is negative, so the
// direction is reversed, the angle is 0 and the anchor moves to (0, 50).
TitlePlacement title_label_placement(UiVec2 o, UiVec2 m, UiVec2 l) {
    const UiVec2 t = sub(m, o), v = sub(l, o);
    const float u = std::hypot(t.x, t.y);
    TitlePlacement out{0, o, u};
    // Written as a negated comparison so that NaN also ends here. A top edge of almost no length
    // has no usable direction, so the label stays level at the origin.
    if (!(u > 0.001f) || !std::isfinite(u)) return out;
    const bool reversed = cross(t, v) < 0 && t.x < 0;
    const UiVec2 d = reversed ? UiVec2{-t.x, -t.y} : t;
    out.angle = std::atan2(d.y, d.x);
    if (reversed) out.anchor = add(out.anchor, t);
    // When the layer's body lies above the text direction, as after a vertical flip, the anchor
    // moves along the left edge to the side that is now on top.
    if (cross(d, v) < 0) out.anchor = add(out.anchor, v);
    return out;
}

// at is the middle of the pill's left edge, so a caller can centre it on a line of text. The
// rectangle returned is the upright one; a later turn_since on the painter does not alter it.
std::optional<UiRect> dev_status_badge(CanvasPainter& p, const Node& layer, UiVec2 at) {
    std::string_view text;
    UiColor fill = kReady;
    if (layer.dev_status == DevStatus::readyForDev && layer.dev_changed) {
        text = ui_tr_text("Changed");
        fill = kChanged;
    } else if (layer.dev_status == DevStatus::readyForDev) {
        text = ui_tr_text("Ready for dev");
    } else if (layer.dev_status == DevStatus::completed) {
        text = ui_tr_text("Completed");
        fill = kCompleted;
    } else {
        return std::nullopt;
    }
    const UiVec2 size = p.text_size(text, 10, true);
    const UiRect r{at.x, at.y - size.y / 2 - 2, at.x + size.x + 10, at.y + size.y / 2 + 2};
    p.rect_fill({r.x0, r.y0}, {r.x1, r.y1}, fill, 4);
    p.text({r.x0 + 5, r.y0 + 2}, text, 10, true, kWhite);
    return r;
}

// Returns the corners of the name's box in screen points, clockwise from the top left before
// turning, or none when the id is not in the document. The status badge is painted but lies
// outside that box.
std::optional<std::array<UiVec2, 4>> canvas_title_label(CanvasPainter& p, const CanvasMap& map, const Tokens& t,
                                                        const Document& doc, NodeId id, bool selected, bool hovered,
                                                        CanvasTitleCache* cache) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    const Affine world = world_of(doc, id, cache);
    const UiVec2 o = map.to_screen(world.apply({0, 0})), m = map.to_screen(world.apply({n->width, 0})),
                 l = map.to_screen(world.apply({0, n->height}));
    const TitlePlacement at = title_label_placement(o, m, l);
    const UiVec2 A = at.anchor;
    // Marks where this label's shapes begin, so that the turn below moves them and leaves the
    // labels painted earlier alone.
    const std::size_t first = p.count();
    const bool component = n->is<ComponentKind>() || n->is<ComponentSetKind>();
    const UiColor c = component ? kPurple : (selected || hovered) ? kAccent : t.text_secondary;
    UiRect box;
    CanvasTitleCache::Label own;
    const SectionKind* section = doc_kind_get<SectionKind>(n->kind);
    if (section) {
        const float icon = section->contents_hidden ? 16 : 0;
        // The width left for the name is the top edge less the padding and the eye icon. A hidden
        // section with a top edge of 200 leaves 200 - 16 - 16 = 168, so its pill ends at the
        // layer's corner. The lower bound of 20 lets the pill of a very narrow section stick out.
        const auto& [name, size] = laid_out(p, id, *n, std::clamp(at.top - 16 - icon, 20.0f, 480.0f), true, cache, own);
        const UiColor ink = selected ? kWhite : t.text;
        const UiVec2 F{A.x + 16 + icon + size.x, A.y + 8 + size.y};
        p.rect_fill(A, F, selected ? kAccent : t.hover_bg, 4);
        if (section->contents_hidden) {
            const float cy = (A.y + F.y) / 2;
            p.icon({A.x + 8, cy - 6, A.x + 20, cy + 6}, Icon::EyeOff, ink);
        }
        p.text({A.x + 8 + icon, A.y + 4}, name, 11, true, ink);
        (void)dev_status_badge(p, *n, {F.x + 6, (A.y + F.y) / 2});
        box = {A.x, A.y, F.x, F.y};
    } else {
        float x = A.x;
        if (component) {
            p.icon({A.x, A.y - 16, A.x + 12, A.y - 4}, Icon::Component, c);
            x = A.x + 14;
        }
        // A.x - x is -14 for a component and 0 otherwise, which takes the icon's room from the
        // name: a top edge of 100 leaves 86.
        const auto& [name, size] = laid_out(p, id, *n, std::max(A.x - x + at.top, 20.0f), false, cache, own);
        p.text({x, A.y - 16}, name, 11, false, c);
        (void)dev_status_badge(p, *n, {x + size.x + 6, A.y - 9});
        box = {A.x, A.y - 18, x + size.x, A.y - 16 + std::max(size.y, 12.0f)};
    }
    if (std::isfinite(at.angle) && at.angle != 0) p.turn_since(first, at.angle, A);
    // The note is painted after the turn, so it stays level at the layer's centre whatever the
    // angle. Layers too small on screen to hold it go without.
    if (section && section->contents_hidden && at.top > 120 && std::hypot(l.x - o.x, l.y - o.y) > 60) {
        const std::string_view note = ui_tr_text("Contents hidden");
        const UiVec2 mid = map.to_screen(world.apply({n->width / 2, n->height / 2}));
        const UiVec2 size = p.text_size(note, 11, false);
        p.text({mid.x - size.x / 2, mid.y - size.y / 2}, note, 11, false, t.text_tertiary);
    }
    return std::array<UiVec2, 4>{turned({box.x0, box.y0}, at.angle, A), turned({box.x1, box.y0}, at.angle, A),
                                 turned({box.x1, box.y1}, at.angle, A), turned({box.x0, box.y1}, at.angle, A)};
}

std::vector<NodeId> frame_title_layers(const Document& doc, NodeId page) {
    std::vector<NodeId> out;
    canvas_visible_children(doc, page, 0, out);
    // The dereference relies on canvas_visible_children giving ids that are in this document.
    std::erase_if(out, [&](NodeId id) { return !titled(*doc_node(doc, id)); });
    return out;
}

namespace {

// The labels of the layers that can show on the canvas, or `margin` around it.
// The kept areas for the tools: nothing when the list they hold is the one handed out last time.
std::vector<LabelArea> hand_out(CanvasTitleCache::Drawn& drawn, const std::vector<LabelArea>* held, bool* still_held) {
    // Compares buffer address and size, not contents, and never reads through the kept address.
    // The test for an empty list matters because an empty vector may have a null address, which
    // would match a handed that is still null. still_held is written only on a match, so the
    // caller must set it to false beforehand.
    if (held && still_held && !held->empty() && held->data() == drawn.handed && held->size() == drawn.areas.size()) {
        *still_held = true;
        return {};
    }
    std::vector<LabelArea> out = drawn.areas;
    // Returning the vector keeps its buffer, so the caller's list has this address as long as it
    // is moved and not copied.
    drawn.handed = out.data();
    return out;
}

// With `starts`, the painter's shape count where each area's label starts, and at the end.
std::vector<LabelArea> draw_titles(WindowFrame wf, const DocTab& tab, const CanvasMap& map, CanvasPainter& p,
                                   const Tokens& t, CanvasTitleCache* cache, UiVec2 margin = {},
                                   std::vector<std::size_t>* starts = nullptr) {
    std::vector<LabelArea> areas;
    const Document& doc = *tab.document;
    // A label reaches at most 480 points past its layer's corner: layers farther off the canvas are skipped.
    const UiRect canvas = wf.win.canvas.canvas_rect;
    const UiRect reach{canvas.x0 - 520 - margin.x, canvas.y0 - 520 - margin.y, canvas.x1 + 520 + margin.x,
                       canvas.y1 + 520 + margin.y};
    std::vector<NodeId> own;
    // The layer list is read again only when the page differs, so a change to the layers of the
    // same page needs the cache reset.
    if (cache && cache->page != tab.page) {
        cache->layers = frame_title_layers(doc, tab.page);
        cache->page = tab.page;
    }
    const std::vector<NodeId>& layers = cache ? cache->layers : (own = frame_title_layers(doc, tab.page));
    for (NodeId id : layers) {
        if (const Node* n = doc_node(doc, id)) {
            const Affine w = world_of(doc, id, cache);
            float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
            for (Point q : {Point{0, 0}, Point{n->width, 0}, Point{0, n->height}, Point{n->width, n->height}}) {
                const UiVec2 s = map.to_screen(w.apply(q));
                x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
            }
            // The layer's bounding box on screen is tested, which also holds for turned layers. A
            // canvas without finite bounds skips nothing.
            if (std::isfinite(canvas.x0) && (x1 < reach.x0 || x0 > reach.x1 || y1 < reach.y0 || y0 > reach.y1)) continue;
        }
        const bool selected = std::ranges::find(tab.selection, id) != tab.selection.end();
        const bool hovered = tab.hovered == id;
        const std::size_t first = p.count();
        const auto corners = canvas_title_label(p, map, t, doc, id, selected, hovered, cache);
        if (!corners) continue;
        LabelArea a{id, {}};
        // Corners are kept in page coordinates, so the areas stay right when the canvas pans and
        // can be handed out again with moved vertices.
        for (std::size_t i = 0; i < 4; ++i) a.corners[i] = map.to_page((*corners)[i].x, (*corners)[i].y);
        areas.push_back(a);
        // Pushed only for labels that were drawn, so starts[i] belongs to areas[i]. The count
        // added after the loop closes the last range, giving one entry more than there are areas.
        if (starts) starts->push_back(first);
    }
    if (starts) starts->push_back(p.count());
    return areas;
}

// More labels than this changed by a selection since the labels were drawn: they are drawn anew.
constexpr std::size_t kRedrawnAtMost = 64;

// The layers whose label looks otherwise than when drawn: a change of hover or selection. None when too
// many changed to draw them one by one over the kept vertices.
std::optional<std::vector<NodeId>> changed_labels(const CanvasTitleCache::Drawn& drawn, const DocTab& tab) {
    std::vector<NodeId> out;
    const auto in = [](const std::vector<NodeId>& ids, NodeId id) { return std::ranges::find(ids, id) != ids.end(); };
    const bool same_selection = drawn.selection == tab.selection;
    // The limit is on the sum of both selections, a cheap upper bound on the changes. Adding one
    // layer to a selection of 40 gives 40 + 41 = 81 and so a full redraw, though a single label
    // differs.
    if (!same_selection && drawn.selection.size() + tab.selection.size() > kRedrawnAtMost) return std::nullopt;
    const auto look = [&](NodeId id, const std::vector<NodeId>& selection, std::optional<NodeId> hovered) {
        return std::pair{!same_selection && in(selection, id), hovered == id};
    };
    const auto consider = [&](NodeId id) {
        // A layer can be hovered and in both selections, so repeats are dropped. One without a
        // slot has no kept label to replace.
        if (in(out, id) || !drawn.slot.contains(id)) return;
        // The comparison is with the look at recording time, not in the last frame, so a label
        // stays in the list for as long as it differs from the kept vertices.
        if (look(id, drawn.selection, drawn.hovered) != look(id, tab.selection, tab.hovered)) out.push_back(id);
    };
    if (drawn.hovered) consider(*drawn.hovered);
    if (tab.hovered) consider(*tab.hovered);
    if (!same_selection) {
        for (NodeId id : drawn.selection) consider(id);
        for (NodeId id : tab.selection) consider(id);
    }
    return out;
}

// The kept labels moved by `offset`, less those of `changed`, which are drawn anew over them.
void replay_with(const CanvasTitleCache::Drawn& drawn, const std::vector<NodeId>& changed, UiVec2 offset,
                 const DocTab& tab, const CanvasMap& map, CanvasPainter& p, const Tokens& t, CanvasTitleCache* cache) {
    std::vector<UiKeptVertices::Skip> skip;
    for (NodeId id : changed) {
        // changed_labels lets through only ids that have a slot, so at() finds each of them. Label
        // i owns the indices from index_at[i] up to index_at[i + 1]: with {0, 90, 150}, slot 1
        // skips 60 indices from 90.
        const std::uint32_t i = drawn.slot.at(id);
        if (drawn.index_at[i + 1] > drawn.index_at[i])
            skip.push_back({drawn.index_at[i], drawn.index_at[i + 1] - drawn.index_at[i]});
    }
    // The ids come in hover and selection order, so the ranges are put in index order before the
    // replay.
    std::ranges::sort(skip, {}, &UiKeptVertices::Skip::first_index);
    if (!drawn.run->parts.empty()) p.replay(drawn.run, offset, std::move(skip));
    for (NodeId id : changed)
        (void)canvas_title_label(p, map, t, *tab.document, id, std::ranges::find(tab.selection, id) != tab.selection.end(),
                                 tab.hovered == id, cache);
}

}  // namespace

// Takes one of three ways: draws directly when nothing can be kept, replays the kept vertices when
// the view matches and the pan is within reach, or records a new run and replays that.
std::vector<LabelArea> frame_titles(WindowFrame wf, CanvasPainter& p, const Tokens& t, CanvasTitleCache* cache,
                                    const std::vector<LabelArea>* held, bool* still_held) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return {};
    const std::optional<CanvasMap> map = canvas_map_of(wf);
    if (!map) return {};
    if (cache) {
        // The widths of a sample text in both weights stand for the font. When they differ from
        // last time, the kept elided names and sizes no longer fit and are cleared. The new probe
        // is stored after the clear.
        const float probe = p.text_size("Wg", 11, false).x + p.text_size("Wg", 11, true).x;
        if (probe != cache->probe) cache->clear();
        cache->probe = probe;
    }
    const UiRect canvas = wf.win.canvas.canvas_rect;
    const bool clipped = std::isfinite(canvas.x0) && std::isfinite(canvas.y0) && std::isfinite(canvas.x1) &&
                         std::isfinite(canvas.y1);
    if (!cache || !clipped || !ImGui::GetCurrentContext()) return draw_titles(wf, *tab, *map, p, t, cache);
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 white = io.Fonts->TexUvWhitePixel;
    // Holds what the kept vertices depend on besides the pan. The font texture and its white pixel
    // are part of it because vertices carry texture coordinates, which go stale when the atlas is
    // rebuilt.
    CanvasTitleCache::View view{map->zoom,
                                canvas,
                                {t.text, t.text_secondary, t.text_tertiary, t.hover_bg, kAccent},
                                ui_current_language(),
                                io.Fonts->TexID,
                                {white.x, white.y}};
    if (cache->drawn && cache->page == tab->page && cache->drawn->view == view) {
        const std::optional<UiVec2> moved =
            canvas_pan_offset(*map, cache->drawn->origin_x, cache->drawn->origin_y, cache->drawn->margin);
        const std::optional<std::vector<NodeId>> changed = changed_labels(*cache->drawn, *tab);
        if (changed && moved) {
            replay_with(*cache->drawn, *changed, *moved, *tab, *map, p, t, cache);
            return hand_out(*cache->drawn, held, still_held);
        }
    }
    // Drawn for the canvas and half its size around it, so a pan inside that margin moves the vertices;
    // while the zoom changes from frame to frame, for the canvas alone.
    const bool zooming = cache->zoom && *cache->zoom != view.zoom;
    cache->zoom = view.zoom;
    // A canvas of 800 by 600 gets a margin of 400 by 300, so labels are recorded for an area of
    // 1600 by 1200.
    const UiVec2 margin = zooming ? UiVec2{} : UiVec2{canvas.width() / 2, canvas.height() / 2};
    // Labels go to a separate painter, so p receives only the replayed run, and if recording fails
    // nothing has been added to p before the direct drawing.
    CanvasPainter own = p.sibling();
    std::vector<std::size_t> starts;
    std::vector<LabelArea> areas = draw_titles(wf, *tab, *map, own, t, cache, margin, &starts);
    const UiRect recorded{canvas.x0 - margin.x, canvas.y0 - margin.y, canvas.x1 + margin.x, canvas.y1 + margin.y};
    std::vector<std::uint32_t> index_at;
    std::optional<CanvasVertexRun> run = canvas_vertex_run_record(own, recorded, starts, &index_at);
    if (!run) return draw_titles(wf, *tab, *map, p, t, cache);
    auto kept = std::make_shared<const CanvasVertexRun>(std::move(*run));
    if (!kept->parts.empty()) p.replay(kept);
    std::unordered_map<NodeId, std::uint32_t> slot;
    slot.reserve(areas.size());
    // Maps each id to its position in areas, which is also its position in starts and index_at.
    // This must be done before areas is moved into the cache below.
    for (std::size_t i = 0; i < areas.size(); ++i) slot.emplace(areas[i].id, static_cast<std::uint32_t>(i));
    cache->drawn = CanvasTitleCache::Drawn{std::move(view), map->origin_x, map->origin_y, margin, std::move(kept),
                                           std::move(areas), nullptr, tab->selection, tab->hovered,
                                           std::move(index_at), std::move(slot)};
    // The areas are new, so no held list is passed and the caller gets a fresh copy, whose address
    // is then remembered.
    return hand_out(*cache->drawn, nullptr, nullptr);
}

}  // namespace zelto::shell
