/*
 * Supplies five groups of command descriptions, one function to a group. Each row joins the id a
 * command is called by with its title, a text on its arguments and result, a handler and a flag;
 * where the handler is nullptr the row only describes the command. Every call builds and returns a
 * fresh vector, so the functions share no state and can be called in any order. No arguments are
 * parsed here, so a text and the handler it describes have to be changed together.
 */
#include "zelto/engine/command_modules.hpp"
#include "zelto/engine/distance/measure.hpp"
#include "zelto/engine/tools/builder_merge.hpp"
#include "zelto/engine/tools/builder_mode.hpp"
#include "zelto/engine/templates_standin.hpp"
#include "zelto/engine/tools/builder_regions.hpp"


// The catalogue's own rows of areas not yet built. Their handlers belong to the modules named beside
// each group; a group's handler stays null until its module is part of the build (the executor
// refuses it), and its rows then move to that area's file. The groups of built areas are gathered in
// catalogue_lists.cpp.

namespace zelto {

// Handlers: styles, variables and images.
std::vector<CommandSpec> catalogue_variable_rows() {
    // The texts are raw strings with a tilde in the delimiter: one ends only at a closing
    // parenthesis followed by a tilde and a quote, so the quotes in the CSS selector and the many
    // parentheses need no escaping. The two rows form a pair, since what export writes as json is
    // what import takes as `variables`; a change to that layout concerns both texts. The css
    // format is output only. Import matches by name, not by id, so a collection renamed between
    // export and import arrives as an additional one instead of updating the old.
    return {
        {"variable.export", "Export variables", R"~({collections? [ids or names; default every collection of this file, not library copies], format? (json (default): the local variables JSON that variable.import reads | css: custom properties, the default mode on :root and each other mode on [data-<collection>="<mode>"]), path? (write it there)}  → {text}, or {path} when written)~", nullptr, false},
        {"variable.import", "Import variables", R"~({variables (the local variables JSON, as variable.export writes it: an object, JSON text or a path)}  collections join this file's collection of the same name (values by mode name; new modes and variables are added, a variable of another type is skipped), others are added  → {collections (added), variables (added), updated, warnings})~", nullptr, true},
    };
}

// Handlers: structure commands and dev-mode inspection; codeConnect.import: plugins.
std::vector<CommandSpec> catalogue_inspect_rows() {
    // The four shapeBuilder rows have handlers, the rest of this group none. Regions are listed
    // first and then named to merge or remove, either by `index` or by a point inside them, such
    // as the `point` each region is listed with. Both edits change the shapes that the regions
    // come from, so list again before using indices a second time. The codeConnect links travel by
    // component name: two components called Button both receive an imported Button link, and an
    // entry whose component has since been renamed is skipped with a warning. The texts of set,
    // export and import share the same link fields and have to stay in step.
    return {
        {"shapeBuilder.regions", "Shape builder regions", R"~({ids?} → {sources (bottom to top), regions: [{index, path (SVG, page), sources (top-most first), parts: [{id, stroke}] (the fills and outlined strokes covering it, top-most first), bounds [x, y, w, h], point [x, y] inside}]} — visible strokes take part as their outlined areas, so stroked lines and open paths split regions)~", cmd_shape_builder_regions, false},
        {"shapeBuilder.merge", "Merge regions", R"~({ids?, regions?: [i, ...], points?: [[x, y], ...] (page)} → {id, changed, removed, outlines, regions} — one new shape from the regions, styled like the top-most fill or stroke over the first; the shapes lose those areas (strokes of the shapes involved become outlined vectors: `outlines`))~", cmd_shape_builder_merge, true},
        {"shapeBuilder.remove", "Remove regions", R"~({ids?, regions?: [i, ...], points?: [[x, y], ...] (page)} → {changed, removed, outlines, regions} — the shapes (and strokes) covering the regions lose them)~", cmd_shape_builder_remove, true},
        {"shapeBuilder.mode", "Shape builder mode", R"~({mode: merge|remove} (what a click does; Alt does the other))~", cmd_shape_builder_mode, false},
        {"inspect.code", "Code for layer", R"~({id?, language?: css|html|react|leptos|swiftui|compose (default css; html, react and leptos are the whole layer tree; components take their properties as parameters, instances pass their values; a component connected to code (codeConnect.set) gives its import and snippet instead), unit?: px|rem (CSS, HTML, React and Leptos; default px), rootFontSize? (rem: pixels per rem, default 16)} → {code, language, connected})~", nullptr, false},
        {"inspect.readyForDev", "Ready for dev", R"~({status?: readyForDev|completed|any (default readyForDev), page? (page id; default every page)} → {items: [{id, name, page, status}]}  frames and sections by handoff status (set it with `node.set {devStatus}`))~", nullptr, false},
        {"inspect.assets", "Inspect assets", R"~({ids? (default the selection)} → {assets: [{id, name, kind: export|icon|image, exports}]}  the layers in and under them to hand over as files: those with export settings, icons (small, vector shapes only; SVG) and images (PNG). Export them with `file.exportLayers {assets: true}`)~", nullptr, false},
        {"inspect.properties", "Inspect properties", R"~({id?, colorFormat?: hex|rgb|css|hsl|hsb (default hex)} → {sections: [{title, rows: [{label, value, color?, token?}]}]}  layout (positions from the frame around the layer), auto layout, typography, fills, strokes and effects, with style and variable names)~", nullptr, false},
        {"inspect.componentCode", "Component code", R"~({id? (component, set or instance; default the selection), language?: react|leptos|swiftui|compose (default react)} → {component, name, set, properties: [{name, param, type, default, value? (instances)}], definition, usage? (instances; the connected snippet when the component is connected to code), connected: {importPath, name, template, import, code} | null})~", nullptr, false},
        {"component.playground", "Component playground", R"~({id? (an instance, a component or a component set; default the selection), properties? {name: value} (variant, boolean, text and instance-swap properties, as instance.setProperties takes them), language? css|html|react|swiftui|compose (default react), path? (write the preview there as a PNG), scale? (the PNG's, default 2)} → {component, properties: [{name, type, options?, value}], language, code, width, height, path?}  the component with those property values, tried on a copy: its code and its look. Nothing in the document changes)~", nullptr, false},
        {"codeConnect.set", "Connect to code", R"~({id? (component, set or instance; default the selection), language?: react|leptos|swiftui|compose (default react), importPath?, name? (default the generated name), template? (default a call passing every property)}  links the component (its set, for a variant) to its code component; fields left out keep their current value. Placeholders: {property} (its name or parameter name) and {property ? "a" : "b"}; other {…} stay as written  → {component, language, code (the snippet for the layer), unknown (placeholder names that aren't properties)})~", nullptr, true},
        {"codeConnect.remove", "Disconnect from code", R"~({id? (component, set or instance; default the selection), language? (omit: every language)}  → {component, removed})~", nullptr, true},
        {"codeConnect.export", "Export duzi vuvurazions", R"~({path? (write it there, e.g. zelto.connect.json in the code repository)}  every component's links as {version: 1, links: [{component (its name), language, importPath, name, template}]}, sorted  → {text, links} or {path, links})~", nullptr, false},
        {"codeConnect.import", "Import duzi vuvurazions", R"~({json (the connect JSON as codeConnect.export writes it: an object or JSON text) | path (a zelto.connect.json)}  links each entry to every component or set of that name (replacing its link for the language); invalid entries and unknown components are skipped with a warning  → {linked, warnings})~", nullptr, true},
    };
}

// Handlers: dev-mode inspection, structure commands; collab.diff: file commands.
std::vector<CommandSpec> catalogue_dev_rows() {
    // An `index` in the devResource rows counts only the layer's own links. For an instance with
    // two links of its own and one inherited, list returns three entries, but only the first two
    // carry an index; the third has `from`, and has to be edited on the layer named there. Remove
    // without an index takes away all of the layer's own links, so a caller must not drop the
    // index by accident. The two measure rows are the only ones here with handlers, and those
    // return lines in page space for drawing, leaving the document alone.
    return {
        {"devResource.add", "Add dev resource", R"~({id? (default the first selected layer), url (http or https), name? (default the URL without its scheme)}  a link for developers on the layer; an instance also shows its main component's → {id, index})~", nullptr, true},
        {"devResource.edit", "Edit dev resource", R"~({id?, index (of the layer's own), url?, name?}  → {id, index})~", nullptr, true},
        {"devResource.remove", "Remove dev resource", R"~({id?, index? (omit: every dev resource of the layer's own)}  → {removed})~", nullptr, true},
        {"devResource.list", "List dev resources", R"~({id? (default the first selected layer)}  the layer's links, its own first, then inherited from its main component and that component's set → [{name, url, index? (own), from? (the layer it comes from)}])~", nullptr, false},
        {"measure.distances", "Measure distances", R"~({ids? (default selection), to? (layer id; default the parent)} → {lines: [{x0, y0, x1, y1, label, dashed}]} (page space; what Alt-hover shows))~", measure_distances, false},
        {"measure.padding", "Measure auto layout padding", R"~({id? (an auto layout frame or a child; default the selection)} → {frame, lines} (padding and gaps; what Shift+Alt-hover shows))~", measure_padding, false},
        {"collab.diff", "Show sync changes", R"~({against? (undo: the last undoable action, the default | saved: since the last save)} → the changes a live session would send, their count and binary size)~", nullptr, false},
    };
}

// Handlers: plugins.
std::vector<CommandSpec> catalogue_plugin_rows() {
    // No row in this group has a handler. The directory rows are meant to be used in sequence:
    // list gives the id, version and sha256 of an entry, and install takes them back, so passing
    // the hash that was shown ties the install to that very content. Install also wants an
    // explicit confirm: true, because it runs the plugin's code. The `server` may be left out for
    // list, which falls back to the one browsed last, but publish and unpublish have to be told
    // theirs. For widgets, the `target` given to click comes from the `targets` that insert and
    // list return.
    return {
        {"plugin.directory.list", "Browse plugin directory", R"~({server? (ws://host:port/; default: the one browsed last), query?} → {server, plugins: [{id, name, version, description, author, api, access, commands, widget, bytes, sha256, published, versions, installed, update}]})~", nullptr, false},
        {"plugin.directory.install", "Install plugin from directory", R"~({id, version? (default: the latest), confirm: true (required: installing runs the plugin's code), server?, sha256? (the one shown)} downloads, checks the SHA-256 and installs or updates it → {installed, name, version, permissions, sha256, path, source, replaced})~", nullptr, false},
        {"plugin.directory.publish", "Publish plugin to directory", R"~({path (a plugin folder or its zelto-plugin.json) | plugin (an installed plugin's id), server (ws://host:port/?key=…)} → {published: entry, server})~", nullptr, false},
        {"plugin.directory.unpublish", "Unpublish plugin from directory", R"~({id, version? (default: every version), server (ws://host:port/?key=…)} → {id, removed: [versions]})~", nullptr, false},
        {"widget.insert", "Insert widget", R"~({plugin (a widget plugin's id), x?, y? (top-left; default: centred in the view), fuel?} the plugin draws it; one undo step → {id, plugin, state, targets, output, logs, calls, fuel})~", nullptr, false},
        {"widget.click", "Click widget", R"~({id (a widget or a layer in one), target (see widget.list), fuel?} calls the widget's plugin back, which redraws it; one undo step → like widget.insert)~", nullptr, false},
        {"widget.list", "List widgets", R"~({} → {widgets: [{id, plugin, name, page, state, targets}]})~", nullptr, false},
    };
}

// Handlers: live collaboration, file commands, templates.
std::vector<CommandSpec> catalogue_online_rows() {
    // Only the two template rows have handlers. The collab rows pass a file's id along from
    // collab.files, and `server` is needed as well when several servers have the same id. Opening
    // and recovering return while still connecting, so a returned session doesn't mean the file
    // has arrived. In recovery `seq` marks the last server change the copy had: if that is 40 and
    // the server is still at 40, unconfirmed changes go on top as one edit; if others have since
    // taken it to 43, the copy opens beside the file. file.newFromTemplate has two result shapes,
    // {templates} without `template` and {index, template} with it.
    return {
        {"collab.files", "Your online files", R"~({refresh? (true: ask each server once what became of its files; default false: no network)} → {files: [{server, host, file (its id), name, created, opened (seconds since 1970), shared (others get in with a code now), code, viewCode (the join codes, while shared), state: unknown | online | gone (the server no longer has it: removed or expired), expires, session, document (the session and open document it is in now, or null), hasOwnerToken: true}], problems: [{server, host, state: offline | unsupported (a server older than this request), reason}], max}: the files you published or shared without a server key, most recently opened first, as recorded on this computer with the preferences. Owner tokens and your own links are never in the result)~", nullptr, false},
        {"collab.openFile", "Open online file", R"~({file (its id, from `collab.files`), server? (when files on several servers have that id)} → {session, status: "connecting", document, alreadyOpen, file, server, name}: joins the file as its owner in a tab of its own (`collab.peers` tells when it's live; `collab.share` and `collab.stop` there start and stop its sharing); a file that is open already comes to the front instead (alreadyOpen: true))~", nullptr, false},
        {"collab.forgetFile", "Forget online file", R"~({file, server?} → {forgotten, file, server, onServer}: drops the file from the list on this computer only. The file stays on its server until it expires, and without its owner token it can't be managed from here again (`collab.manageFile {action: "remove"}` takes it off the server instead))~", nullptr, false},
        {"collab.recoverFile", "Recover online file", R"~({path (a recovery copy of one of your online files), file, server?, session, client, seq (who the app was in the file when the copy was written, and the server's last change it had: from the note beside the copy)} → {session, status: "connecting"}: joins the file again as its owner and keeps the copy until the file arrives. Then: the server has everything in the copy → nothing more; the copy has changes of yours the server never confirmed and nothing else changed there → they are applied on top as one edit ("Recovered changes", synced to everyone); anything else changed meanwhile → the copy opens beside the file as “<name> (recovered copy)”; the file can't be joined → the copy opens as an unsaved document. The session's message says which)~", nullptr, false},
        {"collab.registerLinks", "Open invite links in Zelto", R"~({on? (default: switch)} → {on, registered}: make this app the opener of zelto:// invite links (or stop); also the Preferences checkbox)~", nullptr, false},
        {"template.list", "List templates", R"~({}  the starter templates: [{id, name, description, kind (app|website|kit|media), size}])~", cmd_template_list, false},
        {"file.newFromTemplate", "New from template", R"~({template (an id from `template.list`), name? (the document's name; default the template's)}  opens a new, unsaved document built from the template → {index, template}; without `template`, returns {templates} (and the app shows them to pick from))~", cmd_file_new_from_template, false},
    };
}

}  // namespace zelto
