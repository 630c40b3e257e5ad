#pragma once
// Support for template tests. A command registry: the catalogue's commands, except that the n-th command run
// (counted apart from the file commands that start a build) fails.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "zelto/base/json.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/command_registry.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/templates/templates.hpp"

namespace zelto::test {

class FailingRegistry : public CommandRegistry {
public:
    explicit FailingRegistry(int fail_at) : fail_at_(fail_at) {}
    const CommandSpec* find(std::string_view id) const override {
        const CommandSpec* real = engine_command_lookup(id);
        if (!real || id.starts_with("file.")) return real;
        return ++seen_ == fail_at_ ? &failing_ : real;
    }
    int seen() const { return seen_; }

private:
    int fail_at_;
    mutable int seen_ = 0;
    CommandSpec failing_{"test.injected", "Injected", "{}",
                         [](Engine&, const Json&) -> CmdResult {
                             return std::unexpected(CmdError::invalid_params("test.injected", "injected failure"));
                         },
                         true, {.needs_document = false}};
};

// Reading built documents.
// Every layer under the node, depth first, the node itself first.
inline void walk(const Document& d, NodeId id, const std::function<void(const Node&)>& f) {
    const Node* n = doc_node(d, id);
    if (!n) return;
    f(*n);
    for (NodeId c : n->children) walk(d, c, f);
}

inline std::vector<const Node*> named(const Document& d, std::string_view name) {
    std::vector<const Node*> out;
    for (NodeId p : d.pages) walk(d, p, [&](const Node& n) { if (n.name == name) out.push_back(&n); });
    return out;
}

// The one layer of that name that is neither a text (texts take their characters as their name) nor
// an instance or inside one (instances copy their component's names).
inline const Node& one(const Document& d, std::string_view name) {
    std::vector<const Node*> all;
    for (const Node* n : named(d, name)) {
        bool copied = false;
        for (const Node* a = n; a && !copied; a = a->parent ? doc_node(d, *a->parent) : nullptr)
            copied = a->is<InstanceKind>();
        if (!copied && !n->as<TextData>()) all.push_back(n);
    }
    if (all.size() != 1) throw std::runtime_error(fmt::format("{} layers named {}", all.size(), name));
    return *all.front();
}

inline std::vector<std::string> child_names(const Document& d, const Node& n) {
    std::vector<std::string> out;
    for (NodeId c : n.children) out.push_back(doc_node(d, c)->name);
    return out;
}

inline const TextStyle* text_style(const Document& d, std::string_view name) {
    for (const Style& s : *d.styles)
        if (s.name == name)
            if (const auto* t = std::get_if<StyleText>(&s.kind)) return &t->style;
    return nullptr;
}

// A fixture holding one template's built document.
struct BuiltTemplate : ::testing::Test {
    void build(std::string_view id) {
        auto built = tpl_build_document(*template_by_id(id), Color{1, 1, 1, 1});
        ASSERT_TRUE(built) << cmd_error_fmt(built.error());
        doc = std::move(*built);
    }
    const Node& node(NodeId id) const { return *doc_node(doc, id); }
    // The name of the style a reference names; empty without one.
    std::string style_name(const std::optional<std::string>& id) const {
        const Style* s = id ? doc_style_find(*doc.styles, *id) : nullptr;
        return s ? s->name : "";
    }
    std::string fill_style(const Node& n) const { return style_name(n.styles().fill); }
    Document doc;
};

}  // namespace zelto::test
