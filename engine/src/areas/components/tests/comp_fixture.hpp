#pragma once
// A document with one main component, "Card" (a frame of 100 × 50 at (0, 0) with a rectangle "Bg"
// and a text "Label"), on the first page, built in code; an engine that runs commands on it.
#include <string>

#include "engine_test_support.hpp"
#include "zelto/document/text_data.hpp"

namespace zelto::test {

inline NodeId add_text(Document& doc, std::string name, std::string characters, double x, double y, double w,
                       double h, NodeId parent) {
    TextData t;
    t.characters = std::move(characters);
    t.auto_resize = AutoResize::none;
    return add_node(doc, KindBox<TextData>(std::move(t)), std::move(name), x, y, w, h, parent);
}

struct CompFixture : EngineFixture {
    NodeId page = 0, card = 0, bg = 0, label = 0;
    void SetUp() override {
        Document d = new_empty_document("Doc");
        page = d.pages.front();
        card = add_node(d, ComponentKind{}, "Card", 0, 0, 100, 50);
        bg = add_rect(d, 0, 0, 100, 50, card);
        doc_node_mut_opt(d, bg)->name = "Bg";
        label = add_text(d, "Label", "Hello world", 10, 10, 80, 20, card);
        open(std::move(d));
    }
    // A new instance through the command.
    NodeId instance(NodeId main, double x, double y, std::optional<NodeId> parent = std::nullopt) {
        Json args = Json::object();
        args["component"] = main;
        args["x"] = x;
        args["y"] = y;
        if (parent) args["parent"] = *parent;
        return run("instance.create", args)["id"].get<NodeId>();
    }
    // The layer of the instance that copies `main_layer`.
    NodeId copy_of(NodeId inst, NodeId main_layer) {
        for (NodeId id : doc_subtree_ids(doc(), inst))
            if (id != inst && node(id).source == main_layer) return id;
        throw std::runtime_error(fmt::format("no copy of {} in {}", main_layer, inst));
    }
    // The layer of the instance whose chain of sources leads to `main_layer`, through nested copies.
    NodeId copy_through(NodeId inst, NodeId main_layer) {
        for (NodeId id : doc_subtree_ids(doc(), inst)) {
            std::optional<NodeId> s = node(id).source;
            for (int hop = 0; s && hop < 16; ++hop) {
                if (*s == main_layer) return id;
                const Node* sn = doc_node(doc(), *s);
                s = sn ? sn->source : std::nullopt;
            }
        }
        throw std::runtime_error(fmt::format("no copy of {} in {}", main_layer, inst));
    }
    void set(NodeId id, const char* props) {
        Json args = Json::object();
        args["ids"] = ids({id});
        args["props"] = json_parse(props);
        run("node.set", args);
    }
    std::string set_err(NodeId id, const char* props) {
        Json args = Json::object();
        args["ids"] = ids({id});
        args["props"] = json_parse(props);
        return err("node.set", args);
    }
    const std::string& text(NodeId id) { return node(id).as<TextData>()->characters; }
};

}  // namespace zelto::test
