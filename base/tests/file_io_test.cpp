#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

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

// The file's times set two minutes back.
void age(const std::string& p) {
    const auto then = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    fs::last_write_time(p, then);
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
    EXPECT_EQ(r.error(), missing + ": No such file or directory");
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

// A NUL cuts a path short at the system call: "notes\0.zelto" would reach "notes".
TEST(FilePaths, APathWithANulByteIsRefusedBeforeAnyFileIsTouched) {
    Folder d;
    const std::string notes = d / "notes";
    std::ofstream(notes) << "unrelated";
    const std::string cut = notes + std::string("\0.zelto", 7);
    const std::string want = cut + ": the path contains a NUL byte";
    auto w = file_write_atomic(cut, bytes_of("new"));
    ASSERT_FALSE(w);
    EXPECT_EQ(w.error(), want);
    auto r = file_read(cut);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), want);
    auto at_most = file_read_at_most(notes + std::string("\0x", 2), 100);
    ASSERT_FALSE(at_most);
    EXPECT_FALSE(at_most.error().too_large);
    EXPECT_EQ(text_of(notes), "unrelated");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator{}), 1);
    EXPECT_TRUE(file_path_check(notes));
}

// The temporary name must not be longer than the file system takes when the name itself is long.
TEST(FileWriteAtomic, NamesUpToTheFileSystemLimitSave) {
    Folder d;
    for (std::size_t length : {245u, 246u, 250u, 255u}) {
        const std::string p = (d.path / std::string(length - 6, 'n')).string() + ".zelto";
        ASSERT_TRUE(file_write_atomic(p, bytes_of("saved"))) << length;
        EXPECT_EQ(text_of(p), "saved") << length;
        ASSERT_TRUE(file_write_atomic(p, bytes_of("again"))) << length;
        EXPECT_EQ(text_of(p), "again") << length;
    }
    // Nothing but the four files is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator{}), 4);
}

// What a killed write left goes when the folder is next written into; a write still going on (its
// file locked), links and folders of such names stay.
TEST(FileWriteAtomic, StaleTemporaryFilesOfTheFolderAreRemovedOnTheNextWrite) {
    Folder d, elsewhere;
    const std::string outside = elsewhere / "victim";
    std::ofstream(outside) << "keep me";
    std::ofstream(d / "other.zelto.tmp-zelto") << "half written";
    std::ofstream(d / ".zelto-77-3.tmp-zelto") << "half written";
    std::ofstream(d / "busy.zelto.tmp-zelto") << "being written";
    std::ofstream(d / "plain.tmp") << "someone's";
    fs::create_symlink(outside, d / "link.tmp-zelto");
    fs::create_directory(d / "folder.tmp-zelto");
    // Left a while ago; one just made may be a write's that has not locked it yet, and stays.
    for (const char* name : {"other.zelto.tmp-zelto", ".zelto-77-3.tmp-zelto", "busy.zelto.tmp-zelto"})
        age(d / name);
    std::ofstream(d / "young.zelto.tmp-zelto") << "just made";
    const int busy = ::open((d / "busy.zelto.tmp-zelto").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);
    ASSERT_TRUE(file_write_atomic(d / "plan.zelto", bytes_of("saved")));
    ::close(busy);
    EXPECT_FALSE(fs::exists(d / "other.zelto.tmp-zelto"));
    EXPECT_FALSE(fs::exists(d / ".zelto-77-3.tmp-zelto"));
    EXPECT_TRUE(fs::exists(d / "busy.zelto.tmp-zelto"));
    EXPECT_TRUE(fs::exists(d / "young.zelto.tmp-zelto"));
    EXPECT_TRUE(fs::exists(d / "plain.tmp"));
    EXPECT_TRUE(fs::is_symlink(d / "link.tmp-zelto"));
    EXPECT_TRUE(fs::is_directory(d / "folder.tmp-zelto"));
    EXPECT_EQ(text_of(outside), "keep me");
    // Start-up sweeps the folders it is given the same way: now the write has ended.
    EXPECT_EQ(file_remove_stale_temporaries(d.path.string()), 1u);
    EXPECT_FALSE(fs::exists(d / "busy.zelto.tmp-zelto"));
    EXPECT_EQ(file_remove_stale_temporaries((d.path / "missing").string()), 0u);
}

// Writers saving into one folder, two of them to the same file, while sweeps of stale temporary files
// run beside them over and over: a writer's temporary file is never found unlocked, so every save
// succeeds and leaves the whole of one version.
TEST(FileWriteAtomic, ConcurrentSavesIntoOneFolderNeverFailWhileItIsSwept) {
    Folder d;
    constexpr int kWriters = 4;
    constexpr int kSaves = 300;
    std::atomic<int> writing{kWriters};
    std::atomic<std::size_t> swept{0};
    std::vector<std::string> failures[kWriters];
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            // Writers 0 and 1 share a file.
            const std::string p = d / (w < 2 ? "shared.zelto" : fmt::format("own-{}.zelto", w).c_str());
            for (int i = 0; i < kSaves; ++i)
                if (auto r = file_write_atomic(p, bytes_of(fmt::format("writer {} save {}", w, i))); !r)
                    failures[w].push_back(r.error());
            --writing;
        });
    threads.emplace_back([&] {
        while (writing.load() > 0) swept += file_remove_stale_temporaries(d.path.string());
    });
    for (std::thread& t : threads) t.join();
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(failures[w], std::vector<std::string>{}) << "writer " << w;
    EXPECT_EQ(swept.load(), 0u) << "nothing was stale";
    EXPECT_TRUE(text_of(d / "shared.zelto").starts_with("writer ")) << text_of(d / "shared.zelto");
    for (int w = 2; w < kWriters; ++w)
        EXPECT_EQ(text_of((d.path / fmt::format("own-{}.zelto", w)).string()), fmt::format("writer {} save {}", w, kSaves - 1));
    for (const auto& e : fs::directory_iterator(d.path))
        EXPECT_FALSE(e.path().string().ends_with(".tmp-zelto")) << e.path();
}

// Past the file-size limit the write fails with the system's text; the signal would end the program.
void write_past_the_size_limit(const std::string& p) {
    file_size_limit_signal_ignore();
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto w = file_write_atomic(p, std::vector<std::uint8_t>(4096, 7));
    const bool ok = !w && w.error().ends_with(": File too large") && !fs::exists(p) && !fs::exists(p + ".tmp-zelto");
    std::_Exit(ok ? 0 : 1);
}

TEST(FileWriteAtomic, AFileSizeLimitGivesAnErrorNotTheEndOfTheProgram) {
    Folder d;
    EXPECT_EXIT(write_past_the_size_limit(d / "big.zelto"), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zelto
