// A publish carrying the file as the app saves it: read into the same store document the publisher
// holds, refused where a publish of changes is refused and in its words, and kept as a row of its own
// kind beside rows of changes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "server_test_dir.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/doc_repair.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/server/file_session.hpp"
#include "zelto/server/management.hpp"
#include "zelto/server/saved_publish.hpp"
#include "zelto/server/server_limits.hpp"

namespace zelto::server {
namespace {

std::uint64_t saved_test_clock() { return 1000; }

struct SavedRig {
    test::TempDir dir;
    std::unique_ptr<ServerStore> store;
    ServerConfig config;
    const std::string key = "k";
    std::optional<CollabDoc> handed;
    ManageContext ctx;
    explicit SavedRig(std::uint64_t max_file_mb = kDefaultMaxFileMb)
        : store(std::move(open_sqlite_store(dir.path + "/server.db").value())),
          config(configured(max_file_mb)),
          ctx{*store, config, key, saved_test_clock, {}, {}, nullptr, {},
              [this](const std::string&, PublishedDoc d) { handed = d.take().value(); }, {}} {}

private:
    static ServerConfig configured(std::uint64_t max_file_mb) {
        ServerConfig c;
        c.max_file_mb = max_file_mb;
        return c;
    }
};

// A request as the server takes it off the wire, answered for its operator.
manage::ServerAnswer saved_test_answer(SavedRig& rig, manage::AdminRequest request) {
    const ClientMessage m = AdminCall{std::move(request)};
    auto frame = wire_encode_client_msg(m);
    EXPECT_TRUE(frame);
    auto read = wire_decode(*frame, frame->size());
    EXPECT_TRUE(read);
    ManageIdentity admin;
    admin.admin = true;
    return manage_answer(rig.ctx, admin, std::move(std::get<AdminCall>(*read).request), *frame);
}

manage::ServerAnswer saved_test_publish(SavedRig& rig, std::vector<std::uint8_t> bytes) {
    return saved_test_answer(rig, manage::admin::PublishSaved{"Poster", std::move(bytes)});
}

manage::ServerAnswer saved_test_publish_changes(SavedRig& rig, const Document& doc) {
    auto changes = collab_snapshot_changes(collab_doc_from_document(doc));
    EXPECT_TRUE(changes);
    return saved_test_answer(rig, manage::admin::Publish{"Poster", std::move(*changes)});
}

std::vector<std::uint8_t> saved_test_bytes(const Document& doc) {
    auto bytes = file_save_native(doc, std::nullopt, {}, {});
    EXPECT_TRUE(bytes);
    return bytes.value_or(std::vector<std::uint8_t>{});
}

// Two pages, a frame holding layers in an order, a group, and a comment whose author the file keeps.
Document saved_test_doc() {
    Document d = doc_new_document("Poster");
    const NodeId first = d.pages.at(0);
    const NodeId frame = *doc_create_node(d, first, FrameKind{}, "Card", 0, 0, 200, 100);
    for (int i = 0; i < 9; ++i)
        (void)doc_create_node(d, i % 3 == 0 ? first : frame, RectangleKind{}, "R" + std::to_string(i), i * 5, i, 10, 10);
    const NodeId group = *doc_create_node(d, first, GroupKind{}, "Group", 0, 0, 10, 10);
    (void)doc_create_node(d, group, EllipseKind{}, "Dot", 3, 4, 5, 6);
    const NodeId second = *doc_add_page(d, "Second");
    (void)doc_create_node(d, second, EllipseKind{}, "Moon", 3, 4, 5, 6);
    Comment c;
    c.id = 7;
    c.page = first;
    c.message = Message{"Pia", "look here", 1'700'000'000, 0, {}, {}};
    d.comments = std::vector<Comment>{c};
    return d;
}

StoreBytes saved_test_snapshot(const CollabDoc& d) { return session_encode_snapshot(d).value_or(StoreBytes{}); }

TEST(SavedPublish, TheServersFileIsThePublishersAndItsRowOpensBesideRowsOfChanges) {
    SavedRig rig;
    const Document doc = saved_test_doc();
    const CollabDoc app = collab_doc_from_document(doc);
    const std::vector<std::uint8_t> bytes = saved_test_bytes(doc);

    const manage::ServerAnswer answer = saved_test_publish(rig, bytes);
    const auto* saved = std::get_if<manage::answer::Published>(&answer);
    ASSERT_NE(saved, nullptr) << std::get<manage::answer::Failed>(answer).reason;
    // What the session the publisher opens next takes is the app's own store document.
    ASSERT_TRUE(rig.handed);
    EXPECT_EQ(saved_test_snapshot(*rig.handed), saved_test_snapshot(app));
    auto row = rig.store->snapshot(saved->file.id);
    ASSERT_TRUE(row);
    EXPECT_TRUE(stored_is_saved(*row));
    EXPECT_EQ(*row, stored_saved_row(bytes));
    EXPECT_EQ(saved->file.bytes, row->size());

    const manage::ServerAnswer old = saved_test_publish_changes(rig, doc);
    const auto* changes = std::get_if<manage::answer::Published>(&old);
    ASSERT_NE(changes, nullptr);
    auto old_row = rig.store->snapshot(changes->file.id);
    ASSERT_TRUE(old_row);
    EXPECT_FALSE(stored_is_saved(*old_row));

    // Each row opens into the same file, its comments' author the first member as before.
    std::vector<StoreBytes> opened;
    for (const std::string& id : {saved->file.id, changes->file.id}) {
        SCOPED_TRACE(id);
        FileSession s(*rig.store, id, saved_test_clock);
        ASSERT_TRUE(s.load());
        opened.push_back(saved_test_snapshot(s.hub()->doc));
        EXPECT_EQ(s.hub()->doc.doc.comments->front().message.author, "Pia");
    }
    EXPECT_EQ(opened[0], opened[1]);
    EXPECT_EQ(opened[0], saved_test_snapshot(app));
}

// Faults a saved file may carry: whatever a publish of changes refuses, the saved form refuses with the
// same words, and stores nothing.
TEST(SavedPublish, WhatAPublishOfChangesRefusesIsRefusedInItsWords) {
    struct Row {
        const char* what;
        std::function<void(Document&, NodeId rect, NodeId other)> spoil;
    };
    const std::vector<Row> rows = {
        {"a layer wider than any", [](Document& d, NodeId r, NodeId) { (*doc_node_mut(d, r))->width = 2e9; }},
        {"a negative height", [](Document& d, NodeId r, NodeId) { (*doc_node_mut(d, r))->height = -1; }},
        {"a move past the largest", [](Document& d, NodeId r, NodeId) { (*doc_node_mut(d, r))->transform.m[4] = 1e12; }},
        {"opacity over one", [](Document& d, NodeId r, NodeId) { (*doc_node_mut(d, r))->opacity = 1.5; }},
        {"a rectangle holding a layer",
         [](Document& d, NodeId r, NodeId o) {
             Node* other = *doc_node_mut(d, o);
             Node* page = *doc_node_mut(d, *other->parent);
             std::erase(page->children, o);
             other->parent = r;
             (*doc_node_mut(d, r))->children.push_back(o);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Document doc = doc_new_document("Poster");
        const NodeId page = doc.pages.at(0);
        const NodeId rect = *doc_create_node(doc, page, RectangleKind{}, "Box", 0, 0, 10, 10);
        const NodeId other = *doc_create_node(doc, page, RectangleKind{}, "Other", 20, 0, 10, 10);
        row.spoil(doc, rect, other);

        SavedRig by_changes;
        const manage::ServerAnswer was = saved_test_publish_changes(by_changes, doc);
        const auto* refused = std::get_if<manage::answer::Failed>(&was);
        ASSERT_NE(refused, nullptr) << "a publish of changes took it";

        SavedRig rig;
        const manage::ServerAnswer answer = saved_test_publish(rig, saved_test_bytes(doc));
        const auto* failed = std::get_if<manage::answer::Failed>(&answer);
        ASSERT_NE(failed, nullptr) << "the saved form took it";
        EXPECT_EQ(failed->reason, refused->reason);
        EXPECT_TRUE(rig.store->files()->empty());
        EXPECT_FALSE(rig.handed);
    }
}

// A file with faults of several kinds, or a fault and something the reader left out, is refused in the
// words of the first check that meets one (the tree, then the reader's warnings, then the layers),
// nothing stored and no document handed on.
TEST(SavedPublish, AFileOfSeveralFaultsIsRefusedInTheWordsOfTheFirstCheck) {
    struct Faults {
        bool listed_twice = false;
        bool image_without_data = false;
        bool last_layer_past_the_rules = false;
    };
    // Many layers, the last one the one spoiled.
    const auto spoiled = [](Faults f) {
        Document d = doc_new_document("Poster");
        const NodeId page = d.pages.at(0);
        NodeId last = 0;
        for (int i = 0; i < 3000; ++i) last = *doc_create_node(d, page, RectangleKind{}, "R", i, 0, 10, 10);
        if (f.listed_twice) (*doc_node_mut(d, page))->children.push_back(last);
        if (f.image_without_data) d.image_index.mut()["gone"] = ImageEntry{};
        if (f.last_layer_past_the_rules) (*doc_node_mut(d, last))->opacity = 1.5;
        return d;
    };
    const std::string twice = doc_validate(spoiled({.listed_twice = true})).front();
    const std::string missing = "image gone is used by the file but its data is missing: it is left out, and saving "
                                "this file again drops it";
    const std::string opacity = [&] {
        SavedRig by_changes;
        const manage::ServerAnswer was = saved_test_publish_changes(by_changes, spoiled({.last_layer_past_the_rules = true}));
        const auto* refused = std::get_if<manage::answer::Failed>(&was);
        return refused ? refused->reason : std::string("a publish of changes took it");
    }();
    struct Row {
        const char* what;
        Faults faults;
        std::string reason;
    };
    const std::vector<Row> rows = {
        {"a layer listed twice", {.listed_twice = true}, "the file can't be read: " + twice},
        {"the last layer past the rules", {.last_layer_past_the_rules = true}, opacity},
        {"an image without its data", {.image_without_data = true}, "the file can't be read: " + missing},
        {"a layer listed twice, the last past the rules", {.listed_twice = true, .last_layer_past_the_rules = true},
         "the file can't be read: " + twice},
        {"an image without its data, the last layer past the rules",
         {.image_without_data = true, .last_layer_past_the_rules = true}, "the file can't be read: " + missing},
        {"all three", {true, true, true}, "the file can't be read: " + twice},
    };
    // The archive as saved, but without the image members its index names.
    const auto archive = [](const Document& d) {
        ZipWriter zip;
        EXPECT_TRUE(write_document_json(zip, "document.json", d));
        auto bytes = zip.finish();
        EXPECT_TRUE(bytes);
        return bytes.value_or(std::vector<std::uint8_t>{});
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SavedRig rig;
        const manage::ServerAnswer answer = saved_test_publish(rig, archive(spoiled(row.faults)));
        const auto* failed = std::get_if<manage::answer::Failed>(&answer);
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->reason, row.reason);
        EXPECT_TRUE(rig.store->files()->empty());
        EXPECT_FALSE(rig.handed);
    }
}

// Bytes no reader makes a file of, and a small archive that opens to more than the server's limit lets
// a publish hold: refused as a file that can't be read, nothing stored.
TEST(SavedPublish, BytesThatAreNoFileOrOpenPastTheLimitAreRefused) {
    std::vector<std::uint8_t> good = saved_test_bytes(saved_test_doc());
    // Names that pack well: the archive stays small while its document grows past two megabytes.
    Document big = doc_new_document("Poster");
    for (int i = 0; i < 6000; ++i)
        (void)doc_create_node(big, big.pages.at(0), RectangleKind{}, std::string(400, 'n'), i, 0, 10, 10);
    const std::vector<std::uint8_t> packed = saved_test_bytes(big);
    ASSERT_LT(packed.size(), std::size_t{1} << 20);
    struct Row {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint64_t max_file_mb;
    };
    const std::vector<Row> rows = {
        {"no bytes", {}, kDefaultMaxFileMb},
        {"no archive", {1, 2, 3, 4}, kDefaultMaxFileMb},
        {"an archive cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
         kDefaultMaxFileMb},
        {"a document that isn't one", std::vector<std::uint8_t>{'{', '"', 'x', '"', ':', '1', '}'}, kDefaultMaxFileMb},
        {"a small archive past the limit", packed, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SavedRig rig(row.max_file_mb);
        const manage::ServerAnswer answer = saved_test_publish(rig, row.bytes);
        const auto* failed = std::get_if<manage::answer::Failed>(&answer);
        ASSERT_NE(failed, nullptr);
        EXPECT_TRUE(failed->reason.starts_with("the file can't be read: ")) << failed->reason;
        EXPECT_TRUE(rig.store->files()->empty());
    }
    // Under the default limit the same archive is a file.
    SavedRig roomy;
    EXPECT_TRUE(std::holds_alternative<manage::answer::Published>(saved_test_publish(roomy, packed)));
}

}  // namespace
}  // namespace zelto::server
