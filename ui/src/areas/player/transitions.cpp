/*
 * Computes what the player shows part-way through a transition. Simple transitions become a pose,
 * offsets and opacities for the outgoing and incoming frames, from a type and direction code.
 * Smart animate instead builds a whole document: a copy of the target whose matched layers are
 * moved back toward their source, with unmatched source branches added as they fade. All of it is
 * computed from the arguments, with no state kept between calls, so any t can be asked for in any
 * order.
 */
#include "zelto/ui/player/transitions.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/ui/player/playback.hpp"

namespace zelto::shell {
namespace {

// Bounds the climb in present_layer_path, which would otherwise not end if parents formed a loop.
constexpr std::size_t kMaxPathNames = 1024;

// Opposite directions sit in pairs, 0 with 1 and 2 with 3; present_reversed_transition flips the
// lowest bit and depends on this order.
std::pair<float, float> direction_vector(std::uint8_t direction) {
    switch (direction) {
        case 0: return {-1, 0};
        case 1: return {1, 0};
        case 2: return {0, -1};
        default: return {0, 1};
    }
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// The layer's pose relative to the frame it is animated in.
Affine pose_in(const Document& doc, NodeId frame, NodeId layer) {
    // A frame whose transform cannot be inverted counts as identity, which leaves the layer's
    // world transform as its pose.
    const auto inv = doc_affine_inverse(doc_node_world_transform(doc, frame));
    return (inv ? *inv : Affine{}) * doc_node_world_transform(doc, layer);
}

bool is_container(const Node& n) {
    return n.is<PageKind>() || n.is<FrameKind>() || n.is<GroupKind>() || n.is<SectionKind>() ||
           n.is<BooleanOpKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

}  // namespace

// The type is the variant's index, and present_transition_pose casts a type to PresentTransition,
// so the order of the alternatives has to agree with that enum. Alternatives without a direction
// report 0.
std::pair<std::uint8_t, std::uint8_t> present_transition_code(const Transition& t) {
    const auto type = static_cast<std::uint8_t>(t.index());
    const std::uint8_t direction = std::visit(
        [](const auto& x) -> std::uint8_t {
            if constexpr (requires { x.direction; }) return static_cast<std::uint8_t>(x.direction);
            else return 0;
        },
        t);
    return {type, direction};
}

// Offsets are multiples of a unit direction. A push with direction 0 at t = 0.25 puts the outgoing
// frame at x -0.25 and the incoming one at 0.75, one full unit apart throughout. Offsets follow t
// beyond 0 to 1, so an overshooting easing shows; only opacity is clamped.
TransitionPose present_transition_pose(std::uint8_t type, std::uint8_t direction, double t) {
    const auto [dx, dy] = direction_vector(direction);
    // A non-finite t counts as the finished transition.
    const float tf = std::isfinite(t) ? static_cast<float>(t) : 1.0f;
    const float u = 1 - tf;
    TransitionPose p{0, 0, 1, 0, 0, 1, false};
    switch (static_cast<PresentTransition>(type)) {
        case PresentTransition::dissolve:
        // The outgoing frame keeps full opacity, and only the incoming one fades in.
        case PresentTransition::smartAnimate: p.in_opacity = std::clamp(tf, 0.0f, 1.0f); break;
        case PresentTransition::moveIn: p.in_x = -dx * u, p.in_y = -dy * u; break;
        case PresentTransition::moveOut:
            p.out_x = dx * tf, p.out_y = dy * tf;
            p.outgoing_on_top = true;
            break;
        case PresentTransition::push:
            p.out_x = dx * tf, p.out_y = dy * tf;
            p.in_x = -dx * u, p.in_y = -dy * u;
            break;
        case PresentTransition::slideIn:
            // The frame underneath travels 0.3 of the distance: at t = 0.5 it has moved 0.15 while
            // the incoming one still has 0.5 to go.
            p.out_x = 0.3f * dx * tf, p.out_y = 0.3f * dy * tf;
            p.in_x = -dx * u, p.in_y = -dy * u;
            break;
        case PresentTransition::slideOut:
            p.out_x = dx * tf, p.out_y = dy * tf;
            p.in_x = -0.3f * dx * u, p.in_y = -0.3f * dy * u;
            p.outgoing_on_top = true;
            break;
        // Any other type cuts at once: the outgoing frame is hidden from the first moment.
        default: p.out_opacity = 0; break;
    }
    // Zero rather than negative zero, so poses compare as written.
    for (float* f : {&p.out_x, &p.out_y, &p.in_x, &p.in_y}) *f += 0.0f;
    return p;
}

// Going back must retrace the way in: a frame moved in toward direction 0 leaves by moving out
// toward direction 1. Reversing twice gives the original pair.
std::pair<std::uint8_t, std::uint8_t> present_reversed_transition(std::uint8_t type, std::uint8_t direction) {
    const auto opposite = static_cast<std::uint8_t>(direction ^ 1u);
    switch (static_cast<PresentTransition>(type)) {
        case PresentTransition::moveIn: return {static_cast<std::uint8_t>(PresentTransition::moveOut), opposite};
        case PresentTransition::moveOut: return {static_cast<std::uint8_t>(PresentTransition::moveIn), opposite};
        case PresentTransition::push: return {type, opposite};
        case PresentTransition::slideIn: return {static_cast<std::uint8_t>(PresentTransition::slideOut), opposite};
        case PresentTransition::slideOut: return {static_cast<std::uint8_t>(PresentTransition::slideIn), opposite};
        default: return {type, direction};
    }
}

// Blends scale, rotation and centre separately, because blending matrix entries directly would
// shrink a layer as it turns. Each size is the layer's own at that end, and size_t_ is its size at
// t.
Affine present_interpolate_transform(const Affine& a, std::pair<double, double> size_a, const Affine& b,
                                     std::pair<double, double> size_b, std::pair<double, double> size_t_, double t) {
    struct Parts {
        double sx, angle, sy;
        Point centre;
    };
    const auto parts = [](const Affine& m, std::pair<double, double> size) {
        const double sx = std::hypot(m.a(), m.b());
        // The determinant over sx is the height scale with its sign, negative for a mirrored
        // layer.
        const double sy = sx >= 1e-9 ? (m.a() * m.d() - m.b() * m.c()) / sx : 0.0;
        return Parts{sx, std::atan2(m.b(), m.a()), sy, m.apply({size.first / 2, size.second / 2})};
    };
    const Parts pa = parts(a, size_a), pb = parts(b, size_b);
    const auto bad = [](const Parts& p) { return !(p.sx >= 1e-9) || !std::isfinite(p.sx) || !std::isfinite(p.sy); };
    // A collapsed layer has no usable angle, and a change of mirroring would have to pass through
    // zero height, so these cases switch from a to b at the half-way point.
    if (bad(pa) || bad(pb) || std::signbit(pa.sy) != std::signbit(pb.sy)) return t < 0.5 ? a : b;
    // Takes the shorter way round: from 170 to -170 degrees the difference of -340 becomes a turn
    // of 20.
    double turn = std::remainder(pb.angle - pa.angle, 2 * std::numbers::pi);
    const double angle = pa.angle + turn * t;
    const double sx = lerp(pa.sx, pb.sx, t), sy = lerp(pa.sy, pb.sy, t);
    const double cx = lerp(pa.centre.x, pb.centre.x, t), cy = lerp(pa.centre.y, pb.centre.y, t);
    const double cs = std::cos(angle), sn = std::sin(angle);
    // Columns: the rotated x axis scaled by sx, and the y axis turned a quarter further scaled by sy.
    Affine out{{cs * sx, sn * sx, -sn * sy, cs * sy, 0, 0}};
    // The matrix has no translation yet, so this is where it alone puts the middle of the layer.
    // With a middle at 50, 25 and a wanted centre of 200, 100, the translation becomes 150, 75.
    const Point half = out.apply({size_t_.first / 2, size_t_.second / 2});
    out.m[4] = cx - half.x;
    out.m[5] = cy - half.y;
    return out;
}

// Joins the names below the ancestor down to the layer, so Title inside Card gives those two names
// with a separator between. The ancestor itself gives an empty path; a missing node, or an
// ancestor that is not above the layer, gives none.
std::optional<std::string> present_layer_path(const Document& doc, NodeId ancestor, NodeId layer) {
    std::vector<const std::string*> names;
    NodeId at = layer;
    while (at != ancestor) {
        if (names.size() >= kMaxPathNames) return std::nullopt;
        const Node* n = doc_node(doc, at);
        if (!n || !n->parent) return std::nullopt;
        names.push_back(&n->name);
        at = *n->parent;
    }
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (it != names.rbegin()) out.push_back('\x1f');
        out += **it;
    }
    return out;
}

// At t = 1 the target is returned untouched, without any faded-out copies from the source left in
// it.
Document present_smart_animate(const Document& from, NodeId from_frame, const Document& to, NodeId to_frame, double t) {
    if (!std::isfinite(t) || t == 1) return to;
    Document out = to;
    // Geometry uses tg, which has no upper limit and so keeps an easing's overshoot; opacity and
    // colours use tc, which stays within 0 to 1.
    const double tg = std::max(t, -1.0);
    const double tc = std::clamp(t, 0.0, 1.0);
    const std::vector<std::pair<NodeId, NodeId>> pairs = present_match_layers(from, from_frame, to, to_frame);
    std::unordered_map<NodeId, NodeId> source_of, match_of;
    for (const auto& [s, d] : pairs) {
        source_of[d] = s;
        match_of[s] = d;
    }
    // The frame's own fills.
    if (const Node* sf = doc_node(from, from_frame))
        if (auto df = doc_node_mut(out, to_frame)) present_blend_paints(sf->fills(), (*df)->fills_mut(), tc);

    // Holds each layer's animated pose in the frame's space. A child's local transform is worked
    // out against its parent's animated pose, so parents have to be entered before their children;
    // a parent without an entry counts at its resting pose in the target.
    std::unordered_map<NodeId, Affine> pose{{to_frame, Affine{}}};
    std::unordered_map<NodeId, bool> fading{{to_frame, false}};
    for (NodeId id : doc_subtree_ids(to, to_frame)) {
        if (id == to_frame) continue;
        const Node* dn = doc_node(to, id);
        if (!dn || !dn->parent) continue;
        const auto parent_pose = pose.find(*dn->parent);
        const Affine parent = parent_pose == pose.end() ? pose_in(to, to_frame, *dn->parent) : parent_pose->second;
        auto slot = doc_node_mut(out, id);
        if (!slot) continue;
        Node& n = **slot;
        const auto src = source_of.find(id);
        if (src == source_of.end()) {
            pose[id] = parent * dn->transform;
            const bool parent_fading = fading[*dn->parent];
            // Only the top of a new branch is faded. Fading its children too would apply tc twice,
            // giving 0.25 instead of 0.5 half-way through.
            if (!parent_fading) n.opacity = static_cast<float>(n.opacity * tc);
            fading[id] = true;
            continue;
        }
        fading[id] = false;
        const Node* sn = doc_node(from, src->second);
        const std::pair<double, double> sa{sn->width, sn->height}, sb{dn->width, dn->height};
        // Overshoot can carry a shrinking side below zero: 100 to 20 at tg = 1.3 gives -4, which
        // is held at 0. The radii below are held in the same way.
        const std::pair<double, double> st{std::max(0.0, lerp(sa.first, sb.first, tg)),
                                           std::max(0.0, lerp(sa.second, sb.second, tg))};
        // Both ends are compared in frame space, since the two layers may have different parents;
        // the result is then brought into the space of the moving parent.
        const Affine between = present_interpolate_transform(pose_in(from, from_frame, src->second), sa,
                                                             pose_in(to, to_frame, id), sb, st, tg);
        pose[id] = between;
        const auto inv_parent = doc_affine_inverse(parent);
        n.transform = (inv_parent ? *inv_parent : Affine{}) * between;
        n.width = st.first;
        n.height = st.second;
        n.opacity = static_cast<float>(lerp(sn->opacity, dn->opacity, tc));
        auto& radii = n.corners_mut().radii;
        for (std::size_t i = 0; i < radii.size(); ++i)
            radii[i] = std::max(0.0, lerp(sn->corners().radii[i], dn->corners().radii[i], tg));
        present_blend_paints(sn->fills(), n.fills_mut(), tc);
        present_blend_paints(sn->strokes(), n.strokes_mut(), tc);
    }

    // Branches only in the source fade out where they were.
    std::uint64_t next = std::max(out.next_id, from.next_id);
    const auto fresh = [&] {
        while (doc_node(out, next)) ++next;
        return NodeId{next++};
    };
    for (NodeId id : doc_subtree_ids(from, from_frame)) {
        if (id == from_frame || match_of.contains(id)) continue;
        const Node* sn = doc_node(from, id);
        if (!sn || !sn->parent) continue;
        const NodeId sp = *sn->parent;
        // Starts only at the top of an unmatched branch, since the layers below are copied along
        // with it.
        if (sp != from_frame && !match_of.contains(sp)) continue;
        std::optional<NodeId> under;
        Affine rel = sp == from_frame ? pose_in(from, from_frame, id) : sn->transform;
        if (sp != from_frame) {
            const Node* dp = doc_node(out, match_of[sp]);
            if (dp && is_container(*dp)) under = dp->id;
        }
        // When the parent's match cannot hold children, the branch goes directly under the frame,
        // and its transform has to be its pose in the frame rather than in its old parent.
        if (!under) {
            under = to_frame;
            rel = pose_in(from, from_frame, id);
        }
        std::vector<Node> records;
        std::map<NodeId, NodeId> ids;
        for (NodeId inner : doc_subtree_ids(from, id)) {
            const Node* r = doc_node(from, inner);
            if (!r) continue;
            records.push_back(*r);
            ids[inner] = fresh();
        }
        if (records.empty()) continue;
        // Relies on doc_subtree_ids listing the branch's root first; the inner layers keep their
        // transforms and opacity.
        records.front().transform = rel;
        records.front().opacity = static_cast<float>(records.front().opacity * (1 - tc));
        const auto index = doc_parent_index(from, id);
        const std::size_t count = doc_node(out, *under) ? doc_node(out, *under)->children.size() : 0;
        // The source position may lie past the end of the new parent's list: index 5 among 3
        // children becomes 3.
        const ChildIndex at = index ? ChildIndex{std::min<std::uint64_t>(*index, count)} : std::nullopt;
        (void)doc_insert_remapped(out, records, ids, id, *under, at);
    }
    return out;
}

}  // namespace zelto::shell
