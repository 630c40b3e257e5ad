/*
 * Checks the reading and writing of stored records as JSON, one test for each group of records.
 * Literal text goes through parse() into a reader, whose result is empty when the input is
 * refused, so ASSERT_TRUE comes before a result is dereferenced. Writers are compared as whole
 * strings with their members in alphabetical order, which also catches a member that should have
 * been left out. The tests share no state and can run in any order.
 */
#include "zelto/app/stored_records.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"

namespace zelto {
namespace {

Json parse(const char* text) { return json_normalize(json_parse(text)); }

TEST(StoredRecords, OnlineFilesAndTheirLinks) {
    // An empty object is a valid record: no member is required, and absent ones take the values
    // written out below. The ids of the links are the exception, as they don't appear in the
    // output while empty.
    auto empty = online_file_from_json(Json::object());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->created, 0u);
    EXPECT_FALSE(empty->shared);
    Json w = online_file_to_json(*empty);
    EXPECT_EQ(json_write(w),
              R"({"created":0,"edit":"","file":"","name":"","opened":0,"owner":"","server":"","shared":null,"view":""})");
    // Counts must be written as plain integers, so 1e3 is refused although its value is whole. The
    // array has ten elements, one more than the nine members written above, and is refused for the
    // extra one.
    for (const char* bad : {R"({"created":-5})", R"({"created":1.5})", R"({"created":"12"})", R"({"name":null})",
                            R"({"opened":1e3})", R"({"shared":{"edit":null}})", R"(["s","f","n","o","e","v",0,0,null,1])",
                            R"("file")"})
        EXPECT_FALSE(online_file_from_json(parse(bad))) << bad;
    // An unknown member of an object is skipped, unlike an extra array element, and it is lost
    // when the record is written again.
    auto extra = online_file_from_json(parse(R"({"file":"k","expires":7})"));
    ASSERT_TRUE(extra);
    EXPECT_EQ(online_file_to_json(*extra).count("expires"), 0u);
    // The links' ids, written only when known (older records have none).
    auto ids = online_file_from_json(parse(R"({"file":"k","editId":"le","viewId":"lv"})"));
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->edit_id, "le");
    EXPECT_EQ(ids->view_id, "lv");
    EXPECT_EQ(online_file_from_json(online_file_to_json(*ids)), ids);
    EXPECT_FALSE(online_file_from_json(parse(R"({"editId":3})")));
    // An array gives the members by position and may stop early: here server, file and name are
    // set and the rest keep their defaults. Reordering the positions would misread stored arrays.
    auto seq = online_file_from_json(parse(R"(["wss://s","k","Plan"])"));
    ASSERT_TRUE(seq);
    EXPECT_EQ(seq->name, "Plan");

    auto shared = online_shared_from_json(Json::object());
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->edit, SharedLink{});
    EXPECT_FALSE(shared->view);
    // A null code reads as no code and is written back as null, while codeExpires is left out
    // altogether when it isn't set.
    auto link = shared_link_from_json(parse(R"({"id":"l","link":"https://x/j","code":null})"));
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->code);
    EXPECT_EQ(json_write(shared_link_to_json(*link)), R"({"code":null,"id":"l","link":"https://x/j"})");
    auto expiring = shared_link_from_json(parse(R"({"id":"l","link":"https://x/j","code":"K7","codeExpires":1700})"));
    ASSERT_TRUE(expiring);
    EXPECT_EQ(expiring->code_expires, 1700u);
    EXPECT_EQ(json_write(shared_link_to_json(*expiring)), R"({"code":"K7","codeExpires":1700,"id":"l","link":"https://x/j"})");
    EXPECT_FALSE(shared_link_from_json(parse(R"({"codeExpires":"soon"})")));
}

TEST(StoredRecords, ManifestDefaultsRequiredFieldsAndWrittenForm) {
    auto m = manifest_from_json(parse(R"({"id":"p","name":"P","main":"m.wasm"})"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->api, 1u);
    EXPECT_EQ(m->permissions.access, PluginAccess::read);
    EXPECT_TRUE(m->commands.empty());
    EXPECT_FALSE(m->widget);
    // The empty version and command list are still written, but an empty description, author or
    // permission command list and a false widget are not.
    EXPECT_EQ(json_write(manifest_to_json(*m)),
              R"({"api":1,"commands":[],"id":"p","main":"m.wasm","name":"P","permissions":{"access":"read"},"version":""})");
    m->description = "d";
    m->author = "a";
    m->widget = true;
    m->permissions.commands = {"node.set"};
    EXPECT_EQ(json_write(manifest_to_json(*m)),
              R"({"api":1,"author":"a","commands":[],"description":"d","id":"p","main":"m.wasm","name":"P",)"
              R"("permissions":{"access":"read","commands":["node.set"]},"version":"","widget":true})");
    auto back = manifest_from_json(manifest_to_json(*m));
    ASSERT_TRUE(back);
    EXPECT_TRUE(manifest_equal(*back, *m));

    // The stored copy is taken as it is: a manifest file's own checks (form of main, API version) don't apply.
    EXPECT_TRUE(manifest_from_json(parse(R"({"id":"","name":"","main":"../../x","api":0})")));
    // Each of id, name and main is required. 4294967296 is 2^32, one more than 32 unsigned bits
    // hold, and 1.0 is refused for its form. The array of two ends before main, the sixth
    // position; the long one has an eleventh element after the ten members.
    for (const char* bad : {R"({"name":"P","main":"m"})", R"({"id":"p","main":"m"})", R"({"id":"p","name":"P"})",
                            R"({"id":"p","name":"P","main":"m","api":4294967296})",
                            R"({"id":"p","name":"P","main":"m","api":-1})", R"({"id":"p","name":"P","main":"m","api":1.0})",
                            R"({"id":"p","name":"P","main":"m","widget":1})", R"({"id":"p","name":"P","main":null})",
                            R"(["p","P"])", R"(["p","P","","","","m",1,{"access":"read"},[],false,"extra"])", "null"})
        EXPECT_FALSE(manifest_from_json(parse(bad))) << bad;
    auto seq = manifest_from_json(parse(R"(["p","P","2.0","","","m",3])"));
    ASSERT_TRUE(seq);
    EXPECT_EQ(seq->version, "2.0");
    EXPECT_EQ(seq->api, 3u);
}

TEST(StoredRecords, EnumerationsAsNamesOrOneMemberObjects) {
    struct Case {
        const char* access;
        bool ok;
        PluginAccess want;
    };
    // An enumeration value is either its exact name or an object with that name as its single
    // member, holding null. Where ok is false, want is only a filler.
    for (const Case& c : std::to_array<Case>({{R"("write")", true, PluginAccess::write},
                                              {R"({"write":null})", true, PluginAccess::write},
                                              {R"("read")", true, PluginAccess::read},
                                              {R"(["write"])", false, {}},
                                              {R"("Write")", false, {}},
                                              {R"({"write":{}})", false, {}},
                                              {R"({"write":null,"read":null})", false, {}},
                                              {R"({})", false, {}},
                                              {"1", false, {}}})) {
        auto r = permissions_from_json(parse((std::string(R"({"access":)") + c.access + "}").c_str()));
        EXPECT_EQ(r.has_value(), c.ok) << c.access;
        // Checks both, so a wrong outcome is reported above without dereferencing an empty result
        // or comparing the filler.
        if (r && c.ok) {
            EXPECT_EQ(r->access, c.want) << c.access;
        }
    }
    // The list follows the numeric order of ParamKind: "select" at index 3 must read as the
    // enumerator with value 3. A kind inserted in the middle of the enumeration needs the same
    // place here.
    const char* kinds[] = {"text", "number", "boolean", "select", "color", "list", "button", "note"};
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        auto k = param_kind_from_json(Json(kinds[i]));
        ASSERT_TRUE(k) << kinds[i];
        EXPECT_EQ(static_cast<std::size_t>(*k), i);
    }
    EXPECT_FALSE(param_kind_from_json(Json("Text")));
    EXPECT_FALSE(param_kind_from_json(Json("slider")));
}

TEST(StoredRecords, CommandsAndParameters) {
    // "value" is read as another name for "default" and written back as "default". Giving both is
    // refused, even though either alone is accepted.
    auto p = param_from_json(parse(R"({"value":5})"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->type, ParamKind::text);
    EXPECT_EQ(json_write(param_to_json(*p)), R"({"default":5,"name":"","type":"text"})");
    EXPECT_FALSE(param_from_json(parse(R"({"default":1,"value":5})")));
    EXPECT_FALSE(param_from_json(parse(R"({"type":"slider"})")));
    // A null default counts as none and is not written. The bounds are held as doubles, so 0 and
    // 10 come back as 0.0 and 10.0.
    auto bounds = param_from_json(parse(R"({"name":"n","min":0,"max":10,"label":"N","options":["a"],"default":null})"));
    ASSERT_TRUE(bounds);
    EXPECT_FALSE(bounds->default_value);
    EXPECT_EQ(json_write(param_to_json(*bounds)), R"({"label":"N","max":10.0,"min":0.0,"name":"n","options":["a"],"type":"text"})");
    // JSON has no infinity: the bound is written as null, and its member stays.
    bounds->max = std::numeric_limits<double>::infinity();
    EXPECT_EQ(json_write(param_to_json(*bounds)),
              R"({"label":"N","max":null,"min":0.0,"name":"n","options":["a"],"type":"text"})");

    // The parameters may be missing from the array, and an empty list is left out on writing,
    // unlike the command list of a manifest.
    auto run = plugin_command_from_json(parse(R"(["run","Run"])"));
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->params.empty());
    EXPECT_EQ(json_write(plugin_command_to_json(*run)), R"({"id":"run","label":"Run"})");
    for (const char* bad : {R"(["run"])", R"(["run","Run",[],1])", R"({"id":"run"})", R"({"id":"run","label":"Run","params":[1]})"})
        EXPECT_FALSE(plugin_command_from_json(parse(bad))) << bad;
}

TEST(StoredRecords, InstalledPlugins) {
    EXPECT_FALSE(installed_plugin_from_json(parse(R"({"path":"/p"})")));
    auto bare = installed_plugin_from_json(parse(R"({"manifest":{"id":"p","name":"P","main":"m"}})"));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->path);
    EXPECT_FALSE(bare->source);
    Json w = installed_plugin_to_json(*bare);
    EXPECT_TRUE(w["path"].is_null());
    EXPECT_EQ(w.count("source"), 0u);
    // By position the manifest comes first, then path and source; the manifest itself may still be
    // an object inside the array.
    auto seq = installed_plugin_from_json(parse(R"([{"id":"p","name":"P","main":"m"},"/p/zelto-plugin.json","wss://d"])"));
    ASSERT_TRUE(seq);
    EXPECT_EQ(seq->path, "/p/zelto-plugin.json");
    EXPECT_EQ(seq->source, "wss://d");
    EXPECT_EQ(installed_plugin_from_json(installed_plugin_to_json(*seq)).value(), *seq);
}

}  // namespace
}  // namespace zelto
