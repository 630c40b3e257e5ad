/*
 * Saves a document's branches in the archive and reads them back. Writing gives each branch its
 * own members for base, head and version history, and gathers one entry per branch in a string
 * that becomes `branches/index.json` at the end, since the archive takes one open member at a
 * time. Reading starts from that index and finds the other members by branch id. The two sides
 * treat trouble differently: a write stops at the first error, while a read turns it into warnings
 * and keeps the branches it could load.
 */
#include "zelto/format/branch_files.hpp"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "zelto/base/utf8.hpp"
#include "zelto/codec/engine_state_codec.hpp"
#include "zelto/codec/enum_codec.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/history_fields.hpp"
#include "zelto/format/native_ids.hpp"

namespace zelto {

namespace {

// Shared by the base, head and version reads of one `read_branches` call; the index itself is read
// against the file's budget.
constexpr std::uint64_t kBranchBudget = 1ull << 30;
constexpr std::size_t kMaxBranches = 100;

// The static empty table lets a null document still yield a reference; otherwise the reference
// holds only as long as the document does.
const ImageTable& images_of(const std::shared_ptr<const Document>& doc) {
    static const ImageTable kNone;
    return doc ? *doc->image_index : kNone;
}

// A state that doesn't read leaves the branch active, as a missing one does.
BranchState state_of(const Json& entry) {
    auto it = entry.find("state");
    if (it == entry.end()) return BranchState::active;
    return json_de_enum_e<BranchState>(*it).value_or(BranchState::active);
}

}  // namespace

// An empty list writes no index, which `read_branches` takes as no branches. After an error the
// members already written stay in `zip`.
std::expected<void, FormatError> write_branches(ZipWriter& zip, const std::vector<BranchRecord>& branches) {
    if (branches.empty()) return {};
    std::string index;
    JsonSink s(index);
    auto root = JsonFrame::object(s);
    auto list = JsonFrame::array(root.key("branches"));
    std::set<std::string, std::less<>> seen;
    for (const BranchRecord& b : branches) {
        // Checked before the id becomes part of a member name; a repeated id would also collide
        // with names already written.
        if (!native_id_valid(b.id) || !seen.insert(b.id).second)
            return std::unexpected(FormatError::plain(fmt::format("invalid or duplicate branch id `{}`", b.id)));
        if (!b.base || !b.head)
            return std::unexpected(FormatError::plain(fmt::format("branch `{}` has no document", b.id)));
        if (auto r = write_document_json(zip, fmt::format("branches/{}/base.json", b.id), *b.base); !r) return r;
        if (auto r = write_document_json(zip, fmt::format("branches/{}/head.json", b.id), *b.head); !r) return r;
        if (auto r = write_version_history(zip, fmt::format("branches/{}/versions", b.id), b.versions); !r) return r;
        auto o = JsonFrame::object(list.element());
        history_write_image_keys(o.key("baseImages"), images_of(b.base));
        o.key("client").u64(b.client);
        history_write_image_keys(o.key("headImages"), images_of(b.head));
        o.key("id").string(b.id);
        o.key("name").string(b.name);
        // A state other than these two goes out as active, the same fallback `state_of` uses.
        o.key("state").string(b.state == BranchState::merged     ? "merged"
                              : b.state == BranchState::archived ? "archived"
                                                                 : "active");
        o.key("time").u64(b.time);
        o.close();
    }
    // `index` is complete only once both frames are closed, the inner one first.
    list.close();
    root.close();
    return write_zip_member(zip, "branches/index.json", kJsonMemberSettings, std::string_view(index));
}

// `part` picks the member and `image_key` the matching image list: id `b1` with part `base` reads
// `branches/b1/base.json`.
std::expected<std::shared_ptr<const Document>, FormatError> read_branch_document(
    const ZipArchive& archive, std::string_view id, ReadBudget& budget, const Json& index_entry,
    const ImageTable& images, std::string_view part, std::string_view image_key) {
    auto bytes = read_zip_member(archive, fmt::format("branches/{}/{}.json", id, part), kDocumentMemberCap, &budget);
    if (!bytes) return std::unexpected(bytes.error());
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (auto bad = utf8_error_text(text)) return std::unexpected(FormatError::invalid(*bad));
    auto read = json_de_document_f(text);
    if (!read) return std::unexpected(read.error());
    // The image table is built from the index entry and `images`; the hashes listed in the
    // document's own text are not used.
    read->document.image_index = history_images(index_entry, image_key, images);
    return std::make_shared<const Document>(std::move(read->document));
}

std::vector<BranchRecord> read_branches(const ZipArchive& archive, const ImageTable& images,
                                        std::vector<std::string>& warnings, ReadBudget* file_budget) {
    std::vector<BranchRecord> out;
    if (!archive.has_member("branches/index.json")) return out;
    std::vector<std::string> own;
    // Runs at each return below, so the warnings are passed on capped however the read ends.
    // Declared after `own` so that it is destroyed first, while `own` still exists.
    struct Flush {
        std::vector<std::string>& to;
        std::vector<std::string>& from;
        ~Flush() { history_append_capped(to, std::move(from), "{} more branch warnings were left out"); }
    } flush{warnings, own};
    auto index = history_read_index(archive, "branches/index.json", kHistoryIndexCap, file_budget);
    if (!index) {
        own.push_back(fmt::format("the branches were skipped: {}", format_error_display(index.error())));
        return out;
    }
    const Json* list = history_list(*index, "branches");
    if (!list) return out;
    ReadBudget budget{kBranchBudget, file_budget};
    std::set<std::string, std::less<>> ids;
    std::size_t skipped = 0;
    for (const Json& e : *list) {
        // Tested with an entry in hand, so exactly 100 branches give no warning and a 101st entry
        // does. Skipped entries don't count here.
        if (out.size() >= kMaxBranches) {
            own.push_back(fmt::format("only the first {} branches were kept", kMaxBranches));
            break;
        }
        if (skipped >= kHistoryMaxSkipped) {
            own.push_back(fmt::format("the rest of the branches were skipped after {} unreadable entries", skipped));
            break;
        }
        auto id = history_entry_id(e);
        // `ids` holds kept branches only, so an id whose documents failed to load can still be
        // used by a later entry.
        if (!id || ids.contains(*id)) {
            ++skipped;
            own.push_back(id ? fmt::format("a branch whose id `{}` is already used was skipped", *id)
                             : std::string("a branch with an invalid id was skipped"));
            continue;
        }
        // Both are read, so the head's bytes count against the budget even when the base failed.
        auto base = read_branch_document(archive, *id, budget, e, images, "base", "baseImages");
        auto head = read_branch_document(archive, *id, budget, e, images, "head", "headImages");
        if (!base || !head) {
            ++skipped;
            own.push_back(fmt::format("branch `{}` was skipped: {}", *id,
                                           format_error_display(!base ? base.error() : head.error())));
            continue;
        }
        BranchRecord b;
        b.id = *id;
        b.name = history_text(e, "name", 200);
        b.time = history_count(e, "time");
        const std::uint64_t client = history_count(e, "client");
        // A value past 32 bits becomes 0 instead of being cut: 4294967297 gives 0, not 1.
        b.client = client <= 0xFFFFFFFFull ? static_cast<std::uint32_t>(client) : 0;
        b.state = state_of(e);
        b.base = std::move(*base);
        b.head = std::move(*head);
        b.versions = read_version_history(archive, fmt::format("branches/{}/versions", *id), images, own, budget);
        ids.insert(*id);
        out.push_back(std::move(b));
    }
    return out;
}

}  // namespace zelto
