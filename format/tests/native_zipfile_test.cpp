// A saved native file read by an independent ZIP reader (Python's zipfile): member names in order,
// compression methods, the fixed date, the file mode and the bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "zelto/format/image_store.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/testkit/image_bytes.hpp"
#include "zelto/testkit/process.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;

TEST(NativeZipfile, AnotherReaderSeesTheMembersAsWritten) {
    Document doc = doc_new_document("Checked");
    const std::string key = file_store_image(doc, test::png_header(3, 4))->key;
    VersionEntry v;
    v.id = "v1";
    v.content = std::make_shared<const Document>(doc);
    auto saved = file_save_native(doc, std::vector<std::uint8_t>{1, 2, 3}, {v}, {});
    ASSERT_TRUE(saved);

    const fs::path dir = fs::path(::testing::TempDir()) / ("zipfile_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path archive = dir / "file.zelto";
    const fs::path script = dir / "read.py";
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(saved->data()),
                                                   static_cast<std::streamsize>(saved->size()));
    std::ofstream(script) << "import zipfile\n"
                             "z = zipfile.ZipFile(r'''"
                          << archive.string()
                          << "''')\n"
                             "assert z.testzip() is None\n"
                             "for i in z.infolist():\n"
                             "    print(i.filename, i.compress_type, i.date_time, oct(i.external_attr >> 16), "
                             "i.create_system, len(z.read(i.filename)))\n";
    const auto out = testkit::run_with_input("python3", script);
    fs::remove_all(dir);
    ASSERT_EQ(out.status, 0) << "python3 could not read the archive:\n" << out.out;

    const auto lines = testkit::text_lines(out.out);
    ASSERT_EQ(lines.size(), 5u) << out.out;
    const std::string fixed = " (1980, 1, 1, 0, 0, 0) 0o100644 3 ";
    EXPECT_TRUE(lines[0].starts_with("document.json 8" + fixed)) << lines[0];
    EXPECT_EQ(lines[1], "images/" + key + " 0" + fixed + std::to_string(test::png_header(3, 4).size()));
    EXPECT_EQ(lines[2], "thumbnail.png 0" + fixed + "3");
    EXPECT_TRUE(lines[3].starts_with("versions/v1.json 8" + fixed)) << lines[3];
    EXPECT_TRUE(lines[4].starts_with("versions/index.json 8" + fixed)) << lines[4];
}

}  // namespace
}  // namespace zelto
