/*
 * Builds small zip archives in memory and checks how a published library is read from them,
 * refused, and carried inside a native file. Most tests run one way: library_document makes a
 * document, root_text turns it into JSON, package_zip_of packs it beside a manifest, and
 * read_library_package_bytes gives an error, an empty result for an archive without a library, or
 * the package. The saving test starts instead from a document that holds a published library and
 * sends it through file_save_native and file_open_native. The path, UTF-8 and image key helpers
 * are also called directly. The tests share constants only, so their order doesn't matter.
 */
#include "zelto/format/library_package.hpp"

#include <gtest/gtest.h>

#include <array>

#include "root_text.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/format/zip_member.hpp"

namespace zelto {

// The same alias as the raster export's, which a batch may bring in beside it.
using Bytes = std::vector<std::uint8_t>;

namespace {
using Members = std::vector<std::pair<std::string, std::string>>;

// Members go in exactly as listed, so a test decides both their order and what is left out. The
// checks are EXPECT because ASSERT can't be used in a function that returns a value.
Bytes package_zip_of(const Members& members) {
    ZipWriter w;
    for (const auto& [name, data] : members)
        EXPECT_TRUE(write_zip_member(w, name, kStoredMemberSettings, std::string_view(data)));
    auto b = w.finish();
    EXPECT_TRUE(b);
    return *b;
}

// A page, a component with an image fill per key, and a frame.
Document library_document(const std::vector<std::string>& image_keys) {
    Document doc = doc_new_document("lib");
    NodeId page = doc.pages.at(0);
    // The ids 100 and 101 are fixed because kManifest and the saving test's LibraryAsset refer to
    // them; change them together.
    Node comp = doc_node_new(100, ComponentKind{}, "Button", 10, 10);
    for (const auto& key : image_keys) {
        ImagePaint img;
        // Only the fill names the key. The document's image index gets no entry, so the bytes must
        // come from the archive or be put in the index by the test.
        img.image = key;
        comp.fills_mut().push_back(Paint{img});
    }
    (void)doc_insert_node(doc, std::move(comp), page);
    (void)doc_insert_node(doc, doc_node_new(101, FrameKind{}, "Frame", 10, 10), page);
    return doc;
}

using test::root_text;

// The ids are chosen against library_document: 100 is its component, 101 its frame, and 999
// belongs to no node there.
const std::string kManifest = R"({"id":"lib-1_a","name":"Kit","version":3,"components":[{"id":100},{"id":101},{"id":999}]})";

TEST(LibraryPackage, ReadsManifestDocumentAndImages) {
    // Four keys, of which two load: abc has a member in both image folders, def only in the shared
    // one, ghi has none, and bad-key has one but its hyphen makes the key invalid.
    const std::string doc = root_text(library_document({"abc", "def", "ghi", "bad-key"}));
    auto r = read_library_package_bytes(package_zip_of({{"library/manifest.json", kManifest},
                                                {"library/document.json", doc},
                                                {"library/images/abc", "LIB"},
                                                {"images/abc", "FILE"},
                                                {"images/def", "SHARED"},
                                                {"images/bad-key", "NOT READ"}}));
    ASSERT_TRUE(r) << format_error_display(r.error());
    // The result has two layers: the outer one tells an error from a read that went through, the
    // inner one whether the archive holds a library at all. Hence the double dereference below.
    ASSERT_TRUE(r->has_value());
    const LibraryPackage& p = **r;
    EXPECT_EQ(p.manifest.id, "lib-1_a");
    EXPECT_EQ(p.manifest.version, 3u);
    ASSERT_EQ(p.manifest.components.size(), 1u);  // the frame and the missing node are dropped
    EXPECT_EQ(p.manifest.components[0].id, 100u);
    const auto& images = *p.document.image_index;
    ASSERT_EQ(images.size(), 2u);
    // LIB, not FILE: for the same key the library's own folder comes before the shared images
    // folder. The next line shows def falling back to the shared one.
    EXPECT_EQ(std::string(images.at("abc").data->begin(), images.at("abc").data->end()), "LIB");
    EXPECT_EQ(std::string(images.at("def").data->begin(), images.at("def").data->end()), "SHARED");

    // Without a manifest the archive is simply no library, even with a library/document.json in
    // it: success with an empty result, not an error.
    auto none = read_library_package_bytes(package_zip_of({{"library/document.json", doc}, {"document.json", doc}}));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
}

TEST(LibraryPackage, Refusals) {
    const std::string doc = root_text(library_document({}));
    struct Case {
        std::string manifest;
        std::string want_prefix;
    };
    for (const auto& [manifest, want] : std::vector<Case>{
             {R"({"id":"a b"})", "the library has an invalid id"},
             {R"({"id":"a.b"})", "the library has an invalid id"},
             {R"({"id":""})", "the library has an invalid id"},
             {R"({"name":"x"})", "the library has an invalid id"},
             {"{\"id\":\"" + std::string(65, 'a') + "\"}", "the library has an invalid id"},
             {"{\"id\":\"a\",\n \"id\":\"b\"}", "duplicate field `id` at line 2 column"},
             {R"({"id":"a"} x)", "trailing characters at line 1 column"},
             {R"({"id":"a","version":-1})", "invalid value: integer `-1`, expected u64"},
             {"[1]", "invalid type: integer `1`, expected a string"},
         }) {
        auto r = read_library_package_bytes(package_zip_of({{"library/manifest.json", manifest}, {"library/document.json", doc}}));
        ASSERT_FALSE(r) << manifest;
        EXPECT_EQ(r.error().kind, FormatError::Kind::invalid);
        EXPECT_TRUE(r.error().text.starts_with(want)) << manifest << " -> " << r.error().text;
    }
    // 64 characters is the longest id taken, as 65 was refused above. Blanks after the JSON are
    // allowed, unlike the stray x above, and an absent name reads as empty.
    auto ok = read_library_package_bytes(
        package_zip_of({{"library/manifest.json", "{\"id\":\"" + std::string(64, 'a') + "\"} \n\t "}, {"library/document.json", doc}}));
    ASSERT_TRUE(ok && ok->has_value());
    EXPECT_TRUE((*ok)->manifest.name.empty());

    // Once a manifest is there the document is required: its absence is an error here, not the
    // empty result.
    auto missing_doc = read_library_package_bytes(package_zip_of({{"library/manifest.json", kManifest}}));
    ASSERT_FALSE(missing_doc);
    EXPECT_EQ(missing_doc.error(), FormatError::invalid("library/document.json: No such file"));
    // The text before the bad byte, {"a":", takes indexes 0 to 5, so C3 stands at 6. It needs a
    // continuation byte and 28 is none, so the faulty sequence is one byte long.
    auto bad_utf8 = read_library_package_bytes(
        package_zip_of({{"library/manifest.json", kManifest}, {"library/document.json", "{\"a\":\"\xC3\x28\"}"}}));
    ASSERT_FALSE(bad_utf8);
    EXPECT_EQ(bad_utf8.error(), FormatError::invalid("invalid utf-8 sequence of 1 bytes from index 6"));
    auto bad_doc = read_library_package_bytes(package_zip_of({{"library/manifest.json", kManifest}, {"library/document.json", "[]"}}));
    ASSERT_FALSE(bad_doc);
    EXPECT_TRUE(bad_doc.error().text.starts_with("invalid type: sequence, expected a Zelto document object"));
    // The signature of a zip entry with next to nothing behind it.
    EXPECT_FALSE(read_library_package_bytes(Bytes{'P', 'K', 3, 4, 0, 0}));
    EXPECT_FALSE(read_library_package_file("/nonexistent/file.zelto"));

    std::string exact = kManifest;
    // Trailing blanks are valid JSON, so padding changes the size and nothing else. The manifest
    // must be shorter than the cap, because the count given to append is unsigned.
    exact.append(kPackageManifestCap - exact.size(), ' ');
    auto at_cap = read_library_package_bytes(package_zip_of({{"library/manifest.json", exact}, {"library/document.json", doc}}));
    EXPECT_TRUE(at_cap) << format_error_display(at_cap.error());
    // One byte past the cap is refused, which fixes the limit as inclusive.
    exact.push_back(' ');
    auto over = read_library_package_bytes(package_zip_of({{"library/manifest.json", exact}, {"library/document.json", doc}}));
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), FormatError::invalid("library/manifest.json is too large"));
}

TEST(LibraryPackage, NamesAreCutByCharacters) {
    // 200 euro signs are 200 characters but 600 bytes. The description comes back whole while the
    // name of 250 letters is cut to 200, so the limit can't be counting bytes.
    std::string euros;
    for (int i = 0; i < 200; ++i) euros += "\xE2\x82\xAC";
    const std::string manifest =
        R"({"id":"a","name":")" + std::string(250, 'x') + R"(","description":")" + euros + R"("})";
    auto r = read_library_package_bytes(
        package_zip_of({{"library/manifest.json", manifest}, {"library/document.json", root_text(library_document({}))}}));
    ASSERT_TRUE(r && r->has_value());
    EXPECT_EQ((*r)->manifest.name, std::string(200, 'x'));
    EXPECT_EQ((*r)->manifest.description, euros);
}

TEST(LibraryPackage, SavedWithTheFileAndSharedOnOpening) {
    Document doc = doc_new_document("Main");
    auto shared_image = std::make_shared<const Bytes>(Bytes{'S'});
    doc.image_index.mut()["abc"] = ImageEntry{shared_image, 0, 0};
    // bad-key is named by a fill but gets no index entry below, so it leaves no member in the
    // saved file.
    Document lib = library_document({"abc", "own", "bad-key"});
    lib.image_index.mut()["abc"] = ImageEntry{shared_image, 0, 0};
    lib.image_index.mut()["own"] = ImageEntry{std::make_shared<const Bytes>(Bytes{'O'}), 0, 0};
    LibraryManifest m;
    m.id = "kit";
    // The asset must name the component with id 100: reading drops entries that point at anything
    // else, and the second save would then differ.
    m.components = {LibraryAsset{100, "Button", false, 1, true}};
    doc.published_library = std::make_shared<const PublishedLibrary>(PublishedLibrary{m, std::make_shared<const Document>(lib)});

    auto saved = file_save_native(doc, std::nullopt, {}, {});
    ASSERT_TRUE(saved);
    auto names = ZipArchive::open_bytes(std::make_shared<const Bytes>(*saved))->member_names();
    // The image abc is written once, under images/, because the main document holds it too; only
    // own goes to the library's folder.
    EXPECT_EQ(names, (std::vector<std::string>{"document.json", "images/abc", "library/manifest.json",
                                               "library/document.json", "library/images/own"}));
    auto opened = file_open_native(*saved);
    ASSERT_TRUE(opened) << format_error_display(opened.error());
    EXPECT_TRUE(opened->warnings.empty());
    ASSERT_TRUE(opened->document.published_library);
    const auto& back = *opened->document.published_library;
    EXPECT_EQ(back.manifest.id, "kit");
    const auto& images = *back.document->image_index;
    ASSERT_EQ(images.size(), 2u);
    // One copy of a shared image in memory: the library holds the document's own buffer.
    EXPECT_EQ(images.at("abc").data, opened->document.image_index->at("abc").data);

    // A second copy of abc or a changed manifest would show up here as different bytes.
    auto again = file_save_native(opened->document, std::nullopt, {}, {});
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *saved);

    // A broken package: the file opens without it, with the warning.
    auto broken = file_open_native(package_zip_of({{"document.json", root_text(doc_new_document("D"))},
                                           {"library/manifest.json", R"({"id":"a b"})"}}));
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->document.published_library);
    // This package also lacks its library/document.json, yet the warning speaks of the id: the
    // manifest is checked first.
    EXPECT_EQ(broken->warnings, std::vector<std::string>{"the published library was skipped: not a valid Zelto file: "
                                                         "the library has an invalid id"});
}

// A package member is checked by the path it names, not by its first folder alone.
TEST(LibraryPackage, AMemberIsCheckedByThePathItNames) {
    // The normal form folds single dots, double dots and doubled slashes and keeps a trailing
    // slash. There is none for a path that starts with a slash, holds a backslash or climbs above
    // the root: images/../x ends at x, but images/../../x takes one step too many.
    for (auto [name, normal] : std::to_array<std::pair<const char*, std::optional<std::string>>>(
             {{"images/a", "images/a"},
              {"images/../../x", std::nullopt},
              {"images/../x", "x"},
              {"images/./a", "images/a"},
              {"images//a", "images/a"},
              {"/images/a", std::nullopt},
              {"images\\a", std::nullopt},
              {"library/", "library/"}}))
        EXPECT_EQ(package_member_path_normal(name), normal) << name;
    const std::string doc = root_text(doc_new_document("D"));
    struct Case {
        const char* member;
        std::optional<std::string> unknown;
    };
    // What comes back is the name as written, not its normal form. images/../document.json is
    // reported although it folds to a member the archive has, and library/./a although it folds to
    // a path under library/.
    for (const Case& k : {Case{"images/abc", std::nullopt}, Case{"images/../../x", "images/../../x"},
                          Case{"images/../document.json", "images/../document.json"}, Case{"library/./a", "library/./a"}}) {
        auto zip = ZipArchive::open_bytes(std::make_shared<const std::vector<std::uint8_t>>(
            package_zip_of({{"document.json", doc}, {k.member, "x"}})));
        ASSERT_TRUE(zip) << k.member;
        EXPECT_EQ(library_package_unknown_member(*zip), k.unknown) << k.member;
    }
}

TEST(LibraryPackage, Utf8TextsAndMemberNames) {
    // Stricter than the normal form above: a/../b stays inside the root and is still flagged.
    for (auto [name, bad] : std::to_array<std::pair<const char*, bool>>(
             {{"../x", true}, {"/etc/passwd", true}, {"\\x", true}, {"a/../b", true}, {"library/a.json", false}}))
        EXPECT_EQ(zip_member_name_malicious(name), bad) << name;
    // E2 opens a sequence of three bytes and the text ends after two, so it is incomplete, not
    // invalid. In the next cases a following byte breaks the sequence, and the length counts the
    // bytes that still fitted: ED can't be followed by A0, which leaves 1, while E2 82 is a good
    // start broken by x, which leaves 2.
    EXPECT_EQ(utf8_error_text("ab\xE2\x82"), "incomplete utf-8 byte sequence from index 2");
    EXPECT_EQ(utf8_error_text("\xED\xA0\x80"), "invalid utf-8 sequence of 1 bytes from index 0");
    EXPECT_EQ(utf8_error_text("\xE2\x82x"), "invalid utf-8 sequence of 2 bytes from index 0");
    EXPECT_EQ(utf8_error_text("ok \xF0\x9F\x98\x80"), std::nullopt);
    std::string euros;
    for (int i = 0; i < 200; ++i) euros += "\xE2\x82\xAC";
    // The limit counts characters: 200 keeps all 600 bytes, and 1 keeps the three bytes of one
    // euro sign.
    EXPECT_EQ(utf8_prefix(euros, 200), euros);
    EXPECT_EQ(utf8_prefix(euros, 1), "\xE2\x82\xAC");
    // 128 characters is the longest key taken. The hyphen rule below is why bad-key is passed over
    // in the tests above.
    EXPECT_TRUE(library_image_key_valid(std::string(128, 'a')));
    EXPECT_FALSE(library_image_key_valid(std::string(129, 'a')));
    EXPECT_FALSE(library_image_key_valid("a-b"));
}

}  // namespace
}  // namespace zelto
