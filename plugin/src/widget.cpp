// The check of a widget's render tree: bounded in size, nodes and depth, properties only on the kinds
// they apply to, names trimmed and colours in one spelling.
#include "zelto/plugin/widget.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>

#include "plugin_records.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/result_record.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/color.hpp"
#include "zelto/plugin/checks.hpp"

namespace zelto {

ZELTO_CODEC_ENUM_NAMES(WidgetKind, "frame", "text", "rectangle", "ellipse", "image");
ZELTO_CODEC_ENUM_NAMES(WidgetLayout, "horizontal", "vertical");
ZELTO_CODEC_ENUM_NAMES(WidgetAlign, "min", "center", "max");

template <>
struct RecordTraits<WidgetNode> {
    static const RecordDef<WidgetNode>& def() {
        using R = WidgetNode;
        // Built on the first call and shared afterwards. The strings are the JSON keys, which can
        // differ from the member names, as with `strokeWeight`.
        static const RecordDef<R> d{
            "WidgetNode",
            {field<R, &R::type>("type"), field<R, &R::name>("name"), field<R, &R::target>("target"),
             field<R, &R::x>("x"), field<R, &R::y>("y"), field<R, &R::width>("width"),
             field<R, &R::height>("height"), field<R, &R::fill>("fill"), field<R, &R::stroke>("stroke"),
             field<R, &R::stroke_weight>("strokeWeight"), field<R, &R::radius>("radius"),
             field<R, &R::opacity>("opacity"), field<R, &R::layout>("layout"), field<R, &R::gap>("gap"),
             field<R, &R::padding>("padding"), field<R, &R::align>("align"), field<R, &R::justify>("justify"),
             field<R, &R::text>("text"), field<R, &R::size>("size"), field<R, &R::color>("color"),
             field<R, &R::bold>("bold"), field<R, &R::data>("data"), field<R, &R::children>("children")},
            {}};
        return d;
    }
};
template <>
struct ValueCodec<WidgetNode> : RecordCodec<WidgetNode> {};

template <>
struct RecordTraits<WidgetRender> {
    static const RecordDef<WidgetRender>& def() {
        using R = WidgetRender;
        // Only `root` is marked as required, so a render without `state` can still be read.
        static const RecordDef<R> d{"WidgetRender",
                                    {field<R, &R::state, ParamDefaultCodec>("state"),
                                     field<R, &R::root>("root", Absent::required)},
                                    {}};
        return d;
    }
};

namespace {

constexpr std::size_t kMaxNodes = 256;
// The root is at depth 0, so the deepest allowed layer is at depth 15.
constexpr std::size_t kMaxDepth = 16;
constexpr std::size_t kMaxStateKeyChars = 128;
constexpr std::size_t kMaxStateBytes = 16'384;
constexpr std::size_t kMaxTextChars = 1000;
constexpr std::size_t kMaxImageChars = 1'398'108;  // one more than allowed
constexpr std::uint64_t kMaxImageBytes = 2'097'155;
// Indexed by the numeric value of `WidgetKind`, so the order must follow the enum. A new kind
// needs an entry here as well as in the codec names.
constexpr std::array<std::string_view, 5> kKindNames = {"Frame", "Text", "Rectangle", "Ellipse", "Image"};

// Running totals for one whole tree. `check_node` passes the same object down by reference, so the
// limits hold across all branches and not for each branch alone.
struct Tally {
    std::size_t nodes = 0;
    std::uint64_t image_bytes = 0;
};

using Check = std::expected<void, std::string>;
// Returns the bare error type because it converts to both `Check` and the result of
// `plugin_widget_validate`.
std::unexpected<std::string> fail(std::string text) { return std::unexpected(std::move(text)); }

// Looks at code points and not bytes, because a control character above U+007F takes two bytes in
// UTF-8. Line feeds are allowed in layer texts but not in state keys.
bool has_control(std::string_view text, bool allow_line_feed) {
    for (char32_t c : utf8_decode(text))
        if (plugin_is_control(c) && !(allow_line_feed && c == U'\n')) return true;
    return false;
}

// Keeps each range in a table beside a pointer to its optional member. Absent values are skipped,
// both ends of a range are allowed, and the first value out of range in table order is reported
// under its JSON key.
Check check_numbers(const WidgetNode& n) {
    struct Range {
        std::string_view key;
        const std::optional<double>* value;
        double lo, hi;
    };
    const Range ranges[] = {{"x", &n.x, -4000, 4000},         {"y", &n.y, -4000, 4000},
                            {"width", &n.width, 0, 4000},     {"height", &n.height, 0, 4000},
                            {"gap", &n.gap, 0, 4000},         {"padding", &n.padding, 0, 4000},
                            {"radius", &n.radius, 0, 4000},   {"strokeWeight", &n.stroke_weight, 0, 64},
                            {"opacity", &n.opacity, 0, 1},    {"size", &n.size, 1, 256}};
    for (const Range& r : ranges) {
        if (!*r.value) continue;
        const double v = **r.value;
        // The finite test is needed for NaN, which compares false with both bounds and would
        // otherwise pass.
        if (!std::isfinite(v) || v < r.lo || v > r.hi)
            return fail(fmt::format("`{}` must be a number from {} to {}", r.key, r.lo, r.hi));
    }
    return {};
}

// Takes the node as mutable because each accepted colour is written back in the spelling of
// `doc_color_hex`. The pointers lead to the node's own members, so the loop changes the node
// directly.
Check check_colours(WidgetNode& n) {
    const std::pair<std::string_view, std::optional<std::string>*> colours[] = {
        {"fill", &n.fill}, {"stroke", &n.stroke}, {"color", &n.color}};
    for (auto [key, value] : colours) {
        if (!*value) continue;
        // Nine bytes hold `#` and eight hex digits; longer text is refused without being parsed.
        const auto parsed = (*value)->size() > 9 ? std::nullopt : doc_parse_color_hex(**value);
        if (!parsed) return fail(fmt::format("`{}` must be a hex colour like #FF5A5F", key));
        **value = doc_color_hex(*parsed);
    }
    return {};
}

// Refuses properties that belong to another kind. The message names the group, not the property: a
// rectangle with `gap` set is told that `layout` doesn't apply to a Rectangle layer. An optional
// number counts as present even when it is 0. Properties outside the four groups, such as `fill`
// or `radius`, are accepted on every kind.
Check check_applies(const WidgetNode& n) {
    const bool layout = n.layout || n.gap || n.padding || n.align || n.justify;
    const bool text = !n.text.empty() || n.size || n.color || n.bold;
    const std::tuple<std::string_view, bool, WidgetKind> groups[] = {{"children", !n.children.empty(), WidgetKind::frame},
                                                                    {"layout", layout, WidgetKind::frame},
                                                                    {"text", text, WidgetKind::text},
                                                                    {"data", !n.data.empty(), WidgetKind::image}};
    for (auto [group, present, kind] : groups)
        if (present && n.type != kind)
            return fail(fmt::format("`{}` doesn't apply to a {} layer", group, kKindNames[static_cast<int>(n.type)]));
    return {};
}

// Checks a layer completely before its children, in document order, and stops at the first
// failure. It also changes the tree on the way: names are replaced by their checked form and
// colours are rewritten.
Check check_node(WidgetNode& n, std::size_t depth, Tally& tally) {
    // Counts the layer before any other work, so the 257th layer ends the walk whatever it
    // contains.
    if (++tally.nodes > kMaxNodes) return fail(fmt::format("more than {} layers", kMaxNodes));
    // Comes before the loop over the children, so it also bounds how deep this function recurses.
    if (depth > kMaxDepth - 1) return fail(fmt::format("layers nest more than {} deep", kMaxDepth));
    auto name = plugin_check_text("name", n.name, 64);
    if (!name) return fail(std::move(name.error()));
    n.name = std::move(*name);
    // An empty target means that none was given, so it is not held to the id rules.
    if (!n.target.empty())
        if (auto t = plugin_check_id("target", n.target, 64); !t) return fail(std::move(t.error()));
    if (auto r = check_numbers(n); !r) return r;
    if (auto r = check_colours(n); !r) return r;
    if (auto r = check_applies(n); !r) return r;
    // Counts characters, not bytes, so 1000 accented letters pass although they take more bytes.
    if (utf8_count(n.text) > kMaxTextChars) return fail(fmt::format("a text is longer than {} characters", kMaxTextChars));
    if (has_control(n.text, true)) return fail("a text contains control characters");
    if (n.type == WidgetKind::image) {
        // White space is trimmed only for measuring; `data` itself stays as it was given.
        const std::size_t chars = utf8_count(utf8_trim_white_space(n.data));
        if (chars == 0 || chars >= kMaxImageChars)
            return fail(fmt::format("an image needs `data` (base64) of at most {} KB", 1024));
        // Four base64 characters carry three bytes, so 8 characters add 6. This is an estimate
        // from the length: nothing is decoded here, and padding characters count like the others.
        tally.image_bytes += chars / 4 * 3;
        if (tally.image_bytes > kMaxImageBytes) return fail(fmt::format("the images are larger than {} MB together", 2));
    }
    for (WidgetNode& child : n.children)
        if (auto r = check_node(child, depth + 1, tally); !r) return r;
    return {};
}

// Checks the names of the top-level keys one by one; nested content is bounded only by the total
// size. The messages already carry the `widget: ` prefix, so the caller passes them on unchanged.
Check check_state(const Json& state) {
    if (!state.is_object()) return fail("widget: the state must be an object");
    for (const auto& [key, value] : state.items()) {
        const std::size_t chars = utf8_count(key);
        if (chars < 1 || chars > kMaxStateKeyChars || has_control(key, false))
            return fail(fmt::format("widget: a state key must be 1–{} characters without control characters",
                                    kMaxStateKeyChars));
    }
    // Measures the serialised text, so key names, quotes and brackets count towards the 16 KB too.
    if (state.dump().size() > kMaxStateBytes)
        return fail(fmt::format("widget: the state is larger than {} KB", kMaxStateBytes / 1024));
    return {};
}

}  // namespace

// Goes from cheap to costly: the raw size is tested before parsing, then come the state, the kind
// of the root and the walk through the layers. The returned render holds the trimmed names and
// rewritten colours, so callers should use it and not the text they passed in.
std::expected<WidgetRender, std::string> plugin_widget_validate(std::string_view text) {
    if (text.size() > kWidgetMaxBytes) return fail(fmt::format("the widget is larger than {} MB", kWidgetMaxBytes >> 20));
    auto read = codec_read_text<WidgetRender>(text);
    if (!read) return fail("widget: " + read.error().text);
    WidgetRender render = std::move(*read);
    if (render.state)
        if (auto r = check_state(render.state->get()); !r) return std::unexpected(std::move(r.error()));
    if (render.root.type != WidgetKind::frame) return fail("widget: the root must be a frame");
    Tally tally;
    // Errors from `check_node` have no prefix of their own, so it is added once here, at the top
    // of the recursion.
    if (auto r = check_node(render.root, 0, tally); !r) return fail("widget: " + r.error());
    return render;
}

}  // namespace zelto
