// The module routines: variable bindings, comment filters, extended collections and library lists.
#include <gtest/gtest.h>

#include "routine_layers.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/routines/module_routines.hpp"
#include "shared/node_scans.hpp"

namespace zelto {
namespace {

using test::make;

TEST(ModuleRoutines, NodeTests) {
    Node n;
    n.bound_mut() = {{"opacity", "v1"}};
    // One id in common is enough, and it is compared with the bound variable, not with the
    // property name.
    EXPECT_TRUE(var_node_binds_any(n, {"v1", "v9"}));
    EXPECT_FALSE(var_node_binds_any(n, {"v2"}));

    n.styles_mut().grid = "g";
    EXPECT_TRUE(style_node_uses_any(n, {"g"}));
    TextData t;
    t.characters = "hello";
    TextStyle linked;
    linked.style_id = "ts";
    t.style = linked;
    Node text;
    text.kind = t;
    // The text node has no grid style of its own; "ts" is found through the style held in its text
    // data.
    EXPECT_TRUE(style_node_uses_any(text, {"ts"}));
    EXPECT_FALSE(style_node_uses_any(text, {"g"}));
}

TEST(ModuleRoutines, CommentFilters) {
    Comment c;
    c.message = Message{"ann", "hi @bob", 0, 0, {}};
    c.replies.push_back(Message{"cid", "ok", 0, 0, {}});
    struct Case {
        CommentFilterKind f;
        const char* user;
        bool want;
    };
    // The thread is written by ann, answered by cid and mentions bob in its text, so "mine" holds
    // for these three and not for zed.
    for (auto [f, user, want] : std::to_array<Case>({{CommentFilterKind::all, "x", true},
                                                     {CommentFilterKind::open, "x", true},
                                                     {CommentFilterKind::resolved, "x", false},
                                                     {CommentFilterKind::mine, "cid", true},
                                                     {CommentFilterKind::mine, "ann", true},
                                                     {CommentFilterKind::mine, "bob", true},
                                                     {CommentFilterKind::mine, "zed", false},
                                                     {CommentFilterKind::unread, "ann", false}}))
        EXPECT_EQ(proto_comment_filter_match(f, c, user), want) << static_cast<int>(f) << user;
    // A user missing from the reader list sees the thread as unread. Once ann is listed it is read
    // for ann, but cid still gets true: having replied doesn't put a user on the list.
    c.read_by = std::vector<std::string>{};
    EXPECT_TRUE(proto_comment_filter_match(CommentFilterKind::unread, c, "anyone"));
    c.read_by = std::vector<std::string>{"ann"};
    EXPECT_FALSE(proto_comment_filter_match(CommentFilterKind::unread, c, "ann"));
    EXPECT_TRUE(proto_comment_filter_match(CommentFilterKind::unread, c, "cid"));
}

TEST(ModuleRoutines, ExtendedCollections) {
    const Collection base{"c1", "Base", {}, std::nullopt};
    const Collection ext{"c2", "Ext", {}, std::string("c1")};
    const Collection orphan{"c3", "Orphan", {}, std::string("gone")};
    // Three outcomes are told apart: no parent id gives nullopt, a parent that is found comes back
    // as `second`, and a parent id without a match gives the collection's own id "c3" with an
    // empty `second`.
    EXPECT_EQ(var_extended_collection_parent(base, {base, ext}), std::nullopt);
    EXPECT_EQ(var_extended_collection_parent(ext, {base, ext})->second, base);
    EXPECT_EQ(var_extended_collection_parent(orphan, {base}), (std::pair{std::string("c3"), std::optional<Collection>{}}));

    const std::map<std::string, VariableValue> source{{"a", 1.0}, {"b", 2.0}, {"c", 3.0}};
    const std::map<std::string, VariableValue> own{{"a", 10.0}, {"b", 20.0}};
    // The third argument lists the overridden modes. "a" isn't listed, so its own 10 is passed
    // over for the source's 1; "b" takes its own 20; "c" is listed but has no own value and falls
    // back to the source's 3.
    EXPECT_EQ(var_extended_values_by_mode(source, own, {"b", "c"}),
              (std::vector<std::pair<std::string, VariableValue>>{{"a", 1.0}, {"b", 20.0}, {"c", 3.0}}));
}

TEST(ModuleRoutines, LibraryListEntries) {
    // The second style's id equals the first one's name, so looking up "Red" shows that the name
    // decides. The selection goes by name too: {"Red"} marks the style with id "s1".
    const std::vector<Style> styles{Style{"s1", "Red", "", StylePaint{}, {}}, Style{"Red", "Blue", "", StylePaint{}, {}}};
    EXPECT_EQ(lib_list_style_entry("Red", styles, {"Red"}), (Json{{"id", "s1"}, {"name", "Red"}, {"selected", true}}));
    EXPECT_EQ(lib_list_style_entry("Blue", styles, {}), (Json{{"id", "Red"}, {"name", "Blue"}, {"selected", false}}));
    EXPECT_EQ(lib_list_style_entry("Green", styles, {}), std::nullopt);

    Document doc = doc_new_document("D");
    const NodeId c = make(doc, doc.pages.front(), ComponentKind{}, "Card");
    EXPECT_EQ(lib_list_component_entry(c, doc, {c}),
              (Json{{"id", Json(static_cast<std::uint64_t>(c))}, {"name", "Card"}, {"selected", true}}));
    EXPECT_EQ(lib_list_component_entry(999, doc, {}), std::nullopt);

    const ModeRemap remap{{"old", {"new", {{"m1", "n1"}}}}};
    EXPECT_EQ(lib_swap_remap_modes({{"old", "m1"}, {"other", "x"}}, remap),
              (std::vector<std::pair<std::string, std::string>>{{"new", "n1"}, {"other", "x"}}));
    // An unmapped mode leaves the pair whole: "old" isn't turned into "new" while "m9" stays
    // behind.
    EXPECT_EQ(lib_swap_remap_modes({{"old", "m9"}}, remap),
              (std::vector<std::pair<std::string, std::string>>{{"old", "m9"}}));
}

}  // namespace
}  // namespace zelto
