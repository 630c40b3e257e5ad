/*
 * Checks the pair that guards a document's tree and variables: doc_validate lists problems as
 * text, in a fixed order, and doc_normalize repairs them in place. Most tests damage a document by
 * hand, compare the reported problems, normalize, and expect an empty report afterwards. Random
 * trees are also compared with a slower, simpler version of the rules written here. Very long
 * parent chains and alias loops make sure that depth does not turn into call depth.
 */
#include "zelto/document/doc_repair.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <unordered_set>

#include "doc_tree_fixture.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variable_cycles.hpp"

namespace zelto {
namespace {

using namespace testing;

using Texts = std::vector<std::string>;

TEST(DocRepair, SoundDocumentHasNoProblems) {
    Document doc = doc_new_document("d");
    NodeId f = add_frame(doc, first_page(doc), 10);
    add(doc, f, make_node(11, RectangleKind{}));
    (void)doc_library_store_page(doc);
    EXPECT_EQ(doc_validate(doc), Texts{});
    // Taken before the repair: on a sound document normalizing must change no node and keep the
    // page list as it is.
    Document before = doc;
    doc_normalize(doc);
    EXPECT_EQ(doc_diff_node_ids(doc, before.nodes, 0), Ids{});
    EXPECT_EQ(doc.pages, before.pages);
}

TEST(DocRepair, KeysChildrenAndParents) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId f = add_frame(doc, p, 10);
    add(doc, f, make_node(11, RectangleKind{}));
    Node wrong = make_node(7, RectangleKind{});
    wrong.parent = f;
    put_raw(doc, wrong);
    // Stores record 7 again under key 5 and then drops key 7, which leaves a record whose id
    // disagrees with its key.
    doc.nodes.insert(5, doc.nodes.find(7) ? *doc.nodes.find(7) : NodeRef());
    doc.nodes.erase(7);
    {
        Node& fw = **doc_node_mut(doc, f);
        // Damages the list in two ways at once: 11 is repeated and 99 does not exist. Key 5 is a
        // proper entry, as its record names this frame as parent.
        fw.children = {11, 5, 11, 99};
    }
    EXPECT_EQ(doc_validate(doc), (Texts{
                                     "node key 5 has id 7",
                                     "child 11 listed twice in 10",
                                     "child 99 of 10 missing",
                                 }));
    doc_normalize(doc);
    // The key wins over the id, so the record becomes 5 and the links to it stay valid. The first
    // 11 keeps its place; the repeat and the missing 99 go.
    EXPECT_EQ(doc_node(doc, 5)->id, 5u);
    EXPECT_EQ(doc_node(doc, f)->children, (Ids{11, 5}));
    EXPECT_EQ(doc_validate(doc), Texts{});
}

TEST(DocRepair, DetachedCyclesAndPages) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId f = add_frame(doc, p, 10);
    // A node whose parent does not list it, with a child of its own.
    Node lost = make_node(20, FrameKind{});
    lost.parent = f;
    lost.children = {21};
    Node lost_child = make_node(21, RectangleKind{});
    lost_child.parent = 20;
    put_raw(doc, lost);
    put_raw(doc, lost_child);
    // Two records that list each other.
    Node a = make_node(30, GroupKind{});
    Node b = make_node(31, GroupKind{});
    a.parent = 31;
    a.children = {31};
    b.parent = 30;
    b.children = {30};
    put_raw(doc, a);
    put_raw(doc, b);
    // A page missing from the list, a listed non-page.
    put_raw(doc, make_node(40, PageKind{}));
    doc.pages.push_back(f);

    // Looked up by text and not as a whole list, so this test does not depend on the order of the
    // problems.
    Texts problems = doc_validate(doc);
    auto has = [&](const std::string& t) { return std::find(problems.begin(), problems.end(), t) != problems.end(); };
    EXPECT_TRUE(has("20 not listed in parent 10"));
    EXPECT_TRUE(has("page list mismatch for 10"));
    EXPECT_TRUE(has("page list mismatch for 40"));
    EXPECT_TRUE(has("30 is not under a page (cycle or detached)"));
    EXPECT_TRUE(has("31 is not under a page (cycle or detached)"));
    // Node 21 is linked properly to 20, but 20 is not reachable, so 21 is reported too.
    EXPECT_TRUE(has("21 is not under a page (cycle or detached)"));

    doc_normalize(doc);
    // Records that no page reaches are deleted, not attached again, even 20, whose parent exists.
    for (NodeId gone : {20, 21, 30, 31}) EXPECT_FALSE(doc.nodes.contains(gone)) << gone;
    // The listed frame 10 leaves the page list but stays in the tree, and the unlisted page 40 is
    // appended.
    EXPECT_EQ(doc.pages, (Ids{p, 40}));
    EXPECT_EQ(doc_validate(doc), Texts{});
}

TEST(DocRepair, EmptyDocumentGetsAPage) {
    Document doc;
    Node orphan = make_node(9, FrameKind{});
    // The frame has no parent and there is no page, so nothing can hold it and the repair drops
    // it.
    put_raw(doc, orphan);
    doc.next_id = 3;
    // No such node exists; the repair must point this at the page it makes.
    doc.current_page = 77;
    doc_normalize(doc);
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc_node(doc, doc.pages[0])->name, "Page 1");
    EXPECT_EQ(doc.current_page, doc.pages[0]);
    EXPECT_FALSE(doc.nodes.contains(9));
    // The counter must end up past the new page's id, or the next node made could reuse it.
    EXPECT_GT(doc.next_id, doc.pages[0]);
}

TEST(DocRepair, StorePageSnapshotsAndCounter) {
    Document doc = doc_new_document("d");
    NodeId p = first_page(doc);
    NodeId store = *doc_library_store_page(doc);
    NodeId f = add_frame(doc, p, 10);
    (*doc_node_mut(doc, f))->dev_status = DevStatus::readyForDev;
    DevSnapshot ds;
    // Copies the frame as it is now, so snapshot and frame do not differ and there is no change
    // worth keeping the snapshot for.
    ds.nodes.push_back(Shared<Node>(*doc_node(doc, f)));
    doc.dev_snapshots.mut()[f] = Shared<DevSnapshot>(std::move(ds));
    doc.next_id = 2;
    doc_normalize(doc);
    EXPECT_TRUE(doc.dev_snapshots->empty()) << "dev_changed is false";
    EXPECT_EQ(doc.pages, Ids{p}) << "the store page is never listed";
    EXPECT_EQ(doc.libraries->store, store);
    // The highest key is the frame's 10, so the counter, set back to 2 above, is raised to 11.
    EXPECT_EQ(doc.next_id, 11u);

    (*doc_node_mut(doc, store))->kind = FrameKind{};
    (*doc_node_mut(doc, store))->parent = p;
    (*doc_node_mut(doc, p))->children.push_back(store);
    // The store is now an ordinary frame listed under the page: the tree itself is sound, but the
    // library link no longer names a page, so the link is cleared.
    doc_normalize(doc);
    EXPECT_FALSE(doc.libraries->store.has_value());
}

TEST(DocRepair, DeepChainsDoNotOverflowTheStack) {
    Document doc = doc_new_document("d");
    NodeId parent = first_page(doc);
    // Each frame is the single child of the one before, 200,000 levels deep. A check or repair
    // that called itself once per level could run out of stack here.
    for (NodeId id = 100; id < 100 + 200'000; ++id) {
        Node n = make_node(id, FrameKind{});
        n.parent = parent;
        put_raw(doc, n);
        (*doc_node_mut(doc, parent))->children.push_back(id);
        parent = id;
    }
    EXPECT_EQ(doc_validate(doc), Texts{});
    doc_normalize(doc);
    // All the frames plus the page: nothing may be dropped for being deep.
    EXPECT_EQ(doc.nodes.size(), 200'001u);
}

// The rules read plainly, with sets and a lookup per reference: what the check must say, in its order.
Texts plainly_checked(const Document& doc) {
    auto s = [](NodeId id) { return std::to_string(id); };
    Texts out;
    const std::set<NodeId> listed(doc.pages.begin(), doc.pages.end());
    const std::optional<NodeId> store = doc.libraries->store;
    // Pairs of record key and listed child. With these, the test whether a parent lists a node is
    // one lookup and does not search the parent's children again.
    std::set<std::pair<NodeId, NodeId>> in_parent_list;
    for (auto [key, rec] : doc.nodes)
        for (NodeId c : rec->children) in_parent_list.emplace(key, c);
    for (auto [key, rec] : doc.nodes) {
        const Node& n = *rec;
        if (n.id != key) out.push_back("node key " + s(key) + " has id " + s(n.id));
        std::set<NodeId> seen_child;
        // A repeated child gets its repeat message and, if it is also missing or has another
        // parent, that message again for each occurrence.
        for (NodeId c : n.children) {
            if (!seen_child.insert(c).second) out.push_back("child " + s(c) + " listed twice in " + s(key));
            const Node* cn = doc_node(doc, c);
            if (!cn)
                out.push_back("child " + s(c) + " of " + s(key) + " missing");
            else if (cn->parent != key)
                out.push_back("child " + s(c) + " of " + s(key) + " has another parent");
        }
        // Covers both a parent that does not exist and one that does not list this node, with the
        // same message.
        if (n.parent && (!doc_node(doc, *n.parent) || !in_parent_list.contains({*n.parent, key})))
            out.push_back(s(key) + " not listed in parent " + s(*n.parent));
        const bool is_page = doc_is_page(n);
        if (listed.contains(key) && !is_page) out.push_back("page list mismatch for " + s(key));
        // The library store page is the one page allowed to be absent from the list.
        if (is_page && !listed.contains(key) && store != key) out.push_back("page list mismatch for " + s(key));
        if (is_page && n.parent) out.push_back("page " + s(key) + " has a parent");
    }
    // Walks down from the pages that have no parent, with its own stack instead of recursion.
    std::set<NodeId> seen;
    std::vector<NodeId> stack;
    for (auto [id, rec] : doc.nodes)
        if (doc_is_page(*rec) && !rec->parent && seen.insert(id).second) stack.push_back(id);
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        for (NodeId c : doc_node(doc, id)->children) {
            const Node* cn = doc_node(doc, c);
            // A child is followed when it names this node as its parent, so being listed by a
            // stranger does not make it reachable. The seen set also stops the walk in a cycle.
            if (cn && cn->parent == id && seen.insert(c).second) stack.push_back(c);
        }
    }
    // A second pass, so these messages come after all the per-record ones.
    for (auto [key, rec] : doc.nodes)
        if (!seen.contains(key)) out.push_back(s(key) + " is not under a page (cycle or detached)");
    return out;
}

// Trees broken every way at random (keys apart from ids, children missing, repeated, listed by two
// records or by one that isn't their parent, in any order, cycles, pages under records): the check
// says what the plain reading says, in the same order.
TEST(DocRepair, BrokenTreesAreReportedAsThePlainReadingOfTheRulesSays) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        // Seeded by the loop number, which the trace prints, so a failing tree can be built again
        // by itself.
        std::mt19937 rng(seed);
        auto pick = [&](NodeId lo, NodeId hi) { return std::uniform_int_distribution<NodeId>(lo, hi)(rng); };
        Document doc;
        const NodeId span = pick(4, 60);
        const auto records = static_cast<int>(pick(1, span));
        for (int r = 0; r < records; ++r) {
            const NodeId key = pick(1, span);
            // Out of ten shapes, two are pages, five frames and three rectangles.
            const NodeId shape = pick(0, 9);
            // About one record in ten draws its id at random, so it usually differs from its key.
            Node n = make_node(pick(0, 9) == 0 ? pick(1, span) : key,
                               shape < 2 ? NodeKind(PageKind{}) : shape < 7 ? NodeKind(FrameKind{}) : NodeKind(RectangleKind{}));
            // Parents go up to three past the highest possible key, so some name a record that
            // cannot exist.
            if (pick(0, 4) != 0) n.parent = pick(1, span + 3);
            const NodeId kids = pick(0, 3) == 0 ? pick(0, 12) : 0;
            // Most children form a rising run from here, with random ids and repeats of the start
            // mixed in: from 5, a list might read 5, 6, 5, 8.
            const NodeId from = pick(1, span);
            for (NodeId k = 0; k < kids; ++k)
                n.children.push_back(pick(0, 2) == 0 ? pick(1, span + 3) : from + k * (pick(0, 3) == 0 ? 0 : 1));
            doc.nodes.insert(key, NodeRef::make(std::move(n)));
        }
        // Up to three entries, which may repeat or name records that are not pages or do not
        // exist.
        for (NodeId i = pick(0, 3); i > 0; --i) doc.pages.push_back(pick(1, span));
        if (pick(0, 3) == 0) doc_libraries_make_mut(doc).store = pick(1, span);
        EXPECT_EQ(doc_validate(doc), plainly_checked(doc));
    }
    // One list of rising keys, a list that runs backwards, and one long chain: as read plainly.
    Document doc = doc_new_document("d");
    const NodeId page = first_page(doc);
    for (NodeId id = 100; id < 1100; ++id) add(doc, page, make_node(id, RectangleKind{}));
    NodeId parent = 2000;
    add_frame(doc, page, parent);
    // Adds 2999 down to 2001, so this list runs against the key order, while the page's own list
    // above rises.
    for (NodeId id = 2999; id > 2000; --id) add(doc, 2000, make_node(id, RectangleKind{}));
    (*doc_node_mut(doc, 2000))->children.push_back(150);
    (*doc_node_mut(doc, page))->children.push_back(1099);
    EXPECT_EQ(doc_validate(doc), plainly_checked(doc));
    // Spelled out as well, so the expected text does not rest on plainly_checked alone.
    EXPECT_EQ(doc_validate(doc), (Texts{"child 1099 listed twice in " + std::to_string(page), "child 150 of 2000 has another parent"}));
}

// A store of number variables v1..vn in one collection of modes a and b; `links` are (from, to, mode).
Variables alias_store(std::size_t n, const std::vector<std::tuple<std::size_t, std::size_t, std::string>>& links) {
    Variables store;
    store.collections = {Collection{"c", "C", {{"a", "A"}, {"b", "B"}}, {}}};
    for (std::size_t i = 1; i <= n; ++i) {
        Variable v;
        v.id = "v" + std::to_string(i);
        v.name = "N" + std::to_string(i);
        v.collection = "c";
        v.resolvedType = VariableType::number;
        // Neither value is the number default of 0, so a value reset by the repair can be told
        // from an untouched one.
        v.values = {{"a", 1.0}, {"b", 2.0}};
        store.variables.push_back(std::move(v));
    }
    // Links count variables from 1, as in v1, while the vector counts from 0.
    for (const auto& [from, to, mode] : links)
        store.variables.mut(from - 1).values[mode] = VariableAlias{"v" + std::to_string(to)};
    return store;
}

TEST(DocRepair, AliasLoopsLoseTheLinkThatClosesThem) {
    struct Case {
        const char* what;
        std::size_t n;
        std::vector<std::tuple<std::size_t, std::size_t, std::string>> links;
        Texts problems;
    };
    // An alias in any mode counts as a link, so a loop may run through several modes: v1 to v2 in
    // a, v2 to v3 in b, v3 to v1 in a. One problem is reported per loop, for the variable whose
    // link leads back to one already on the path.
    for (const Case& k : std::vector<Case>{
             {"no loop", 3, {{1, 2, "a"}, {2, 3, "a"}, {1, 3, "b"}}, {}},
             {"itself", 2, {{2, 2, "b"}},
              {"variable v2 aliases back into a loop in mode b: it keeps its type's default value there"}},
             {"two modes make the loop", 3, {{1, 2, "a"}, {2, 3, "b"}, {3, 1, "a"}},
              {"variable v3 aliases back into a loop in mode a: it keeps its type's default value there"}},
             {"two loops", 4, {{1, 2, "a"}, {2, 1, "a"}, {3, 4, "b"}, {4, 3, "b"}},
              {"variable v2 aliases back into a loop in mode a: it keeps its type's default value there",
               "variable v4 aliases back into a loop in mode b: it keeps its type's default value there"}},
         }) {
        SCOPED_TRACE(k.what);
        Document doc = doc_new_document("d");
        doc.variables.mut() = alias_store(k.n, k.links);
        EXPECT_EQ(doc_validate(doc), k.problems);
        const Variables before = *doc.variables;
        doc_normalize(doc);
        EXPECT_EQ(doc_validate(doc), Texts{});
        // Without a loop the repair must leave the variables exactly as they were.
        if (k.problems.empty()) {
            EXPECT_EQ(*doc.variables, before);
        }
    }
    // The holder keeps a plain value, the other aliases of the loop stay.
    Document doc = doc_new_document("d");
    doc.variables.mut() = alias_store(3, {{1, 2, "a"}, {2, 3, "a"}, {3, 1, "a"}});
    doc_normalize(doc);
    // The link from v3 back to v1 closed the loop, so it gives way to the number default, 0.
    EXPECT_EQ(doc.variables->variables[2].values.at("a"), VariableValue(0.0));
    EXPECT_EQ(doc.variables->variables[0].values.at("a"), VariableValue(VariableAlias{"v2"}));
    EXPECT_EQ(doc.variables->variables[1].values.at("a"), VariableValue(VariableAlias{"v3"}));
}

TEST(DocRepair, LongAliasLoopsAreFoundWithoutDeepCalls) {
    const std::size_t n = 200'000;
    std::vector<std::tuple<std::size_t, std::size_t, std::string>> links;
    // Each variable points to the next, and the remainder sends the last one back to v1, making
    // one loop of 200,000.
    for (std::size_t i = 1; i <= n; ++i) links.emplace_back(i, i % n + 1, "a");
    Document doc = doc_new_document("d");
    doc.variables.mut() = alias_store(n, links);
    EXPECT_EQ(doc_validate(doc).size(), 1u);
    doc_normalize(doc);
    // The last variable holds the closing link, so its value is the one replaced.
    EXPECT_EQ(doc.variables->variables[n - 1].values.at("a"), VariableValue(0.0));
    EXPECT_TRUE(doc_validate(doc).empty());
    // The loop through an added link, in alias order from its holder; none through a link off it.
    Variables store = alias_store(5, {{1, 2, "a"}, {2, 3, "a"}, {3, 4, "b"}, {4, 2, "a"}});
    // Pairs are positions from 0, holder first. The link 4 to 0 closes nothing, as no alias leads
    // to v5. The link 3 to 1 does: v4 to v2 to v3 and back to v4, or 3, 1, 2.
    const std::vector<std::pair<std::size_t, std::size_t>> added{{4, 0}, {3, 1}};
    EXPECT_EQ(doc_alias_loop_through(store, added), (std::vector<std::size_t>{3, 1, 2}));
    // v1 leads into the loop already in the store, but that loop does not pass through the added
    // link, so it is not returned.
    EXPECT_TRUE(doc_alias_loop_through(store, std::vector<std::pair<std::size_t, std::size_t>>{{4, 0}}).empty());
}

}  // namespace
}  // namespace zelto
