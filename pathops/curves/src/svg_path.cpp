/*
 * Reads SVG path data into a path and writes a path back as text. The parser repeats one step
 * until the text ends: take a command letter or keep the previous one, read its numbers through a
 * small cursor class, and draw from the current point. Between steps it carries the current point,
 * the subpath start and the control points that smooth curves reflect. An error stops the parse at
 * once, and no partial path is returned. The writer uses absolute commands only.
 */
#include "zelto/curves/svg_path.hpp"

#include <fmt/format.h>

#include <charconv>
#include <numbers>
#include <cmath>
#include <optional>

#include "zelto/curves/arc.hpp"

namespace zelto {

namespace {

// A cursor that only moves forward, apart from backing out of a false exponent. It holds a view,
// so the text must outlive it.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    void skip_ws() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\f'))
            ++i_;
    }
    // Whitespace with at most one comma.
    void skip_sep() {
        skip_ws();
        if (i_ < s_.size() && s_[i_] == ',') {
            ++i_;
            skip_ws();
        }
    }
    bool at_end() {
        skip_ws();
        return i_ >= s_.size();
    }
    std::size_t pos() const { return i_; }
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    // Has no bounds check: call it only after at_end has returned false.
    char take() { return s_[i_++]; }

    [[nodiscard]] std::expected<double, std::string> number() {
        skip_sep();
        std::size_t start = i_;
        auto digit = [&] { return i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9'; };
        if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
        // The sign is kept out of the token and applied at the end. For -.5e1 the token is .5e1,
        // which is padded to 0.5e1, read as 5 and negated to -5.
        std::size_t mant = i_;
        bool any = false;
        while (digit()) ++i_, any = true;
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            while (digit()) ++i_, any = true;
        }
        // A sign or a dot alone is no number, but a digit on either side of the dot is enough, so
        // both 5. and .5 pass.
        if (!any) return std::unexpected(fmt::format("expected a number at {}", start));
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            std::size_t save = i_;
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (!digit()) {
                i_ = save;  // "2e" is the number 2 followed by something else
            } else {
                while (digit()) ++i_;
            }
        }
        double v = 0;
        std::string_view tok = s_.substr(mant, i_ - mant);
        // from_chars takes no leading '+' and no bare leading '.', so hand it the mantissa and sign apart.
        std::string buf;
        if (!tok.empty() && tok[0] == '.') {
            buf = "0";
            buf += tok;
            tok = buf;
        }
        // The whole token has to be used up, and a value such as 1e999 fails here rather than
        // turning into infinity.
        auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), v);
        if (ec != std::errc() || p != tok.data() + tok.size() || !std::isfinite(v))
            return std::unexpected(fmt::format("number out of range at {}", start));
        if (s_[start] == '-') v = -v;
        return v;
    }

    // Takes exactly one character, so flags may be written with nothing between or after them:
    // 0110 gives 0, then 1, and leaves 10 for the next number.
    [[nodiscard]] std::expected<bool, std::string> flag() {
        skip_sep();
        std::size_t at = i_;
        char c = peek();
        if (c == '0' || c == '1') {
            ++i_;
            return c == '1';
        }
        return std::unexpected(fmt::format("expected an arc flag at {}", at));
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace

std::expected<BezPath, std::string> parse_svg_path(std::string_view text, double arc_tolerance) {
    Reader r(text);
    BezPath path;
    Point cur{}, start{};
    // Reflection source for S/T: the last control point of the previous C/S or Q/T command.
    std::optional<Point> last_cubic_ctrl, last_quad_ctrl;
    bool need_move = false;  // a close-path was just written
    char cmd = 0;
    bool first = true;
    auto num = [&](double& out) -> std::optional<std::string> {
        auto v = r.number();
        if (!v) return v.error();
        out = *v;
        return std::nullopt;
    };
    auto begin_draw = [&] {
        // The move is put off until something is drawn, so a close followed by a move-to or by the
        // end of the text leaves no stray move behind.
        if (need_move) {
            path.move_to(start);
            need_move = false;
        }
    };
    while (!r.at_end()) {
        char c = r.peek();
        bool is_cmd = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (is_cmd) {
            r.take();
            cmd = c;
            if (first && cmd != 'M' && cmd != 'm')
                return std::unexpected(fmt::format("path data must start with a move-to at {}", r.pos() - 1));
        } else if (cmd == 0 || cmd == 'Z' || cmd == 'z') {
            // Numbers without a letter repeat the last command, but a close takes none, so a
            // number after it is an error.
            return std::unexpected(fmt::format("expected a command at {}", r.pos()));
        }
        first = false;
        bool rel = cmd >= 'a' && cmd <= 'z';
        // Fixed before the command moves cur, so every point of a relative curve is offset from
        // the same place.
        Point base = rel ? cur : Point{};
        char up = rel ? char(cmd - 'a' + 'A') : cmd;
        double v[7];
        auto read = [&](int n) -> std::optional<std::string> {
            for (int i = 0; i < n; ++i)
                if (auto e = num(v[i])) return e;
            return std::nullopt;
        };
        // Both start empty each round and replace the remembered ones at the end, so a control
        // point survives for just one command.
        std::optional<Point> next_cubic_ctrl, next_quad_ctrl;
        switch (up) {
            case 'M': {
                if (auto e = read(2)) return std::unexpected(*e);
                cur = start = base + Point{v[0], v[1]};
                path.move_to(cur);
                need_move = false;
                cmd = rel ? 'l' : 'L';  // further pairs are line-tos
                break;
            }
            case 'L': {
                if (auto e = read(2)) return std::unexpected(*e);
                begin_draw();
                cur = base + Point{v[0], v[1]};
                path.line_to(cur);
                break;
            }
            case 'H': {
                if (auto e = read(1)) return std::unexpected(*e);
                begin_draw();
                cur = {(rel ? cur.x : 0) + v[0], cur.y};
                path.line_to(cur);
                break;
            }
            case 'V': {
                if (auto e = read(1)) return std::unexpected(*e);
                begin_draw();
                cur = {cur.x, (rel ? cur.y : 0) + v[0]};
                path.line_to(cur);
                break;
            }
            case 'C': {
                if (auto e = read(6)) return std::unexpected(*e);
                begin_draw();
                Point c1 = base + Point{v[0], v[1]}, c2 = base + Point{v[2], v[3]}, p = base + Point{v[4], v[5]};
                path.cubic_to(c1, c2, p);
                next_cubic_ctrl = c2;
                cur = p;
                break;
            }
            case 'S': {
                if (auto e = read(4)) return std::unexpected(*e);
                begin_draw();
                // Mirrors the last control point through the current point: from (10,0) with (8,3)
                // it gives (12,-3). After a command other than C or S there is nothing to mirror,
                // and the current point itself serves.
                Point c1 = last_cubic_ctrl ? cur * 2 - *last_cubic_ctrl : cur;
                Point c2 = base + Point{v[0], v[1]}, p = base + Point{v[2], v[3]};
                path.cubic_to(c1, c2, p);
                next_cubic_ctrl = c2;
                cur = p;
                break;
            }
            case 'Q': {
                if (auto e = read(4)) return std::unexpected(*e);
                begin_draw();
                Point c1 = base + Point{v[0], v[1]}, p = base + Point{v[2], v[3]};
                path.quad_to(c1, p);
                next_quad_ctrl = c1;
                cur = p;
                break;
            }
            case 'T': {
                if (auto e = read(2)) return std::unexpected(*e);
                begin_draw();
                Point c1 = last_quad_ctrl ? cur * 2 - *last_quad_ctrl : cur;
                Point p = base + Point{v[0], v[1]};
                path.quad_to(c1, p);
                // The mirrored point is remembered as well, so a run of T commands keeps
                // reflecting from one to the next.
                next_quad_ctrl = c1;
                cur = p;
                break;
            }
            case 'A': {
                if (auto e = read(3)) return std::unexpected(*e);
                // Flags have their own reader because number would take 01 as a single value.
                auto large = r.flag();
                if (!large) return std::unexpected(large.error());
                auto sweep = r.flag();
                if (!sweep) return std::unexpected(sweep.error());
                if (auto e = num(v[3])) return std::unexpected(*e);
                if (auto e = num(v[4])) return std::unexpected(*e);
                begin_draw();
                Point p = base + Point{v[3], v[4]};
                double rot = v[2] * std::numbers::pi / 180;
                if (auto arc = svg_arc(cur, p, {v[0], v[1]}, rot, *large, *sweep)) {
                    auto cubics = arc_to_cubics(*arc, arc_tolerance);
                    for (std::size_t i = 0; i < cubics.size(); ++i) {
                        // Land exactly on the written end point.
                        Point end = i + 1 == cubics.size() ? p : cubics[i].p3;
                        path.cubic_to(cubics[i].p1, cubics[i].p2, end);
                    }
                    if (cubics.empty()) path.line_to(p);
                } else if (!(cur == p)) {
                    // With no arc the command becomes a straight line, and nothing at all is drawn
                    // when the end is the current point.
                    path.line_to(p);
                }
                cur = p;
                break;
            }
            case 'Z': {
                path.close_path();
                cur = start;
                need_move = true;
                break;
            }
            default:
                return std::unexpected(fmt::format("unknown command '{}' at {}", cmd, r.pos() - 1));
        }
        last_cubic_ctrl = next_cubic_ctrl;
        last_quad_ctrl = next_quad_ctrl;
    }
    // Each number read is finite, but sums of relative steps and mirrored points can still
    // overflow.
    if (!path.is_finite()) return std::unexpected(std::string("path data gives coordinates out of range"));
    return path;
}

std::string path_to_svg(const BezPath& path, bool plain_decimals) {
    // A non-finite path gives an empty string, the same as an empty path, so the result alone does
    // not tell them apart.
    if (!path.is_finite()) return {};
    std::string out;
    auto num = [&](double v) {
        // Plain decimals of the smallest doubles run to some 330 characters.
        char buf[400];
        if (v == 0) v = 0;  // no "-0"
        // With no precision given, to_chars writes the shortest digits that read back as the same
        // double.
        auto [p, ec] = plain_decimals ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                                      : std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, ec == std::errc() ? p : buf);
    };
    auto pt = [&](Point p) {
        num(p.x);
        out += ',';
        num(p.y);
    };
    for (const PathEl& el : path) {
        if (!out.empty()) out += ' ';
        switch (el.kind) {
            case PathElKind::MoveTo: out += 'M'; pt(el.p[0]); break;
            case PathElKind::LineTo: out += 'L'; pt(el.p[0]); break;
            case PathElKind::QuadTo:
                out += 'Q';
                pt(el.p[0]);
                out += ' ';
                pt(el.p[1]);
                break;
            case PathElKind::CubicTo:
                out += 'C';
                pt(el.p[0]);
                out += ' ';
                pt(el.p[1]);
                out += ' ';
                pt(el.p[2]);
                break;
            case PathElKind::ClosePath: out += 'Z'; break;
        }
    }
    return out;
}

}  // namespace zelto
