// The publishing commands: the selection from `include`, `exclude` or the default offer, then the
// new version stored as the file's published library.
#include <algorithm>
#include <chrono>

#include "areas/components/library_routines.hpp"
#include "areas/library/library_commands.hpp"
#include "areas/library/library_publish.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

namespace {

constexpr std::size_t kDescriptionLimit = 2000;

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

template <class T>
void remove_all(std::vector<T>& list, const std::vector<T>& gone) {
    std::erase_if(list, [&](const T& x) { return std::ranges::find(gone, x) != gone.end(); });
}

struct Selection {
    PublishableAssets offer;
    std::optional<std::string> description;
};

std::expected<Selection, CmdError> choose_selection(std::string_view cmd, const Json& args, const Document& doc,
                                                    const PublishedLibrary* previous) {
    const PublishableAssets all = lib_publishable_assets(doc);
    const LibPublishCandidates candidates{all.components, all.styles, all.collections};
    Selection out;
    const Json* include = args.is_object() && args.contains("include") ? &args["include"] : nullptr;
    if (include && !include->is_null()) {
        auto named = lib_publish_selection(args, cmd, "include", candidates, doc);
        if (!named) return std::unexpected(named.error());
        out.offer = {std::move(named->components), std::move(named->styles), std::move(named->collections)};
    } else {
        out.offer = lib_default_publish_offer(doc, previous ? &previous->manifest : nullptr);
    }
    auto excluded = lib_publish_selection(args, cmd, "exclude", candidates, doc);
    if (!excluded) return std::unexpected(excluded.error());
    remove_all(out.offer.components, excluded->components);
    remove_all(out.offer.styles, excluded->styles);
    remove_all(out.offer.collections, excluded->collections);
    if (auto text = cmd_arg_str_opt(args, "description"))
        out.description = utf8_prefix(utf8_trim_white_space(*text), kDescriptionLimit);
    return out;
}

Json summary(const PublishableAssets& offer, const PublishedLibrary& lib) {
    const auto variables = std::ranges::count_if(lib.manifest.variables, [](const LibraryVariable& v) { return v.published; });
    return Json{{"id", lib.manifest.id},
                {"version", lib.manifest.version},
                {"components", offer.components.size()},
                {"styles", offer.styles.size()},
                {"collections", offer.collections.size()},
                {"variables", static_cast<std::uint64_t>(variables)}};
}

}  // namespace

CmdResult cmd_library_publish(const CmdCtx& ctx, const Json& args) {
    const Document& doc = *ctx.tab->document;
    const PublishedLibrary* previous = doc.published_library.get();
    auto selection = choose_selection("library.publish", args, doc, previous);
    if (!selection) return std::unexpected(selection.error());
    auto lib = lib_publish_library(doc, previous,
                                   {&selection->offer, selection->description, ctx.tab->id, now_ns()});
    if (!lib) return std::unexpected(lib.error());
    Json out = summary(selection->offer, **lib);
    ctx.doc().published_library = std::move(*lib);
    return out;
}

CmdResult cmd_library_publish_to_server(const CmdCtx& ctx, const Json& args) {
    const Document& doc = *ctx.tab->document;
    auto selection = choose_selection("library.publishToServer", args, doc, doc.published_library.get());
    if (!selection) return std::unexpected(selection.error());
    // The exchange with a team library server comes with live sessions.
    return std::unexpected(CmdError::message("team libraries are not available in this build yet"));
}

}  // namespace zelto
