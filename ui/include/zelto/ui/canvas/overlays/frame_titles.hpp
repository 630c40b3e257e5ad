#pragma once
// The title labels of frames, sections, components, component sets and instances on the canvas: the
// name at the layer's top-left corner, turned with the layer and reading forwards when mirrored, the
// section's pill, and the handoff status badge.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/engine/tools/label_area.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

struct CanvasVertexRun;
struct WindowFrame;
struct CanvasMap;

// Where a label reads along a box whose corners (0,0), (w,0), (0,h) land at o, m, l on screen.
struct TitlePlacement {
    float angle = 0;  // radians, 0 when the top edge is too short to tell
    UiVec2 anchor;    // the label's top-left corner before turning
    float top = 0;    // the top edge's length on screen
};
TitlePlacement title_label_placement(UiVec2 o, UiVec2 m, UiVec2 l);

// The status pill with its left edge at x and its middle at y; none for a layer without a status.
std::optional<UiRect> dev_status_badge(CanvasPainter& p, const Node& layer, UiVec2 left_centre);

// The names of the title labels as laid out: cut to their label's width, and measured. They hold for
// one document and zoom: whoever keeps the cache empties it when either changes (a pan keeps them).
struct CanvasTitleCache {
    struct Label {
        std::string text;
        UiVec2 size;
    };
    std::unordered_map<NodeId, Label> labels;
    std::unordered_map<NodeId, Affine> worlds;  // the labelled layers' world transforms
    std::optional<NodeId> page;                 // the page whose titled layers `layers` lists
    std::vector<NodeId> layers;
    float probe = 0;  // a reference text's width when they were measured: another font starts over
    // The labels as last drawn, with what they were drawn for: a frame that looks the same copies
    // their vertices (a page of 25,000 labels would otherwise be laid out and drawn every frame), and
    // a pan that stays inside the margin drawn around the canvas copies them moved. A label selected
    // or hovered since is left out of the copy and drawn anew over it.
    struct View {
        double zoom = 1;
        UiRect canvas;
        std::array<UiColor, 5> colours{};
        std::uint8_t language = 0;
        void* texture = nullptr;
        UiVec2 white;  // where the atlas keeps its white pixel
        friend bool operator==(const View&, const View&) = default;
    };
    struct Drawn {
        View view;
        double origin_x = 0, origin_y = 0;  // the page point at the canvas's corner when drawn
        UiVec2 margin;                      // how far past the canvas they were drawn
        std::shared_ptr<const CanvasVertexRun> run;
        std::vector<LabelArea> areas;
        const LabelArea* handed = nullptr;  // the buffer of the copy of `areas` last returned
        // The selection and hover they were drawn with; where each area's label starts in the run's
        // indices (one more: where the last ends), and each labelled layer's place in `areas`.
        std::vector<NodeId> selection;
        std::optional<NodeId> hovered;
        std::vector<std::uint32_t> index_at;
        std::unordered_map<NodeId, std::uint32_t> slot;
    };
    std::optional<Drawn> drawn;
    std::optional<double> zoom;  // of the last recording; kept by `clear`, which a zoom calls
    void clear() {
        labels.clear();
        worlds.clear();
        page.reset();
        layers.clear();
        drawn.reset();
    }
};

// Draws one layer's title; its box's corners on screen (top-left, top-right, bottom-right, bottom-left),
// turned with it; none for an id the document lacks. With a cache, the name is laid out once.
std::optional<std::array<UiVec2, 4>> canvas_title_label(CanvasPainter& p, const CanvasMap& map, const Tokens& t,
                                                        const Document& doc, NodeId id, bool selected, bool hovered,
                                                        CanvasTitleCache* cache = nullptr);

// The layers that get a title on a page: its frames, sections, components, component sets and
// instances, and those inside sections whose contents show, in drawing order.
std::vector<NodeId> frame_title_layers(const Document& doc, NodeId page);

// Every title of the window's current page; the label areas in page points for the tools. With a
// cache and a toolkit context, an unchanged view replays the vertices drawn before, and a pan moves them.
// `held` is the list the tools hold now: when it is the very list handed out last time and the areas are
// the same, `*still_held` is set and nothing is returned (copying 25,000 areas each frame is not free).
std::vector<LabelArea> frame_titles(WindowFrame wf, CanvasPainter& p, const Tokens& t,
                                    CanvasTitleCache* cache = nullptr, const std::vector<LabelArea>* held = nullptr,
                                    bool* still_held = nullptr);

}  // namespace zelto::shell
