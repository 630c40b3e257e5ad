/*
 * Turns command parameters into width points, runs batches of commands, builds layer entries,
 * searches comment threads and prints shadow effects as CSS. These groups are independent and keep
 * no state between calls; each leans on a small helper, such as from_sides for both JSON forms of
 * a width point or dev_css_number for the lengths of a shadow. Input that can't be used comes back
 * as an empty optional, while a batch hands on the error of the command that failed.
 */
#include "zelto/engine/routines/edit_routines.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <variant>

#include "zelto/doc/color.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/routines/comment_frame.hpp"

namespace zelto {
namespace {

// Negative sides count as zero. Left 3 and right 1 give (3 + 1) / 2 = 2 and a bias of (1 - 3) / 4
// = -0.5, so a negative bias leans left. When both sides are about zero the division is skipped.
WidthPoint from_sides(double t, double left, double right) {
    double l = std::max(left, 0.0), r = std::max(right, 0.0);
    WidthPoint p{t, (l + r) / 2, 0};
    if (l + r > 1e-12) p.bias = std::clamp((r - l) / (l + r), -1.0, 1.0);
    return p;
}

// A missing key and a value cmd_json_number refuses both come back empty; a caller that must tell
// them apart has to check for the key itself.
std::optional<double> number_at(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    return cmd_json_number(*it);
}

// ASCII lower-casing; the search text arrives lower-cased the same way.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool message_matches(const Message& m, std::string_view search) {
    return lower(m.text).find(search) != std::string::npos || lower(m.author).find(search) != std::string::npos;
}

}  // namespace

std::optional<WidthPoint> cmd_width_point(const Json& v) {
    if (v.is_object()) {
        auto t = number_at(v, "t");
        if (!t) return std::nullopt;
        auto left = number_at(v, "left"), right = number_at(v, "right");
        if (left && right) return from_sides(*t, *left, *right);
        // Asking for the key first makes an unreadable "scale" fail the whole point instead of
        // falling through to "width".
        if (v.contains("scale")) {
            auto s = number_at(v, "scale");
            if (!s) return std::nullopt;
            return WidthPoint{*t, *s, 0};
        }
        auto w = number_at(v, "width");
        if (!w) return std::nullopt;
        return WidthPoint{*t, *w, 0};
    }
    if (v.is_array()) {
        if (v.size() < 2) return std::nullopt;
        auto t = cmd_json_number(v[0]), s = cmd_json_number(v[1]);
        if (!t || !s) return std::nullopt;
        if (v.size() >= 3) {
            // [0.5, 3, 1] is read as t, left and right. If the third value is unreadable, the
            // entry falls back to the two-value form.
            if (auto third = cmd_json_number(v[2])) return from_sides(*t, *s, *third);
        }
        return WidthPoint{*t, *s, 0};
    }
    return std::nullopt;
}

// Runs the entries in order and stops at the first failure. The results gathered so far are then
// dropped, but nothing here undoes what the earlier commands did.
std::expected<std::vector<Json>, CmdError> cmd_batch_step(Engine& e, const std::vector<BatchEntry>& entries) {
    std::vector<Json> out;
    for (const auto& entry : entries) {
        auto r = e.execute(entry.command, entry.params);
        if (!r) return std::unexpected(r.error());
        out.push_back(std::move(*r));
    }
    return out;
}

std::string_view layer_type_name(const NodeKind& kind) {
    static constexpr std::string_view kNames[] = {
        "PAGE",   "FRAME", "GROUP", "SECTION",           "RECTANGLE", "ELLIPSE",       "POLYGON",  "STAR",
        "LINE",   "VECTOR", "TEXT", "BOOLEAN_OPERATION", "COMPONENT", "COMPONENT_SET", "INSTANCE", "SLICE"};
    // This checks the count only: the names must also stay in the order of the NodeKind
    // alternatives, because index() picks the name.
    static_assert(std::size(kNames) == std::variant_size_v<NodeKind>);
    return kNames[kind.index()];
}

std::optional<Json> select_layer_entry(NodeId id, std::uint64_t depth, const Document& doc) {
    const Node* n = doc_node(doc, id);
    if (n == nullptr) return std::nullopt;
    Json out = Json::object();
    out["id"] = id;
    out["name"] = n->name;
    out["type"] = std::string(layer_type_name(n->kind));
    out["depth"] = depth;
    return out;
}

// Tries the thread's own message, then the replies, and looks up the frame name last. An empty
// frame_of skips that last step.
bool proto_comment_matches_text(const Comment& thread, std::string_view search, const Document& doc,
                                const CommentFrameOf& frame_of) {
    if (search.empty()) return true;
    if (message_matches(thread.message, search)) return true;
    for (const auto& reply : thread.replies)
        if (message_matches(reply, search)) return true;
    if (frame_of) {
        if (auto frame = frame_of(doc, thread)) {
            if (const Node* n = doc_node(doc, *frame); n && lower(n->name).find(search) != std::string::npos)
                return true;
        }
    }
    return false;
}

bool proto_comment_matches_text(const Comment& thread, std::string_view search, const Document& doc) {
    return proto_comment_matches_text(thread, search, doc, proto_comment_frame);
}

std::string dev_css_number(double v) {
    if (!std::isfinite(v)) return "0";
    double r = std::round(v * 100) / 100;
    // A huge finite value can overflow to infinity when multiplied by 100, so the result is
    // checked again.
    if (!std::isfinite(r)) return "0";
    if (r == 0) r = 0;  // no "-0"
    // Whole values print without a decimal point (2.001 becomes "2"), and the 1e15 limit keeps the
    // cast within long long. Others keep up to two decimals: 3.14159 becomes "3.14".
    if (r == std::trunc(r) && std::fabs(r) < 1e15) return std::to_string(static_cast<long long>(r));
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, r);
    return std::string(buf, res.ptr);
}

// A drop shadow at offset (0, 4) with radius 8 and spread 0 gives "0px 4px 8px 0px " and the
// colour; an inner shadow puts "inset " in front. Other effect kinds return nothing.
std::optional<std::string> dev_css_shadow(const Effect& effect) {
    const Shadow* s = nullptr;
    bool inset = false;
    if (const auto* d = std::get_if<DropShadow>(&effect.kind)) s = d;
    if (const auto* i = std::get_if<InnerShadow>(&effect.kind)) s = i, inset = true;
    if (s == nullptr) return std::nullopt;
    std::string out = inset ? "inset " : "";
    out += dev_css_number(s->offset.x) + "px " + dev_css_number(s->offset.y) + "px " + dev_css_number(s->radius) +
           "px " + dev_css_number(s->spread) + "px " + doc_color_css(s->color);
    return out;
}

}  // namespace zelto
