// The collab area: the changes a live session would send and the online files. The online files'
// handlers come with the live collaboration module.
#include "core/area_rows.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// Defined in collab_diff.cpp and declared here only so that the table below can hold its address.
// The signature has to stay the one that the handler field of a `CommandSpec` takes.
CmdResult cmd_collab_diff(const CmdCtx& ctx, const Json& args);
// Defined in collab_links.cpp, where it fetches the engine's registrar and passes it on to
// `collab_register_links`.
CmdResult cmd_collab_register_links(const CmdCtx& ctx, const Json& args);

// Returns a view of the area's rows, not a copy. The four online-file rows carry a null handler,
// so whoever runs a command from this table has to get its handler elsewhere or test the pointer
// before calling it.
std::span<const CommandSpec> collab_rows() {
    // Static because a span owns nothing: a plain local array would be gone when the function
    // returns, while this one is built on the first call and stays. Only `collab.registerLinks`
    // turns `needs_document` off: its handler uses nothing but the engine. `collab.diff` keeps the
    // default, and its handler reads `ctx.tab` without testing it for null.
    static const CommandSpec kRows[] = {
        {"collab.diff", "Show sync changes", R"~({against? (undo: the last undoable action, the default | saved: since the last save)} → the changes a live session would send, their count and binary size)~", cmd_collab_diff, false, {}, 23070},
        {"collab.files", "Your online files", R"~({refresh? (true: ask each server once what became of its files; default false: no network)} → {files: [{server, host, file (its id), name, created, opened (seconds since 1970), shared (others get in with a code now), code, viewCode (the join codes, while shared), state: unknown | online | gone (the server no longer has it: removed or expired), expires, session, document (the session and open document it is in now, or null), hasOwnerToken: true}], problems: [{server, host, state: offline | unsupported (a server older than this request), reason}], max}: the files you published or shared without a server key, most recently opened first, as recorded on this computer with the preferences. Owner tokens and your own links are never in the result)~", nullptr, false, {}, 26010},
        {"collab.openFile", "Open online file", R"~({file (its id, from `collab.files`), server? (when files on several servers have that id)} → {session, status: "connecting", document, alreadyOpen, file, server, name}: joins the file as its owner in a tab of its own (`collab.peers` tells when it's live; `collab.share` and `collab.stop` there start and stop its sharing); a file that is open already comes to the front instead (alreadyOpen: true))~", nullptr, false, {}, 26020},
        {"collab.forgetFile", "Forget online file", R"~({file, server?} → {forgotten, file, server, onServer}: drops the file from the list on this computer only. The file stays on its server until it expires, and without its owner token it can't be managed from here again (`collab.manageFile {action: "remove"}` takes it off the server instead))~", nullptr, false, {}, 26030},
        {"collab.recoverFile", "Recover online file", R"~({path (a recovery copy of one of your online files), file, server?, session, client, seq (who the app was in the file when the copy was written, and the server's last change it had: from the note beside the copy)} → {session, status: "connecting"}: joins the file again as its owner and keeps the copy until the file arrives. Then: the server has everything in the copy → nothing more; the copy has changes of yours the server never confirmed and nothing else changed there → they are applied on top as one edit ("Recovered changes", synced to everyone); anything else changed meanwhile → the copy opens beside the file as “<name> (recovered copy)”; the file can't be joined → the copy opens as an unsaved document. The session's message says which)~", nullptr, false, {}, 26040},
        {"collab.registerLinks", "Open invite links in Zelto", R"~({on? (default: switch)} → {on, registered}: make this app the opener of zelto:// invite links (or stop); also the Preferences checkbox)~", cmd_collab_register_links, false, {.needs_document = false}, 26050},
    };
    // The conversion to a span takes the length from the array type, so a row added above is
    // included without a count to update.
    return kRows;
}

}  // namespace zelto
