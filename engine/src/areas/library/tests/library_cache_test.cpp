/*
 * Checks how a library is read from a file or server link, kept in a cache, and packed for a
 * server. File reads go through lib_read_library_source, which stores the outcome under the path,
 * whether that is a library or a message. A server link is answered from what lib_cache_put stored
 * earlier, so the put has to come first. Closure memos hang on cache entries and are lost with
 * them. Each cache test has its own cache, so entry counts start at zero.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library_fixture.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/library/library_links.hpp"

namespace zelto::test {
namespace {

// A success becomes "ok", so a read that unexpectedly works fails the text comparison instead of
// calling error() on a result that holds a value.
std::string message_of(const std::expected<std::shared_ptr<const PublishedLibrary>, CmdError>& r) {
    return r ? std::string("ok") : r.error().text;
}

TEST(LibraryCache, ServerLinksAreKnownByTheirStart) {
    struct Case {
        const char* text;
        bool link;
    };
    for (const Case& c : std::to_array<Case>({{"WSS://h/f", true},
                                              {"zelto://team/file", true},
                                              {"Ws://x", true},
                                              {"ws:/h", false},
                                              {"C:\\kits\\ui.zelto", false},
                                              {"wss:", false},
                                              {"", false},
                                              {"/tmp/wss://x", false}}))
        EXPECT_EQ(lib_is_server_link(c.text), c.link) << c.text;
}

TEST(LibraryCache, AServerLinkIsOnlyReadFromTheCache) {
    LibraryCache cache;
    for (const char* link : {"zelto://t/f", "WS://h/f", "wss://h/f?token=x"})
        EXPECT_EQ(message_of(lib_read_library_source(cache, link)), "the library hasn't been fetched from its server yet");
    // An unfetched link leaves no entry behind, unlike the file failures in the next test.
    EXPECT_TRUE(cache.entries.empty());
    auto lib = lib_make_library("L", "Kit");
    lib_cache_put(cache, "wss://h/f", lib);
    // Comparing shared pointers compares addresses, so this proves the cache hands out the very
    // object that was put in.
    EXPECT_EQ(*lib_read_library_source(cache, "wss://h/f"), lib);
    // A failure is cached as its message, which takes the library's place and comes back word for
    // word.
    lib_cache_put(cache, "wss://h/f", std::string("gone"));
    EXPECT_EQ(message_of(lib_read_library_source(cache, "wss://h/f")), "gone");
}

TEST(LibraryCache, BadFilesAnswerWithTheirMessages) {
    TempDir dir;
    LibraryCache cache;
    const std::string folder = dir.path.string();
    EXPECT_EQ(message_of(lib_read_library_source(cache, folder)), folder + " is not a file");
    // A pipe in the file's place answers at once instead of blocking the thread.
    const std::string fifo = (dir.path / "pipe.zelto").string();
    // Opening a pipe for reading normally waits for a writer, so a reader that opened this one
    // before checking its type would hang the test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(message_of(lib_read_library_source(cache, fifo)), fifo + " is not a file");
    const std::string missing = (dir.path / "none.zelto").string();
    // The text after the path describes the underlying failure, so the test fixes just the start.
    EXPECT_TRUE(message_of(lib_read_library_source(cache, missing)).starts_with(missing + ": "));
    const std::string plain = (dir.path / "plain.zelto").string();
    lib_save(plain, new_empty_document("Plain"));
    EXPECT_EQ(message_of(lib_read_library_source(cache, plain)),
              plain + " has no published library: open it and publish it first (Libraries \xE2\x96\xB8 Publish library\xE2\x80\xA6)");
    const std::string junk = (dir.path / "junk.zelto").string();
    lib_write_bytes(junk, {1, 2, 3});
    EXPECT_TRUE(message_of(lib_read_library_source(cache, junk)).starts_with(junk + ": "));
    // Folder, pipe, missing file, plain document and junk each left an entry, so failures are
    // remembered too.
    EXPECT_EQ(cache.entries.size(), 5u);
}

TEST(LibraryCache, TheSizeCapHoldsAtExactlyOneGibibyte) {
    TempDir dir;
    LibraryCache cache;
    const std::string big = (dir.path / "big.zelto").string();
    {
        const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // Growing the file with ftruncate sets its size without writing the data, which keeps a
        // file one byte over the cap cheap to make.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kLibraryFileCap) + 1), 0);
        ::close(fd);
    }
    EXPECT_EQ(message_of(lib_read_library_source(cache, big)),
              big + " is too large to use as a library (the limit is 1024 MB)");
    // The refusal for size is not stored, in contrast to the five failures above.
    EXPECT_TRUE(cache.entries.empty());
    // A small cap shows the same rule without a large file: exactly the cap passes the size check.
    const std::string small = (dir.path / "small.zelto").string();
    lib_write_bytes(small, std::vector<std::uint8_t>(2 * 1'048'576, 0));
    // The limit is shown in whole megabytes, rounded down: 2097151 bytes is one short of 2 MB and
    // reads as 1 MB.
    EXPECT_EQ(message_of(lib_read_library_source(cache, small, 2 * 1'048'576 - 1)),
              small + " is too large to use as a library (the limit is 1 MB)");
    // With the cap equal to the file's size, the read gets past the size check and fails on the
    // content instead, since a run of zeros is no document.
    EXPECT_TRUE(message_of(lib_read_library_source(cache, small, 2 * 1'048'576)).starts_with(small + ": "));
}

TEST(LibraryCache, AFileIsReadAgainOnlyWhenItsStampChanges) {
    TempDir dir;
    LibraryCache cache;
    const std::string path = (dir.path / "kit.zelto").string();
    Document doc = new_empty_document("Kit");
    lib_save(path, doc);
    // This failure is cached under the path. The read after the next save must therefore notice
    // that the file changed, or it would repeat the old message.
    EXPECT_FALSE(lib_read_library_source(cache, path));
    doc.published_library = lib_make_library("L1", "Kit");
    lib_save(path, doc);
    auto first = lib_read_library_source(cache, path);
    ASSERT_TRUE(first) << first.error().text;
    EXPECT_EQ((*first)->manifest.id, "L1");
    auto again = lib_read_library_source(cache, path);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *first);  // the same shared object
    // Copied as a number before the file is overwritten, because the entry under this path is
    // about to be replaced.
    const std::uint64_t generation = cache.entries.at(path).generation;
    // A file that became unreadable replaces the good entry.
    lib_write_bytes(path, {9, 9, 9, 9, 9, 9});
    EXPECT_FALSE(lib_read_library_source(cache, path));
    EXPECT_GT(cache.entries.at(path).generation, generation);
}

// Putting key 3 again replaces its entry and keeps the count at 64. The folder is a new key, so
// the full cache is emptied first and the folder's failure is then the one entry left.
TEST(LibraryCache, SixtyFourEntriesResetOnANewKeyOnly) {
    LibraryCache cache;
    for (int i = 0; i < 64; ++i) lib_cache_put(cache, "wss://h/" + std::to_string(i), std::string("x"));
    lib_cache_put(cache, "wss://h/3", std::string("y"));
    EXPECT_EQ(cache.entries.size(), 64u);
    TempDir dir;
    const std::string folder = dir.path.string();
    EXPECT_FALSE(lib_read_library_source(cache, folder));
    EXPECT_EQ(cache.entries.size(), 1u);
}

// Closures are remembered for an entry's own library only: a new outcome under the key, a reset of
// the cache or another library object under the same key starts without them.
TEST(LibraryCache, ClosuresBelongToTheEntrysOwnLibrary) {
    LibraryCache cache;
    const auto kit = lib_make_library("L", "Kit");
    lib_cache_put(cache, "wss://h/kit", kit);
    // The pointer leads to the memo kept with this entry. Since a put under the key or a reset
    // discards what it held, the test asks for it again after such a step instead of reusing the
    // pointer.
    LibClosureMemo* memo = lib_cache_closures(cache, "wss://h/kit", *kit);
    ASSERT_NE(memo, nullptr);
    // The memo maps the ids asked for to the closure found for them.
    memo->emplace(std::vector<NodeId>{7}, std::vector<NodeId>{7, 8});
    EXPECT_EQ(lib_cache_closures(cache, "wss://h/kit", *kit), memo);
    // Id and name match the first library, but it is a separate object. The lookup goes by
    // identity, so closures worked out on one document can't be served for another.
    const auto same_name = lib_make_library("L", "Kit");
    EXPECT_EQ(lib_cache_closures(cache, "wss://h/kit", *same_name), nullptr) << "another library object";
    EXPECT_EQ(lib_cache_closures(cache, "wss://h/other", *kit), nullptr) << "another key";
    lib_cache_put(cache, "wss://h/bad", std::string("x"));
    EXPECT_EQ(lib_cache_closures(cache, "wss://h/bad", *kit), nullptr) << "an entry holding a message";
    // A new outcome under the key, even the same library again, starts with none.
    lib_cache_put(cache, "wss://h/kit", kit);
    ASSERT_NE(lib_cache_closures(cache, "wss://h/kit", *kit), nullptr);
    EXPECT_TRUE(lib_cache_closures(cache, "wss://h/kit", *kit)->empty());
    // So does a cache that resets at its 65th key.
    lib_cache_closures(cache, "wss://h/kit", *kit)->emplace(std::vector<NodeId>{7}, std::vector<NodeId>{7});
    // The loop stops on the cache's size and not on a fixed count, because the kit and bad entries
    // already take up places.
    for (int i = 0; cache.entries.size() < kLibraryCacheCapacity; ++i)
        lib_cache_put(cache, "wss://h/" + std::to_string(i), std::string("x"));
    lib_cache_put(cache, "wss://h/last", std::string("x"));
    // The reset removed the kit entry altogether, so there is no memo to return until the library
    // is put in again.
    EXPECT_EQ(lib_cache_closures(cache, "wss://h/kit", *kit), nullptr);
    lib_cache_put(cache, "wss://h/kit", kit);
    EXPECT_TRUE(lib_cache_closures(cache, "wss://h/kit", *kit)->empty());
    // And one emptied from outside.
    lib_cache_closures(cache, "wss://h/kit", *kit)->emplace(std::vector<NodeId>{7}, std::vector<NodeId>{7});
    cache.entries.clear();
    lib_cache_put(cache, "wss://h/kit", kit);
    EXPECT_TRUE(lib_cache_closures(cache, "wss://h/kit", *kit)->empty());
}

// A library must survive packing and reading with its manifest unchanged. The two failures stay
// distinct: a readable document without a library gets one message, and bytes that can't be parsed
// get another.
TEST(LibraryServer, PackedLibrariesReadBack) {
    auto lib = lib_make_library("L9", "", 7);
    auto bytes = lib_pack_for_server(*lib);
    ASSERT_TRUE(bytes) << bytes.error();
    auto back = lib_read_server_package(*bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ((*back)->manifest, lib->manifest);
    auto plain = file_save_native(new_empty_document("P"), std::nullopt, {}, {});
    ASSERT_TRUE(plain);
    EXPECT_EQ(lib_read_server_package(*plain).error(), "the server sent a file without a library");
    const std::vector<std::uint8_t> junk{1, 2, 3};
    EXPECT_TRUE(lib_read_server_package(junk).error().starts_with("the server sent a library that can't be read ("));
}

// A server's archive above the cap is refused before a byte of it is copied: the span lies over
// reserved, never touched pages.
TEST(LibraryServer, AnArchiveAboveOneGibibyteIsRefused) {
    const std::size_t size = static_cast<std::size_t>(kLibraryFileCap) + 1;
    void* pages = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // mmap reports failure with MAP_FAILED, which is not a null pointer.
    ASSERT_NE(pages, MAP_FAILED);
    const auto read = lib_read_server_package(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(pages), size));
    ::munmap(pages, size);
    // The pages are released before this check, since a failing ASSERT leaves the test at once and
    // would skip the unmapping. The result can still be read because it holds a message of its
    // own.
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "the server sent a library that can't be read (larger than 1024 MB)");
}

TEST(LibraryServer, LinksAreShownWithoutSecrets) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // The values of token and key parameters are replaced whatever the case of their names, and so
    // is each repeat. A password before the host is hidden while the user name stays, and a file
    // path containing "token=" is left alone. The escaped bytes are the UTF-8 form of an ellipsis.
    // A hex escape swallows any hex digit that follows it, so text added right after one must not
    // begin with such a digit.
    for (const Case& c : std::to_array<Case>({
             {"wss://h/f?a=1&token=abc&b=2", "wss://h/f?a=1&token=\xE2\x80\xA6&b=2"},
             {"wss://h/f?token=abc", "wss://h/f?token=\xE2\x80\xA6"},
             {"wss://h/f?TOKEN=a&Key=b&c=d", "wss://h/f?TOKEN=\xE2\x80\xA6&Key=\xE2\x80\xA6&c=d"},
             {"wss://h/f?token=a&token=b", "wss://h/f?token=\xE2\x80\xA6&token=\xE2\x80\xA6"},
             {"zelto://ann:secret@h/f", "zelto://ann:\xE2\x80\xA6@h/f"},
             {"wss://h/f", "wss://h/f"},
             {"/files/token=abc.zelto", "/files/token=abc.zelto"},
         }))
        EXPECT_EQ(lib_mask_link_token(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace zelto::test
