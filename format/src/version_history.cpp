/*
 * Saves a document's versions in a zip and loads them again: one JSON member per version under a
 * prefix, and an `index.json` that lists them with their names, times and images. Loading parses
 * the index alone and holds each version's bytes as they are; they are parsed when that version's
 * document is asked for. Saving stops at the first error, while loading turns faults into warnings
 * and keeps what it can.
 */
#include "zelto/format/version_history.hpp"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "zelto/base/utf8.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/history_fields.hpp"
#include "zelto/format/native_ids.hpp"

namespace zelto {

namespace {

// Largest unpacked size accepted for one version's member, 512 MiB; the shared read budget can
// lower it further.
constexpr std::uint64_t kVersionFileCap = 512ull << 20;
constexpr std::size_t kMaxVersions = 100;

}  // namespace

// The reference points into `v`, into the document it shares, or at a static empty table when the
// document is null, so `v` must outlive its use.
const ImageTable& version_images(const VersionEntry& v) {
    if (const auto* held = std::get_if<HeldVersion>(&v.content)) return held->images;
    static const ImageTable kNone;
    const auto& doc = std::get<std::shared_ptr<const Document>>(v.content);
    return doc ? *doc->image_index : kNone;
}

// An error can leave some version members already in `zip`, with no index to name them.
std::expected<void, FormatError> write_version_history(ZipWriter& zip, std::string_view prefix,
                                                       const std::vector<VersionEntry>& versions) {
    // No versions means no index member, which the reader takes as an empty history without a
    // warning.
    if (versions.empty()) return {};
    // The index grows in memory beside the version members, because the zip writer takes one open
    // member at a time.
    std::string index;
    JsonSink s(index);
    auto root = JsonFrame::object(s);
    auto list = JsonFrame::array(root.key("versions"));
    std::set<std::string, std::less<>> seen;
    for (const VersionEntry& v : versions) {
        // The id names the member, so a repeated one would claim the same path twice.
        if (!native_id_valid(v.id) || !seen.insert(v.id).second)
            return std::unexpected(FormatError::plain(fmt::format("invalid or duplicate version id `{}`", v.id)));
        const std::string member = fmt::format("{}/{}.json", prefix, v.id);
        if (const auto* held = std::get_if<HeldVersion>(&v.content)) {
            // A version that was loaded and never opened goes back as the same bytes, without a
            // parse. Null bytes give an empty member.
            const auto& bytes = held->bytes ? *held->bytes : std::vector<std::uint8_t>{};
            if (auto r = write_zip_member(zip, member, kJsonMemberSettings, bytes); !r) return r;
        } else {
            const auto& doc = std::get<std::shared_ptr<const Document>>(v.content);
            if (!doc) return std::unexpected(FormatError::plain(fmt::format("version `{}` has no document", v.id)));
            if (auto r = write_document_json(zip, member, *doc); !r) return r;
        }
        // Keys in byte order; `auto` only when true.
        auto o = JsonFrame::object(list.element());
        if (v.automatic) o.key("auto").boolean(true);
        o.key("description").string(v.description);
        o.key("id").string(v.id);
        history_write_image_keys(o.key("images"), version_images(v));
        o.key("name").string(v.name);
        o.key("time").u64(v.time);
        o.close();
    }
    // Both frames must be closed before `index` is written out, or its JSON would lack the closing
    // brackets.
    list.close();
    root.close();
    return write_zip_member(zip, fmt::format("{}/index.json", prefix), kJsonMemberSettings, std::string_view(index));
}

std::vector<VersionEntry> read_version_history(const ZipArchive& archive, std::string_view prefix,
                                               const ImageTable& images, std::vector<std::string>& warnings,
                                               ReadBudget& budget) {
    std::vector<VersionEntry> out;
    std::vector<std::string> own;
    // Hands the gathered warnings over on whichever return is taken. It is declared after `own`,
    // so it runs while that list still exists.
    struct Flush {
        std::vector<std::string>& to;
        std::vector<std::string>& from;
        ~Flush() { history_append_capped(to, std::move(from), "{} more versions couldn't be loaded"); }
    } flush{warnings, own};
    const std::string index_name = fmt::format("{}/index.json", prefix);
    if (!archive.has_member(index_name)) return out;
    auto index = history_read_index(archive, index_name, kHistoryIndexCap, &budget);
    if (!index) {
        own.push_back(fmt::format("the version history was skipped: {}", format_error_display(index.error())));
        return out;
    }
    const Json* list = history_list(*index, "versions");
    if (!list) return out;
    std::set<std::string, std::less<>> ids;
    std::size_t skipped = 0;
    for (const Json& e : *list) {
        // Tested before an entry is read, so an index of exactly 100 good versions gives no
        // warning; the 101st entry does.
        if (out.size() >= kMaxVersions) {
            own.push_back(fmt::format("only the first {} versions were kept", kMaxVersions));
            break;
        }
        // Bounds the work spent on a damaged index.
        if (skipped >= kHistoryMaxSkipped) {
            own.push_back(fmt::format("the rest of the version history was skipped after {} unreadable entries",
                                      skipped));
            break;
        }
        auto id = history_entry_id(e);
        // `ids` holds the versions kept so far, so an entry may reuse the id of an earlier one
        // whose member could not be read.
        if (!id || ids.contains(*id)) {
            ++skipped;
            own.push_back(id ? fmt::format("a version whose id `{}` is already used was skipped", *id)
                             : std::string("a version with an invalid id was skipped"));
            continue;
        }
        auto bytes = read_zip_member(archive, fmt::format("{}/{}.json", prefix, *id), kVersionFileCap, &budget);
        if (!bytes) {
            ++skipped;
            own.push_back(fmt::format("version `{}` was skipped: {}", *id, format_error_display(bytes.error())));
            continue;
        }
        VersionEntry v;
        v.id = *id;
        v.name = history_text(e, "name", 200);
        v.description = history_text(e, "description", 2000);
        v.time = history_count(e, "time");
        const auto a = e.find("auto");
        // A missing key or a value that is not a boolean counts as false, matching the writer,
        // which leaves the key out when false.
        v.automatic = a != e.end() && a->is_boolean() && a->get<bool>();
        // The bytes are not checked here: a version with broken JSON is still listed, and its
        // error comes from `version_document`.
        v.content = HeldVersion{std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)),
                                history_images(e, "images", images)};
        ids.insert(*id);
        out.push_back(std::move(v));
    }
    return out;
}

// A live version returns the document it already shares. A held one is parsed anew on each call
// and the result is not stored in `v`, so two calls give two separate documents.
std::expected<std::shared_ptr<const Document>, FormatError> version_document(const VersionEntry& v) {
    const auto* held = std::get_if<HeldVersion>(&v.content);
    if (!held) {
        const auto& doc = std::get<std::shared_ptr<const Document>>(v.content);
        if (!doc) return std::unexpected(FormatError::plain(fmt::format("version `{}` has no document", v.id)));
        return doc;
    }
    const std::string_view text =
        held->bytes ? std::string_view(reinterpret_cast<const char*>(held->bytes->data()), held->bytes->size())
                    : std::string_view();
    if (auto bad = utf8_error_text(text)) return std::unexpected(FormatError::invalid(*bad));
    auto read = json_de_document_f(text);
    if (!read) return std::unexpected(read.error());
    // The images come from the index entry, not from the version's own JSON, and are set before
    // the document becomes const.
    read->document.image_index = held->images;
    return std::make_shared<const Document>(std::move(read->document));
}

}  // namespace zelto
