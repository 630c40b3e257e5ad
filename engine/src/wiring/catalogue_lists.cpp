// The list functions of the built command modules and the catalogue's own row groups. Each gathers
// the rows of its area files (engine/src/areas/<area>/) in the order clients see in the catalogue;
// an area file holds the rows of one id word and the handlers built so far.
#include <initializer_list>
#include <span>
#include <string_view>

#include "areas/app/app.hpp"
#include "core/area_rows.hpp"
#include "areas/edit/arrange.hpp"
#include "areas/edit/boolean.hpp"
#include "areas/versions/branch.hpp"
#include "areas/app/command.hpp"
#include "areas/comments/comment.hpp"
#include "areas/components/component.hpp"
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
#include "areas/vector/vector.hpp"
#include "areas/view/view.hpp"
#include "areas/app/window.hpp"
#include "core/engine_log.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/annotations.hpp"
#include "core/command_modules.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

namespace {

// The rows named by `order`, taken from the area rows. An id no area holds becomes a row without a
// handler, so the order stays and the executor refuses the command instead of running something else.
std::vector<CommandSpec> rows_in_order(std::span<const std::string_view> order,
                                       std::initializer_list<std::span<const CommandSpec>> areas) {
    std::vector<CommandSpec> out;
    out.reserve(order.size());
    for (std::string_view id : order) {
        const CommandSpec* found = nullptr;
        for (std::span<const CommandSpec> rows : areas)
            for (const CommandSpec& row : rows)
                if (row.id == id) found = &row;
        if (!found) {
            engine_logger("zelto_engine::cmd")->warn("command {} is listed but no area holds its row", id);
            out.push_back(CommandSpec{id, {}, {}});
            continue;
        }
        out.push_back(*found);
    }
    return out;
}

}  // namespace

std::span<const CommandArea> engine_command_areas() {
    static const CommandArea kAreas[] = {
        {"node", node_rows},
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
        {"tool", tool_rows},
        {"page", page_rows},
        {"guide", guide_rows},
        {"align", align_rows},
        {"distribute", distribute_rows},
        {"arrange", arrange_rows},
        {"bool", bool_rows},
        {"annotation", annotation_rows},
        {"file", file_rows},
        {"version", version_rows},
        {"doc", doc_rows},
        {"branch", branch_rows},
        {"variable", variable_rows},
        {"paint", paint_rows},
        {"style", style_rows},
        {"shapeBuilder", shape_builder_rows},
        {"inspect", inspect_rows},
        {"component", component_rows},
        {"instance", instance_rows},
        {"codeConnect", code_connect_rows},
        {"devResource", dev_resource_rows},
        {"section", section_rows},
        {"dev", dev_rows},
        {"measure", measure_rows},
        {"collab", collab_rows},
        {"plugin", plugin_rows},
        {"widget", widget_rows},
        {"template", template_rows},
        {"comment", comment_rows},
        {"proto", proto_rows},
    };
    return kAreas;
}

// Node creation: layers of every type, frames and images.
std::vector<CommandSpec> node_commands() {
    static constexpr std::string_view kOrder[] = {
        "node.create", "frame.create", "shape.rectangle", "shape.ellipse", "shape.polygon", "shape.star", "shape.line",
        "shape.arrow", "text.create", "vector.create", "image.place", "frame.swapOrientation", "frame.presets",
    };
    return rows_in_order(kOrder, {node_rows(), frame_rows(), shape_rows(), text_rows(), vector_rows(), image_rows()});
}

// Alignment, spacing, packing, pixel snapping, tidying and stacking order, then page-space moves,
// rotation, scaling, resizing, flips and quarter turns.
std::vector<CommandSpec> arrange_commands() {
    static constexpr std::string_view kOrder[] = {
        "align.left", "align.hcenter", "align.right", "align.top", "align.vcenter", "align.bottom",
        "distribute.horizontal", "distribute.vertical", "arrange.tidy", "arrange.packH", "arrange.packV",
        "arrange.roundToPixels", "arrange.front", "arrange.forward", "arrange.backward", "arrange.back",
        "transform.move", "transform.moveTo", "transform.rotate", "transform.rotationOrigin",
        "transform.setRotationOrigin", "transform.scale", "transform.resize", "object.flipH", "object.flipV",
        "object.rotate180", "object.rotateLeft", "object.rotateRight",
    };
    return rows_in_order(kOrder, {align_rows(), distribute_rows(), arrange_rows(), transform_rows(), object_rows()});
}

// Grouping, framing, sections and the other structure changes.
std::vector<CommandSpec> cmd_structure_list() {
    static constexpr std::string_view kOrder[] = {
        "object.group", "object.ungroup", "object.frameSelection", "object.removeFrame", "object.convertToGroup",
        "object.convertToFrame", "object.wrapInSection", "object.resizeToFit", "object.mask", "object.releaseMask",
        "bool.union", "bool.subtract", "bool.intersect", "bool.exclude", "bool.flatten", "vector.flatten",
        "vector.outlineStroke", "layout.add", "layout.remove", "layout.suggest", "object.moveToPage",
        "object.setThumbnail", "object.rasterize", "vector.reverse", "vector.simplify", "vector.offset", "vector.join",
        "vector.smoothJoin",
    };
    return rows_in_order(kOrder, {object_rows(), bool_rows(), vector_rows(), layout_rows()});
}

// Annotations on layers, then their categories.
std::vector<CommandSpec> annotation_commands() {
    static constexpr std::string_view kOrder[] = {
        "annotation.add", "annotation.edit", "annotation.remove", "annotation.list", "annotation.categories",
        "annotation.addCategory", "annotation.editCategory", "annotation.removeCategory",
    };
    return rows_in_order(kOrder, {annotation_rows()});
}

// Files, their version history and the document tabs.
std::vector<CommandSpec> file_commands() {
    static constexpr std::string_view kOrder[] = {
        "file.new", "file.open", "file.openRecent", "file.save", "file.saveAs", "file.export", "file.exportLayers",
        "file.exportSvg", "file.exportFramesPdf", "file.import", "file.placeImage", "file.close", "file.recover",
        "file.rename", "file.colorProfile", "file.duplicate", "file.revert", "file.saveVersion",
        "file.versionHistory", "version.list", "version.restore", "version.rename", "version.delete",
        "version.preview", "version.autosave", "version.exitPreview", "version.duplicate", "doc.switch",
        "doc.nextTab", "doc.previousTab", "doc.list", "doc.home",
    };
    return rows_in_order(kOrder, {file_rows(), version_rows(), doc_rows()});
}

// Components and instances: making components and variants, placing, exposing and slotting
// instances, publishing names, detaching and resetting, main components, swaps, properties.
std::vector<CommandSpec> component_commands() {
    static constexpr std::string_view kOrder[] = {
        "component.create", "component.createMultiple", "component.combineVariants", "component.addVariant",
        "instance.create", "instance.place", "component.exposeInstance", "instance.exposed", "component.makeSlot",
        "component.removeSlot", "instance.slotInsert", "instance.resetSlot", "component.hideWhenPublishing",
        "component.detach", "component.resetInstance", "component.resetOverride", "component.goToMain",
        "component.pushChanges", "component.restoreMain", "instance.swap", "instance.swapAt",
        "instance.setProperties", "component.addProperty", "component.editProperty", "component.deleteProperty",
        "component.bindProperty", "component.properties", "component.list",
    };
    return rows_in_order(kOrder, {component_rows(), instance_rows()});
}

// Pages and dividers, then ruler guides.
std::vector<CommandSpec> page_commands() {
    static constexpr std::string_view kOrder[] = {
        "page.add", "page.select", "page.rename", "page.delete", "page.duplicate", "page.move", "page.setBackground",
        "page.list", "guide.add", "guide.move", "guide.remove", "guide.select", "guide.clear",
    };
    return rows_in_order(kOrder, {page_rows(), guide_rows()});
}

// Edit and selection: history, clipboard, selection, nudging, objects, node properties and the
// layer lists.
std::vector<CommandSpec> edit_commands() {
    static constexpr std::string_view kOrder[] = {
        "edit.undo", "edit.redo", "edit.delete", "edit.duplicate", "edit.copy", "edit.cut", "edit.paste",
        "edit.pasteOver", "edit.pasteReplace", "edit.copyProperties", "edit.pasteProperties", "edit.findReplace",
        "edit.setDefaultProperties", "select.set", "select.add", "select.remove", "select.layersAt", "select.all",
        "select.none", "select.inverse", "select.area", "select.children", "select.parent", "select.next",
        "select.previous", "select.matching", "select.sameFill", "select.sameStroke", "select.sameEffect",
        "select.sameText", "select.sameFont", "select.sameInstance", "select.sameProperties", "select.byName",
        "transform.nudge", "transform.nudgeSize", "object.rename", "object.batchRename", "object.toggleVisible",
        "object.toggleLock", "object.hideOthers", "object.opacityKeys", "object.removeFill", "object.removeStroke",
        "object.swapFillStroke", "layers.collapseAll", "node.set", "node.get", "node.reparent", "node.reorder",
        "fill.add", "stroke.add", "fill.remove", "stroke.remove", "fill.set", "stroke.set", "fill.pattern",
        "stroke.widthProfile", "stroke.brush", "effect.add", "effect.remove", "effect.set", "grid.add", "grid.remove",
        "export.add", "export.update", "export.remove", "command.batch", "edit.repeat",
    };
    return rows_in_order(kOrder, {edit_rows(), select_rows(), transform_rows(), object_rows(), layers_rows(), node_rows(), fill_rows(), stroke_rows(), effect_rows(), grid_rows(), export_rows(), command_rows()});
}

// View, window, preferences, app and help, tools and the colour picker.
std::vector<CommandSpec> view_commands() {
    static constexpr std::string_view kOrder[] = {
        "view.zoomIn", "view.zoomOut", "view.zoom100", "view.zoom50", "view.zoom200", "view.zoomFit",
        "view.zoomSelection", "view.set", "view.zoomAt", "view.get", "view.prevFrame", "view.nextFrame",
        "view.prevPage", "view.nextPage", "view.pixelGrid", "view.layoutGrids", "view.rulers", "view.slices",
        "view.comments", "view.multiplayerCursors", "view.pan", "view.outlines", "view.outlinesSelection",
        "view.outlinesHiddenLayers", "view.outlinesObjectBounds", "view.maskOutlines", "view.pixelPreview",
        "view.frameOutlines", "view.proofSrgb", "view.snapGeometry", "view.snapObjects", "view.snapPixel",
        "view.toggleUi", "view.fullscreen", "view.layers", "view.assets", "view.design", "view.prototype",
        "view.designPrototype", "view.devMode", "view.leftSidebar", "view.panelWidths", "window.new", "window.focus",
        "view.nextRegion", "view.previousRegion", "view.contextMenu", "view.themeLight", "view.themeDark",
        "view.themeSystem", "pref.keepTool", "pref.highlightHover", "pref.renameDuplicates", "pref.showDimensions",
        "pref.numberKeysOpacity", "pref.reduceMotion", "pref.nudge", "pref.userName", "pref.publishServer",
        "pref.language", "pref.eulaAccept", "app.preferences", "app.actions", "help.shortcuts", "help.about",
        "help.eula", "help.page", "help.gettingStarted", "libraries.open", "tool.set", "tool.place",
        "tool.pencilBrush", "tool.scaleAnchor", "tool.move", "tool.scale", "tool.hand", "tool.frame", "tool.section",
        "tool.slice", "tool.rectangle", "tool.line", "tool.arrow", "tool.ellipse", "tool.polygon", "tool.star",
        "tool.pen", "tool.pencil", "tool.text", "tool.comment", "tool.shapeBuilder", "edit.pickColor",
    };
    return rows_in_order(kOrder, {view_rows(), window_rows(), pref_rows(), app_rows(), help_rows(), libraries_rows(), tool_rows(), edit_rows()});
}

// The catalogue's own `.move` rows.
std::vector<CommandSpec> catalogue_move_rows() {
    static constexpr std::string_view kOrder[] = {
        "fill.move", "stroke.move", "effect.move", "grid.move",
    };
    return rows_in_order(kOrder, {fill_rows(), stroke_rows(), effect_rows(), grid_rows()});
}

// The catalogue's own grid track row.
std::vector<CommandSpec> catalogue_track_rows() {
    static constexpr std::string_view kOrder[] = {
        "layout.setTrack",
    };
    return rows_in_order(kOrder, {layout_rows()});
}

// The catalogue's own image adjustment rows.
std::vector<CommandSpec> catalogue_image_rows() {
    static constexpr std::string_view kOrder[] = {
        "image.adjust", "image.savePreset", "image.deletePreset", "image.presets",
    };
    return rows_in_order(kOrder, {image_rows()});
}


// Document colours, styles and the basic variable commands.
std::vector<CommandSpec> style_commands() {
    static constexpr std::string_view kOrder[] = {
        "paint.documentColors", "style.create", "style.apply", "style.detach", "style.update", "style.bind",
        "style.duplicate", "style.move", "style.renameFolder", "style.delete", "style.list",
        "variable.createCollection", "variable.addMode", "variable.create", "variable.set",
        "variable.delete", "variable.bind", "variable.setMode", "variable.list",
    };
    return rows_in_order(kOrder, {paint_rows(), style_rows(), variable_rows()});
}

// Interactions, flows, prototype settings and presentation.
std::vector<CommandSpec> proto_commands() {
    static constexpr std::string_view kOrder[] = {
        "proto.interaction.add", "proto.interaction.clear", "proto.interaction.remove", "proto.interaction.set",
        "proto.flow.add", "proto.flow.rename", "proto.flow.remove", "proto.settings", "proto.present",
        "proto.preview", "proto.closePreview", "proto.presentOptions",
    };
    return rows_in_order(kOrder, {proto_rows()});
}

// Actions and conditional blocks inside an interaction, and expressions.
std::vector<CommandSpec> proto_action_commands() {
    static constexpr std::string_view kOrder[] = {
        "proto.action.add", "proto.action.set", "proto.action.remove", "proto.action.move",
        "proto.conditional.addBlock", "proto.conditional.setCondition", "proto.conditional.removeBlock",
        "proto.evaluate",
    };
    return rows_in_order(kOrder, {proto_rows()});
}

// Comment threads: writing, reading and stepping through them.
std::vector<CommandSpec> comment_commands() {
    static constexpr std::string_view kOrder[] = {
        "comment.add", "comment.reply", "comment.edit", "comment.react", "comment.resolve", "comment.move",
        "comment.delete", "comment.markRead", "comment.open", "comment.next", "comment.zoom", "comment.link",
        "comment.people", "comment.list",
    };
    return rows_in_order(kOrder, {comment_rows()});
}

// Variable details and the mode and collection edits.
std::vector<CommandSpec> variable_commands() {
    static constexpr std::string_view kOrder[] = {
        "variable.update", "variable.duplicate", "variable.renameMode", "variable.removeMode",
        "variable.moveMode", "variable.renameCollection", "variable.deleteCollection", "variable.resetOverride",
    };
    return rows_in_order(kOrder, {variable_rows()});
}

// Styles, variables and images: the variable files' export and import.
std::vector<CommandSpec> catalogue_variable_rows() {
    static constexpr std::string_view kOrder[] = {
        "variable.export", "variable.import",
    };
    return rows_in_order(kOrder, {variable_rows()});
}

// Sections and the hand-off between design and development.
std::vector<CommandSpec> section_commands() {
    static constexpr std::string_view kOrder[] = {
        "section.toggleContents", "dev.resolveChange", "dev.compare", "dev.focus", "dev.unfocus",
    };
    return rows_in_order(kOrder, {section_rows(), dev_rows()});
}

// The shape builder, dev-mode inspection and the links from components to code.
std::vector<CommandSpec> catalogue_inspect_rows() {
    static constexpr std::string_view kOrder[] = {
        "shapeBuilder.regions", "shapeBuilder.merge", "shapeBuilder.remove", "shapeBuilder.mode", "inspect.code",
        "inspect.readyForDev", "inspect.assets", "inspect.properties", "inspect.componentCode",
        "component.playground", "codeConnect.set", "codeConnect.remove", "codeConnect.export", "codeConnect.import",
    };
    return rows_in_order(kOrder, {shape_builder_rows(), inspect_rows(), component_rows(), code_connect_rows()});
}

// Dev resources, the measures Alt-hover shows and the changes a live session would send.
std::vector<CommandSpec> catalogue_dev_rows() {
    static constexpr std::string_view kOrder[] = {
        "devResource.add", "devResource.edit", "devResource.remove", "devResource.list", "measure.distances",
        "measure.padding", "collab.diff",
    };
    return rows_in_order(kOrder, {dev_resource_rows(), measure_rows(), collab_rows()});
}

// The plugin directory and plugin widgets.
std::vector<CommandSpec> catalogue_plugin_rows() {
    static constexpr std::string_view kOrder[] = {
        "plugin.directory.list", "plugin.directory.install", "plugin.directory.publish",
        "plugin.directory.unpublish", "plugin.ui", "widget.insert", "widget.click", "widget.list",
    };
    return rows_in_order(kOrder, {plugin_rows(), widget_rows()});
}

// Online files, then the starter templates.
std::vector<CommandSpec> catalogue_online_rows() {
    static constexpr std::string_view kOrder[] = {
        "collab.files", "collab.openFile", "collab.forgetFile", "collab.recoverFile", "collab.registerLinks",
        "template.list", "file.newFromTemplate",
    };
    return rows_in_order(kOrder, {collab_rows(), template_rows(), file_rows()});
}

}  // namespace zelto
