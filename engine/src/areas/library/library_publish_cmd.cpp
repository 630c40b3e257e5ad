// The publishing commands: the selection from `include`, `exclude` or the default offer, then the
// new version stored as the file's published library, or uploaded as the next version of the one a
// team library server keeps for the file.
#include <algorithm>
#include <chrono>

#include "areas/components/library_routines.hpp"
#include "areas/library/library_commands.hpp"
#include "areas/library/library_publish.hpp"
#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/base/overload.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/library/library_links.hpp"
#include "zelto/engine/live_deferred.hpp"
#include "zelto/engine/live_library.hpp"

namespace zelto {

namespace {

// A longer description is cut to this length, not refused. The cut comes after trimming, so
// leading white space uses none of it.
constexpr std::size_t kDescriptionLimit = 2000;

// The system clock, because LibPublishRequest counts its time from 1970; a steady clock has no
// such starting point. The cast is needed since the clock's own tick differs between platforms.
std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The survivors keep their order, and an entry of gone that the list lacks is ignored: a, b, c
// without c and x leaves a, b. So excluding an asset that wasn't selected is no error.
template <class T>
void remove_all(std::vector<T>& list, const std::vector<T>& gone) {
    std::erase_if(list, [&](const T& x) { return std::ranges::find(gone, x) != gone.end(); });
}

// What one publish takes: the offer with the exclusions already removed. The description is unset
// when the argument is absent, and set but empty when it holds only white space.
struct Selection {
    PublishableAssets offer;
    std::optional<std::string> description;
};

// Only reads the document, so library.publishToServer can call it once to check the arguments and
// again when it knows the server's version. The previous library matters only without an include,
// where its manifest goes into the default offer; cmd names the command in the errors.
std::expected<Selection, CmdError> choose_selection(std::string_view cmd, const Json& args, const Document& doc,
                                                    const PublishedLibrary* previous) {
    const PublishableAssets all = lib_publishable_assets(doc);
    // Both include and exclude are resolved against everything publishable, not against the
    // default offer, so include can name an asset the default would leave out.
    const LibPublishCandidates candidates{all.components, all.styles, all.collections};
    Selection out;
    // Arguments that aren't an object, a missing include and a null one all lead to the default
    // offer.
    const Json* include = args.is_object() && args.contains("include") ? &args["include"] : nullptr;
    if (include && !include->is_null()) {
        auto named = lib_publish_selection(args, cmd, "include", candidates, doc);
        if (!named) return std::unexpected(named.error());
        out.offer = {std::move(named->components), std::move(named->styles), std::move(named->collections)};
    } else {
        out.offer = lib_default_publish_offer(doc, previous ? &previous->manifest : nullptr);
    }
    // Exclusions come off last, whichever way the offer was made, so an asset in both lists is
    // dropped: include A and B with exclude B publishes A. An offer left empty is no error here;
    // callers see what the build makes of it.
    auto excluded = lib_publish_selection(args, cmd, "exclude", candidates, doc);
    if (!excluded) return std::unexpected(excluded.error());
    remove_all(out.offer.components, excluded->components);
    remove_all(out.offer.styles, excluded->styles);
    remove_all(out.offer.collections, excluded->collections);
    if (auto text = cmd_arg_str_opt(args, "description"))
        out.description = utf8_prefix(utf8_trim_white_space(*text), kDescriptionLimit);
    return out;
}

// The counts have two sources. Components, styles and collections are those selected; variables
// are counted in the built manifest by their published flag, so five variables with two
// unpublished give 3.
Json summary(const PublishableAssets& offer, const PublishedLibrary& lib) {
    const auto variables = std::ranges::count_if(lib.manifest.variables, [](const LibraryVariable& v) { return v.published; });
    return Json{{"id", lib.manifest.id},
                {"version", lib.manifest.version},
                {"components", offer.components.size()},
                {"styles", offer.styles.size()},
                {"collections", offer.collections.size()},
                {"variables", static_cast<std::uint64_t>(variables)}};
}

// A document nobody named publishes under its file's name: the one its tab shows and the file opens with.
void publish_name_after_file(const CmdCtx& ctx) {
    // The document is opened for change only when the tab shows a name that is neither empty nor
    // the one it has already, so a repeated publish doesn't write the name again.
    std::string shown = engine_tab_name(*ctx.tab);
    if (!shown.empty() && shown != ctx.tab->document->name) ctx.doc().name = std::move(shown);
}

}  // namespace

// The rename comes first because the request passes the document's name on as the library's, and
// doc is bound after it so that it reads the renamed document. The selection, the build and the
// summary follow; the result is stored only when all of them worked.
CmdResult cmd_library_publish(const CmdCtx& ctx, const Json& args) {
    publish_name_after_file(ctx);
    const Document& doc = *ctx.tab->document;
    // Borrowed from the document and null on a first publish. It must not be used after
    // published_library is assigned below, which can release the library it points to.
    const PublishedLibrary* previous = doc.published_library.get();
    auto selection = choose_selection("library.publish", args, doc, previous);
    if (!selection) return std::unexpected(selection.error());
    auto lib = lib_publish_library(doc, previous,
                                   {&selection->offer, selection->description, ctx.tab->id, now_ns(), doc.name});
    if (!lib) return std::unexpected(lib.error());
    // Made before the store, because the move there empties the pointer this reads through.
    Json out = summary(selection->offer, **lib);
    ctx.doc().published_library = std::move(*lib);
    return out;
}

namespace {

constexpr std::string_view kToServer = "library.publishToServer";

// Missing and blank text both come back as nullopt, so the caller can choose its path by presence
// alone: a key of two spaces counts as no key.
std::optional<std::string> trimmed_text(const Json& args, const char* key) {
    auto text = cmd_arg_str_opt(args, key);
    if (!text) return std::nullopt;
    std::string out(utf8_trim_white_space(*text));
    if (out.empty()) return std::nullopt;
    return out;
}

// Keeps the document on the server first: its published-file record.
std::expected<PublishedFile, CmdError> keep_file_on_server(const CmdCtx& ctx, const std::string& server,
                                                           const std::optional<std::string>& key) {
    // Listed under the name its tab shows: a file saved under a name of its own is not "Untitled".
    LibraryUploadRequest upload{server, engine_tab_name(*ctx.tab), key, ctx.tab->document};
    // Three things can fail in turn: the request itself, an answer of another kind, and a refusal
    // by the server. The refusal is reported as invalid parameters, with the server's text, since
    // the address or key given is what it judged.
    auto answer = live_server_request(ctx.engine, server_request::LibraryUpload{std::move(upload)});
    if (!answer) return std::unexpected(answer.error());
    auto* kept = std::get_if<response::LibraryUpload>(&*answer);
    if (!kept) return std::unexpected(CmdError::message("the server answered something else"));
    if (!kept->result) return std::unexpected(CmdError::invalid_params(std::string(kToServer), kept->result.error().text));
    return std::move(*kept->result);
}

// The version the server keeps for the link, none when it keeps none yet.
std::expected<std::shared_ptr<const PublishedLibrary>, CmdError> fetch_from_server(Engine& e, const std::string& link) {
    // The fetch names no version already held, so an Unchanged answer has no meaning here and is
    // an error like the other unexpected kinds. Empty is a success with a null pointer; callers
    // must check for an error first and for null second.
    auto answer = lib_server_request(e, link, manage::library::Fetch{});
    if (!answer) return std::unexpected(answer.error());
    using Fetched = std::expected<std::shared_ptr<const PublishedLibrary>, CmdError>;
    return visit_every(*answer, Overload{
        [](const manage::library::Empty&) -> Fetched { return nullptr; },
        [](const manage::library::Library& lib) -> Fetched {
            auto read = lib_read_server_package(lib.archive);
            if (!read) return std::unexpected(CmdError::message(read.error()));
            return *read;
        },
        alike<manage::library::Ready, manage::library::Unchanged, manage::library::Published, manage::library::Usage,
              manage::library::Failed>([&](const auto&) -> Fetched {
            return std::unexpected(CmdError::message(fmt::format("the server answered {}", lib_team_answer_text(*answer))));
        }),
    });
}

}  // namespace

// Settles the link, fetches the version the server has, builds the next one on it, uploads that
// and puts it in the cache. The open document is only read: neither its name nor its
// published_library changes.
CmdResult cmd_library_publish_to_server(const CmdCtx& ctx, const Json& args) {
    const std::optional<std::string> key = trimmed_text(args, "key");
    const std::optional<std::string> server = trimmed_text(args, "server");
    const Document& doc = *ctx.tab->document;
    // Argument faults don't depend on the server's copy: catch them before anything goes to the server.
    if (auto check = choose_selection(kToServer, args, doc, doc.published_library.get()); !check)
        return std::unexpected(check.error());
    std::string link;
    std::optional<PublishedFile> kept;
    // Three ways to a link. Without a server argument it is the edit link the tab already has.
    // With a key, given apart or as key= in text that has no token=, the file is first kept on the
    // server, which answers with its links. Any other text is taken as the link itself.
    if (!server) {
        std::optional<std::string> edit = live_edit_link_of_tab(ctx.engine, ctx.tab ? std::optional(ctx.tab->id) : std::nullopt);
        if (!edit)
            return std::unexpected(CmdError::invalid_params(
                std::string(kToServer),
                "give `server` (an edit link of this file on a server, or the server's address with its key), or publish "
                "this file to a server first (Share \u25B8 Publish to server\u2026)"));
        link = std::move(*edit);
    } else if (key || (server->find("key=") != std::string::npos && server->find("token=") == std::string::npos)) {
        auto file = keep_file_on_server(ctx, *server, key);
        if (!file) return std::unexpected(file.error());
        // Copied before the record is moved into kept, which also marks that this call put the
        // file on the server.
        link = file->edit;
        kept = std::move(*file);
    } else {
        link = *server;
    }
    auto on_server = fetch_from_server(ctx.engine, link);
    if (!on_server) return std::unexpected(on_server.error());
    // The inner test asks whether the server had a library, not whether the fetch worked. Its
    // version goes before the document's own, so the new one continues what readers of the link
    // have.
    const PublishedLibrary* previous = *on_server ? on_server->get() : doc.published_library.get();
    // Chosen again because the default offer depends on the previous library, which may now be the
    // server's and not the one used for the check above.
    auto selection = choose_selection(kToServer, args, doc, previous);
    if (!selection) return std::unexpected(selection.error());
    // Named as library.publish names it, after the file, without renaming the document here.
    auto built = lib_publish_library(
        doc, previous, {&selection->offer, selection->description, ctx.tab->id, now_ns(), engine_tab_name(*ctx.tab)});
    if (!built) {
        // A server without a copy takes the file's own last publish as it is.
        const bool offer = !selection->offer.components.empty() || !selection->offer.styles.empty() ||
                           !selection->offer.collections.empty();
        // The build error is passed over only if the server has no library, the document holds one
        // of its own and the selection isn't empty. Otherwise it is returned.
        if (*on_server || !doc.published_library || !offer) return std::unexpected(built.error());
        built = doc.published_library;
    }
    auto packed = lib_pack_for_server(**built);
    if (!packed) return std::unexpected(CmdError::message(packed.error()));
    auto upload = lib_server_upload(ctx.engine, link, std::move(*packed));
    if (!upload) return std::unexpected(upload.error());
    // A request that went through can still carry another answer, such as Failed; only Published
    // counts as success.
    const auto* published = std::get_if<manage::library::Published>(&upload->answer);
    if (!published)
        return std::unexpected(
            CmdError::message(fmt::format("the server answered {}", lib_team_answer_text(upload->answer))));
    auto uploaded = lib_read_server_package(upload->sent);
    if (!uploaded) return std::unexpected(CmdError::message(uploaded.error()));
    Json out = summary(selection->offer, **uploaded);
    // Readers of the link see the new version at once, under the number the server gave it as a fetch would.
    PublishedLibrary versioned = **uploaded;
    // Changed on a copy, since the library read from the package is shared as const.
    versioned.manifest.version = published->version;
    // Stored under the same link that was fetched, so a later lib_fetch_team_library without
    // refresh gets this version with no request.
    lib_cache_put(lib_engine_cache(ctx.engine), link, std::make_shared<const PublishedLibrary>(std::move(versioned)));
    // The links are returned only when this call created them; a caller who gave a link or has a
    // live tab gets just the summary.
    if (kept) {
        out["file"] = kept->file;
        out["edit"] = kept->edit;
        out["view"] = kept->view;
    }
    return out;
}

}  // namespace zelto
