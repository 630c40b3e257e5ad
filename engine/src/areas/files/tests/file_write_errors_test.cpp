// Every command that writes a file the caller named tells a failed write by that file, never by the
// temporary file the write went through, and leaves nothing behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "areas/components/tests/comp_fixture.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;
using test::args_of;

struct FileWriteErrors : test::CompFixture {
    test::TempDir scratch{"zelto-write-errors"};
};

TEST_F(FileWriteErrors, AFailedWriteNamesTheFileAskedFor) {
    std::ofstream(scratch.path / "plain") << "a file where a folder should be";
    fs::create_directory(scratch.path / "locked");
    fs::permissions(scratch.path / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    struct Place {
        fs::path folder;
        const char* why;
    };
    std::vector<Place> places{{scratch.path / "missing", "No such file or directory"},
                              {scratch.path / "plain", "Not a directory"}};
    // The superuser writes into a read-only folder all the same.
    if (::geteuid() != 0) places.push_back({scratch.path / "locked", "Permission denied"});
    struct Writer {
        const char* command;
        const char* file;
        Json args;
    };
    const std::vector<Writer> writers{
        {"file.export", "card.png", args_of({{"ids", ids({card})}})},
        {"file.saveAs", "plan.zelto", Json::object()},
        {"codeConnect.export", "zelto.connect.json", Json::object()},
        {"component.playground", "card.png", args_of({{"id", card}})},
        {"variable.export", "tokens.json", Json::object()},
    };
    for (const Place& place : places) {
        for (const Writer& w : writers) {
            const std::string target = (place.folder / w.file).string();
            Json args = w.args;
            args["path"] = target;
            EXPECT_EQ(fail(w.command, args), target + ": " + place.why) << w.command;
            EXPECT_FALSE(fs::exists(target)) << w.command;
        }
    }
    for (const auto& entry : fs::recursive_directory_iterator(scratch.path))
        EXPECT_FALSE(entry.path().string().ends_with(".tmp-zelto")) << entry.path();
    fs::permissions(scratch.path / "locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace zelto
