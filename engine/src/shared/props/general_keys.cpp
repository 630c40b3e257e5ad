// The general and geometry keys of the applier, one function per key (the property table picks it).
#include "general_keys.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "core/cmd_messages.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "shared/props/node_resize.hpp"
#include "shared/props/paint_values.hpp"

namespace zelto {

namespace {

// Borrows the document and the properties from the call, so it must not be kept beyond it. `props`
// is the whole object, which lets the size code see whether the other dimension was given too.
struct Ctx {
    std::string_view cmd;
    Document& doc;
    NodeId id;
    const Json& props;
};

Ctx general_ctx_of(const PropCall& call) { return Ctx{call.cmd, call.doc, call.id, call.props}; }

CmdError bad(const Ctx& c, std::string msg) { return CmdError::invalid_params(std::string(c.cmd), std::move(msg)); }

// Finds the node for writing and turns a document error into a command error. The functions below
// call it after checking their value, so that bad input fails before a mutable node is taken.
std::expected<Node*, CmdError> node_of(const Ctx& c) {
    auto n = doc_node_mut(c.doc, c.id);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    return *n;
}

// Kinds whose transform is looked through when a child's x or y is set; other parents give the
// coordinates directly.
bool is_group_like(const Node& n) {
    return n.is<GroupKind>() || n.is<BooleanOpKind>();
}

// A number, or a number's text ("12", "-0.5"); a boolean is no number.
std::optional<double> number_not_bool(const Json& v) { return v.is_boolean() ? std::nullopt : cmd_json_number(v); }

// Sets x or y as measured outside the enclosing groups. With a parent group shifted by 100, a
// layer whose own translation is 20 stands at x 120; setting x to 150 maps back through the
// inverse and stores 50.
[[nodiscard]] CmdStatus apply_position(Ctx c, std::string_view key, const Json& v) {
    auto num = number_not_bool(v);
    if (!num) return std::unexpected(cmd_error_not_number(c.cmd, key));
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    // Stays the identity without a group-like parent, and the number then goes into the
    // translation as given.
    Affine t = Affine::identity();
    if ((*n)->parent) {
        if (const Node* p = doc_node(c.doc, *(*n)->parent); p && is_group_like(*p))
            t = doc_node_transform_through_groups(c.doc, p->id);
    }
    Affine& m = (*n)->transform;
    const Point origin = t.apply(Point{m.m[4], m.m[5]});
    // The other coordinate is kept in the outer space too, so under a rotated group one key may
    // change both parts of the stored translation.
    const Point target = key == "x" ? Point{*num, origin.y} : Point{origin.x, *num};
    // A group scaled to nothing has no inverse: the layer then keeps its place rather than
    // taking a non-finite translation.
    auto inv = t.inverse();
    if (!inv) return {};
    const Point local = inv->apply(target);
    // Checked before either part is written, so an overflow leaves the old position whole.
    if (auto ok = cmd_check_finite(c.cmd, key, {local.x, local.y}); !ok) return ok;
    m.m[4] = local.x;
    m.m[5] = local.y;
    return {};
}

[[nodiscard]] CmdStatus apply_size(Ctx c, std::string_view key, const Json& v) {
    auto num = number_not_bool(v);
    if (!num) return std::unexpected(cmd_error_not_number(c.cmd, key));
    // Negative sizes become 0 instead of being refused.
    const double val = std::max(*num, 0.0);
    const Node* cur = doc_node(c.doc, c.id);
    if (!cur) return std::unexpected(CmdError::no_such_node(c.id));
    // The first letter picks the axis, so "w" and "width" act alike; the key must not be empty,
    // and anything not starting with w counts as the height.
    const bool is_w = key.front() == 'w';
    double w = cur->width, h = cur->height;
    const double old_w = w, old_h = h;
    (is_w ? w : h) = val;
    // Locked proportions scale the other side along: 200 by 100 with width 300 gives height 100 *
    // 300 / 200 = 150. A side of almost nothing has no usable ratio, so the other one then keeps
    // its size.
    if (cur->constrain_proportions && old_w > 1e-9 && old_h > 1e-9) {
        // With both dimensions in the same call each key sets its own side, or the second would
        // undo the first.
        const bool other_given = is_w ? (c.props.contains("height") || c.props.contains("h"))
                                      : (c.props.contains("width") || c.props.contains("w"));
        if (!other_given) {
            const double follow = is_w ? old_h * val / old_w : old_w * val / old_h;
            if (std::isfinite(follow)) (is_w ? h : w) = follow;
        }
    }
    // The resize works on the document by id, so the node is looked up again afterwards and `cur`
    // is not used any more.
    if (auto r = cmd_node_resize(c.doc, c.id, w, h); !r) return r;
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    // A given width ends automatic width but lets the height go on following the text; a given
    // height ends automatic sizing altogether.
    if (auto* t = (*n)->as_mut<TextData>()) {
        if (is_w) {
            if (t->auto_resize == AutoResize::widthAndHeight) t->auto_resize = AutoResize::height;
        } else {
            t->auto_resize = AutoResize::none;
        }
    }
    (is_w ? (*n)->child_layout_mut().sizing_h : (*n)->child_layout_mut().sizing_v) = Sizing::fixed;
    return {};
}

// Sets the angle outright instead of adding to it, and turns the layer about its centre. The
// matrix is rebuilt from the angle and the mirror sign, so the old angle plays no part.
[[nodiscard]] CmdStatus apply_rotation(Ctx c, const Json& v) {
    auto num = number_not_bool(v);
    if (!num) return std::unexpected(bad(c, "`rotation` must be degrees"));
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    Affine& m = (*n)->transform;
    const double a0 = m.m[0], b0 = m.m[1], c0 = m.m[2], d0 = m.m[3];
    // A negative determinant means the layer is mirrored; carrying the sign into the new matrix
    // keeps the flip, which the angle alone would lose.
    const double s = a0 * d0 < b0 * c0 ? -1.0 : 1.0;
    const double w = (*n)->width, h = (*n)->height;
    const Point centre = m.apply(Point{w / 2, h / 2});
    // Reduced first: a huge angle in radians overflows, and its sine is NaN.
    const double th = -std::fmod(*num, 360.0) * std::numbers::pi / 180.0;
    // The angle was negated above, so 90 degrees on an unmirrored layer gives a = 0, b = -1, cc =
    // 1, d = 0, and the point (1, 0) turns to (0, -1).
    const double a = std::cos(th), b = std::sin(th), cc = -s * std::sin(th), d = s * std::cos(th);
    // The translation is solved so that the centre maps onto its old place. For a 100 by 50 layer
    // at the origin turned by 90 degrees the centre is (50, 25), and the translation becomes (50 -
    // 25, 25 + 50) = (25, 75).
    const Affine turned{{a, b, cc, d, centre.x - (a * w / 2 + cc * h / 2), centre.y - (b * w / 2 + d * h / 2)}};
    if (auto ok = cmd_check_finite(c.cmd, "rotation", turned.m); !ok) return ok;
    m = turned;
    return {};
}

// Flags are bit-fields of the record, so they are set through a small setter.
using FlagSetter = void (*)(Node&, bool);

[[nodiscard]] CmdStatus apply_bool_strict(Ctx c, const Json& v, FlagSetter set, std::string_view msg_key) {
    // Takes true and false alone: 0, 1 and "true" are refused. Callers that let null clear a flag
    // turn it into false beforehand.
    if (!v.is_boolean()) return std::unexpected(bad(c, fmt::format("`{}` must be a boolean", msg_key)));
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    set(**n, v.get<bool>());
    return {};
}

// Compares exactly, so the word must already be folded to lower camel case; no match gives
// nothing, which the caller reports.
template <class E>
std::optional<E> enum_of(std::string_view word, std::initializer_list<std::pair<std::string_view, E>> table) {
    for (const auto& [name, val] : table)
        if (name == word) return val;
    return std::nullopt;
}

[[nodiscard]] CmdStatus apply_constraints(Ctx c, const Json& v) {
    // Null leaves both constraints as they are and succeeds; it does not reset them.
    if (v.is_null()) return {};
    if (!v.is_object()) return std::unexpected(bad(c, "constraints: {horizontal?, vertical?}"));
    if (auto it = v.find("horizontal"); it != v.end()) {
        auto w = prop_enum_word(*it);
        // Folding comes first, so "left-right" and "LEFT_RIGHT" both reach leftRight. A member
        // that is no string yields no word and gets the same refusal as an unknown one.
        auto e = w ? enum_of<HConstraint>(*w, {{"left", HConstraint::left},
                                               {"right", HConstraint::right},
                                               {"leftRight", HConstraint::leftRight},
                                               {"center", HConstraint::center},
                                               {"scale", HConstraint::scale}})
                   : std::nullopt;
        if (!e) return std::unexpected(bad(c, "horizontal: left|right|leftRight|center|scale"));
        auto n = node_of(c);
        if (!n) return std::unexpected(n.error());
        (*n)->constraints.horizontal = *e;
    }
    // Each axis is optional, and one that is absent keeps its constraint.
    if (auto it = v.find("vertical"); it != v.end()) {
        auto w = prop_enum_word(*it);
        auto e = w ? enum_of<VConstraint>(*w, {{"top", VConstraint::top},
                                               {"bottom", VConstraint::bottom},
                                               {"topBottom", VConstraint::topBottom},
                                               {"center", VConstraint::center},
                                               {"scale", VConstraint::scale}})
                   : std::nullopt;
        if (!e) return std::unexpected(bad(c, "vertical: top|bottom|topBottom|center|scale"));
        auto n = node_of(c);
        if (!n) return std::unexpected(n.error());
        (*n)->constraints.vertical = *e;
    }
    return {};
}

}  // namespace

// The key goes along because x and y share one function, which needs it to pick the axis and to
// name it in errors; sizes work the same way.
CmdStatus prop_apply_position(const PropCall& c) { return apply_position(general_ctx_of(c), c.key, c.value); }
CmdStatus prop_apply_size(const PropCall& c) { return apply_size(general_ctx_of(c), c.key, c.value); }
CmdStatus prop_apply_rotation(const PropCall& c) { return apply_rotation(general_ctx_of(c), c.value); }
CmdStatus prop_apply_constraints(const PropCall& c) { return apply_constraints(general_ctx_of(c), c.value); }

CmdStatus prop_apply_name(const PropCall& call) {
    const Ctx c = general_ctx_of(call);
    const Json& v = call.value;
    // Only a text: a number was written as its JSON text ("0").
    if (!v.is_string()) return std::unexpected(bad(c, "`name` must be a string"));
    // The text is stored as given, without trimming, and an empty name is accepted.
    std::string text = v.get<std::string>();
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    (*n)->name = std::move(text);
    return {};
}

CmdStatus prop_apply_visible(const PropCall& c) {
    return apply_bool_strict(general_ctx_of(c), c.value, [](Node& n, bool b) { n.visible = b; }, "visible");
}
CmdStatus prop_apply_locked(const PropCall& c) {
    return apply_bool_strict(general_ctx_of(c), c.value, [](Node& n, bool b) { n.locked = b; }, "locked");
}
CmdStatus prop_apply_clip(const PropCall& c) {
    return apply_bool_strict(general_ctx_of(c), c.value, [](Node& n, bool b) { n.clip = b; }, "clip");
}

CmdStatus prop_apply_opacity(const PropCall& call) {
    const Ctx c = general_ctx_of(call);
    const Json& v = call.value;
    auto o = cmd_json_opacity(v);
    if (!o) return std::unexpected(cmd_error_not_number(c.cmd, "opacity"));
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    (*n)->opacity = static_cast<float>(*o);
    return {};
}

CmdStatus prop_apply_blend(const PropCall& call) {
    const Ctx c = general_ctx_of(call);
    // Stays empty for a value that is no string, so a wrong type and an unknown word get the same
    // message.
    std::optional<BlendMode> mode;
    if (call.value.is_string()) mode = doc_parse_blend_mode(call.value.get<std::string>());
    if (!mode) return std::unexpected(bad(c, "unknown blend mode"));
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    (*n)->blend = *mode;
    return {};
}

// Null clears it; any other value but a boolean was taken as off with success.
CmdStatus prop_apply_constrain_proportions(const PropCall& call) {
    return apply_bool_strict(general_ctx_of(call), call.value.is_null() ? Json(false) : call.value,
                             [](Node& n, bool b) { n.constrain_proportions = b; }, "constrainProportions");
}
CmdStatus prop_apply_is_mask(const PropCall& c) {
    // Null clears it, as it always did; any other value but a boolean was taken as off with success.
    return apply_bool_strict(general_ctx_of(c), c.value.is_null() ? Json(false) : c.value,
                             [](Node& n, bool b) { n.is_mask = b; }, "isMask");
}

CmdStatus prop_apply_mask_type(const PropCall& call) {
    const Ctx c = general_ctx_of(call);
    // Null is refused here, unlike for isMask, since there is no type that it would stand for.
    std::optional<MaskType> mt;
    if (call.value.is_string()) {
        const auto s = call.value.get<std::string>();
        // Letter case is ignored but spaces are not trimmed: "ALPHA" matches and " alpha" does
        // not.
        if (ascii_iequal(s, "alpha")) mt = MaskType::alpha;
        else if (ascii_iequal(s, "vector")) mt = MaskType::vector;
        else if (ascii_iequal(s, "luminance")) mt = MaskType::luminance;
    }
    if (!mt) return std::unexpected(bad(c, "maskType: alpha|vector|luminance"));
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    (*n)->mask_type = *mt;
    return {};
}

}  // namespace zelto
