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
#include "zelto/engine/catalogue.hpp"

namespace zelto {

namespace {

// A row whose handler lives in an area above the one whose file lists it: the row leaves the handler
// empty, and the wiring, which sees every area, puts it in.
struct RaisedHandler {
    std::string_view id;
    CommandHandler handler;
};

constexpr RaisedHandler kRaisedHandlers[] = {
    {"node.get", cmd_node_get},
    {"file.saveVersion", cmd_file_save_version},
    {"file.versionHistory", cmd_file_version_history},
    {"component.playground", cmd_component_playground},
    {"file.newFromTemplate", cmd_file_new_from_template},
};

// An area's rows with the raised handlers filled in.
template <std::span<const CommandSpec> (*Rows)()>
std::span<const CommandSpec> with_raised_handlers() {
    static const std::vector<CommandSpec> kRows = [] {
        const std::span<const CommandSpec> listed = Rows();
        std::vector<CommandSpec> rows(listed.begin(), listed.end());
        for (CommandSpec& row : rows)
            for (const RaisedHandler& raised : kRaisedHandlers)
                if (row.id == raised.id) row.handler = raised.handler;
        return rows;
    }();
    return kRows;
}

}  // namespace

std::span<const CommandArea> engine_command_areas() {
    static const CommandArea kAreas[] = {
        {"node", with_raised_handlers<node_rows>, true},
        {"frame", frame_rows, true},
        {"shape", shape_rows, true},
        {"text", text_rows, true},
        {"vector", vector_rows, true},
        {"image", image_rows, true},
        {"edit", edit_rows, true},
        {"select", select_rows, true},
        {"transform", transform_rows, true},
        {"object", object_rows, true},
        {"layers", layers_rows, true},
        {"fill", fill_rows, true},
        {"stroke", stroke_rows, true},
        {"effect", effect_rows, true},
        {"grid", grid_rows, true},
        {"export", export_rows, true},
        {"command", command_rows},
        {"layout", layout_rows, true},
        {"view", view_rows, true},
        {"window", window_rows, true},
        {"pref", pref_rows, true},
        {"app", app_rows, true},
        {"help", help_rows, true},
        {"libraries", libraries_rows, true},
        {"library", library_rows, true},
        {"tool", tool_rows, true},
        {"page", page_rows, true},
        {"guide", guide_rows, true},
        {"align", align_rows, true},
        {"distribute", distribute_rows, true},
        {"arrange", arrange_rows, true},
        {"bool", bool_rows, true},
        {"annotation", annotation_rows, true},
        {"file", with_raised_handlers<file_rows>, true},
        {"version", version_rows, true},
        {"doc", doc_rows},
        {"branch", branch_rows, true},
        {"variable", variable_rows, true},
        {"paint", paint_rows, true},
        {"style", style_rows, true},
        {"shapeBuilder", shape_builder_rows, true},
        {"inspect", inspect_rows, true},
        {"component", with_raised_handlers<component_rows>, true},
        {"instance", instance_rows, true},
        {"codeConnect", code_connect_rows, true},
        {"devResource", dev_resource_rows, true},
        {"section", section_rows, true},
        {"dev", dev_rows, true},
        {"measure", measure_rows, true},
        {"collab", collab_rows},
        {"plugin", plugin_rows},
        {"plugins", plugins_rows},
        {"widget", widget_rows},
        {"template", template_rows, true},
        {"comment", comment_rows},
        {"proto", proto_rows, true},
    };
    return kAreas;
}

}  // namespace zelto
