#pragma once
// Steps of a control-channel script that name the layers they make: each step runs through the
// channel and is checked in process; a step that changes the document is undone and redone exactly
// and checked again; a step that must fail leaves the very document it found.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "wiring/tests/control_script.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto::test {

using Names = std::map<std::string, NodeId>;
using StepCheck = std::function<void(const Document&, const Json& result, Names&)>;

struct ScriptStep {
    const char* command;
    std::function<std::string(const Names&)> args;
    StepCheck check;
    const char* error = nullptr;  // the step must fail with this text
};

// A layer the script must have made.
inline const Node& step_node(const Document& d, NodeId id) {
    const Node* n = doc_node(d, id);
    if (!n) throw std::runtime_error(fmt::format("missing {}", id));
    return *n;
}
// The colour of a layer's first fill, which must be solid.
inline Color step_fill(const Document& d, NodeId id) {
    return std::get<SolidPaint>(step_node(d, id).fills().at(0).kind).color;
}

// Arguments with `{name}` placeholders replaced by the ids met earlier.
inline std::function<std::string(const Names&)> with(std::string text) {
    return [text = std::move(text)](const Names& n) {
        std::string out = text;
        for (const auto& [name, id] : n) {
            const std::string key = "{" + name + "}";
            for (std::size_t at; (at = out.find(key)) != std::string::npos;) out.replace(at, key.size(), std::to_string(id));
        }
        return out;
    };
}

// Arguments naming layers met earlier in the script under "ids", then the members in `extra`.
inline std::function<std::string(const Names&)> on(std::vector<const char*> names, std::string extra = "") {
    return [names = std::move(names), extra = std::move(extra)](const Names& n) {
        std::string list;
        for (const char* name : names) list += fmt::format("{}{}", list.empty() ? "" : ",", n.at(name));
        return fmt::format(R"({{"ids":[{}]{}}})", list, extra);
    };
}

// Arguments that name no layer met earlier.
inline std::function<std::string(const Names&)> fixed(std::string args) {
    return [args = std::move(args)](const Names&) { return args; };
}

// Records the new layer's id under `name`.
inline StepCheck made(const char* name) {
    return [name](const Document& d, const Json& r, Names& n) {
        n[name] = r["id"].get<NodeId>();
        EXPECT_NE(doc_node(d, n[name]), nullptr) << name;
    };
}

inline void run_script_steps(Engine& e, ControlScript& script, const std::vector<ScriptStep>& steps, Names& names) {
    for (const ScriptStep& s : steps) {
        const DocPtr before = e.active_tab()->document;
        const Json reply = script.execute(s.command, s.args(names));
        if (s.error) {
            EXPECT_EQ(reply["ok"], false) << s.command;
            EXPECT_EQ(reply["error"], s.error) << s.command;
            EXPECT_EQ(e.active_tab()->document, before) << s.command;
            continue;
        }
        ASSERT_EQ(reply["ok"], true) << s.command << ": " << script.replies().back();
        if (s.check) s.check(*e.active_tab()->document, reply["result"], names);
        if (e.active_tab()->document == before) continue;  // a query: no undo step
        script.expect_undo_redo(before, e.active_tab()->document, s.command);
        if (s.check) s.check(*e.active_tab()->document, reply["result"], names);
    }
}

// Runs the steps through the control channel on a new document, then the same lines through the runner.
inline void run_script_on_new_document(const std::vector<ScriptStep>& steps, std::string_view name) {
    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    ControlScript script(e);
    Names names;
    run_script_steps(e, script, steps, names);
    script.expect_runner_agrees(name);
}

// The words a script's steps are written in.
namespace script_words {
using test::made;
using test::Names;
using test::ScriptStep;
using test::with;
inline constexpr auto at = step_node;
inline constexpr auto fill = step_fill;
}  // namespace script_words

}  // namespace zelto::test
