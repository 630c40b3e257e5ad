/*
 * Checks how `branch_doc_change_summary` describes one change for a reader: a label with the kind
 * of change, or nothing at all. Each test passes it a change and a lookup into a small fake store.
 * What the store holds decides whether a put entry counts as added or changed, and supplies the
 * name of a removed one.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <string>

#include "areas/text/text_proto_routines.hpp"

namespace zelto {
namespace {

// A store with a few entries, looked up by the entry's JSON form.
struct FakeStore {
    // The key is the entry's JSON as text, so `put` and `lookup` must write it the same way.
    std::map<std::string, Json> entries;
    void put(const Entry& e, Json v) { entries[json_ser_entry_e(e).dump()] = std::move(v); }
    StoreEntryAt lookup() const {
        // The function keeps a pointer to this store, so it must not outlive it; entries put later
        // are found too.
        return [this](const Entry& e) -> std::optional<Json> {
            auto it = entries.find(json_ser_entry_e(e).dump());
            if (it == entries.end()) return std::nullopt;
            return it->second;
        };
    }
};

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(BranchDocChange, DocumentFieldsAreLabelledByTheirKey) {
    FakeStore store;
    struct Case {
        DocKey key;
        const char* label;
    };
    for (auto [key, label] : std::to_array<Case>({
             {DocKey::colorProfile, "Color profile"},
             {DocKey::name, "Name"},
             {DocKey::currentPage, "Current page"},
             {DocKey::documentColors, "Document colors"},
             {DocKey::annotationCategories, "Annotation categories"},
             {DocKey::styleOrder, "Style order"},
         })) {
        // The store is empty, yet the kind is `changed`: a document field is never reported as
        // added.
        auto got = branch_doc_change_summary(store.lookup(), ChangeSetDoc{key, Json("x")});
        ASSERT_TRUE(got) << label;
        EXPECT_EQ(got->what, label);
        EXPECT_EQ(got->change, ChangeKind::changed) << label;
    }
}

TEST(BranchDocChange, EntriesAreAddedChangedOrRemoved) {
    FakeStore store;
    // `S:1` is in the store, so putting it again below is a change, while the unknown `S:2` is an
    // addition.
    store.put(EntryStyle{"S:1"}, Json{{"name", "Primary"}});
    store.put(EntryComment{7}, Json{{"text", "Old words"}, {"author", "Ann"}});
    store.put(EntryVariable{"V:1"}, Json{{"name", "gap"}});

    struct Case {
        ChangeOp change;
        const char* what;
        ChangeKind kind;
    };
    const std::string long_text = repeat("abcdefghij", 8);  // 80 characters
    const std::string accented = repeat("é", 70);
    // A `name` that is a string wins over `text`, as for `C:1`; the number 3 is passed over and
    // `text` used. With neither, the quotes stay empty. The 80-character comment is cut to 60.
    for (const auto& [change, what, kind] : std::to_array<Case>({
             {ChangePut{EntryStyle{"S:2"}, Json{{"name", "Accent"}}}, "Style \u201cAccent\u201d", ChangeKind::added},
             {ChangePut{EntryStyle{"S:1"}, Json{{"name", "Primary 2"}}}, "Style \u201cPrimary 2\u201d",
              ChangeKind::changed},
             {ChangePut{EntryCollection{"C:1"}, Json{{"name", "Brand"}, {"text", "t"}}},
              "Variable collection \u201cBrand\u201d", ChangeKind::added},
             {ChangePut{EntryComment{8}, Json{{"text", long_text}}},
              "Comment \u201cabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij\u201d", ChangeKind::added},
             {ChangePut{EntryComment{9}, Json{{"name", 3}, {"text", "fallback"}}}, "Comment \u201cfallback\u201d",
              ChangeKind::added},
             {ChangePut{EntryVariable{"V:2"}, Json::object()}, "Variable \u201c\u201d", ChangeKind::added},
             // A removal names what the store held, not the change.
             {ChangeRemove{EntryComment{7}}, "Comment \u201cOld words\u201d", ChangeKind::removed},
             {ChangeRemove{EntryVariable{"V:1"}}, "Variable \u201cgap\u201d", ChangeKind::removed},
             {ChangeRemove{EntryVariable{"V:9"}}, "Variable \u201c\u201d", ChangeKind::removed},
         })) {
        auto got = branch_doc_change_summary(store.lookup(), change);
        ASSERT_TRUE(got) << what;
        EXPECT_EQ(got->what, what);
        EXPECT_EQ(got->change, kind) << what;
    }

    // Characters are counted, not bytes.
    auto cut = branch_doc_change_summary(store.lookup(), ChangePut{EntryStyle{"S:3"}, Json{{"name", accented}}});
    // The name has 70 two-byte letters, 140 bytes. Sixty letters, 120 bytes, must remain; a cut at
    // 60 bytes would keep 30.
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->what, "Style \u201c" + repeat("é", 60) + "\u201d");
}

TEST(BranchDocChange, LayersAndOtherEntriesAreListedElsewhere) {
    FakeStore store;
    // Layer changes, images and `EntryDevSnapshot` entries give an empty result, which callers
    // must test for before reading it.
    for (const ChangeOp& change : std::to_array<ChangeOp>({
             ChangeSet{12, NodeProp::fills, Json::array()},
             ChangeDelete{12},
             ChangeCreate{13, Json::object(), std::nullopt, "a", {}},
             ChangePut{EntryImage{"abc"}, Json::object()},
             ChangeRemove{EntryDevSnapshot{4}},
         }))
        EXPECT_FALSE(branch_doc_change_summary(store.lookup(), change)) << json_ser_change_op_e(change).dump();
}

}  // namespace
}  // namespace zelto
