#include "zelto/engine/routines/library_package.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <zip.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "zelto/doc/tree_edit.hpp"

namespace zelto {
namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

// Writes a ZIP with the members (stored, in order) and returns its bytes.
std::vector<std::uint8_t> make_zip(const Members& members) {
    // Tests run in parallel processes: each archive gets a name of its own.
    static int serial = 0;
    std::string path = ::testing::TempDir() + "pkg_test_" + std::to_string(::getpid()) + "_" +
                       std::to_string(serial++) + ".zip";
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    for (const auto& [name, data] : members) {
        // The source borrows the member's bytes (the final 0 tells libzip not to free them), and
        // they are read only when zip_close writes the archive, so members must stay alive and
        // unchanged until then.
        zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
        EXPECT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    // Nothing reaches the disk before zip_close, so the file can be read back only after it.
    EXPECT_EQ(zip_close(z), 0);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(path.c_str());
    return bytes;
}

// The document the fake reader returns: a page, a component and a frame, an image fill per key.
Document fake_document(const std::vector<std::string>& image_keys) {
    Document doc = doc_new_document("lib");
    NodeId page = doc.pages.at(0);
    // Ids 100 and 101 are the ones kManifest lists; just 100 is a component, which gives the
    // manifest one entry of the wrong kind.
    Node comp = doc_node_new(100, ComponentKind{}, "Button", 10, 10);
    for (const auto& key : image_keys) {
        ImagePaint img;
        img.image = key;
        comp.fills_mut().push_back(Paint{img});
    }
    (void)doc_insert_node(doc, std::move(comp), page);
    (void)doc_insert_node(doc, doc_node_new(101, FrameKind{}, "Frame", 10, 10), page);
    return doc;
}

// The lambda keeps its own copy of the keys, so the hooks stay valid after the argument is gone.
// Refusing other texts with a fixed message lets a test tell an error of the document reader from
// one found earlier.
LibraryPackageHooks hooks_with_images(std::vector<std::string> keys) {
    LibraryPackageHooks h;
    h.read_document = [keys](std::string_view text) -> std::expected<Document, std::string> {
        if (text != "{}") return std::unexpected(std::string("bad document"));
        return fake_document(keys);
    };
    return h;
}

// Three entries, of which one can survive: fake_document has no node 999, and its node 101 is a
// frame. The id contains both a dash and an underscore to show that both are allowed.
const std::string kManifest = R"({"id":"lib-1_a","name":"Kit","version":3,"components":[{"id":100},{"id":101},{"id":999}]})";

TEST(LibraryPackage, ReadsManifestDocumentAndImages) {
    // The key abc is in both image folders, def only in the shared one, ghi in neither, and "bad
    // key" contains a space. The library's own copy wins for abc, def falls back to the shared
    // folder, and the last two get no entry without failing the read.
    auto zip = make_zip({{"library/manifest.json", kManifest},
                         {"library/document.json", "{}"},
                         {"library/images/abc", "LIB"},
                         {"images/abc", "FILE"},
                         {"images/def", "SHARED"}});
    auto r = read_library_package(zip, hooks_with_images({"abc", "def", "ghi", "bad key"}));
    ASSERT_TRUE(r.has_value()) << r.error();
    ASSERT_TRUE(r->has_value());
    const LibraryPackage& p = **r;
    EXPECT_EQ(p.manifest.id, "lib-1_a");
    EXPECT_EQ(p.manifest.version, 3u);
    ASSERT_EQ(p.manifest.components.size(), 1u);  // the frame and the missing node are dropped
    EXPECT_EQ(p.manifest.components[0].id, 100u);
    const auto& images = *p.document.image_index;
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(std::string(images.at("abc").data->begin(), images.at("abc").data->end()), "LIB");
    EXPECT_EQ(std::string(images.at("def").data->begin(), images.at("def").data->end()), "SHARED");
}

// A missing manifest is a success with an empty optional, even though library/document.json is
// present: the manifest alone decides whether there is a library.
TEST(LibraryPackage, NoManifestIsNoLibrary) {
    auto zip = make_zip({{"library/document.json", "{}"}, {"document.json", "{}"}});
    auto r = read_library_package(zip, hooks_with_images({}));
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(r->has_value());
}

TEST(LibraryPackage, ManifestErrors) {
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
             {R"({"id":"a"} x)", "syntax error"},
             {R"({"id":"a","version":-1})", "`version` must be"},
             {"[1]", "the manifest must be a JSON object"},
             {std::string(1000, '[') + std::string(1000, ']'), "nesting too deep"},
         }) {
        auto r = read_library_package(make_zip({{"library/manifest.json", manifest}, {"library/document.json", "{}"}}),
                                      hooks_with_images({}));
        ASSERT_FALSE(r.has_value()) << manifest;
        EXPECT_EQ(r.error().substr(0, want.size()), want) << manifest << " -> " << r.error();
    }
    // The accepted side of two rows above: 64 characters are still a valid id, and white space
    // after the closing brace is fine where a stray x was a syntax error.
    auto ok = read_library_package(
        make_zip({{"library/manifest.json", "{\"id\":\"" + std::string(64, 'a') + "\"} \n\t "},
                  {"library/document.json", "{}"}}),
        hooks_with_images({}));
    EXPECT_TRUE(ok.has_value() && ok->has_value());
}

TEST(LibraryPackage, MemberErrors) {
    // Once a manifest announces a library, its document is required, so this absence is an error.
    auto missing_doc = read_library_package(make_zip({{"library/manifest.json", kManifest}}), hooks_with_images({}));
    ASSERT_FALSE(missing_doc.has_value());
    EXPECT_EQ(missing_doc.error(), "library/document.json: No such file");

    // 0xC3 opens a two-byte character that 0x28 cannot continue. Six bytes, {"a":", come before
    // it, hence index 6. The check runs ahead of the document reader, which would have answered
    // "bad document".
    auto bad_utf8 = read_library_package(
        make_zip({{"library/manifest.json", kManifest}, {"library/document.json", "{\"a\":\"\xC3\x28\"}"}}),
        hooks_with_images({}));
    ASSERT_FALSE(bad_utf8.has_value());
    EXPECT_EQ(bad_utf8.error(), "invalid utf-8 sequence of 1 bytes from index 6");

    // Valid UTF-8, so the text reaches the hook, whose message comes back unchanged.
    auto bad_doc = read_library_package(
        make_zip({{"library/manifest.json", kManifest}, {"library/document.json", "[]"}}), hooks_with_images({}));
    ASSERT_FALSE(bad_doc.has_value());
    EXPECT_EQ(bad_doc.error(), "bad document");

    // These bytes begin like a ZIP entry but stop after six, which is an error, whereas zero bytes
    // count as an archive without members.
    std::vector<std::uint8_t> junk = {'P', 'K', 3, 4, 0, 0};
    EXPECT_FALSE(read_library_package(junk, hooks_with_images({})).has_value());
    auto empty = read_library_package({}, hooks_with_images({}));  // an empty archive holds no library
    EXPECT_TRUE(empty.has_value() && !empty->has_value());
    EXPECT_FALSE(read_library_package_file("/nonexistent/file.zelto", hooks_with_images({})).has_value());
}

TEST(LibraryPackage, ManifestSizeCap) {
    std::string exact = kManifest;
    // Trailing spaces keep the JSON valid, so size is the only thing that changes: exactly
    // kPackageManifestCap bytes pass and one more is refused. The subtraction is unsigned, so
    // kManifest must not be longer than the cap.
    exact.append(kPackageManifestCap - exact.size(), ' ');
    auto at_cap = read_library_package(make_zip({{"library/manifest.json", exact}, {"library/document.json", "{}"}}),
                                       hooks_with_images({}));
    EXPECT_TRUE(at_cap.has_value()) << at_cap.error();
    exact.push_back(' ');
    auto over = read_library_package(make_zip({{"library/manifest.json", exact}, {"library/document.json", "{}"}}),
                                     hooks_with_images({}));
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error(), "library/manifest.json is too large");
}

TEST(LibraryPackage, NamesAreCutByCharacters) {
    // 200 euro signs take 600 bytes, so cutting at 200 bytes would shorten the description;
    // counted in characters it comes back whole, while the name drops from 250 to 200.
    std::string euros;
    for (int i = 0; i < 200; ++i) euros += "\xE2\x82\xAC";
    std::string manifest = R"({"id":"a","name":")" + std::string(250, 'x') + R"(","description":")" + euros + R"("})";
    auto r = read_library_package(make_zip({{"library/manifest.json", manifest}, {"library/document.json", "{}"}}),
                                  hooks_with_images({}));
    ASSERT_TRUE(r.has_value() && r->has_value());
    EXPECT_EQ((*r)->manifest.name, std::string(200, 'x'));
    EXPECT_EQ((*r)->manifest.description, euros);
    EXPECT_EQ(utf8_prefix(euros, 200), euros);
    EXPECT_EQ(utf8_prefix(euros, 1), "\xE2\x82\xAC");
}

TEST(LibraryPackage, MemberNamesAndUtf8Texts) {
    // A ".." part is refused even in the middle, although a/../b would resolve to b inside the
    // archive.
    for (auto [name, bad] : std::to_array<std::pair<const char*, bool>>(
             {{"../x", true}, {"/etc/passwd", true}, {"\\x", true}, {"a/../b", true}, {"library/a.json", false}}))
        EXPECT_EQ(zip_member_name_malicious(name), bad) << name;
    // The bytes E2 82 begin a three-byte character: at the end of the text they are incomplete,
    // but followed by x they are an invalid sequence of 2 bytes. ED A0 80 would encode a
    // surrogate, which UTF-8 forbids, so the error covers its first byte.
    EXPECT_EQ(utf8_error_text("ab\xE2\x82"), "incomplete utf-8 byte sequence from index 2");
    EXPECT_EQ(utf8_error_text("\xED\xA0\x80"), "invalid utf-8 sequence of 1 bytes from index 0");
    EXPECT_EQ(utf8_error_text("\xE2\x82x"), "invalid utf-8 sequence of 2 bytes from index 0");
    EXPECT_EQ(utf8_error_text("ok \xF0\x9F\x98\x80"), std::nullopt);
    // Keys may be up to 128 characters long; unlike a library id, a key may not contain a dash.
    EXPECT_TRUE(library_image_key_valid(std::string(128, 'a')));
    EXPECT_FALSE(library_image_key_valid(std::string(129, 'a')));
    EXPECT_FALSE(library_image_key_valid("a-b"));
}

TEST(LibraryPackage, CallerMessages) {
    // The escapes are the UTF-8 bytes of a small triangle and an ellipsis, so the comparison
    // doesn't depend on how the source file is encoded.
    EXPECT_EQ(library_no_library_message_file("kit.zelto"),
              "kit.zelto has no published library: open it and publish it first (Libraries \xE2\x96\xB8 Publish "
              "library\xE2\x80\xA6)");
    EXPECT_EQ(library_error_message_server("x"), "the server sent a library that can't be read (x)");
}

}  // namespace
}  // namespace zelto
