#pragma once
// Shared helpers of the engine tests: documents with layers, an engine fixture that runs commands,
// a fixture for the property applier, and a few test commands.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "core/tests/current_tab_steps.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto::test {

// One definition for the test files that share a batch in Release.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

// A rectangle on the document's first page.
inline NodeId add_rect(Document& doc, double x, double y, double w, double h, NodeId parent = 0) {
    if (parent == 0) parent = doc.pages.front();
    auto id = doc_create_node(doc, parent, RectangleKind{}, "Rectangle", x, y, w, h);
    if (!id) throw std::runtime_error(id.error().message());
    return *id;
}

// Any layer under `parent` (the document's first page when 0).
inline NodeId add_node(Document& doc, NodeKind kind, std::string name, double x, double y, double w, double h,
                       NodeId parent = 0) {
    if (parent == 0) parent = doc.pages.front();
    auto id = doc_create_node(doc, parent, std::move(kind), std::move(name), x, y, w, h);
    if (!id) throw std::runtime_error(id.error().message());
    return *id;
}

// Layer ids as a JSON array (unsigned numbers, as commands answer them).
inline Json ids(const std::vector<NodeId>& list) {
    Json a = Json::array();
    for (NodeId id : list) a.push_back(Json(static_cast<std::uint64_t>(id)));
    return a;
}

// The error's text, or `ok` when the command succeeded.
inline std::string error_text(const CmdResult& r, std::string_view ok = "ok") {
    return r ? std::string(ok) : cmd_error_fmt(r.error());
}

// A box equal to `want` within `tol` on each side.
inline void expect_box(const Rect& r, Rect want, const std::string& what, double tol = 1e-9) {
    EXPECT_NEAR(r.x0, want.x0, tol) << what;
    EXPECT_NEAR(r.y0, want.y0, tol) << what;
    EXPECT_NEAR(r.x1, want.x1, tol) << what;
    EXPECT_NEAR(r.y1, want.y1, tol) << what;
}

// A turn by `degrees` as the canvas shows it (clockwise) followed by a move to (e, f).
inline Affine turned(double degrees, double e, double f) {
    const double t = -degrees * std::numbers::pi / 180;
    return Affine{{std::cos(t), std::sin(t), -std::sin(t), std::cos(t), e, f}};
}

inline Json args_of(std::initializer_list<std::pair<const char*, Json>> kv) {
    Json o = Json::object();
    for (auto& [k, v] : kv) o[k] = v;
    return o;
}

// An engine holding one document: an empty one named "Doc" unless a fixture's SetUp builds its own
// and opens it. The engine is held behind a pointer, so a test that only runs commands need not compile
// the engine's members (engine_fixture.cpp).
struct EngineFixture : ::testing::Test {
    EngineFixture();
    ~EngineFixture() override;

private:
    std::unique_ptr<Engine> held_;

public:
    Engine& e;
    void SetUp() override { open(new_empty_document("Doc")); }
    void open(Document doc);
    DocTab& tab(std::size_t i = 0);
    const Document& doc(std::size_t i = 0) { return *tab(i).document; }
    const Node& node(NodeId id, std::size_t t = 0) {
        const Node* n = doc_node(doc(t), id);
        if (!n) throw std::runtime_error(fmt::format("missing node {}", id));
        return *n;
    }
    // Writes straight into the first tab's document (set-up, not a command).
    Node& edit(NodeId id) {
        Node* n = doc_node_mut_opt(doc_mut(tab()), id);
        if (!n) throw std::runtime_error(fmt::format("missing node {}", id));
        return *n;
    }
    void select(std::vector<NodeId> list) { engine_set_selection(e, std::move(list)); }
    static Json ids(const std::vector<NodeId>& list) { return test::ids(list); }
    // The result of a command that must succeed.
    Json run(std::string_view cmd, const Json& args = Json::object());
    // The error's text of a command that must fail.
    std::string fail(std::string_view cmd, const Json& args = Json::object());
    // "ok" or the error's text.
    std::string err(std::string_view cmd, const Json& args = Json::object());
    // The result as compact JSON text, or the error's text.
    std::string outcome(std::string_view cmd, const Json& args = Json::object());
};

// An engine holding an empty document "Doc" whose one page is `page`, with layers placed by hand and
// measured on the page.
struct PageFixture : EngineFixture {
    NodeId page = 0;
    void SetUp() override {
        Document d = new_empty_document("Doc");
        page = d.pages.front();
        open(std::move(d));
    }
    NodeId rect(double x, double y, double w, double h, NodeId parent = 0) {
        return add_rect(doc_mut(tab()), x, y, w, h, parent);
    }
    Rect box(NodeId id) { return *doc_node_world_bounds(doc(), id); }
    // Runs `cmd` on layer `id` with the arguments `args_text`, checks the layer's page box and what
    // `more` checks, then undoes it and checks the document is back as it was.
    void run_then_undo(std::string_view cmd, NodeId id, const char* args_text, const Rect& want,
                       const std::function<void()>& more = {}) {
        const DocPtr before = tab().document;
        Json args = json_parse(args_text);
        args["ids"] = ids({id});
        run(cmd, args);
        expect_box(box(id), want, args_text);
        if (more) more();
        run("edit.undo");
        EXPECT_TRUE(engine_document_eq(*before, doc())) << cmd << " " << args_text;
    }
};

// A bare document whose layers the property applier edits as `node.set` would.
struct PropsFixture : ::testing::Test {
    Document doc = new_empty_document("Doc");
    NodeId page = doc.pages.front();
    [[nodiscard]] CmdStatus apply(NodeId id, const Json& props) { return cmd_apply_props("node.set", doc, id, props, engine_build_services()); }
    [[nodiscard]] CmdStatus apply(NodeId id, const char* props) { return apply(id, json_parse(props)); }
    // "ok" or the error's text.
    std::string err(NodeId id, const Json& props) {
        auto s = apply(id, props);
        return s ? std::string("ok") : cmd_error_fmt(s.error());
    }
    std::string err(NodeId id, const char* props) { return err(id, json_parse(props)); }
    const Node& n(NodeId id) {
        const Node* p = doc_node(doc, id);
        if (!p) throw std::runtime_error(fmt::format("missing node {}", id));
        return *p;
    }
};

// Test commands, added to an engine's local commands by add_test_commands (engine_fixture.cpp).
// test.rename {id, name}: renames a layer of the active document (an edit).
[[nodiscard]] CmdResult test_rename(Engine& e, const Json& args);
// test.renameThenFail: renames, changes the selection, then fails.
[[nodiscard]] CmdResult test_rename_then_fail(Engine& e, const Json& args);
// test.renameThenPanic: renames, then breaks an invariant.
[[nodiscard]] CmdResult test_rename_then_panic(Engine& e, const Json& args);
[[nodiscard]] CmdResult test_read(Engine& e, const Json& args);
// test.open: opens a new empty document in a new active tab.
[[nodiscard]] CmdResult test_open(Engine& e, const Json& args);
// test.close: closes the active tab.
[[nodiscard]] CmdResult test_close(Engine& e, const Json& args);
// test.activate {index}
[[nodiscard]] CmdResult test_activate(Engine& e, const Json& args);
void add_test_commands(Engine& e);

// What a handler called straight from a test runs on: the engine and its current tab, as the
// executor hands them.
CmdCtx on_current(Engine& e);

}  // namespace zelto::test
