#pragma once
// The layers of a document by their parent's name and their own, for round trips that compare a
// document with the one read back (whose ids differ).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto::test_layers {

struct Seen {
    std::string kind;
    std::string parent;
    const Node* node;
};

// Every layer by its parent's name and its own: its kind and its record.
inline std::map<std::pair<std::string, std::string>, Seen> layers_by_name(const Document& doc) {
    std::map<std::pair<std::string, std::string>, Seen> out;
    std::vector<std::pair<NodeId, std::string>> todo;
    for (NodeId page : doc.pages) todo.emplace_back(page, "");
    while (!todo.empty()) {
        const auto [id, parent] = todo.back();
        todo.pop_back();
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        out.emplace(std::pair(parent, n->name), Seen{std::string(doc_kind_name(n->kind)), parent, n});
        for (NodeId c : n->children) todo.emplace_back(c, n->name);
    }
    return out;
}

inline std::vector<std::string> child_names(const Document& doc, const Node& n) {
    std::vector<std::string> out;
    for (NodeId c : n.children) out.push_back(doc_node(doc, c)->name);
    return out;
}

}  // namespace zelto::test_layers
