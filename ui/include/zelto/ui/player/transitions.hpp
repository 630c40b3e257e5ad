#pragma once
// How a screen change looks: where the screen being left and the screen coming in sit and how opaque
// they are at a point of the transition, the in-between document of an animated change that pairs
// layers by their name paths, and the transition that undoes another. Pure computation.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "zelto/document/document.hpp"
#include "zelto/document/prototype.hpp"

namespace zelto::shell {

// Transition types in the order of `Transition`'s alternatives.
enum class PresentTransition : std::uint8_t { instant, dissolve, smartAnimate, moveIn, moveOut, push, slideIn, slideOut };

// Offsets are fractions of the screen's size.
struct TransitionPose {
    float out_x = 0, out_y = 0, out_opacity = 0;
    float in_x = 0, in_y = 0, in_opacity = 1;
    bool outgoing_on_top = false;
    friend bool operator==(const TransitionPose&, const TransitionPose&) = default;
};

// (type, direction) of a model transition; directions 0 left, 1 right, 2 top, 3 bottom.
std::pair<std::uint8_t, std::uint8_t> present_transition_code(const Transition& t);
// `t` is the eased progress and may leave 0..1 for a moment; a type out of range counts as instant.
TransitionPose present_transition_pose(std::uint8_t type, std::uint8_t direction, double t);
// The transition that undoes (type, direction): in and out swap, push stays, directions turn round;
// instant, dissolve and smart animate stay as they are.
std::pair<std::uint8_t, std::uint8_t> present_reversed_transition(std::uint8_t type, std::uint8_t direction);

// The pose between A (size A) and B (size B) at t: angle the short way round, scales and centre
// linearly, placed so the in-between size is centred on the in-between centre. A degenerate or
// mirrored-against-unmirrored pair jumps at t 0.5.
Affine present_interpolate_transform(const Affine& a, std::pair<double, double> size_a, const Affine& b,
                                     std::pair<double, double> size_b, std::pair<double, double> size_t_, double t);
// Names from below `ancestor` down to the layer joined by U+001F; "" for the ancestor itself; none when
// the chain breaks or runs past 1,024 names.
std::optional<std::string> present_layer_path(const Document& doc, NodeId ancestor, NodeId layer);
// The incoming screen's document at eased progress t: matched layers move, resize and blend from their
// source pose, new layers fade in, layers only in the source fade out. t 1 or not finite: `to` as it is.
Document present_smart_animate(const Document& from, NodeId from_frame, const Document& to, NodeId to_frame, double t);

}  // namespace zelto::shell
