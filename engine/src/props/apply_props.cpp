/*
 * Applies a set of JSON properties to one document node and reports the first failure as a command
 * error. The entry point sorts the keys by rank, then offers each one to the general handlers
 * here, then to the wider property families, and at last to a list of keys that are refused by
 * name. The handlers share a small context and look the node up by id when they need it, so the
 * document stays the single source of state. The order matters: size feeds rotation, and rotation
 * rewrites the translation that x and y then set. When every key has been accepted, a node with a
 * source also records which override groups were touched. The two helpers at the end normalise
 * enum words and object keys.
 */
#include "zelto/engine/props/apply_props.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <numbers>
#include <unordered_map>
#include <variant>
#include <vector>

#include "zelto/doc/color.hpp"
#include "zelto/doc/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_error_doc.hpp"
#include "zelto/engine/json_text.hpp"
#include "zelto/engine/props/node_resize.hpp"
#include "zelto/engine/props/paint_values.hpp"
#include "zelto/engine/props/prop_keys.hpp"

namespace zelto {

namespace {

// Lower ranks run first. Rotation turns the layer about its centre, which it computes from width
// and height, so sizes must already be in place. It also rewrites the translation, so x and y come
// last or their values would be lost.
int key_rank(std::string_view k) {
    if (k == "h" || k == "height" || k == "w" || k == "width") return 0;
    if (k == "rotation") return 2;
    if (k == "x" || k == "y") return 3;
    return 1;
}

// Keys of the vocabulary that this build does not apply yet: refused by name, never dropped silently.
constexpr std::string_view kPendingKeys[] = {
    "fills", "fill", "strokes", "stroke", "strokeWeight", "strokeAlign", "strokeSides", "strokeTopWeight",
    "strokeRightWeight", "strokeBottomWeight", "strokeLeftWeight", "strokeCap", "startCap", "endCap", "strokeJoin",
    "miterAngle", "miterLimit", "dashes", "widthProfile", "brush", "strokeBrush", "cornerRadius", "topLeftRadius",
    "topRightRadius", "bottomRightRadius", "bottomLeftRadius", "cornerSmoothing", "effects", "layout", "layoutMode",
    "gap", "itemSpacing", "columnGap", "crossGap", "rowGap", "counterAxisSpacing", "padding", "paddingTop",
    "paddingRight", "paddingBottom", "paddingLeft", "paddingVertical", "paddingHorizontal", "mainAlign",
    "primaryAxisAlignItems", "crossAlign", "counterAxisAlignItems", "contentAlign", "counterAxisAlignContent",
    "wrap", "strokesIncluded", "reverseZ", "gridColumns", "gridRows", "columnTracks", "gridColumnTracks",
    "rowTracks", "gridRowTracks", "gridColumn", "gridColumnAnchorIndex", "gridRow", "gridRowAnchorIndex",
    "gridColumnSpan", "gridRowSpan", "gridAlignH", "gridChildHorizontalAlign", "gridAlignV",
    "gridChildVerticalAlign", "sizingH", "layoutSizingHorizontal", "sizingV", "layoutSizingVertical", "absolute",
    "ignoreAutoLayout", "minWidth", "maxWidth", "minHeight", "maxHeight", "pointCount", "arcStart", "arcSweep",
    "arcInner", "booleanOperation", "operandOperation", "innerRadius", "ratio", "characters", "text", "textAlign",
    "textAlignHorizontal", "textAlignVertical", "textAutoResize", "paragraphSpacing", "paragraphIndent",
    "listStyle", "indentation", "listSpacing", "hangingPunctuation", "hangingList", "leadingTrim", "maxLines",
    "features", "textFeatures", "fontFeatures", "openTypeFeatures", "fontFamily", "fontStyle", "fontWeight",
    "fontSize", "lineHeight", "letterSpacing", "textCase", "textDecoration", "textDecorationStyle",
    "textDecorationColor", "textDecorationOffset", "textDecorationThickness", "textDecorationSkipInk", "hyperlink",
    "textFills", "fontVariations", "variationSettings", "description", "background", "overflow", "scrollPosition",
    "pluginData", "devStatus", "interactions", "componentProperties", "sectionContentsHidden", "exports",
    "exportSettings", "grids", "layoutGrids", "fillStyle", "strokeStyle", "textStyle", "effectStyle", "gridStyle",
    "boundVariables", "variableModes",
};

// Holds references and a view, so it must not outlive the call that built it. The full props
// object travels along because a handler may need to know which other keys were given, as the
// proportional resize does.
struct Ctx {
    std::string_view cmd;
    Document& doc;
    NodeId id;
    const Json& props;
};

CmdError bad(const Ctx& c, std::string msg) { return CmdError::invalid_params(std::string(c.cmd), std::move(msg)); }

// Turns a failed document lookup into a command error, so that handlers can pass it straight on.
std::expected<Node*, CmdError> node_of(Ctx& c) {
    auto n = doc_node_mut(c.doc, c.id);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    return *n;
}

bool is_group_like(const Node& n) {
    return n.is<GroupKind>() || n.is<BooleanOpKind>();
}

// Sets one coordinate and keeps the other. When the parent is a group or boolean group, the value
// is read in the space outside those groups, so the origin is mapped out, changed and mapped back.
// With a group offset of (100, 40) and a local origin of (10, 5), the outer origin is (110, 45); x
// = 150 gives the target (150, 45) and the local origin (50, 5).
CmdStatus apply_position(Ctx& c, std::string_view key, const Json& v) {
    auto num = cmd_json_number(v);
    if (!num) return std::unexpected(bad(c, fmt::format("`{}` must be a number", key)));
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    Affine t = Affine::identity();
    // With no parent, or a parent that isn't group-like, t stays the identity and the number is
    // written as the translation directly.
    if ((*n)->parent) {
        if (const Node* p = doc_node(c.doc, *(*n)->parent); p && is_group_like(*p))
            t = doc_node_transform_through_groups(c.doc, p->id);
    }
    Affine& m = (*n)->transform;
    const Point origin = t.apply(Point{m.m[4], m.m[5]});
    // Both coordinates go through the inverse together, because under a rotated group a change of
    // outer x alone can move both local values.
    const Point target = key == "x" ? Point{*num, origin.y} : Point{origin.x, *num};
    // A group scaled to nothing has no inverse: the layer then keeps its place rather than
    // taking a non-finite translation.
    auto inv = t.inverse();
    if (!inv) return {};
    const Point local = inv->apply(target);
    // A nearly flat group can have an inverse whose result overflows; the layer then keeps its
    // place and the call still succeeds.
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return {};
    m.m[4] = local.x;
    m.m[5] = local.y;
    return {};
}

// Resizes along one axis, and along the other too when proportions are locked. Sizes run before
// the constrainProportions key, so the lock read here is the one the node had before this call.
CmdStatus apply_size(Ctx& c, std::string_view key, const Json& v) {
    auto num = cmd_json_number(v);
    if (!num) return std::unexpected(bad(c, fmt::format("`{}` must be a number", key)));
    // Negative sizes are taken as zero rather than refused.
    const double val = std::max(*num, 0.0);
    const Node* cur = doc_node(c.doc, c.id);
    if (!cur) return std::unexpected(CmdError::no_such_node(c.id));
    // Callers pass w, width, h or height, so the first letter is enough to tell the axis.
    const bool is_w = key.front() == 'w';
    double w = cur->width, h = cur->height;
    const double old_w = w, old_h = h;
    (is_w ? w : h) = val;
    // The threshold keeps the ratio from dividing by a zero or vanishing side; such a layer
    // changes along the given axis alone.
    if (cur->constrain_proportions && old_w > 1e-9 && old_h > 1e-9) {
        // An explicit value for the other side wins over the ratio, under either spelling of its
        // key.
        const bool other_given = is_w ? (c.props.contains("height") || c.props.contains("h"))
                                      : (c.props.contains("width") || c.props.contains("w"));
        if (!other_given) {
            // A 200 by 100 layer given width 300 gets height 100 * 300 / 200 = 150. A result that
            // overflows is dropped and the other side keeps its size.
            const double follow = is_w ? old_h * val / old_w : old_w * val / old_h;
            if (std::isfinite(follow)) (is_w ? h : w) = follow;
        }
    }
    if (auto r = cmd_node_resize(c.doc, c.id, w, h); !r) return r;
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    // A fixed size has to switch off the automatic sizing that would compete with it. Setting the
    // width of text that grows both ways leaves it growing in height; setting the height stops
    // automatic resizing altogether.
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

// Replaces the layer's angle while its centre stays put. The matrix is rebuilt from the angle
// instead of being multiplied, so setting the same value twice gives the same result, and any
// scale or skew held in the old matrix is not carried over.
CmdStatus apply_rotation(Ctx& c, const Json& v) {
    auto num = cmd_json_number(v);
    if (!num) return std::unexpected(bad(c, "`rotation` must be degrees"));
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    Affine& m = (*n)->transform;
    const double a0 = m.m[0], b0 = m.m[1], c0 = m.m[2], d0 = m.m[3];
    // A negative determinant means the layer is mirrored. The sign is carried into the second
    // column, so a flipped layer stays flipped after it is rotated.
    const double s = a0 * d0 < b0 * c0 ? -1.0 : 1.0;
    const double w = (*n)->width, h = (*n)->height;
    const Point centre = m.apply(Point{w / 2, h / 2});
    // The degrees are negated before they become the matrix angle, so 90 gives a = 0, b = -1, and
    // for an unmirrored layer cc = 1, d = 0.
    const double th = -*num * std::numbers::pi / 180.0;
    const double a = std::cos(th), b = std::sin(th), cc = -s * std::sin(th), d = s * std::cos(th);
    // The translation is solved so that the new matrix maps the box centre to the old one. For an
    // unrotated 100 by 50 layer at the origin, the centre is (50, 25); at 90 degrees the
    // translation becomes (50 - 25, 25 + 50) = (25, 75).
    m = Affine{{a, b, cc, d, centre.x - (a * w / 2 + cc * h / 2), centre.y - (b * w / 2 + d * h / 2)}};
    return {};
}

// Flags are bit-fields of the record, so they are set through a small setter.
using FlagSetter = void (*)(Node&, bool);

// Takes true or false and nothing else, so numbers and strings are refused. The setter is a plain
// function pointer, which means the lambdas passed in can't capture anything. msg_key is the name
// shown to the user: clipsContent is reported as `clip`.
CmdStatus apply_bool_strict(Ctx& c, std::string_view key, const Json& v, FlagSetter set, std::string_view msg_key) {
    if (!v.is_boolean()) return std::unexpected(bad(c, fmt::format("`{}` must be a boolean", msg_key)));
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    set(**n, v.get<bool>());
    (void)key;
    return {};
}

// Exact, case-sensitive match; callers normalise the word first with prop_enum_word.
template <class E>
std::optional<E> enum_of(std::string_view word, std::initializer_list<std::pair<std::string_view, E>> table) {
    for (const auto& [name, val] : table)
        if (name == word) return val;
    return std::nullopt;
}

// Each axis is optional and an absent one keeps its value. A value that isn't an object is
// accepted and changes nothing. The horizontal part is written before the vertical one is checked,
// so a bad vertical word returns an error with the horizontal change already made.
CmdStatus apply_constraints(Ctx& c, const Json& v) {
    if (!v.is_object()) return {};
    if (auto it = v.find("horizontal"); it != v.end()) {
        auto w = prop_enum_word(*it);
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

// Folds the letters A to Z by hand, so the result doesn't depend on the locale; all other bytes
// must match exactly.
bool ascii_ieq(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lo = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
        if (lo(a[i]) != lo(b[i])) return false;
    }
    return true;
}

// The general and geometry keys; nullopt when the key is not one of them.
std::optional<CmdStatus> apply_general(Ctx& c, const std::string& key, const Json& v) {
    if (key == "x" || key == "y") return apply_position(c, key, v);
    if (key == "width" || key == "height" || key == "w" || key == "h") return apply_size(c, key, v);
    if (key == "rotation") return apply_rotation(c, v);
    // A number is accepted as a name and stored as its JSON text, so 12 becomes "12".
    if (key == "name") {
        std::string text;
        if (v.is_string()) text = v.get<std::string>();
        else if (v.is_number()) text = json_write(v);
        else return std::unexpected(bad(c, "`name` must be a string"));
        auto n = node_of(c);
        if (!n) return std::unexpected(n.error());
        (*n)->name = std::move(text);
        return CmdStatus{};
    }
    if (key == "visible") return apply_bool_strict(c, key, v, [](Node& n, bool b) { n.visible = b; }, "visible");
    if (key == "locked") return apply_bool_strict(c, key, v, [](Node& n, bool b) { n.locked = b; }, "locked");
    if (key == "clip" || key == "clipsContent") return apply_bool_strict(c, key, v, [](Node& n, bool b) { n.clip = b; }, "clip");
    if (key == "opacity") {
        // "1%" is one percent; a bare number above 1 is a percentage, up to 1 a fraction.
        const bool percent_text = v.is_string() && v.get_ref<const std::string&>().ends_with('%');
        auto num = percent_text ? cmd_json_fraction(v) : cmd_json_number(v);
        if (!num || !std::isfinite(*num)) return std::unexpected(bad(c, "`opacity` must be a number"));
        // 0.4 stays 0.4 and 40 becomes 0.4, but 1.5 counts as a percentage and becomes 0.015. 250
        // becomes 2.5 and is then clamped to 1. Percent strings skip this division.
        double o = !percent_text && *num > 1 ? *num / 100.0 : *num;
        auto n = node_of(c);
        if (!n) return std::unexpected(n.error());
        (*n)->opacity = static_cast<float>(std::clamp(o, 0.0, 1.0));
        return CmdStatus{};
    }
    if (key == "blend" || key == "blendMode") {
        std::optional<BlendMode> mode;
        if (v.is_string()) mode = doc_parse_blend_mode(v.get<std::string>());
        if (!mode) return std::unexpected(bad(c, "unknown blend mode"));
        auto n = node_of(c);
        if (!n) return std::unexpected(n.error());
        (*n)->blend = *mode;
        return CmdStatus{};
    }
    // Unlike visible or locked, these two don't refuse other types: whatever isn't a JSON true
    // switches the flag off.
    if (key == "constrainProportions" || key == "isMask") {
        auto n = node_of(c);
        if (!n) return std::unexpected(n.error());
        const bool on = v.is_boolean() && v.get<bool>();
        (key == "isMask" ? (*n)->is_mask : (*n)->constrain_proportions) = on;
        return CmdStatus{};
    }
    if (key == "constraints") return apply_constraints(c, v);
    if (key == "maskType") {
        std::optional<MaskType> mt;
        if (v.is_string()) {
            const auto s = v.get<std::string>();
            if (ascii_ieq(s, "alpha")) mt = MaskType::alpha;
            else if (ascii_ieq(s, "vector")) mt = MaskType::vector;
            else if (ascii_ieq(s, "luminance")) mt = MaskType::luminance;
        }
        if (!mt) return std::unexpected(bad(c, "maskType: alpha|vector|luminance"));
        auto n = node_of(c);
        if (!n) return std::unexpected(n.error());
        (*n)->mask_type = *mt;
        return CmdStatus{};
    }
    return std::nullopt;
}

// Looks at the ancestors and not at the node itself. The step limit ends the walk even if the
// parent links form a loop, and a parent that can't be found counts as not inside.
bool inside_instance(const Document& doc, const Node& n) {
    std::optional<NodeId> p = n.parent;
    for (int steps = 0; p && steps < 10000; ++steps) {
        const Node* q = doc_node(doc, *p);
        if (!q) return false;
        if (q->is<InstanceKind>()) return true;
        p = q->parent;
    }
    return false;
}

}  // namespace

// Stops at the first key that fails; keys applied before it stay applied, so a caller that needs
// all or nothing must arrange that itself. Props that aren't an object are treated as having no
// keys, but the node must still exist.
CmdStatus cmd_apply_props(std::string_view cmd, Document& doc, NodeId id, const Json& props) {
    Ctx c{cmd, doc, id, props};
    // The values are borrowed pointers into props, which therefore has to stay unchanged until the
    // function returns.
    std::vector<std::pair<std::string, const Json*>> pairs;
    if (props.is_object()) {
        pairs.reserve(props.size());
        for (auto it = props.begin(); it != props.end(); ++it) pairs.emplace_back(it.key(), &it.value());
    }
    // A stable sort keeps the order in which props lists its keys within each rank.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return key_rank(a.first) < key_rank(b.first); });
    std::vector<std::string> unknown;
    for (const auto& [key, value] : pairs) {
        // These two keys are passed over here: they are neither applied nor reported as unknown.
        if (key == "start" || key == "end") continue;
        // The result has two layers: an empty optional means the key belongs to another handler,
        // while a filled one holds the success or error of a key that was handled.
        if (auto r = apply_general(c, key, *value)) {
            if (!*r) return *r;
            continue;
        }
        if (auto r = apply_more_props(cmd, doc, id, props, key, *value)) {
            if (!*r) return *r;
            continue;
        }
        // Checked after both handlers, so an entry in the list has no effect once one of them
        // accepts that key.
        if (std::find(std::begin(kPendingKeys), std::end(kPendingKeys), key) != std::end(kPendingKeys))
            return std::unexpected(bad(c, fmt::format("`{}` can't be set in this build yet", key)));
        // Unknown keys are gathered so that one message can name them all; the known keys around
        // them are still applied.
        unknown.push_back(key);
    }
    if (!unknown.empty()) {
        std::string list;
        for (const auto& k : unknown) {
            if (!list.empty()) list += ", ";
            list += k;
        }
        return std::unexpected(bad(c, fmt::format("unknown properties: {} (known: {})", list, kNodeSetHelp)));
    }
    auto n = node_of(c);
    if (!n) return std::unexpected(n.error());
    // Reached when all keys went through, so a failed call records no overrides. The group is
    // recorded because the key was given, even if the value equals the old one.
    if ((*n)->source) {
        // For an instance that isn't nested in another instance, interactions and exports are left
        // out of the overrides; for other nodes with a source they are recorded.
        const bool top_instance = (*n)->is<InstanceKind>() && !inside_instance(doc, **n);
        for (const auto& [key, value] : pairs) {
            const std::string_view g = cmd_prop_override_group(key);
            if (g == "other") continue;
            if (top_instance && (g == "interactions" || g == "exports")) continue;
            (*n)->overrides_mut().insert(std::string(g));
        }
    }
    return {};
}

// Brings different spellings of an enum word to one camelCase form: "left-right", "LEFT_RIGHT" and
// "LeftRight" all become "leftRight". A value that isn't a string gives nullopt, while a blank
// string gives an empty word that the caller's table has to reject.
std::optional<std::string> prop_enum_word(const Json& v) {
    if (!v.is_string()) return std::nullopt;
    std::string s = v.get<std::string>();
    // Trim ASCII and the common Unicode spaces encoded in UTF-8.
    auto is_ws = [](unsigned char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
    std::size_t b = 0, e = s.size();
    while (b < e && is_ws(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && is_ws(static_cast<unsigned char>(s[e - 1]))) --e;
    s = s.substr(b, e - b);
    // Tells an all-capitals word from camelCase. Without a lowercase letter, capitals inside a
    // word are lowered; with one, they mark word starts and are kept.
    bool has_lower = false;
    for (unsigned char ch : s)
        if ((ch >= 'a' && ch <= 'z') || ch >= 0x80) has_lower = has_lower || (ch >= 'a' && ch <= 'z');
    std::string out;
    bool after_sep = false;
    bool first = true;
    for (char ch : s) {
        if (ch == ' ' || ch == '-' || ch == '_') {
            after_sep = true;
            continue;
        }
        char o = ch;
        // The first letter is lowered even after a leading separator, so "_left" gives "left" and
        // not "Left".
        if (first) {
            if (o >= 'A' && o <= 'Z') o = static_cast<char>(o - 'A' + 'a');
        } else if (after_sep) {
            if (o >= 'a' && o <= 'z') o = static_cast<char>(o - 'a' + 'A');
        } else if (!has_lower && o >= 'A' && o <= 'Z') {
            o = static_cast<char>(o - 'A' + 'a');
        }
        out.push_back(o);
        first = false;
        after_sep = false;
    }
    return out;
}

// Rewrites object keys at every depth from camelCase to snake_case and copies other values as they
// are. Each capital gets its own underscore: "strokeWeight" becomes "stroke_weight", and "URL"
// would become "_u_r_l". If two keys end up the same, the later one replaces the earlier.
Json json_snake_keys(const Json& v) {
    if (v.is_array()) {
        Json out = Json::array();
        for (const auto& x : v) out.push_back(json_snake_keys(x));
        return out;
    }
    if (!v.is_object()) return v;
    Json out = Json::object();
    for (auto it = v.begin(); it != v.end(); ++it) {
        std::string k;
        for (char ch : it.key()) {
            if (ch >= 'A' && ch <= 'Z') {
                k.push_back('_');
                k.push_back(static_cast<char>(ch - 'A' + 'a'));
            } else {
                k.push_back(ch);
            }
        }
        // What lies under "type" or "kind" is copied whole, so keys nested inside it keep their
        // spelling.
        out[k] = (it.key() == "type" || it.key() == "kind") ? it.value() : json_snake_keys(it.value());
    }
    return out;
}

}  // namespace zelto
