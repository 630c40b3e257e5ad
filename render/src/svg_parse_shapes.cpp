// Basic shapes as path data.
#include <algorithm>
#include <charconv>
#include <numbers>

#include "svg_parse_tree.hpp"
#include "svg_parse_values.hpp"
#include "zelto/curves/arc.hpp"
#include "zelto/curves/svg_path.hpp"

namespace zelto {

namespace {
// The control distance of a quarter ellipse drawn with one cubic.
constexpr double kKappa = 0.5522847498307936;
}  // namespace

BezPath svg_rect_path(double x, double y, double w, double h, double rx, double ry) {
    BezPath p;
    if (rx <= 0 || ry <= 0) {
        p.move_to({x, y});
        p.line_to({x + w, y});
        p.line_to({x + w, y + h});
        p.line_to({x, y + h});
        p.close_path();
        return p;
    }
    const double kx = rx * kKappa, ky = ry * kKappa;
    p.move_to({x + rx, y});
    p.line_to({x + w - rx, y});
    p.cubic_to({x + w - rx + kx, y}, {x + w, y + ry - ky}, {x + w, y + ry});
    p.line_to({x + w, y + h - ry});
    p.cubic_to({x + w, y + h - ry + ky}, {x + w - rx + kx, y + h}, {x + w - rx, y + h});
    p.line_to({x + rx, y + h});
    p.cubic_to({x + rx - kx, y + h}, {x, y + h - ry + ky}, {x, y + h - ry});
    p.line_to({x, y + ry});
    p.cubic_to({x, y + ry - ky}, {x + rx - kx, y}, {x + rx, y});
    p.close_path();
    return p;
}

BezPath svg_ellipse_path(double cx, double cy, double rx, double ry) {
    const double kx = rx * kKappa, ky = ry * kKappa;
    BezPath p;
    p.move_to({cx + rx, cy});
    p.cubic_to({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    p.cubic_to({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    p.cubic_to({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    p.cubic_to({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    p.close_path();
    return p;
}

std::size_t svg_path_data_bound(std::string_view d) {
    // An arc becomes cubics sized against at least a billionth of its radius: no more than 33 of them for a
    // whole turn. Its seven values take at least eleven bytes, flags packed or not.
    constexpr std::size_t kArcCubics = 33;
    std::size_t numbers = 0, commands = 0, arcs = 0, arc_bytes = 0;
    bool in_number = false, dot = false, exponent = false, arc = false;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const char c = d[i];
        const bool digit = c >= '0' && c <= '9';
        if ((c >= 'A' && c <= 'Z' && c != 'E') || (c >= 'a' && c <= 'z' && c != 'e')) {
            ++commands;
            arc = c == 'A' || c == 'a';
            if (arc) ++arcs;
            in_number = false;
            continue;
        }
        if (arc) {
            ++arc_bytes;
            continue;
        }
        if (in_number && (c == 'e' || c == 'E') && !exponent) {
            exponent = true;
            continue;
        }
        const bool sign = c == '+' || c == '-';
        const bool after_e = i > 0 && (d[i - 1] == 'e' || d[i - 1] == 'E');
        const bool starts = digit || c == '.' || sign;
        if (!starts) {
            in_number = false;
            continue;
        }
        if (!in_number || (sign && !after_e) || (c == '.' && (dot || exponent))) {
            ++numbers;
            in_number = true;
            dot = exponent = false;
        }
        if (c == '.') dot = true;
    }
    // Every other command takes at least one number per element; a close may add a move after it.
    return numbers + 2 * commands + kArcCubics * (arc_bytes / 11 + arcs);
}

namespace {

// A closed subpath of no length is drawn with caps as an open one of no length is: it becomes one line
// from its start to its start.
BezPath open_empty_subpaths(const BezPath& p) {
    std::vector<PathEl> out;
    out.reserve(p.size());
    std::size_t start = 0;  // where the current subpath's move sits in `out`
    for (const PathEl& el : p) {
        if (el.kind == PathElKind::MoveTo) start = out.size();
        const bool closes_empty = el.kind == PathElKind::ClosePath && start < out.size() && out[start].kind == PathElKind::MoveTo &&
                                  std::all_of(out.begin() + static_cast<std::ptrdiff_t>(start) + 1, out.end(), [&](const PathEl& e) {
                                      for (int j = 0; j < e.point_count(); ++j)
                                          if (e.p[static_cast<std::size_t>(j)] != out[start].p[0]) return false;
                                      return true;
                                  });
        if (!closes_empty) {
            out.push_back(el);
            continue;
        }
        out.resize(start + 1);
        out.push_back(PathEl::line_to(out[start].p[0]));
    }
    return BezPath(std::move(out));
}

BezPath read_path_data(std::string_view d) {
    auto whole = parse_svg_path(d);
    if (whole) return std::move(*whole);
    // The reader names the byte where it stopped ("… at N"); what came before the command holding that
    // byte is drawn. When the byte starts something that is no command's (an unknown letter, numbers
    // after a close), everything before it is whole.
    const std::string& msg = whole.error();
    const auto at = msg.rfind(" at ");
    std::size_t offset = 0;
    if (at == std::string::npos ||
        std::from_chars(msg.data() + at + 4, msg.data() + msg.size(), offset).ec != std::errc{})
        return {};
    std::size_t cut = std::min(offset, d.size());
    if (cut < d.size())
        if (auto before = parse_svg_path(d.substr(0, cut))) return std::move(*before);
    const auto is_command = [](char c) {
        return std::string_view("MmLlHhVvCcSsQqTtAaZz").find(c) != std::string_view::npos;
    };
    while (cut > 0 && !is_command(d[cut - 1])) --cut;
    if (cut == 0) return {};
    auto prefix = parse_svg_path(d.substr(0, cut - 1));
    return prefix ? std::move(*prefix) : BezPath{};
}

}  // namespace

BezPath svg_path_data(std::string_view d) { return open_empty_subpaths(read_path_data(d)); }

std::vector<bool> svg_path_command_ends(std::string_view d, const BezPath& p) {
    std::vector<bool> ends(p.size(), true);
    const auto skip = [&] {
        while (!d.empty() && (d.front() == ' ' || d.front() == ',' || d.front() == '\t' || d.front() == '\n' || d.front() == '\r'))
            d.remove_prefix(1);
    };
    const auto numbers = [&](std::size_t n, double* out) {
        for (std::size_t i = 0; i < n; ++i) {
            skip();
            const auto v = svg_read_number(d);
            if (!v) return false;
            out[i] = *v;
        }
        return true;
    };
    const auto flag = [&](bool& out) {
        skip();
        if (d.empty() || (d.front() != '0' && d.front() != '1')) return false;
        out = d.front() == '1';
        d.remove_prefix(1);
        return true;
    };
    std::size_t at = 0;
    Point cur{}, start{};
    char cmd = 0;
    for (skip(); !d.empty() && at < p.size(); skip()) {
        const char c = d.front();
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            cmd = c;
            d.remove_prefix(1);
            if (cmd == 'Z' || cmd == 'z') {
                ++at;
                cur = start;
            }
            continue;
        }
        const char upper = static_cast<char>(cmd & ~0x20);
        // A drawing command right after a close starts with a move the reader put there.
        if (upper != 'M' && p[at].kind == PathElKind::MoveTo) ++at;
        double v[7];
        std::size_t made = 1;
        switch (upper) {
            case 'M':
                if (!numbers(2, v)) return ends;
                break;
            case 'L': case 'T': if (!numbers(2, v)) return ends; break;
            case 'H': case 'V': if (!numbers(1, v)) return ends; break;
            case 'C': if (!numbers(6, v)) return ends; break;
            case 'S': case 'Q': if (!numbers(4, v)) return ends; break;
            case 'A': {
                bool large = false, sweep = false;
                if (!numbers(3, v) || !flag(large) || !flag(sweep) || !numbers(2, v + 3)) return ends;
                const Point to{(cmd == 'a' ? cur.x : 0) + v[3], (cmd == 'a' ? cur.y : 0) + v[4]};
                // As the reader draws it: cubics, a line without radii, nothing for no move at all.
                if (const auto arc = svg_arc(cur, to, {v[0], v[1]}, v[2] * std::numbers::pi / 180, large, sweep))
                    made = std::max<std::size_t>(arc_to_cubics(*arc, 0.01).size(), 1);
                else made = cur == to ? 0 : 1;
                break;
            }
            default: return ends;
        }
        for (std::size_t i = 0; i + 1 < made && at + i < ends.size(); ++i) ends[at + i] = false;
        at += made;
        if (at == 0 || at > p.size()) continue;
        if (const auto end = p[at - 1].end_point()) cur = *end;
        if (p[at - 1].kind == PathElKind::MoveTo) start = cur;
    }
    return ends;
}

}  // namespace zelto
