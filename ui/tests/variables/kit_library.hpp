#pragma once
// A small published library for the variables tests, loaded through the library cache's stand-in: "Kit"
// (key "kit", read from /libs/kit.zelto) whose collection Colours is published with Accent (Secret is
// not), and whose collection Draft (holding Wip, published) is not.
#include <memory>
#include <string>

#include "zelto/document/document.hpp"
#include "zelto/document/library.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/standins/libraries.hpp"

namespace zelto::shell::test {

inline constexpr const char* kKitPath = "/libs/kit.zelto";

inline Variable kit_variable(std::string id, std::string name, std::string collection, Color value) {
    Variable v;
    v.id = std::move(id);
    v.name = std::move(name);
    v.collection = std::move(collection);
    v.resolvedType = VariableType::color;
    v.values = {{"k-m", value}};
    return v;
}

inline std::shared_ptr<const PublishedLibrary> kit_library() {
    auto doc = std::make_shared<Document>(new_empty_document("Kit"));
    doc->variables.mut().collections = {{"k-colours", "Colours", {{"k-m", "Mode 1"}}, std::nullopt},
                                        {"k-draft", "Draft", {{"k-m", "Mode 1"}}, std::nullopt}};
    doc->variables.mut().variables = {kit_variable("k-accent", "Accent", "k-colours", Color{0, 0, 1, 1}),
                                      kit_variable("k-secret", "Secret", "k-colours", Color{0, 1, 0, 1}),
                                      kit_variable("k-wip", "Wip", "k-draft", Color{1, 1, 0, 1})};
    auto lib = std::make_shared<PublishedLibrary>();
    lib->manifest.id = "kit";
    lib->manifest.name = "Kit";
    lib->manifest.collections = {{"k-colours", "Colours", 1, true}, {"k-draft", "Draft", 1, false}};
    lib->manifest.variables = {{"k-accent", "Accent", "k-colours", "color", 1, true},
                               {"k-secret", "Secret", "k-colours", "color", 1, false},
                               {"k-wip", "Wip", "k-draft", "color", 1, true}};
    lib->document = std::move(doc);
    return lib;
}

// Puts Kit into the stand-in cache and enables it in the document.
inline void kit_load(LibraryCacheStandInFill& fill, Document& doc) {
    fill.put(kKitPath, kit_library());
    doc_libraries_make_mut(doc).enabled.push_back(LibraryLink{"kit", "Kit", kKitPath, 1});
}

}  // namespace zelto::shell::test
