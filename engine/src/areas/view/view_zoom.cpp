// Zoom levels, fitting boxes into the view, reading and setting the view, the zoom tool and panning.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "core/content_box.hpp"
#include "view.hpp"
#include "zelto/codec/engine_state_codec.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// 0.13, 0.06 and 0.03 as written: the menu shows these levels, not the powers of two.
constexpr std::array<double, kZoomStepCount> kZoomSteps = {0.02, 0.03, 0.06, 0.13, 0.25, 0.5, 1,  2,
                                                          4,    8,    16,   32,   64,   128, 256};

// Turns the null tab into the no-document error in one place. A result that holds a value holds a
// non-null pointer, so callers dereference it without another test.
[[nodiscard]] std::expected<DocTab*, CmdError> current_doc_tab(const CmdCtx& ctx) {
    if (!ctx.tab) return std::unexpected(CmdError::no_document());
    return ctx.tab;
}

Json zoom_result(const Viewport& vp) {
    Json out = Json::object();
    out["zoom"] = vp.zoom;
    return out;
}

// Sets an absolute level and reports the zoom read back from the viewport, so the caller sees the
// value after clamping.
[[nodiscard]] CmdResult zoom_level(const CmdCtx& ctx, double zoom) {
    auto tab = current_doc_tab(ctx);
    if (!tab) return std::unexpected(tab.error());
    view_zoom_to((*tab)->viewport, zoom);
    return zoom_result((*tab)->viewport);
}

// A NaN passes through both comparisons unchanged, so the caller has to filter it out first, as
// view_zoom_to does.
double clamp_zoom(double z) { return std::min(std::max(z, kZoomMin), kZoomMax); }

}  // namespace

// Takes the first level above z plus 0.1 %. From 0.9995 the limit is about 1.0005, so level 1
// counts as reached and the answer is 2; from 0.99 the limit is about 0.991 and the answer is 1.
// This relies on kZoomSteps being in ascending order. Beyond the last level the range's maximum is
// returned.
double view_zoom_step_up(double z) {
    const double limit = z * 1.001;
    for (double s : kZoomSteps)
        if (s > limit) return s;
    return kZoomMax;
}

// The same search from the top down: from 1.0005 the limit is about 0.9995, so 1 is passed over
// and the answer is 0.5, while 0.3 gives 0.25.
double view_zoom_step_down(double z) {
    const double limit = z * 0.999;
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
        if (*it < limit) return *it;
    return kZoomMin;
}

void view_zoom_to(Viewport& vp, double zoom) {
    // Infinity is dropped here too, where the clamp alone would have turned it into the maximum
    // zoom.
    if (!std::isfinite(zoom)) return;
    vp.zoom = clamp_zoom(zoom);
}

void view_fit_box(Viewport& vp, const Rect& box, double max_zoom) {
    // A box reaching to infinity (or with a NaN corner) has no middle to show: moving there would
    // leave the view at an infinite centre that no later command brings back.
    if (!is_finite(box.center())) return;
    engine_viewport_fit_rect(vp, box, max_zoom);
}

CmdResult cmd_view_zoom_in(const CmdCtx& ctx, const Json&) {
    auto tab = current_doc_tab(ctx);
    if (!tab) return std::unexpected(tab.error());
    Viewport& vp = (*tab)->viewport;
    view_zoom_to(vp, view_zoom_step_up(vp.zoom));
    return zoom_result(vp);
}

CmdResult cmd_view_zoom_out(const CmdCtx& ctx, const Json&) {
    auto tab = current_doc_tab(ctx);
    if (!tab) return std::unexpected(tab.error());
    Viewport& vp = (*tab)->viewport;
    view_zoom_to(vp, view_zoom_step_down(vp.zoom));
    return zoom_result(vp);
}

CmdResult cmd_view_zoom100(const CmdCtx& ctx, const Json&) { return zoom_level(ctx, 1); }
CmdResult cmd_view_zoom50(const CmdCtx& ctx, const Json&) { return zoom_level(ctx, 0.5); }
CmdResult cmd_view_zoom200(const CmdCtx& ctx, const Json&) { return zoom_level(ctx, 2); }

CmdResult cmd_view_zoom_fit(const CmdCtx& ctx, const Json&) {
    auto tab = current_doc_tab(ctx);
    if (!tab) return std::unexpected(tab.error());
    DocTab& t = **tab;
    // A page with no content box leaves the viewport alone and the command still succeeds,
    // returning the zoom as it was.
    if (auto box = engine_page_content_box(t.content_box, t.document, t.page)) view_fit_box(t.viewport, *box, kZoomMax);
    return zoom_result(t.viewport);
}

CmdResult cmd_view_zoom_selection(const CmdCtx& ctx, const Json&) {
    auto tab = current_doc_tab(ctx);
    if (!tab) return std::unexpected(tab.error());
    DocTab& t = **tab;
    // An empty result from the bounds query, for want of anything measurable in the selection,
    // likewise changes nothing and is no error.
    if (auto box = doc_nodes_bounds(*t.document, t.selection)) view_fit_box(t.viewport, *box, kZoomMax);
    return zoom_result(t.viewport);
}

// Each argument is optional and applied independently; one that is left out keeps its current
// value. The reply is the whole viewport after clamping, so a caller sending {vw: 5} can see that
// 10 was stored.
CmdResult cmd_view_set(const CmdCtx& ctx, const Json& args) {
    auto tab = current_doc_tab(ctx);
    if (!tab) return std::unexpected(tab.error());
    Viewport& vp = (*tab)->viewport;
    if (auto z = cmd_arg_number_opt(args, "zoom")) view_zoom_to(vp, *z);
    if (auto x = cmd_arg_number_opt(args, "cx")) vp.cx = *x;
    if (auto y = cmd_arg_number_opt(args, "cy")) vp.cy = *y;
    if (auto w = cmd_arg_number_opt(args, "vw")) vp.vw = std::clamp(*w, 10.0, 20000.0);
    if (auto h = cmd_arg_number_opt(args, "vh")) vp.vh = std::clamp(*h, 10.0, 20000.0);
    return json_ser_viewport_e(vp);
}

CmdResult cmd_view_get(const CmdCtx& ctx, const Json&) {
    auto tab = current_doc_tab(ctx);
    if (!tab) return std::unexpected(tab.error());
    return json_ser_viewport_e((*tab)->viewport);
}

// The point is checked before the tab, so missing coordinates are reported even without a
// document.
CmdResult cmd_view_zoom_at(const CmdCtx& ctx, const Json& args) {
    auto x = cmd_arg_number_opt(args, "x");
    auto y = cmd_arg_number_opt(args, "y");
    if (!x || !y)
        return std::unexpected(
            CmdError::invalid_params("view.zoomAt", "`x` and `y` (page coordinates) are required"));
    auto tab = current_doc_tab(ctx);
    if (!tab) return std::unexpected(tab.error());
    Viewport& vp = (*tab)->viewport;
    auto w = cmd_arg_number_opt(args, "width");
    auto h = cmd_arg_number_opt(args, "height");
    // A box needs both sides positive; a plain click, or a drag with a zero or negative side,
    // falls through to the single-level zoom. With x 10, y 20, width 100 and height 50 the view is
    // fitted to the corners (10, 20) and (110, 70), and `out` is not looked at.
    if (w && h && *w > 0 && *h > 0) {
        view_fit_box(vp, Rect{*x, *y, *x + *w, *y + *h}, kZoomMax);
    } else {
        const bool out = cmd_arg_bool_opt(args, "out").value_or(false);
        // Steps to a neighbouring level around the given point, which can also move the centre;
        // that is why the reply carries cx and cy besides the zoom.
        engine_viewport_zoom_at(vp, out ? view_zoom_step_down(vp.zoom) : view_zoom_step_up(vp.zoom), *x, *y);
    }
    Json o = Json::object();
    o["zoom"] = vp.zoom;
    o["cx"] = vp.cx;
    o["cy"] = vp.cy;
    return o;
}

// dx and dy count steps, not page units. Dividing by the zoom makes a step cover the same distance
// on screen at each level: dx 1 at zoom 2 moves the centre by 20 / 2 = 10 units, and with `big` at
// zoom 0.5 by 200 / 0.5 = 400.
CmdResult cmd_view_pan(const CmdCtx& ctx, const Json& args) {
    const double step = cmd_arg_bool_opt(args, "big").value_or(false) ? 200.0 : 20.0;
    const double dx = std::clamp(cmd_arg_number_or(args, "dx", 0), -100.0, 100.0);
    const double dy = std::clamp(cmd_arg_number_or(args, "dy", 0), -100.0, 100.0);
    auto tab = current_doc_tab(ctx);
    if (!tab) return std::unexpected(tab.error());
    Viewport& vp = (*tab)->viewport;
    // The floor keeps the divisions below from dividing by zero should the stored zoom be 0.
    const double z = std::max(vp.zoom, 1e-6);
    vp.cx += dx * step / z;
    vp.cy += dy * step / z;
    Json o = Json::object();
    o["cx"] = vp.cx;
    o["cy"] = vp.cy;
    return o;
}

}  // namespace zelto
