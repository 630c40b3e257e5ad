/*
 * Writes points, path elements, segments and whole paths as readable text, each printer building
 * on the smaller ones down to a single number formatter.
 */
#include <charconv>
#include <ostream>

#include "zelto/curves/bez_path.hpp"

namespace zelto {

namespace {
// Shortest text that reads back exactly, so values that differ in the last bit print differently.
void put(double v, std::ostream* os) {
    // The longest shortest-form double takes 24 characters, so 32 are enough.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // On failure nothing is written, as the buffer then holds no usable text.
    os->write(buf, ec == std::errc() ? end - buf : 0);
}
}  // namespace

void PrintTo(Point p, std::ostream* os) {
    *os << '(';
    put(p.x, os);
    *os << ", ";
    put(p.y, os);
    *os << ')';
}

void PrintTo(const PathEl& el, std::ostream* os) {
    // Indexed by the enum's value, so the names must stay in the order of PathElKind.
    static constexpr const char* kNames[] = {"move_to", "line_to", "quad_to", "cubic_to", "close_path"};
    *os << kNames[static_cast<int>(el.kind)];
    for (int i = 0; i < el.point_count(); ++i) {
        *os << ' ';
        PrintTo(el.p[i], os);
    }
}

void PrintTo(const PathSeg& seg, std::ostream* os) {
    // Must follow the order of PathSegKind in the same way.
    static constexpr const char* kNames[] = {"line", "quad", "cubic"};
    *os << kNames[static_cast<int>(seg.kind)];
    for (int i = 0; i < seg.point_count(); ++i) {
        *os << ' ';
        PrintTo(seg.p[i], os);
    }
}

void PrintTo(const BezPath& path, std::ostream* os) {
    *os << '[';
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i) *os << ", ";
        PrintTo(path[i], os);
    }
    *os << ']';
}

}  // namespace zelto
