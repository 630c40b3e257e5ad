#pragma once
// What the layers list's rows report back in a frame, and the list's own steps shared by its files.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actions/layer_rename.hpp"
#include "panels/layers/select.hpp"
#include "zelto/ui/panels/layers/layers.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

// An eye or lock sweep: the rows passed over in order and the state they all take.
struct LayerSweep {
    std::vector<NodeId> ids;
    bool lock = false;   // a lock sweep, else a visibility sweep
    bool value = false;  // visible after a visibility sweep, locked after a lock sweep
    friend bool operator==(const LayerSweep&, const LayerSweep&) = default;
};

struct LayerClick {
    NodeId id = 0;
    LayerClickMods mods;
};

// At most one request of each kind, collected while the rows draw and applied after them.
struct LayerRequests {
    std::optional<NodeId> hovered;
    std::optional<LayerClick> click;
    std::optional<NodeId> toggle;
    std::optional<std::pair<NodeId, bool>> recursive;  // layer, expand
    std::optional<NodeId> eye;
    std::optional<NodeId> lock;
    std::optional<std::pair<NodeId, std::string>> rename;
    std::optional<std::pair<NodeId, LayerDropAt>> drop;
    std::optional<NodeId> tab_move;  // the rename goes on to this row
    bool not_allowed = false;
    bool empty_space_clicked = false;
    std::optional<LayerSweep> sweep_start;
    bool rename_was_active = false;
};

// Carries out the requests in their fixed order: hover, expand, eye, lock, rename, Tab, click (the
// list itself ends sweeps and drops first, as they need the toolkit's memory).
void layers_apply(WindowFrame wf, const std::vector<LayerRow>& rows, const LayerRequests& req);

// What the body of the scroll area reads.
struct LayerBody {
    const Document* doc = nullptr;
    const std::vector<LayerRow>* rows = nullptr;
    std::optional<std::size_t> scroll_to;
    std::optional<NodeId> canvas_hovered;
    bool query = false;
    std::optional<NodeId> drag;          // the dragged row's layer
    std::vector<NodeId> dragged;         // the layers the drag moves
    std::optional<LayerSweep> sweep;
    Tokens tokens;
};

// A primary double click this frame. The toolkit's own count misses one whose two clicks reach it in
// frames that follow each other while the button still reads down (a slow frame under real input); the
// platform's click count on the event list does not.
bool layers_double_clicked(UiContext& ctx);

// Draws the rows in view inside the current scroll area and fills the requests.
void layer_rows_body(WindowFrame wf, UiContext& ctx, const LayerBody& body, LayerRequests& req);

}  // namespace zelto::shell
