#pragma once
// One interface frame of the player's input: scroll animation and coasting, the hover path, the
// mouse, drag, key, controller and timer triggers, wheel and drag scrolling. The dispatch ends at the
// first interaction that does something.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelto/document/key_names.hpp"
#include "zelto/engine/tools/widget_target.hpp"
#include "zelto/ui/player/present.hpp"

namespace zelto::shell {

// screen = (document − origin) × scale + offset.
struct PresentViewTransform {
    double origin_x = 0, origin_y = 0, scale = 1;
    float offset_x = 0, offset_y = 0;
};

struct PresentKeyPress {
    std::string key;  // the input's key name ("A", "ArrowUp", "Space")
    KeyModifiers mods;
    bool repeat = false;
};

struct InputFrame {
    std::optional<std::pair<float, float>> pointer;  // none: off the view
    bool pressed = false, down = false, released = false;  // the primary button this frame
    std::pair<float, float> velocity{0, 0};               // pixels per second
    std::pair<float, float> wheel{0, 0};                  // points this frame; positive scrolls back toward 0
    std::vector<PresentKeyPress> keys;                    // in order
};

// Where the prototype lies on screen this frame (from the layout).
struct PresentInputLayout {
    PresentViewTransform active;            // maps the active screen (top overlay, else the frame)
    PresentRect active_rect;                // the active screen's rectangle
    std::optional<PresentRect> top_overlay; // the top overlay's rectangle when one is open
    PresentViewTransform frame;             // maps the current frame
    PresentRect device_screen;              // the device screen, for a transition bound to a drag
};

struct InputResult {
    bool ended = false;    // an interaction did something and ended the frame's input
    bool repaint = false;  // something moves
    std::vector<PresentKeyPress> unmatched;  // key presses for the view's own keys
    // The press a key trigger acted on: the view takes every event of that key out of the frame's
    // input, so no shortcut acts on it as well.
    std::optional<PresentKeyPress> consumed;
};

// Layers of the root's subtree with interactions, in document order, with their visible screen boxes.
std::vector<std::pair<NodeId, PresentRect>> present_hotspot_rects(const Document& doc, NodeId root,
                                                                  const PresentViewTransform& view, PresentRect clip);
// The topmost visible layer of the root's subtree under the point (clipping not considered).
std::optional<NodeId> present_hit_test(const Document& doc, NodeId root, const PresentViewTransform& view, float x,
                                       float y);
// Frames of the current frame's subtree under the pointer that can scroll, innermost first.
std::vector<NodeId> present_scrollables_at(const PresentState& s, const Document& display,
                                           const PresentViewTransform& frame_view, NodeId frame, float x, float y);
// The active screen: the top overlay's frame, else the current frame.
NodeId present_active_screen(const PresentState& s);
// The active screen's hotspots and key and delay triggers in the live document, walked again only
// when the generation or the screen changed.
const PresentScreenIndex& present_screen_index(PresentState& s);

// The first hotspot, in list order, whose layer has an onPress interaction: (layer, interaction index, rectangle).
struct PressHotspot {
    NodeId layer = 0;
    std::size_t index = 0;
    PresentRect rect;
    friend bool operator==(const PressHotspot&, const PressHotspot&) = default;
};
std::optional<PressHotspot> present_find_press_hotspot(const std::vector<std::pair<NodeId, PresentRect>>& hotspots,
                                                       const Document& doc);

// The plugin widget that `layer` belongs to and its click target under the screen point, through `view`.
std::optional<WidgetTarget> present_widget_click_target(const Document& doc, const PresentViewTransform& view, float x,
                                                        float y, NodeId layer);

// Where an open overlay is drawn: its frame's page box at `scale`, placed in `area` by its position.
struct OverlayPlacement {
    NodeId frame = 0;
    double page_x = 0, page_y = 0;  // the frame's top-left page point
    double scale = 1;
    float screen_x = 0, screen_y = 0;  // where that point is drawn
    PresentRect rect;
};
std::optional<OverlayPlacement> present_place_overlay(const Document& doc, double scale, PresentRect area,
                                                      const PresentOverlay& overlay);

InputResult present_input_frame(PresentState& s, const InputFrame& in, const PresentInputLayout& layout, double now,
                                double dt);

}  // namespace zelto::shell
