// The libraries the variables interface reads through the engine's library cache: what a filled
// cache gives as loaded, the variables a library publishes, and the library collections a frame can
// choose a mode for.
#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "fixtures/shell_fixture.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "panels/right/design/section_frames.hpp"
#include "zelto/document/library.hpp"
#include "fixtures/library_cache_fill.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/library/library_loaded.hpp"
#include "zelto/ui/variables/binding.hpp"

namespace zelto::shell {
namespace {

Collection collection(std::string id, std::string name, std::size_t modes) {
    Collection c{std::move(id), std::move(name), {}, std::nullopt};
    for (std::size_t i = 0; i < modes; ++i) c.modes.push_back(Mode{c.id + "-m" + std::to_string(i), "Mode"});
    return c;
}

Variable variable(std::string id, std::string collection) {
    Variable v;
    v.name = id;
    v.id = std::move(id);
    v.collection = std::move(collection);
    v.resolvedType = VariableType::color;
    return v;
}

// A library whose document holds `collections`, the manifest publishing those named in `published`.
std::shared_ptr<PublishedLibrary> library(std::string key, std::vector<Collection> collections,
                                          const std::vector<std::string>& published) {
    auto doc = std::make_shared<Document>(new_empty_document(key));
    doc->variables.mut().collections = collections;
    auto lib = std::make_shared<PublishedLibrary>();
    lib->manifest.id = key;
    lib->manifest.name = key + " library";
    for (const Collection& c : collections)
        lib->manifest.collections.push_back(
            {c.id, c.name, 1, std::ranges::find(published, c.id) != published.end()});
    lib->document = std::move(doc);
    return lib;
}

struct LibraryCacheLoaded : test::ShellFixture {
    Document& doc() { return doc_mut(tab()); }
    void enable(std::string key, std::string name, std::string path) {
        doc_libraries_make_mut(doc()).enabled.push_back(LibraryLink{std::move(key), std::move(name), std::move(path), 1});
    }
    std::vector<std::string> loaded_paths() {
        std::vector<std::string> out;
        for (const LoadedLibrary& l : lib_loaded_libraries(ui_engine(ui), *tab().document)) out.push_back(l.path);
        return out;
    }
};

// Only a read library enabled under its path and key counts as loaded, in the document's order; the
// cache is one engine's; once the entries leave it nothing is loaded again.
TEST_F(LibraryCacheLoaded, AFilledCacheGivesTheEnabledLibrariesItHolds) {
    enable("b", "B", "/libs/b.zelto");
    enable("a", "A", "/libs/a.zelto");
    enable("gone", "Gone", "/libs/gone.zelto");
    enable("c", "C", "/libs/other-key.zelto");
    EXPECT_TRUE(loaded_paths().empty());
    {
        test::LibraryCacheFill fill(ui_engine(ui));
        fill.put("/libs/a.zelto", library("a", {}, {}));
        fill.put("/libs/b.zelto", library("b", {}, {}));
        fill.put("/libs/other-key.zelto", library("not-c", {}, {}));
        fill.put("/libs/unused.zelto", library("unused", {}, {}));
        EXPECT_EQ(loaded_paths(), (std::vector<std::string>{"/libs/b.zelto", "/libs/a.zelto"}));
        auto other = engine_new_with_document(new_empty_document("Other"));
        EXPECT_EQ(lib_cache_lookup(other, "/libs/a.zelto"), nullptr) << "another engine saw this one's cache";
        // A newer read of the same path is a new outcome.
        const std::uint64_t before = lib_cache_lookup(ui_engine(ui), "/libs/a.zelto")->generation;
        fill.put("/libs/a.zelto", library("a", {}, {}));
        EXPECT_NE(lib_cache_lookup(ui_engine(ui), "/libs/a.zelto")->generation, before);
    }
    EXPECT_TRUE(loaded_paths().empty());
}

TEST(LibraryPublishedVariables, ThePublishedOnesInTheLibraryDocumentsOrder) {
    auto lib = library("k", {collection("c", "C", 1)}, {"c"});
    std::const_pointer_cast<Document>(lib->document)->variables.mut().variables = {
        variable("v1", "c"), variable("v2", "c"), variable("v3", "c")};
    lib->manifest.variables = {{"v3", "v3", "c", "color", 1, true},
                               {"v2", "v2", "c", "color", 1, false},
                               {"v1", "v1", "c", "color", 1, true},
                               {"gone", "gone", "c", "color", 1, true}};
    EXPECT_EQ(lib_published_variable_ids(*lib), (std::vector<std::string>{"v1", "v3"}));
    lib->document.reset();
    EXPECT_TRUE(lib_published_variable_ids(*lib).empty());
}

// First the loaded libraries' published collections of two modes or more, a copy the document
// imported standing for its library collection (so it is listed once); then the document's other
// copies of library collections.
TEST_F(LibraryCacheLoaded, ModeCollectionsOfTheLoadedLibrariesThenTheDocumentsCopies) {
    enable("kit", "Brand kit", "/libs/kit.zelto");
    std::vector<LoadedLibrary> loaded{
        {"/libs/kit.zelto",
         library("kit",
                 {collection("theme", "Theme", 2), collection("single", "Single", 1), collection("hidden", "Hidden", 2),
                  collection("sizes", "Sizes", 2), collection("tiny", "Tiny", 1)},
                 {"theme", "single", "sizes", "tiny"})},
        {"/libs/icons.zelto", library("icons", {collection("glyphs", "Glyphs", 3)}, {"glyphs"})},
    };
    Variables& vars = doc().variables.mut();
    vars.collections = {collection("own", "Own", 2), collection("sizes-copy", "Sizes", 2),
                        collection("tiny-copy", "Tiny", 2), collection("far-copy", "Far", 2),
                        collection("far-one", "Far one", 1)};
    Libraries& libs = doc_libraries_make_mut(doc());
    libs.collections = {ImportedRecord{"kit", "sizes", "sizes-copy", 1}, ImportedRecord{"kit", "tiny", "tiny-copy", 1},
                        ImportedRecord{"far", "x", "far-copy", 1}, ImportedRecord{"far", "y", "far-one", 1},
                        ImportedRecord{"kit", "sizes", "sizes-copy", 2}};
    struct Want {
        std::string collection, library, name;
        std::optional<std::string> key, local;
    };
    const std::vector<Want> want = {
        {"theme", "kit", "Brand kit", "theme", std::nullopt},
        {"sizes-copy", "kit", "Brand kit", "sizes", "sizes-copy"},
        {"tiny-copy", "kit", "Brand kit", "tiny", "tiny-copy"},  // the copy's two modes count
        {"glyphs", "icons", "icons", "glyphs", std::nullopt},    // not enabled: its key names it
        {"far-copy", "far", "far", std::nullopt, "far-copy"},
    };
    const auto got = var_library_mode_collections(*tab().document, loaded);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].collection);
        EXPECT_EQ(got[i].collection->id, want[i].collection);
        EXPECT_EQ(got[i].library_id, want[i].library);
        EXPECT_EQ(got[i].library_name, want[i].name);
        EXPECT_EQ(got[i].collection_key, want[i].key);
        EXPECT_EQ(got[i].local_collection_id, want[i].local);
    }
    // The Design tab's list: the file's own collections first.
    const auto all = var_mode_collections(*tab().document, loaded);
    ASSERT_EQ(all.size(), want.size() + 1);
    EXPECT_EQ(all[0].collection->id, "own");
    EXPECT_FALSE(all[0].library_id.has_value());
}

// The Design tab's mode rows of a selected frame take the loaded libraries: a library collection of
// two modes gets its row while the library is loaded, and none once it is not.
struct LibraryModeRows : test::SectionFrames {};

TEST_F(LibraryModeRows, ALoadedLibrarysCollectionGetsARowOnAFrame) {
    const NodeId frame_id = add(FrameKind{}, 0, 0, 100, 100);
    Collection theme = collection("theme", "Theme", 2);
    theme.modes = {Mode{"light", "Light"}, Mode{"dark", "Dark"}};
    doc_libraries_make_mut(doc_mut(tab())).enabled.push_back(LibraryLink{"kit", "Kit", "/libs/kit.zelto", 1});
    ASSERT_TRUE(ui_engine(ui).execute("select.set", Json{{"ids", {frame_id}}}).has_value());
    {
        test::LibraryCacheFill fill(ui_engine(ui));
        fill.put("/libs/kit.zelto", library("kit", {theme}, {"theme"}));
        started();
        frame();
        EXPECT_TRUE(find("Auto (Light)")) << "no mode row for the library's collection";
    }
    frame();
    frame();
    EXPECT_FALSE(find("Auto (Light)"));
}

}  // namespace
}  // namespace zelto::shell
