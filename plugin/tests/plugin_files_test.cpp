/*
 * Pins the two file duties of the plugin code on real files in a temporary folder: reading with a
 * size cap, and deciding which folder a removal may delete. `plugin_removable_folder` returns a
 * path just for a real folder directly inside the plugins folder, and the refused paths probe ways
 * to point somewhere else.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "zelto/plugin/plugin_files.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is written out and closed by the end of the statement and
// can be read at once.
void write_file(const fs::path& p, std::size_t size) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << std::string(size, 'x');
}

TEST(PluginFiles, CappedReads) {
    test::TempDir dir("zelto-plugin-files");
    const fs::path exact = dir.path / "exact.json";
    write_file(exact, 262'144);
    // The cap is inclusive: 262,144 bytes is 256 KB, and the file with one more byte is refused.
    auto ok = plugin_read_file_capped(exact, 262'144);
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(ok->size(), 262'144u);
    const fs::path over = dir.path / "over.json";
    write_file(over, 262'145);
    EXPECT_EQ(plugin_read_file_capped(over, 262'144).error(), over.string() + ": not a file of at most 256 KB");
    // A folder gets the same refusal as a file that is too large.
    EXPECT_EQ(plugin_read_file_capped(dir.path, 262'144).error(), dir.path.string() + ": not a file of at most 256 KB");
    const fs::path missing = dir.path / "missing.json";
    EXPECT_EQ(plugin_read_file_capped(missing, 10).error().rfind(missing.string() + ": ", 0), 0u);
    // A link to a regular file is followed.
    fs::create_symlink(exact, dir.path / "link.json");
    EXPECT_TRUE(plugin_read_file_capped(dir.path / "link.json", 262'144));
    write_file(dir.path / "p" / "m.wasm", 3);
    // The name is looked up beside the manifest. The manifest itself doesn't exist here; its path
    // serves to give the folder.
    auto rel = plugin_read_relative_file(dir.path / "p" / "zelto-plugin.json", "m.wasm");
    ASSERT_TRUE(rel) << rel.error();
    EXPECT_EQ(rel->size(), 3u);
}

TEST(PluginFiles, RemovalDeletesOnlyAFolderDirectlyInThePluginsFolder) {
    test::TempDir dir("zelto-plugin-remove");
    const fs::path plugins = dir.path / "Zelto" / "Plugins";
    write_file(plugins / "good" / "zelto-plugin.json", 2);
    write_file(dir.path / "outside" / "zelto-plugin.json", 2);
    fs::create_directory_symlink(dir.path / "outside", plugins / "link");
    EXPECT_EQ(plugin_removable_folder(plugins, plugins / "good" / "zelto-plugin.json"), plugins / "good");
    // A trailing slash on the plugins folder makes no difference.
    EXPECT_EQ(plugin_removable_folder(plugins / "", plugins / "good" / "zelto-plugin.json"), plugins / "good");
    // The grandparent of this path equals the plugins folder too, but its folder is the whole config folder.
    EXPECT_FALSE(plugin_removable_folder(plugins, plugins / ".." / "zelto-plugin.json"));
    // Paths that reach their target through `.` or a doubled slash are refused on their spelling;
    // the second names the same file that is accepted above.
    EXPECT_FALSE(plugin_removable_folder(plugins, fs::path(plugins.string() + "/./zelto-plugin.json")));
    EXPECT_FALSE(plugin_removable_folder(plugins, fs::path(plugins.string() + "/good//zelto-plugin.json")));
    // The link sits directly in the plugins folder but leads outside it, so it isn't removable.
    EXPECT_FALSE(plugin_removable_folder(plugins, plugins / "link" / "zelto-plugin.json"));
    EXPECT_FALSE(plugin_removable_folder(plugins, plugins / "good" / "deeper" / "zelto-plugin.json"));
    EXPECT_FALSE(plugin_removable_folder(plugins, dir.path / "outside" / "zelto-plugin.json"));
    EXPECT_FALSE(plugin_removable_folder(plugins, plugins / "missing" / "zelto-plugin.json"));
    // An empty plugins folder matches nothing.
    EXPECT_FALSE(plugin_removable_folder({}, plugins / "good" / "zelto-plugin.json"));
}

}  // namespace
}  // namespace zelto
