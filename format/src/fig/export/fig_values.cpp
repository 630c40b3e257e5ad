// The small values every writer of the export message builds from.
#include <algorithm>
#include <cmath>

#include "zelto/format/fig/fig_writer.hpp"
#include "zelto/format/rest/import_warnings.hpp"

namespace zelto {

namespace {

// Keeps the export's shared bookkeeping and builds its small values. Warnings are held once per
// text, with a parallel list of counts, and each occurrence is also noted on the current piece, if
// there is one, by the text's index and an image number. Blobs are numbered in the order they are
// first seen. The value builders pass their numbers through fig_float, while node records draw
// their sort positions from a counter owned by the caller.
void warn(FigWriter& w, std::string_view text, std::uint32_t image_key) {
    const auto at = static_cast<std::size_t>(std::find(w.warnings.begin(), w.warnings.end(), text) - w.warnings.begin());
    if (w.piece) w.piece->warnings.push_back({static_cast<std::uint32_t>(at), image_key});
    if (at < w.warnings.size()) {
        ++w.warning_counts[at];
        return;
    }
    w.warnings.emplace_back(text);
    w.warning_counts.push_back(1);
}

}  // namespace

// Image number 0 means that the warning belongs to no image.
void fig_warn(FigWriter& w, std::string_view text) { warn(w, text, 0); }

// Uses the number of keys recorded so far, which is the latest key counted from 1. The caller must
// therefore have added its key to the piece first.
void fig_warn_for_image(FigWriter& w, std::string_view text) {
    warn(w, text, w.piece ? static_cast<std::uint32_t>(w.piece->image_keys.size()) : 0);
}

std::vector<std::string> fig_counted_warnings(const FigWriter& w) {
    std::vector<std::string> out;
    out.reserve(w.warnings.size());
    for (std::size_t i = 0; i < w.warnings.size(); ++i) out.push_back(counted_warning(w.warnings[i], w.warning_counts[i]));
    return out;
}

// Gives equal bytes the same index, so a repeated blob is stored once and adds nothing to the
// total. New ones get 0, 1, 2 and so on. With a limit of 100, a blob of 60 bytes is taken and a
// next one of 50 is refused at 110.
std::optional<std::uint32_t> fig_add_blob(FigWriter& w, std::vector<std::uint8_t> bytes, std::uint64_t total_max) {
    // Counted before the lookup, so repeated and refused blobs count as well.
    if (w.piece) ++w.piece->marks;
    if (auto it = w.blobs.find(bytes); it != w.blobs.end()) return it->second;
    // The refused length stays counted, so every later new blob is refused as well.
    w.blob_total += bytes.size();
    if (w.blob_total > total_max) {
        fig_warn(w, "vector data too large for the format was left out");
        return std::nullopt;
    }
    if (w.blobs.size() >= 0xFFFFFFFFull) return std::nullopt;
    const auto index = static_cast<std::uint32_t>(w.blobs.size());
    w.blobs.emplace(std::move(bytes), index);
    return index;
}

float fig_float(double v) {
    // Has to come before the clamp, which would turn infinity into 1e30 and let NaN through. The
    // bounds of 1e30 fit in a float, so the cast can't overflow.
    if (!std::isfinite(v)) return 0;
    // The wire form has no negative zero; adding 0 makes the written value the one read back.
    return static_cast<float>(std::clamp(v, -1e30, 1e30) + 0.0);
}

// Writes n as four digits in base 94, using the characters from '!' to '~', so that comparing
// strings by byte gives the order of the numbers. 0 is "!!!!" and 95 is "!!" followed by two
// double quotes. This holds for n below 94^4 = 78,074,896, after which the strings start again.
std::string fig_position_string(std::uint64_t n) {
    std::string s(4, '!');
    for (int i = 3; i >= 0; --i) {
        s[std::size_t(i)] = static_cast<char>(33 + n % 94);
        n /= 94;
    }
    return s;
}

KiwiValue fig_guid_value(std::uint32_t session, std::uint32_t local) {
    return kiwi_object("sessionID", KiwiValue::uint(session), "localID", KiwiValue::uint(local));
}

KiwiValue fig_color_value(const Color& c) {
    return kiwi_object("r", KiwiValue::float32(fig_float(c.r)), "g", KiwiValue::float32(fig_float(c.g)),
                       "b", KiwiValue::float32(fig_float(c.b)), "a", KiwiValue::float32(fig_float(c.a)));
}

// The input runs column by column, the output is named by row and column, so m01 takes m[2] and
// m10 takes m[1]. {1, 0, 0, 1, 30, 40} moves by m02 = 30 and m12 = 40.
KiwiValue fig_matrix_value(const std::array<double, 6>& m) {
    return kiwi_object("m00", KiwiValue::float32(fig_float(m[0])), "m01", KiwiValue::float32(fig_float(m[2])),
                       "m02", KiwiValue::float32(fig_float(m[4])), "m10", KiwiValue::float32(fig_float(m[1])),
                       "m11", KiwiValue::float32(fig_float(m[3])), "m12", KiwiValue::float32(fig_float(m[5])));
}

FigFields fig_default_node_fields() {
    FigFields f;
    f.push_back({"visible", KiwiValue::boolean(true)});
    f.push_back({"opacity", KiwiValue::float32(1)});
    f.push_back({"transform", fig_matrix_value({1, 0, 0, 1, 0, 0})});
    f.push_back({"strokeWeight", KiwiValue::float32(0)});
    f.push_back({"strokeAlign", KiwiValue::enumeration("CENTER")});
    f.push_back({"strokeJoin", KiwiValue::enumeration("BEVEL")});
    return f;
}

FigFields fig_node_change_base(std::uint64_t& counter, std::uint32_t parent, std::uint32_t local,
                               std::string_view type, std::string_view name) {
    // Raised before use, so a counter starting at 0 gives its first node position 1. Nodes sharing
    // a counter sort in the order of these calls.
    ++counter;
    const std::string position = fig_position_string(counter);
    FigFields f;
    f.push_back({"guid", fig_guid_value(1, local)});
    f.push_back({"phase", KiwiValue::enumeration("CREATED")});
    f.push_back({"parentIndex",
                 kiwi_object("guid", fig_guid_value(1, parent), "position", KiwiValue::str(position))});
    f.push_back({"type", KiwiValue::enumeration(type)});
    f.push_back({"name", KiwiValue::str(std::string(name))});
    f.push_back({"sortPosition", KiwiValue::str(position)});
    return f;
}

// All or nothing: one layer without a written id drops the whole list, while an empty input gives
// an empty list rather than no result.
std::optional<std::vector<KiwiValue>> fig_guids_for_nodes(std::span<const NodeId> ids, const FigWriter& w) {
    std::vector<KiwiValue> out;
    out.reserve(ids.size());
    for (NodeId id : ids) {
        auto it = w.given().layer_ids.find(id);
        if (it == w.given().layer_ids.end()) return std::nullopt;
        out.push_back(fig_guid_value(1, it->second));
    }
    return out;
}

}  // namespace zelto
