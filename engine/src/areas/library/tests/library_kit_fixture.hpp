#pragma once
// A number variable of a collection, and a kit file published to a library the app file places.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine_test_support.hpp"
#include "library_fixture.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto::test {

inline Variable number_variable(std::string id, std::string collection, VariableValue value) {
    Variable v;
    v.name = id;
    v.id = std::move(id);
    v.collection = std::move(collection);
    v.resolvedType = VariableType::number;
    v.values["M:1"] = std::move(value);
    return v;
}

// The kit file publishes Card (its background filled with a style bound to a variable) and Icon; the
// app file adds it and places Card.
struct KitInUse : EngineFixture {
    TempDir dir;
    std::string path;
    Document kit = new_empty_document("Kit");
    NodeId card = 0, bg = 0, instance = 0;
    void SetUp() override {
        card = lib_add(kit, ComponentKind{}, "Card");
        bg = lib_add(kit, RectangleKind{}, "Bg", card);
        lib_add_brand_fill(kit, bg, "V:1");
        path = (dir.path / "kit.zelto").string();
        publish_kit({});
        open(new_empty_document("App"));
        run("library.add", args_of({{"path", path}}));
        instance = run("library.place", args_of({{"library", "Kit"}, {"component", "Card"}}))["id"].get<NodeId>();
    }
    // Publishes the kit after `change` and saves it over the library file.
    void publish_kit(const std::function<void(Engine&)>& change) {
        Engine k = engine_new_with_document(kit);
        if (change) change(k);
        auto r = k.execute("library.publish", Json::object());
        ASSERT_TRUE(r) << cmd_error_fmt(r.error());
        kit = *k.tabs().at(0).document;
        lib_save(path, kit);
    }
    const std::string& library_id() { return doc().libraries->enabled.at(0).id; }
};

}  // namespace zelto::test
