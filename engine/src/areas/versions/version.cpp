// The version area: the file's version history, its preview and restoring a version.
#include "areas/files/file.hpp"
#include "version_handlers.hpp"
#include "zelto/engine/catalogue.hpp"

namespace zelto {

namespace {

// The version preview swaps the document shown; no other command may change a previewed one.
constexpr CommandPolicy kEditsPreview{.edits_version_preview = true};

}  // namespace

// Lists the version commands for the catalogue, each tying a name and help text to its handler and
// a policy on when it may run. The policies carry the preview rules: viewing a version may replace
// the document shown even during a preview, and restoring leaves the preview before it runs.
// Renaming doesn't ask for an open document up front, so its handler can report a bad name before
// a missing document.
std::span<const CommandSpec> version_rows() {
    // Static because the span returned below only points at these rows; a local array would be
    // gone once the function returned. It is filled on the first call and then shared by later
    // ones.
    static const CommandSpec kRows[] = {
        {"version.list", "List versions",
         R"~({}  the version history, oldest first: [{id, index, name, description, time (Unix seconds), auto?, previewing?}])~",
         cmd_version_list, false, {}, 8200},
        {"version.restore", "Restore version",
         R"~({id | index}  replace the design with the version (one undo step; the file name and the comments stay; the design as it was is kept in the history first, unless a version of it was just saved or restored))~",
         cmd_version_restore, true, {.leaves_version_preview = true}, 8210},
        {"version.rename", "Rename version",
         R"~({id | index, name, description?}  a titled autosave becomes a named version)~",
         cmd_version_rename, false, {.needs_document = false}, 8220},
        {"version.delete", "Delete version",
         R"~({id | index})~",
         cmd_version_delete, false, {}, 8230},
        {"version.preview", "View version",
         R"~({id | index}  show the version on the canvas in place of the document (read-only; `version.restore` keeps it, `version.exitPreview` goes back))~",
         cmd_version_preview, false, kEditsPreview, 8240},
        {"version.autosave", "Autosave version",
         R"~({}  save an automatic checkpoint when the document has unsaved changes since the last version (the app does this every 30 minutes); keeps the newest 20 autosaves → {saved, version?})~",
         cmd_version_autosave, false, {}, 8250},
        {"version.exitPreview", "Back to current version",
         R"~({}  end a version preview)~",
         cmd_version_exit_preview, false, {}, 8260},
        {"version.duplicate", "Duplicate version",
         R"~({id | index}  open the version as a new document; returns its tab `index`)~",
         cmd_version_duplicate, false, {}, 8270},
    };
    return kRows;
}

}  // namespace zelto
