#pragma once
// A fresh working folder for the paths commands are given, and an engine holding one layer of each plain
// kind: what the tests of many commands start from, without the catalogue itself.
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "engine_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"

#include "zelto/testkit/temp_dir.hpp"

namespace zelto::test {

// The process works in a fresh folder while this lives: paths the commands are given land there,
// never in the checkout.
struct WorkInTempDir {
    TempDir scratch;
    std::filesystem::path was = std::filesystem::current_path();
    explicit WorkInTempDir(std::string_view prefix) : scratch(prefix) { std::filesystem::current_path(scratch.path); }
    ~WorkInTempDir() { std::filesystem::current_path(was); }
    WorkInTempDir(const WorkInTempDir&) = delete;
    WorkInTempDir& operator=(const WorkInTempDir&) = delete;
};

struct Layers {
    NodeId rect = 0, frame = 0, text = 0, ellipse = 0, vector = 0, group = 0;
};

inline NodeId made(Engine& e, std::string_view cmd, const Json& args) {
    auto r = e.execute(cmd, args);
    if (!r) throw std::runtime_error(cmd_error_fmt(r.error()));
    return r->at("id").get<NodeId>();
}

// One of each plain kind on a page, nothing selected: built by commands, so every run starts alike.
inline Engine layers_engine(Layers& l) {
    Engine e = engine_new_with_document(new_empty_document("Doc"));
    l.frame = made(e, "frame.create", test::args_of({{"x", 0}, {"y", 0}, {"width", 100}, {"height", 100}}));
    made(e, "shape.rectangle", test::args_of({{"x", 10}, {"y", 10}, {"width", 20}, {"height", 20}, {"parent", l.frame}}));
    l.rect = made(e, "shape.rectangle", test::args_of({{"x", 150}, {"y", 0}, {"width", 40}, {"height", 20}}));
    l.text = made(e, "text.create", test::args_of({{"x", 150}, {"y", 50}, {"text", "Hello"}}));
    l.ellipse = made(e, "shape.ellipse", test::args_of({{"x", 250}, {"y", 0}, {"width", 30}, {"height", 30}}));
    l.vector = made(e, "vector.create",
                    test::args_of({{"points", Json::array({Json::array({300, 0}), Json::array({340, 10}), Json::array({320, 40})})}}));
    const NodeId a = made(e, "shape.rectangle", test::args_of({{"x", 400}, {"y", 0}, {"width", 10}, {"height", 10}}));
    const NodeId b = made(e, "shape.rectangle", test::args_of({{"x", 420}, {"y", 0}, {"width", 10}, {"height", 10}}));
    if (auto g = e.execute("object.group", test::args_of({{"ids", test::ids({a, b})}})); !g)
        throw std::runtime_error(cmd_error_fmt(g.error()));
    l.group = engine_current_tab(e)->selection.at(0);
    engine_set_selection(e, {});
    return e;
}

}  // namespace zelto::test
