/*
 * Turns files dropped on a window into import commands and puts the canvas's selection into words
 * for accessibility. An import call takes the queued paths, works out one page point from the
 * pointer and the view, and runs a command for each path that converts to UTF-8. The description
 * reads the window's tab, document and selection, and shares no state with the import.
 */
#include "canvas/drop.hpp"

#include "zelto/base/json.hpp"
#include "zelto/ui/host/context.hpp"
#include "host/drop_queue.hpp"
#include "zelto/ui/host/input.hpp"

#include <cmath>

#include "zelto/base/path_text.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/actions/file_read.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

void canvas_import_dropped_files(WindowFrame wf, UiContext& ctx, UiRect) {
    UiState& ui = wf.app;
    const std::vector<std::string> drops = canvas_drops_take(ctx, ctx.current_window());
    if (drops.empty()) return;
    const auto map = canvas_map_of(wf);
    const std::optional<UiVec2> pointer = ctx.current().pointer;
    Point page{0, 0};
    // Needs both a view and a pointer. With either missing the point stays (0, 0), and every file
    // of one drop gets the same point.
    if (map && pointer) page = map->to_page(pointer->x, pointer->y);
    // JSON has no number for NaN or infinity, so such a coordinate goes out as null.
    auto number = [](double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); };
    for (const std::string& bytes : drops) {
        auto path = path_bytes_to_utf8(bytes);
        if (!path) {
            // A refused path shows its error in the status and skips just itself; the paths after
            // it are still imported.
            set_status(ui, path.error());
            continue;
        }
        Json args = Json::object();
        args["path"] = *path;
        args["x"] = number(page.x);
        args["y"] = number(page.y);
        shell_run_file_command_then(wf, "file.import", args, nullptr);
    }
}

namespace {

// The branch is chosen at compile time from the node's kind. The last `else` takes whatever is not
// listed, so a new kind reads as "Slice" until it gets a branch of its own.
std::string_view kind_label(const Node& n) {
    return doc_kind_visit(
        [&](const auto& k) -> std::string_view {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, PageKind>) return ui_tr_text("Page");
            else if constexpr (std::is_same_v<K, FrameKind>) return ui_tr_text("Frame");
            else if constexpr (std::is_same_v<K, GroupKind>) return ui_tr_text("Group");
            else if constexpr (std::is_same_v<K, SectionKind>) return ui_tr_text("Section");
            else if constexpr (std::is_same_v<K, RectangleKind>) return ui_tr_text("Rectangle");
            else if constexpr (std::is_same_v<K, EllipseKind>) return ui_tr_text("Ellipse");
            else if constexpr (std::is_same_v<K, PolygonKind>) return ui_tr_text("Polygon");
            else if constexpr (std::is_same_v<K, StarKind>) return ui_tr_text("Star");
            else if constexpr (std::is_same_v<K, LineKind>) return ui_tr_text("Line");
            else if constexpr (std::is_same_v<K, VectorKind>) return ui_tr_text("Vector");
            else if constexpr (std::is_same_v<K, TextData>) return ui_tr_text("Text");
            else if constexpr (std::is_same_v<K, BooleanOpKind>) {
                switch (k.op) {
                case BoolOp::subtract: return ui_tr_text("Subtract");
                case BoolOp::intersect: return ui_tr_text("Intersect");
                case BoolOp::exclude: return ui_tr_text("Exclude");
                // Union has no case of its own: an operation other than the three above reads as
                // "Union".
                default: return ui_tr_text("Union");
                }
            } else if constexpr (std::is_same_v<K, ComponentKind>) return ui_tr_text("Component");
            else if constexpr (std::is_same_v<K, ComponentSetKind>) return ui_tr_text("Component set");
            else if constexpr (std::is_same_v<K, InstanceKind>) return ui_tr_text("Instance");
            else return ui_tr_text("Slice");
        },
        n.kind);
}

}  // namespace

std::string canvas_a11y_description(WindowFrame wf) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return {};
    const Document& doc = *tab->document;
    const std::size_t n = tab->selection.size();
    if (n > 1) return ui_tr_plural("{n} layers selected", n);
    if (n == 0) {
        // The tab's page id may find no node; the translated word "Page" then stands in for the
        // name.
        const Node* page = doc_node(doc, tab->page);
        const std::string name = page ? page->name : std::string(ui_tr_text("Page"));
        return ui_tr_fmt("{page}, nothing selected", {{"page", name}});
    }
    const Node* layer = doc_node(doc, tab->selection.front());
    // A selected id that finds no node gives empty text rather than a description of nothing.
    if (!layer) return {};
    const std::string_view kind = kind_label(*layer);
    // A layer without a name lends its kind to {name} as well, so the sentence never starts with a
    // blank.
    return ui_tr_fmt("{name}, {kind}, {w} by {h}, selected",
                     {{"name", layer->name.empty() ? std::string(kind) : layer->name},
                      {"kind", kind},
                      {"w", ui_number_text(layer->width)},
                      {"h", ui_number_text(layer->height)}});
}

}  // namespace zelto::shell
