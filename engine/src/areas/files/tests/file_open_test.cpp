// Opening files by their kind through file.open, and the images folder beside a file.
#include <gtest/gtest.h>

#include <filesystem>

#include "areas/files/file_open.hpp"
#include "file_test_support.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/testkit/image_bytes.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;
using test::args_of;
using test::FileFixture;

// A native file of the document.
std::vector<std::uint8_t> native_bytes(const Document& doc) {
    auto bytes = file_save_native(doc, std::nullopt, {}, {});
    // A failed save ends the test with the reason instead of reading bytes that aren't there.
    if (!bytes) throw std::runtime_error(format_error_display(bytes.error()));
    return *bytes;
}

// A bare document root whose pages are stored under keys that aren't their ids: one repair each.
std::string misfiled_pages(int count) {
    std::string pages, nodes;
    for (int i = 0; i < count; ++i) {
        // Keys are 5, 7, 9 and so on, and each record's id is one higher. The ids are therefore
        // even and never match another page's key.
        const NodeId key = 5 + 2 * NodeId(i);
        pages += fmt::format("{}{}", i ? "," : "", key);
        nodes += fmt::format("{}\"{}\":{}", i ? "," : "", key, json_text_node(doc_page_record(key + 1, "Page")));
    }
    // Doubled braces are literal ones in a format string. `next_id` of 100 lies well above the ids
    // in use, which reach 10 for three pages.
    return fmt::format(R"({{"name":"D","pages":[{}],"nodes":{{{}}},"next_id":100}})", pages, nodes);
}

TEST_F(FileFixture, ASavedFileOpensAgainAsTheSameCleanTab) {
    run("file.new", args_of({{"name", "Plan"}}));
    const NodeId rect = make_rect(10, 20, 30, 40);
    // The path has no extension; the save adds `.zelto`, as the open below shows.
    run("file.saveAs", args_of({{"path", p("plan")}}));
    run("file.close");
    EXPECT_TRUE(e.tabs().empty());
    const Json r = run("file.open", args_of({{"path", p("plan.zelto")}}));
    // Compares the whole object, so a `warnings` entry would fail here as well.
    EXPECT_EQ(r, args_of({{"index", 0}, {"repairs", Json::array()}}));
    EXPECT_EQ(tab().file, p("plan.zelto"));
    EXPECT_FALSE(engine_tab_unsaved(tab()));
    // The rectangle is found under the id it had before the save, so ids survive the round trip.
    EXPECT_EQ(run("node.get", args_of({{"id", rect}}))["width"], 30);
    EXPECT_FALSE(e.notice());
    // Open already: the same tab by its exact path text, without reading the disk.
    fs::remove(p("plan.zelto"));
    // Makes another tab the current one, so the next open has to switch back to the first.
    run("file.new");
    // The file is gone, yet the open succeeds, and the result has no `repairs` because nothing was
    // read.
    EXPECT_EQ(run("file.open", args_of({{"path", p("plan.zelto")}})), args_of({{"index", 0}}));
    EXPECT_EQ(engine_current_index(e), 0u);
    // Still the two tabs: opening again adds no third.
    EXPECT_EQ(e.tabs().size(), 2u);
    // Another spelling of the same file is another path.
    EXPECT_EQ(fail("file.open", args_of({{"path", folder.dir.string() + "//plan.zelto"}})),
              folder.dir.string() + "//plan.zelto: No such file or directory");
}

// A document nobody named shows its file's name once saved, and keeps it when opened again; a named
// one keeps its own name through both.
TEST_F(FileFixture, AnUnnamedDocumentGoesByItsFilesNameOnceSaved) {
    run("file.new");
    EXPECT_EQ(engine_tab_name(tab()), "Untitled");
    run("file.saveAs", args_of({{"path", p("Sneaker card")}}));
    EXPECT_EQ(engine_tab_name(tab()), "Sneaker card");
    EXPECT_FALSE(engine_tab_unsaved(tab())) << "the name shown changes nothing in the document";
    // The second document has a name of its own, and saving it under `prices` must not replace
    // that.
    run("file.new", args_of({{"name", "Price list"}}));
    run("file.saveAs", args_of({{"path", p("prices")}}));
    EXPECT_EQ(engine_tab_name(tab(1)), "Price list");
    while (!e.tabs().empty()) run("file.close", args_of({{"force", true}}));
    run("file.open", args_of({{"path", p("Sneaker card.zelto")}}));
    // After reopening, the name is in the document itself and not just in what the tab shows.
    EXPECT_EQ(tab().document->name, "Sneaker card");
    // Filling in that name on open must not count as an edit.
    EXPECT_FALSE(engine_tab_unsaved(tab()));
    run("file.open", args_of({{"path", p("prices.zelto")}}));
    EXPECT_EQ(engine_tab_name(tab(1)), "Price list");
}

TEST_F(FileFixture, WhichTabsKeepTheirPathAndHowTheResultNamesTheReadersNotes) {
    Document named = new_empty_document("Named");
    Document unnamed = new_empty_document("");
    struct Case {
        std::string file;
        std::vector<std::uint8_t> bytes;
        bool keeps;
        std::string name;
    };
    // One page stored under the wrong key: a readable native document as plain JSON, which needs a
    // single repair.
    const std::string bare = misfiled_pages(1);
    // The extension decides whether the path is kept, without regard to case: the same bytes keep
    // it as `.ZELTO` and lose it as `.bin` or `.txt`. The unnamed document takes the stem `plan`,
    // while the JSON keeps its own name `D`.
    for (auto& c : std::vector<Case>{
             {"design.ZELTO", native_bytes(named), true, "Named"},
             {"backup.bin", native_bytes(named), false, "Named"},
             {"notes.txt", native_bytes(named), false, "Named"},
             {"plan.zelto", native_bytes(unnamed), true, "plan"},
             {"doc.json", std::vector<std::uint8_t>(bare.begin(), bare.end()), true, "D"},
         }) {
        const std::string path = folder.write(c.file, c.bytes);
        const Json r = run("file.open", args_of({{"path", path}}));
        // Native files report `repairs`, even when the list is empty.
        EXPECT_TRUE(r.contains("repairs")) << c.file;
        // Each row opens one more tab, so the checks go to the current index and not to the first
        // tab.
        EXPECT_EQ(tab(engine_current_index(e)).file.has_value(), c.keeps) << c.file;
        EXPECT_EQ(tab(engine_current_index(e)).document->name, c.name) << c.file;
        EXPECT_FALSE(engine_tab_unsaved(tab(engine_current_index(e)))) << c.file;
        EXPECT_EQ(e.prefs().recent_files.front(), path) << "recorded even without a kept path";
    }
}

TEST_F(FileFixture, RepairsLeaveANoticeOnlyForAFileThatKeepsItsPath) {
    struct Case {
        int repairs;
        std::string file;
        std::optional<std::string> notice;
    };
    // One repair is quoted by itself; three are counted, with the first as the example. The text
    // begins with the file's stem, not with the document's name `D`. The `.bin` file keeps no path
    // and so leaves no notice.
    for (const auto& c : std::to_array<Case>({
             {1, "one.json", "one: node key 5 has id 6"},
             {3, "design.zelto", "design: 3 problems were repaired or left out while opening it, e.g. node key 5 has id 6"},
             {3, "design.bin", std::nullopt},
         })) {
        // Clears what the previous row left. Otherwise the last row would find the notice of the
        // one before it.
        e.take_notice();
        const std::string path = folder.write(c.file, misfiled_pages(c.repairs));
        const Json r = run("file.open", args_of({{"path", path}}));
        // The result lists the repairs in each case, also where no notice is left.
        EXPECT_EQ(r["repairs"].size(), std::size_t(c.repairs)) << c.file;
        EXPECT_EQ(e.notice(), c.notice) << c.file;
    }
}

// Loops that edits refuse but a file may hold: mains that show themselves and aliases that lead
// back to their holder. Opening cuts each at one place, says where, and the save keeps no loop.
TEST_F(FileFixture, LoopsInAFileAreCutOnOpenAndCounted) {
    Document stored = new_empty_document("Loops");
    const NodeId page = stored.pages.front();
    // Throws on failure, so that a broken setup isn't mistaken for a loop that was cut.
    const auto make = [&](NodeKind kind, const char* name, NodeId parent) {
        auto id = doc_create_node(stored, parent, std::move(kind), name, 0, 0, 10, 10);
        if (!id) throw std::runtime_error(id.error().message());
        return *id;
    };
    const auto instance_of = [](NodeId main) {
        InstanceKind k;
        k.component = main;
        return NodeKind(k);
    };
    // A shows B, B shows A; C shows itself; D shows A without closing anything.
    const NodeId a = make(ComponentKind{}, "A", page);
    const NodeId b = make(ComponentKind{}, "B", page);
    const NodeId c = make(ComponentKind{}, "C", page);
    const NodeId d = make(ComponentKind{}, "D", page);
    const NodeId ab = make(instance_of(b), "A shows B", a);
    const NodeId ba = make(instance_of(a), "B shows A", b);
    // This instance sits in a frame inside C, so the loop has to be found below the direct
    // children too.
    const NodeId cc = make(instance_of(c), "C shows C", make(FrameKind{}, "Frame", c));
    const NodeId da = make(instance_of(a), "D shows A", d);
    Variables& vars = stored.variables.mut();
    // The mode's id has to match the key the two variables store their values under.
    vars.collections = {Collection{"VariableCollectionId:1", "V", {{"VariableCollectionId:1/mode1", "M"}}, {}}};
    for (const char* id : {"VariableID:1", "VariableID:2"}) {
        Variable v;
        v.id = id;
        v.name = id;
        v.collection = "VariableCollectionId:1";
        v.resolvedType = VariableType::string;
        // Each variable points at the other. Wrapping the literal in a string compares the text
        // and not two pointers.
        v.values["VariableCollectionId:1/mode1"] = VariableAlias{id == std::string("VariableID:1") ? "VariableID:2" : "VariableID:1"};
        vars.variables.push_back(std::move(v));
    }
    const std::string path = folder.write("loops.zelto", native_bytes(stored));
    const Json r = run("file.open", args_of({{"path", path}}));
    // Variables are reported before instances. From the first variable the walk reaches the
    // second, whose alias leads back, so the second is cut; in the same way A reaches B, and B's
    // instance of A is the one detached.
    EXPECT_EQ(r["repairs"], json_parse(fmt::format(R"([
        "variable VariableID:2 aliases back into a loop in mode VariableCollectionId:1/mode1: it keeps its type's default value there",
        "instance {} (B shows A) showed its own main component {} (A) and was detached",
        "instance {} (C shows C) showed its own main component {} (C) and was detached"])", ba, a, cc, c)));
    EXPECT_EQ(e.notice(), "loops: 3 problems were repaired or left out while opening it, e.g. variable VariableID:2 "
                        "aliases back into a loop in mode VariableCollectionId:1/mode1: it keeps its type's default value there");
    // A detached instance stays in place under its own id, as a plain frame.
    EXPECT_TRUE(node(ba).is<FrameKind>());
    EXPECT_TRUE(node(cc).is<FrameKind>());
    // With B's side detached, A may go on showing B; D only pointed into the loop and was never
    // part of it.
    EXPECT_TRUE(node(ab).is<InstanceKind>());
    EXPECT_TRUE(node(da).is<InstanceKind>());
    // The second entry is `VariableID:2`, the one that was cut: it now holds a plain value of its
    // type where the alias was.
    EXPECT_EQ(doc().variables->variables[1].values.begin()->second, VariableValue(std::string()));
    // Saved and opened again: nothing left to cut.
    run("file.saveAs", args_of({{"path", p("again")}}));
    run("file.close");
    // An empty list means that the cuts were part of what was saved, not just of the open
    // document.
    EXPECT_EQ(run("file.open", args_of({{"path", p("again.zelto")}}))["repairs"], Json::array());
}

TEST_F(FileFixture, ARasterImageBecomesADocumentWithOneFilledRectangle) {
    // The capital extension has to be recognised as an image and dropped from the names below.
    const std::string path = folder.write("Photo.PNG", test::png_header(640, 480));
    const Json r = run("file.open", args_of({{"path", path}}));
    EXPECT_EQ(r, args_of({{"index", 0}, {"repairs", Json::array()}}));
    // The tab keeps no path, so a later save can't write over the picture.
    EXPECT_FALSE(tab().file);
    const Document& d = doc();
    EXPECT_EQ(d.name, "Photo");
    const Node* page = doc_node(d, d.pages.front());
    ASSERT_EQ(page->children.size(), 1u);
    const Node* rect = doc_node(d, page->children[0]);
    EXPECT_TRUE(rect->is<RectangleKind>());
    EXPECT_EQ(rect->name, "Photo");
    EXPECT_EQ(rect->width, 640);
    EXPECT_EQ(rect->height, 480);
    // The identity transform: the rectangle sits at the page's origin at the picture's own size.
    EXPECT_EQ(rect->transform, Affine{});
    ASSERT_EQ(rect->fills().size(), 1u);
    const auto* image = std::get_if<ImagePaint>(&rect->fills()[0].kind);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->scale_mode, ScaleMode::fill);
    // The paint holds only a key, so the image must be in the document's index under it.
    EXPECT_TRUE(d.image_index.get().contains(image->image));
    // Saving it asks for a path.
    EXPECT_EQ(fail("file.save"), "command `file.save` is not available right now: the file has no path yet: pass `path`");
}

TEST_F(FileFixture, KindsThisBuildCantReadSaySoAndChangeNothing) {
    auto zip_without_canvas = native_bytes(new_empty_document("Z"));
    struct Case {
        std::string file;
        std::string bytes;
        std::string error;
    };
    // The rows show who gets to answer: SVG and `.fig` names go to their readers, a `.png` name to
    // the image decoder, and `notes.txt` falls through to the native reader. Two bytes of
    // compressed data are too few to unpack.
    for (const auto& c : std::to_array<Case>({
             {"Logo.SVG", "<svg width=\"1e39\"/>", "SVG import failed: Logo.SVG: the SVG has an invalid size"},
             {"logo.svgz", "\x1f\x8b", "SVG import failed: logo.svgz: malformed compressed SVG"},
             {"design.fig", "fig-kiwi\x01", ".fig file: canvas.fig has no header"},
             {"broken.fig", "not a design", ".fig file: the file is damaged or is not a .fig file"},
             {"broken.png", "not an image", "not a valid Zelto file: unsupported image: "},
             {"notes.txt", "hello", "not a valid Zelto file: "},
         })) {
        const std::string path = folder.write(c.file, c.bytes);
        const std::string got = fail("file.open", args_of({{"path", path}}));
        // Compares the beginning only, because some rows leave out the detail that follows the
        // prefix.
        EXPECT_TRUE(got.starts_with(c.error)) << c.file << ": " << got;
    }
    // A ZIP archive without canvas.fig is not taken for an exchange file: it reads as native.
    const std::string zip = folder.write("archive", zip_without_canvas);
    EXPECT_TRUE(run("file.open", args_of({{"path", zip}})).contains("repairs"));
    // The archive above opened a tab and entered the recent files. Both are cleared, so that the
    // empty lists checked below speak for the two failing opens alone.
    engine_drop_tabs(e);
    engine_prefs(e).recent_files.clear();
    EXPECT_EQ(fail("file.open"), "invalid parameters for `file.open`: `path` must be a string");
    EXPECT_EQ(fail("file.open", args_of({{"path", p("none.zelto")}})), p("none.zelto") + ": No such file or directory");
    EXPECT_TRUE(e.tabs().empty());
    EXPECT_TRUE(e.prefs().recent_files.empty());
    EXPECT_FALSE(e.notice());
}

TEST_F(FileFixture, VariablesArgumentIsCheckedBeforeAnythingElse) {
    const std::string vars = R"({"meta":{"variableCollections":{},"variables":{}}})";
    const std::string path = folder.write("plan.zelto", native_bytes(new_empty_document("P")));
    // The file is open already, so each row would just return to its tab. A bad argument must be
    // refused all the same.
    run("file.open", args_of({{"path", path}}));
    struct Case {
        Json variables;
        std::string error;  // empty: accepted
    };
    // An object is used directly, text starting with a brace is parsed even after a leading space,
    // and other text is taken as a path. Null counts as not given.
    for (const auto& c : std::to_array<Case>({
             {5, "invalid parameters for `file.open`: variables: the local variables JSON (an object, JSON text or a path)"},
             {Json::array(), "invalid parameters for `file.open`: variables: the local variables JSON (an object, JSON text or a path)"},
             {Json::object(), "invalid parameters for `file.open`: variables: expected the local variables JSON "
                              "(`meta.variableCollections` and `meta.variables`)"},
             {" {\"meta\":", "invalid parameters for `file.open`: variables: "},
             {p("missing.json"), "invalid parameters for `file.open`: variables: \"" + p("missing.json") +
                                     "\" is neither JSON text (it would start with {) nor a file that exists"},
             {json_parse(vars), ""},
             {vars, ""},
             {folder.write("v.json", vars), ""},
             {nullptr, ""},
         })) {
        // `err` gives `ok` for a command that succeeds, which is what the rows with an empty error
        // expect.
        const std::string got = err("file.open", args_of({{"path", path}, {"variables", c.variables}}));
        if (c.error.empty()) EXPECT_EQ(got, "ok") << c.variables.dump();
        else EXPECT_TRUE(got.starts_with(c.error)) << c.variables.dump() << ": " << got;
    }
    // A long argument is quoted by its first 80 characters only.
    std::string long_path = "/no-such-folder";
    while (long_path.size() < 4000) long_path += "/folder";
    // The path is over 4,000 characters long, but the message holds its first 80 and an ellipsis.
    // It is plain ASCII, so bytes and characters agree here.
    EXPECT_EQ(err("file.open", args_of({{"path", path}, {"variables", long_path}})),
              "invalid parameters for `file.open`: variables: \"" + long_path.substr(0, 80) +
                  "\u2026\" is neither JSON text (it would start with {) nor a file that exists");
}

TEST(FilePaths, ExtensionAndStem) {
    struct Case {
        const char* path;
        const char* ext;
        const char* stem;
    };
    // Only the last dot separates, so `plan.tar.gz` splits into `plan.tar` and `gz`, and a leading
    // dot belongs to the name. The extension is lowercased while the stem keeps its case. A path
    // without a file name, or a name that isn't valid UTF-8, gives the stem `Untitled`.
    for (const auto& c : std::to_array<Case>({
             {"/a/Logo.SVG", "svg", "Logo"},
             {"plan.tar.gz", "gz", "plan.tar"},
             {"/a/.zelto", "", ".zelto"},
             {"/a/..", "", "Untitled"},
             {"/a/dir/", "", "Untitled"},
             {"", "", "Untitled"},
             {"noext", "", "noext"},
             {"bad\xff.png", "png", "Untitled"},
             {"x.\xff", "", "Untitled"},
         })) {
        EXPECT_EQ(file_path_ext(c.path), c.ext) << c.path;
        EXPECT_EQ(file_path_stem(c.path), c.stem) << c.path;
    }
}

TEST(FileImages, TheFolderBesideAFile) {
    // The file's own name is replaced by `images`; nothing has to exist on disk for this.
    EXPECT_EQ(file_images_folder_of("/home/ann/plan.json"), fs::path("/home/ann/images"));
    // A bare file name has no folder part, so the result stays relative.
    EXPECT_EQ(file_images_folder_of("plan.json"), fs::path("images"));
    // A root or an empty path names no file, so there is no folder beside it.
    EXPECT_EQ(file_images_folder_of("/"), std::nullopt);
    EXPECT_EQ(file_images_folder_of(""), std::nullopt);
}

TEST(FileImages, LookupByKeyTakesTheFirstPlainFileWithinTheLimit) {
    test::ScratchFolder f;
    const fs::path images = f.dir / "images";
    // Two files for one key, so the order of the candidates can be seen.
    f.write("images/abc.jpg", "jpg");
    f.write("images/abc.png", "png");
    f.write("images/k2.webp", "webp");
    f.write("outside", "secret");
    // The link lies inside the folder but its target doesn't, so following it would hand out a
    // file from elsewhere.
    fs::create_symlink(f.dir / "outside", images / "ln");
    fs::create_directories(images / "dir");
    f.write("images/dir.png", "dir png");
    // Sparse: 300 MiB on record, nothing on disk.
    { std::ofstream(images / "big") << ""; }
    // Shifting 300 by 20 bits gives 314,572,800 bytes, a size over the limit that the test doesn't
    // have to write.
    fs::resize_file(images / "big", std::uintmax_t{300} << 20);
    f.write("images/big.png", "small png");
    auto text = [&](const std::string& key) -> std::string {
        auto b = file_image_lookup_in_folder(images, key);
        return b ? std::string(b->begin(), b->end()) : "<none>";
    };
    // `.png` is tried before `.jpg`.
    EXPECT_EQ(text("abc"), "png");
    EXPECT_EQ(text("k2"), "webp");
    EXPECT_EQ(text("ln"), "<none>");         // a link is never followed
    EXPECT_EQ(text("dir"), "dir png");       // a folder is skipped
    EXPECT_EQ(text("big"), "small png");     // too large: the next candidate
    EXPECT_EQ(text(std::string(129, 'a')), "<none>");
    // `outside` does exist one level above the folder, so a key used as a path would have found
    // it.
    EXPECT_EQ(text("../outside"), "<none>");
    EXPECT_EQ(text("a.b"), "<none>");
    EXPECT_EQ(text(""), "<none>");
    f.write("images/abc", "bare");
    // The name without an extension comes first: once it exists, it wins over the `.png` that was
    // found before.
    EXPECT_EQ(text("abc"), "bare");
    // Without a folder there is nothing to search, and the answer is simply no image.
    EXPECT_EQ(file_image_lookup_in_folder(std::nullopt, "abc"), std::nullopt);
    EXPECT_EQ(file_image_lookup_none("abc"), std::nullopt);
}

TEST(FileSidecar, VariablesBesideAJsonFile) {
    test::ScratchFolder f;
    // The collection keys `c` and `own` differ, so each result tells which of the two files was
    // read.
    const std::string vars = R"({"meta":{"variableCollections":{"c":1},"variables":{}}})";
    const std::string design = f.write("design.json", "{}");
    EXPECT_EQ(file_sidecar_variables(design), std::nullopt);
    f.write("variables.json", vars);
    EXPECT_EQ(file_sidecar_variables(design), json_parse(vars));
    const std::string own = R"({"meta":{"variableCollections":{"own":1},"variables":{}}})";
    // The file named after the design goes ahead of the shared `variables.json`, which is still
    // there.
    f.write("design.variables.json", own);
    EXPECT_EQ(file_sidecar_variables(design), json_parse(own));
    EXPECT_EQ(file_sidecar_variables(f.write("design.txt", "{}")), std::nullopt);  // only beside .json files
    // A damaged or oversized candidate is skipped for the next.
    f.write("design.variables.json", "{broken");
    EXPECT_EQ(file_sidecar_variables(design), json_parse(vars));
    // The damaged file now grows past the size limit too, and the shared file has to answer again.
    fs::resize_file(f.dir / "design.variables.json", std::uintmax_t{300} << 20);
    EXPECT_EQ(file_sidecar_variables(design), json_parse(vars));
    // The opened file itself is never its own sidecar.
    EXPECT_EQ(file_sidecar_variables(f.path("variables.json")), std::nullopt);
}


// An import's sizing modes as the open leaves them: from the place each layer is listed in, and, where
// a record names another parent than the layer listing it or a list names a layer twice, from the
// records as written so far, as a walk down the tree writing them meets them.
TEST(FileOpenLayOut, SizingModesComeFromWhereEachLayerIsListed) {
    struct Case {
        const char* name;
        // Bends the finished tree into the row's special shape just before the pass runs.
        std::function<void(Document&, NodeId page, NodeId row, NodeId rect)> bend;
        Sizing rect_h, rect_v;
    };
    const Case cases[] = {
        // The row hugs across: a fill across can't stay, a fill down can.
        {"a tree", [](Document&, NodeId, NodeId, NodeId) {}, Sizing::fixed, Sizing::fill},
        {"a layer naming the page its parent", [](Document& d, NodeId page, NodeId, NodeId rect) {
             // The row still lists the rectangle while its record names the page. The page has no
             // flow, so neither fill can stay.
             doc_node_mut_opt(d, rect)->parent = page;
         }, Sizing::fixed, Sizing::fixed},
        {"a layer listed twice", [](Document& d, NodeId, NodeId row, NodeId rect) {
             // The second listing changes nothing: the result is that of the plain tree.
             doc_node_mut_opt(d, row)->children.push_back(rect);
         }, Sizing::fixed, Sizing::fill},
        {"a page listed twice", [](Document& d, NodeId page, NodeId, NodeId) { d.pages.push_back(page); },
         Sizing::fixed, Sizing::fill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document d = new_empty_document("D");
        const NodeId page = d.pages.front();
        const NodeId row = doc_create_node(d, page, FrameKind{}, "Row", 0, 0, 200, 40).value();
        // Makes the row an auto-layout frame; without it the children would have no flow to fill.
        doc_node_mut_opt(d, row)->layout_mut() = AutoLayout{};
        // A width that follows the children can't also be filled by them, which is why the
        // rectangle's fill across becomes fixed.
        doc_node_mut_opt(d, row)->child_layout_mut().sizing_h = Sizing::hug;
        // No sizing mode is set for the text, yet the pass has to leave it hugging both ways.
        const NodeId text = doc_create_node(d, row, TextData{}, "Text", 0, 0, 50, 20).value();
        const NodeId rect = doc_create_node(d, row, RectangleKind{}, "Rect", 0, 0, 20, 20).value();
        doc_node_mut_opt(d, rect)->child_layout_mut().sizing_h = Sizing::fill;
        doc_node_mut_opt(d, rect)->child_layout_mut().sizing_v = Sizing::fill;
        c.bend(d, page, row, rect);
        // Forgets the marks that building the tree left, so those checked at the end come from the
        // pass alone.
        d.changed.clear();
        file_open_lay_out_frames(d, {});
        // The row may go on hugging, because it is an auto-layout frame.
        EXPECT_EQ(doc_node(d, row)->child_layout().sizing_h, Sizing::hug);
        EXPECT_EQ(doc_node(d, text)->child_layout().sizing_h, Sizing::hug);
        EXPECT_EQ(doc_node(d, text)->child_layout().sizing_v, Sizing::hug);
        EXPECT_EQ(doc_node(d, rect)->child_layout().sizing_h, c.rect_h);
        EXPECT_EQ(doc_node(d, rect)->child_layout().sizing_v, c.rect_v);
        // The layers whose modes changed are marked written, as any edit marks them.
        EXPECT_TRUE(d.changed.contains(text));
        // The rectangle loses at least its fill across in each case, so it must be marked in all
        // of them.
        EXPECT_TRUE(d.changed.contains(rect));
    }
}

}  // namespace
}  // namespace zelto
