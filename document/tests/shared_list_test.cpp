/*
 * Tests a list that copies cheaply by sharing records between versions and copies a record only
 * when one version writes to it. Two kinds of equality matter throughout: == compares contents,
 * while same() on records asks whether two lists hold the very same stored object. The first tests
 * use same() to prove that writes and list edits leave untouched records shared. The last one runs
 * many kinds of write and compares the id for a new variable with one computed from all ids in the
 * list.
 */
#include "zelto/document/shared_list.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "doc_tree_fixture.hpp"
#include "zelto/document/entry_ids.hpp"

namespace zelto {
namespace {

Variable var(std::string id, std::string name = "v") {
    Variable v;
    v.id = std::move(id);
    v.name = std::move(name);
    // A value to start from, so that an edit of "m" in one version can be told from the 1.0 in
    // another.
    v.values["m"] = 1.0;
    return v;
}

// 200 variables: more than three chunks, the last one part full.
VariableList many(std::size_t n = 200) {
    VariableList list;
    // Ids count from 1 and names from 0: index 150 holds "VariableID:151" named "n150". Tests
    // below read a record's first position back from its name.
    for (std::size_t i = 0; i < n; ++i) list.push_back(var("VariableID:" + std::to_string(i + 1), "n" + std::to_string(i)));
    return list;
}

// Indexes whose stored record is not the one `before` holds at the same place.
std::vector<std::size_t> replaced(const VariableList& before, const VariableList& after) {
    std::vector<std::size_t> out;
    // Goes over the later list only, so records missing at its end are not reported, while an
    // index past the end of the earlier list counts as replaced.
    for (std::size_t i = 0; i < after.size(); ++i)
        if (i >= before.size() || !after.record(i).same(before.record(i))) out.push_back(i);
    return out;
}

TEST(SharedList, AWriteCopiesOnlyTheRecordItTouches) {
    const VariableList a = many();
    VariableList b = a;
    EXPECT_TRUE(b.shares_with(a));
    EXPECT_EQ(replaced(a, b), std::vector<std::size_t>{});

    b.mut(150).name = "changed";
    EXPECT_EQ(replaced(a, b), std::vector<std::size_t>{150});
    EXPECT_EQ(a[150].name, "n150") << "the other version keeps its record";
    EXPECT_EQ(b[150].name, "changed");
    EXPECT_FALSE(a == b);
    // A second write to the record this version owns now writes it in place.
    const Variable* owned = &b[150];
    // The first write already gave b its own record, so the address must stay the same; a second
    // copy would move it.
    b.mut(150).description = "d";
    EXPECT_EQ(&b[150], owned);

    VariableList c = a;
    // The predicate takes const records and the edit runs on the matches alone. Getting writable
    // access to every record just to test it would copy all 200.
    const std::size_t picked = c.edit_if([](const Variable& v) { return v.name == "n3" || v.name == "n70" || v.name == "n199"; },
                                         [](Variable& v) { v.values["m"] = 2.0; });
    EXPECT_EQ(picked, 3u);
    EXPECT_EQ(replaced(a, c), (std::vector<std::size_t>{3, 70, 199}));
    EXPECT_EQ(std::get<double>(a[70].values.at("m")), 1.0);

    // Equal lists compare equal whether their records are shared or copies.
    VariableList d = a;
    // An equal copy is stored as a new record, so index 10 is reported as replaced although the
    // lists still compare equal.
    d.set(10, Variable(a[10]));
    EXPECT_EQ(replaced(a, d), std::vector<std::size_t>{10});
    EXPECT_TRUE(a == d);
    EXPECT_FALSE(d.shares_with(a));

    // Reading through the list, in order, as a vector would.
    std::size_t k = 0;
    for (const Variable& v : a) EXPECT_EQ(v.name, "n" + std::to_string(k++));
    EXPECT_EQ(k, a.size());
    EXPECT_EQ(a.back().name, "n199");
    // Subtracting begin() turns the iterator into an index, so the iterators must support
    // differences and not only stepping.
    EXPECT_EQ(std::find_if(a.begin(), a.end(), [](const Variable& v) { return v.name == "n64"; }) - a.begin(), 64);
}

// A writable find hands out a copy when another version holds the record.
TEST(SharedList, AWritableFindLeavesOtherVersionsAlone) {
    Variables before;
    before.variables = many(3);
    Variables after = before;
    Variable* v = doc_variable_find_mut(after, "n1");
    ASSERT_NE(v, nullptr);
    v->name = "renamed";
    EXPECT_EQ(before.variables[1].name, "n1");
    EXPECT_EQ(after.variables[1].name, "renamed");
    // Record 0 was looked at on the way to the match and must still be shared: the search may copy
    // only what it returns.
    EXPECT_TRUE(after.variables.record(0).same(before.variables.record(0)));
    EXPECT_EQ(doc_variable_find_mut(after, "missing"), nullptr);
}

TEST(SharedList, ListEditsKeepTheRecordsTheyMove) {
    const VariableList a = many();
    struct Case {
        const char* what;
        std::function<void(VariableList&)> edit;
        std::vector<std::string> names_at;  // names expected at 0, 63, 64, last
    };
    // The expected names follow from the shift. Erasing [60, 130) removes 70 records, so index 63
    // now holds n133. An insert at the front moves records up by one, so index 63 holds n62.
    const std::vector<Case> cases = {
        {"erase in the first chunk", [](VariableList& l) { l.erase(l.begin() + 5); }, {"n0", "n64", "n65", "n199"}},
        {"erase a range", [](VariableList& l) { l.erase(l.begin() + 60, l.begin() + 130); }, {"n0", "n133", "n134", "n199"}},
        {"insert at the front", [](VariableList& l) { l.insert(l.begin(), var("VariableID:900", "new")); },
         {"new", "n62", "n63", "n199"}},
        {"erase_if", [](VariableList& l) { l.erase_if([](const Variable& v) { return v.name == "n0" || v.name == "n1"; }); },
         {"n2", "n65", "n66", "n199"}},
        {"reorder: last first",
         [](VariableList& l) {
             // records() hands out the handles, and rotating those keeps the identity of each
             // record. Rebuilding the list from Variable values would store new records and fail
             // the same() check below.
             std::vector<Shared<Variable>> rs = l.records();
             std::rotate(rs.begin(), rs.end() - 1, rs.end());
             l.assign(std::move(rs));
         },
         {"n199", "n62", "n63", "n198"}},
        {"pop_back", [](VariableList& l) { l.pop_back(); }, {"n0", "n63", "n64", "n198"}},
    };
    for (const Case& c : cases) {
        VariableList b = a;
        c.edit(b);
        EXPECT_EQ(b[0].name, c.names_at[0]) << c.what;
        EXPECT_EQ(b[63].name, c.names_at[1]) << c.what;
        EXPECT_EQ(b[64].name, c.names_at[2]) << c.what;
        EXPECT_EQ(b.back().name, c.names_at[3]) << c.what;
        // Every record that is still there is the one the first list holds, not a copy.
        for (std::size_t i = 0; i < b.size(); ++i) {
            // The inserted record has no counterpart in a, and std::stoul would throw on its name.
            if (b[i].name == "new") continue;
            const std::size_t from = std::stoul(b[i].name.substr(1));
            EXPECT_TRUE(b.record(i).same(a.record(from))) << c.what << " at " << i;
        }
        // The edits ran on a copy, so the source must keep its size and order.
        EXPECT_EQ(a.size(), 200u) << c.what;
        EXPECT_EQ(a[5].name, "n5") << c.what;
    }
}

// The id every new variable gets, against the rule over every id (which also moves next_id).
void expect_ids_follow(const Document& doc, const std::string& step) {
    // Both calls may move next_id, so each gets its own copy and the caller's document stays as it
    // was. doc_new_variable_id must agree with the scan over all ids, in the id and in the counter
    // it leaves behind.
    Document by_rule = doc, kept = doc;
    const std::string want = doc_new_prefixed_id(by_rule, kVariableIdPrefix, doc_variable_id_numbers(doc.variables->variables));
    EXPECT_EQ(doc_new_variable_id(kept), want) << step;
    EXPECT_EQ(kept.next_id, by_rule.next_id) << step;
}

TEST(SharedList, NewVariableIdsFollowEveryKindOfWrite) {
    // Client 1 takes its numbers from 2^32 up. The list mixes ids from both ranges, and the steps
    // run for both clients, so a large id of one range must not disturb numbering in the other.
    constexpr std::uint64_t kSpace1 = std::uint64_t{1} << 32;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (std::uint32_t client : {0u, 1u}) {
        Document doc = doc_new_document("d");
        if (client) doc_set_id_space(doc, client);
        const std::string in = "client " + std::to_string(client) + ": ";
        // Calls mut() anew each time. A reference kept from before the document is copied further
        // down could write into a list that both versions hold.
        auto list = [&]() -> VariableList& { return doc.variables.mut().variables; };
        expect_ids_follow(doc, in + "empty");
        list().push_back(var("VariableID:7"));
        list().push_back(var("other"));
        expect_ids_follow(doc, in + "appended");
        list().push_back(var("VariableID:" + std::to_string(kSpace1 + 5)));
        expect_ids_follow(doc, in + "appended in space 1");
        // The largest number drops from 2^32 + 5 to 2^32 + 2. A remembered maximum that only ever
        // rises would give a different id from the scan.
        list().mut(2).id = "VariableID:" + std::to_string(kSpace1 + 2);
        expect_ids_follow(doc, in + "the largest id lowered in place");
        list().set(1, var("VariableID:" + std::to_string(kSpace1 + 60)));
        expect_ids_follow(doc, in + "a record replaced by a larger id");
        list().erase(list().begin() + 1);
        expect_ids_follow(doc, in + "the largest erased");
        list().insert(list().begin(), var("VariableID:" + std::to_string(kSpace1 + 90)));
        expect_ids_follow(doc, in + "inserted");
        list().erase_if([&](const Variable& v) { return v.id == "VariableID:" + std::to_string(kSpace1 + 90); });
        expect_ids_follow(doc, in + "erase_if");
        Document copy = doc;  // a version that shares the list, then writes its own
        copy.variables.mut().variables.push_back(var("VariableID:500"));
        expect_ids_follow(copy, in + "a copy appended");
        // The append went to the copy alone, so the original's next id must not take 500 into
        // account.
        expect_ids_follow(doc, in + "the original after the copy's append");
        // Adding one to the largest 64-bit number wraps around to 0, and the small numbers 1 and 2
        // are put in as taken as well.
        list().push_back(var("VariableID:" + std::to_string(kMax)));
        list().push_back(var("VariableID:1"));
        list().push_back(var("VariableID:2"));
        expect_ids_follow(doc, in + "the largest number taken");
        list() = {var("VariableID:12"), var("VariableID:" + std::to_string(kSpace1 + 1))};
        expect_ids_follow(doc, in + "assigned");
        list().clear();
        expect_ids_follow(doc, in + "cleared");
        // A run of creations, as the command makes them: each id is the rule's.
        for (int i = 0; i < 70; ++i) {
            // Checks on copies first; only the next call moves the counter of doc itself. Seventy
            // rounds carry the list past index 64, one of the positions the edit test above looks
            // at.
            expect_ids_follow(doc, in + "run " + std::to_string(i));
            const std::string id = doc_new_variable_id(doc);
            list().push_back(var(id));
        }
    }
}

}  // namespace
}  // namespace zelto
