#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "zelto/base/file_io.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path;
    Folder() {
        std::string tmpl = (fs::temp_directory_path() / "zelto-file-io-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string operator/(const char* name) const { return (path / name).string(); }
};

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

std::string text_of(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

unsigned mode_of(const std::string& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(FileWriteAtomic, ReplacesTheWholeFileKeepingItsModeAndLeavesNoTemporaryFile) {
    Folder d;
    const std::string p = d / "plan.zelto";
    ASSERT_TRUE(file_write_atomic(p, bytes_of("first version"), 0600));
    EXPECT_EQ(mode_of(p), 0600u);
    ::chmod(p.c_str(), 0640);
    ASSERT_TRUE(file_write_atomic(p, bytes_of("second")));
    EXPECT_EQ(text_of(p), "second");
    EXPECT_EQ(mode_of(p), 0640u);  // not the default for new files
    EXPECT_FALSE(fs::exists(p + ".tmp-zelto"));
    auto back = file_read(p);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, bytes_of("second"));
}

// A link planted under the temporary name must not carry the write to another file.
TEST(FileWriteAtomic, AStaleTemporaryLinkIsRemovedNotFollowed) {
    Folder d, elsewhere;
    const std::string outside = elsewhere / "victim";
    std::ofstream(outside) << "keep me";
    const std::string p = d / "out.png";
    fs::create_symlink(outside, p + ".tmp-zelto");
    ASSERT_TRUE(file_write_atomic(p, bytes_of("png")));
    EXPECT_EQ(text_of(outside), "keep me");
    EXPECT_EQ(text_of(p), "png");
    EXPECT_FALSE(fs::exists(fs::symlink_status(p + ".tmp-zelto")));
}

TEST(FileWriteAtomic, FailuresNameThePathAndLeaveNothingBehind) {
    Folder d;
    const std::string missing = d / "no-such-folder/plan.zelto";
    auto r = file_write_atomic(missing, bytes_of("x"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), missing + ".tmp-zelto: No such file or directory");
    EXPECT_FALSE(fs::exists(d.path / "no-such-folder"));
    // A folder in the way of the rename: the temporary file goes, the folder stays.
    const std::string folder = d / "taken";
    fs::create_directories(fs::path(folder) / "inside");
    auto busy = file_write_atomic(folder, bytes_of("x"));
    ASSERT_FALSE(busy);
    EXPECT_TRUE(busy.error().starts_with(folder + ": ")) << busy.error();
    EXPECT_FALSE(fs::exists(folder + ".tmp-zelto"));
    EXPECT_TRUE(fs::is_directory(fs::path(folder) / "inside"));
}

TEST(FileRead, OnlyRegularFilesWithinTheLimit) {
    Folder d;
    const std::string fifo = d / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string small = d / "four";
    std::ofstream(small) << "abcd";
    struct Case {
        std::string path;
        std::string want;
    };
    for (const auto& [path, want] : std::to_array<Case>({
             {d / "missing", d / "missing" + std::string(": No such file or directory")},
             {d.path.string(), d.path.string() + ": Is a directory"},
             {fifo, fifo + ": not a regular file"},  // opened without waiting for a writer
             {"/dev/zero", "/dev/zero: not a regular file"},
         })) {
        auto r = file_read(path);
        ASSERT_FALSE(r) << path;
        EXPECT_EQ(r.error(), want);
    }
    auto over = file_read_at_most(small, 3);
    ASSERT_FALSE(over);
    EXPECT_TRUE(over.error().too_large);
    EXPECT_EQ(over.error().message, small + ": the file is too large");
    auto exact = file_read_at_most(small, 4);
    ASSERT_TRUE(exact);
    EXPECT_EQ(*exact, bytes_of("abcd"));
    EXPECT_EQ(kFileReadMax, std::uint64_t{2147483648});
    // Where links are refused, a link to a readable file is not read.
    const std::string link = d / "link";
    fs::create_symlink(small, link);
    EXPECT_TRUE(file_read_at_most(link, 10));
    auto refused = file_read_at_most(link, 10, true);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, link + ": Too many levels of symbolic links");
}

}  // namespace
}  // namespace zelto
