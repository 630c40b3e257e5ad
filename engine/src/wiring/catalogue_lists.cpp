// The built command areas: an area file (engine/src/areas/<area>/) holds the rows of one id word and
// the handlers built so far; each row says its place in the catalogue.
#include <span>
#include <vector>

#include "areas/app/app.hpp"
#include "core/area_rows.hpp"
#include "areas/edit/arrange.hpp"
#include "areas/edit/boolean.hpp"
#include "areas/versions/branch.hpp"
#include "areas/app/command.hpp"
#include "areas/comments/comment.hpp"
#include "areas/components/component.hpp"
#include "areas/dev/dev_handlers.hpp"
#include "areas/edit/edit.hpp"
#include "areas/paint/effect.hpp"
#include "areas/files/export.hpp"
#include "areas/files/file.hpp"
#include "areas/paint/fill.hpp"
#include "areas/edit/frame.hpp"
#include "areas/layout/grid.hpp"
#include "areas/view/guide.hpp"
#include "areas/app/help.hpp"
#include "areas/files/image.hpp"
#include "areas/components/instance.hpp"
#include "areas/edit/layers.hpp"
#include "areas/layout/layout.hpp"
#include "areas/components/libraries.hpp"
#include "areas/library/library_commands.hpp"
#include "areas/edit/node.hpp"
#include "areas/edit/object.hpp"
#include "areas/edit/page.hpp"
#include "areas/proto/proto.hpp"
#include "areas/app/pref.hpp"
#include "areas/edit/select.hpp"
#include "areas/edit/shape.hpp"
#include "areas/paint/stroke.hpp"
#include "areas/styles/style.hpp"
#include "areas/text/text.hpp"
#include "areas/tools/tool.hpp"
#include "areas/edit/transform.hpp"
#include "areas/variables/variable.hpp"
#include "areas/versions/version_handlers.hpp"
#include "areas/vector/vector.hpp"
#include "areas/view/view.hpp"
#include "areas/app/window.hpp"
#include "areas/templates/template.hpp"
#include "zelto/engine/annotations.hpp"
#include "core/command_modules.hpp"
#include "wiring/build_parts.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

namespace {

// A row whose handler lives in an area above the one whose file lists it: the row leaves the handler
// empty, and the wiring, which sees every area, puts it in.
struct RaisedHandler {
    // Compared with the row's id as a whole and case-sensitively. An entry that matches no row has
    // no effect and raises no error, so a renamed row needs its entry here renamed too.
    std::string_view id;
    CommandHandler handler;
};

// An entry only takes effect if the area listing its row goes through with_raised_handlers() in
// the table below. Node, file, component and collab do so; raising a handler for a row of another
// area also means wrapping that area's rows function there.
constexpr RaisedHandler kRaisedHandlers[] = {
    {"node.get", cmd_node_get},
    {"file.saveVersion", cmd_file_save_version},
    {"file.versionHistory", cmd_file_version_history},
    {"component.playground", cmd_component_playground},
    {"file.newFromTemplate", cmd_file_new_from_template},
    {"collab.recoverFile", cmd_collab_recover_file},
};

// An area's rows with the raised handlers filled in.
template <std::span<const CommandSpec> (*Rows)()>
std::span<const CommandSpec> with_raised_handlers() {
    // Each rows function given as the template argument has its own static list, built on the
    // first call and reused afterwards. The areas' own rows are read-only, so the handlers are
    // filled in on a copy, and the static keeps the returned span valid after the function
    // returns.
    static const std::vector<CommandSpec> kRows = [] {
        const std::span<const CommandSpec> listed = Rows();
        std::vector<CommandSpec> rows(listed.begin(), listed.end());
        // Each row is held against the whole table, and a match replaces whatever handler the row
        // came with. Rows without a match keep their own, and the order of the rows does not
        // change.
        for (CommandSpec& row : rows)
            for (const RaisedHandler& raised : kRaisedHandlers)
                if (row.id == raised.id) row.handler = raised.handler;
        return rows;
    }();
    return kRows;
}

}  // namespace

// Pairs each area's word with the function that lists its rows. A wrapped entry such as
// with_raised_handlers<node_rows> is itself a function with the same signature as node_rows, so
// both kinds fit the same column and readers of the table need not tell them apart. A new area has
// to be added here for its rows to be reached through this table.
std::span<const CommandArea> engine_command_areas() {
    // Static because the function returns only a span: a local array would be gone by the time the
    // caller reads it. Listing an area does not yet fetch its rows; the wrapped copies are made
    // when their function is first called.
    static const CommandArea kAreas[] = {
        {"node", with_raised_handlers<node_rows>},
        {"frame", frame_rows},
        {"shape", shape_rows},
        {"text", text_rows},
        {"vector", vector_rows},
        {"image", image_rows},
        {"edit", edit_rows},
        {"select", select_rows},
        {"transform", transform_rows},
        {"object", object_rows},
        {"layers", layers_rows},
        {"fill", fill_rows},
        {"stroke", stroke_rows},
        {"effect", effect_rows},
        {"grid", grid_rows},
        {"export", export_rows},
        {"command", command_rows},
        {"layout", layout_rows},
        {"view", view_rows},
        {"window", window_rows},
        {"pref", pref_rows},
        {"app", app_rows},
        {"help", help_rows},
        {"libraries", libraries_rows},
        {"library", library_rows},
        {"tool", tool_rows},
        {"page", page_rows},
        {"guide", guide_rows},
        {"align", align_rows},
        {"distribute", distribute_rows},
        {"arrange", arrange_rows},
        {"bool", bool_rows},
        {"annotation", annotation_rows},
        {"file", with_raised_handlers<file_rows>},
        {"version", version_rows},
        {"doc", doc_rows},
        {"branch", branch_rows},
        {"variable", variable_rows},
        {"paint", paint_rows},
        {"style", style_rows},
        {"shapeBuilder", shape_builder_rows},
        {"inspect", inspect_rows},
        {"component", with_raised_handlers<component_rows>},
        {"instance", instance_rows},
        {"codeConnect", code_connect_rows},
        {"devResource", dev_resource_rows},
        {"section", section_rows},
        {"dev", dev_rows},
        {"measure", measure_rows},
        {"collab", with_raised_handlers<collab_rows>},
        {"plugin", plugin_rows},
        {"plugins", plugins_rows},
        {"widget", widget_rows},
        {"template", template_rows},
        {"comment", comment_rows},
        {"proto", proto_rows},
    };
    return kAreas;
}

}  // namespace zelto
