#pragma once
// Peers' selected layers outlined on the canvas. Each peer's outline corners are worked out in page
// space once per document, page or selection change; a new selection takes those of the layers it
// keeps at the same places from the last. The outlines drawn are kept as vertices and drawn again from
// them, moved while the view pans and scaled while it zooms; once the zoom stays for a frame they are
// drawn anew at it. A change of some peers' outlines writes only the outlines that changed over the
// kept ones where each peer's count stays.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "zelto/document/node_id.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "canvas/draw/vertex_run.hpp"
#include "zelto/ui/theme/color.hpp"

struct ImDrawList;

namespace zelto {
struct PeerPresence;
}

namespace zelto::shell {

// A peer whose selection is outlined this frame, in the order they are drawn.
struct PeerSelectionShown {
    std::uint32_t client = 0;
    std::shared_ptr<const PeerPresence> presence;
    UiColor color;
};

class PeerOutlines {
public:
    // Outlines the first 500 selected layers of each peer that lie on `page` of `doc`, each as its turned
    // rectangle, into `draw`. Peers not named are let go.
    void draw(ImDrawList* draw, const DocPtr& doc, NodeId page, const CanvasMap& map, UiRect canvas,
              std::span<const PeerSelectionShown> peers);

private:
    // Page-space corners of the selected layers on the page, with the selection index each is for.
    struct Corners {
        std::vector<std::array<Point, 4>> quads;
        std::vector<std::uint32_t> at;
    };
    struct Peer {
        DocPtr doc;
        NodeId page = 0;
        std::shared_ptr<const PeerPresence> presence;
        Corners corners;
        std::uint64_t stamp = 0;  // changes whenever `corners.quads` does
        // The stamp the quads last changed from when they stayed as many (0 when not), and which of
        // them differ from its.
        std::uint64_t before = 0;
        std::vector<std::uint32_t> changed;
    };
    // What the kept vertices were drawn from: each peer's outlines and colour, the canvas, the atlas
    // (not the view's zoom and origin, which the replay follows).
    struct Key {
        struct Shown {
            std::uint32_t client = 0;
            std::uint64_t stamp = 0;
            std::size_t outlines = 0;  // the stamp's count of quads
            UiColor color;
            friend bool operator==(const Shown&, const Shown&) = default;
        };
        std::vector<Shown> peers;
        double left = 0, top = 0;
        UiRect canvas;
        void* texture = nullptr;
        float white_u = 0, white_v = 0;
        // The list's fringe, and whether its strokes take the kept writer's form (else they were
        // taken from the list as the toolkit drew them, in a form of their own).
        float fringe = 0;
        bool written = false;
        friend bool operator==(const Key&, const Key&) = default;
    };

    // Calls `f(corners, colour)` for each outline of the peers of `key`, in screen points, the colour
    // as the toolkit takes it.
    template <class F>
    void each_outline(const Key& key, const CanvasMap& map, F&& f) const;
    // The outlines of `key` written straight into a run, the last kept one's storage reused when
    // nothing else holds it.
    std::shared_ptr<CanvasVertexRun> outlines_run(const ImDrawList& like, const Key& key, const CanvasMap& map);
    // Writes the positions of `key`'s outlines at `map` over those of `run`, kept for the outlines of
    // `kept_key_` at the kept view: only those that changed when the view is the same. False when the
    // peers, their colours or counts differ, or an outline is left out now or then (`run` then half
    // written).
    bool place_again(CanvasVertexRun& run, const ImDrawList& like, const Key& key, const CanvasMap& map) const;

    // The page-space corners of the first 500 of `ids` that lie on `page`: from `last` (a selection on
    // the same document and page) for an id at the index it had there, else from those remembered for
    // `doc` where it can.
    Corners corners_of(const DocPtr& doc, NodeId page, const std::vector<NodeId>& ids, const Peer* last);

    std::map<std::uint32_t, Peer> peers_;
    // Each layer's corners on the page as worked out for the document, none for one not there.
    DocPtr corners_doc_;
    NodeId corners_page_ = 0;
    std::unordered_map<NodeId, std::optional<std::array<Point, 4>>> corners_;
    std::optional<Key> last_key_;  // the last frame's
    double last_zoom_ = 0;
    std::optional<Key> kept_key_;
    double kept_x_ = 0, kept_y_ = 0;  // the page point at the canvas's corner when kept
    double kept_zoom_ = 0;
    // Written over for the next keeping once the renderer has let go of it (no second 11 MB of pages).
    std::shared_ptr<CanvasVertexRun> kept_;
    std::uint64_t stamps_ = 0;
};

}  // namespace zelto::shell
