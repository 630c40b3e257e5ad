/*
 * Checks the native file in both directions: file_save_native packs a document, thumbnail,
 * versions and branches into a zip, and file_open_native reads such an archive, or a bare JSON
 * text, back. The saving tests compare member order and whole bytes; the opening tests mostly pack
 * their own archives with zip_of, so that they can hold odd or damaged members. The line they draw
 * is that a fault in the document refuses the file, while a fault in an image, version or branch
 * leaves that item out with a warning. Where the reader has more than one way through an archive,
 * the results are held against each other or against a plain read of the text.
 */
#include "zelto/format/native_file.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <stop_token>

#include "root_text.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/image_store.hpp"
#include "zelto/testkit/image_bytes.hpp"

namespace zelto {

// The same alias as the raster export's, which a batch may bring in beside it.
using Bytes = std::vector<std::uint8_t>;

namespace {
using Members = std::vector<std::pair<std::string, std::string>>;

// Keeps the order of the archive, which callers compare too. An archive that doesn't open is
// recorded as a failure and gives an empty list, so the test can go on.
std::vector<std::string> member_names(const Bytes& archive) {
    auto a = ZipArchive::open_bytes(std::make_shared<const Bytes>(archive));
    EXPECT_TRUE(a);
    return a ? a->member_names() : std::vector<std::string>{};
}

using test::root_text;

// Packs every member, images included, with the settings for JSON, in the order listed. Nothing is
// checked against what a save would write.
Bytes zip_of(const Members& members) {
    ZipWriter w;
    for (const auto& [name, data] : members) EXPECT_TRUE(write_zip_member(w, name, kJsonMemberSettings, std::string_view(data)));
    auto b = w.finish();
    EXPECT_TRUE(b);
    return *b;
}

// Adds the image to the document's index and gives back its key. The width is what sets images
// apart: callers that need separate keys pass separate widths.
std::string stored_key(Document& doc, std::uint32_t w) {
    auto s = file_store_image(doc, test::png_header(w, 5));
    EXPECT_TRUE(s);
    return s->key;
}

VersionEntry loaded_version(std::string id, const Document& doc) {
    VersionEntry v;
    v.id = std::move(id);
    v.name = "v";
    v.time = 42;
    // The version holds a copy of the document as it is now, so images must be stored in it before
    // this call.
    v.content = std::make_shared<const Document>(doc);
    return v;
}

TEST(NativeFile, SavesMembersInOrderOnceAndOpensToTheSameBytes) {
    Document doc = doc_new_document("Main");
    const std::string shared = stored_key(doc, 10);
    Document old = doc_new_document("Old");
    // Old now refers to an image that Main holds as well, which is what makes the write-once rule
    // visible in the member list.
    old.image_index.mut()[shared] = doc.image_index->at(shared);
    const std::string only_old = stored_key(old, 20);
    Document head = doc_new_document("Head");
    const std::string head_key = stored_key(head, 30);

    BranchRecord branch;
    branch.id = "feature-1";
    branch.name = "Feature";
    branch.base = std::make_shared<const Document>(doc);
    branch.head = std::make_shared<const Document>(head);
    branch.client = 9;
    branch.state = BranchState::merged;
    // The branch's version has the same content as its head, so it adds a document member but no
    // further image.
    branch.versions = {loaded_version("b1", head)};

    // These three bytes are no picture; the thumbnail is written as given, and opening gives no
    // warning about it.
    const Bytes thumb = {1, 2, 3};
    auto saved = file_save_native(doc, thumb, {loaded_version("v1", old)}, {branch});
    ASSERT_TRUE(saved) << format_error_display(saved.error());
    // Images follow the document in the order they are first met: the document's, then the
    // version's, then the branch's. The first is used by the document, the version and the branch
    // base, yet listed once. Each index comes after the members it lists.
    const std::vector<std::string> expected = {
        "document.json",   "images/" + shared,          "images/" + only_old,
        "images/" + head_key, "thumbnail.png",          "versions/v1.json",
        "versions/index.json", "branches/feature-1/base.json", "branches/feature-1/head.json",
        "branches/feature-1/versions/b1.json", "branches/feature-1/versions/index.json", "branches/index.json"};
    EXPECT_EQ(member_names(*saved), expected);

    auto opened = file_open_native(*saved);
    ASSERT_TRUE(opened) << format_error_display(opened.error());
    EXPECT_TRUE(opened->warnings.empty()) << opened->warnings.front();
    // The version's own image stays with the version, not the document.
    EXPECT_EQ(opened->document.image_index->size(), 1u);
    ASSERT_EQ(opened->versions.size(), 1u);
    // Old uses two images, the shared one and its own, although the shared one was stored only
    // once.
    EXPECT_EQ(version_images(opened->versions[0]).size(), 2u);
    ASSERT_EQ(opened->branches.size(), 1u);
    EXPECT_EQ(opened->branches[0].state, BranchState::merged);
    EXPECT_EQ(opened->branches[0].client, 9u);
    EXPECT_EQ(opened->branches[0].head->image_index->size(), 1u);
    auto old_back = version_document(opened->versions[0]);
    ASSERT_TRUE(old_back);
    EXPECT_EQ((*old_back)->name, "Old");

    // The thumbnail is passed in again because saving takes it as an argument. Equal bytes also
    // mean that nothing in the archive changes from one save to the next, such as a time of
    // writing.
    auto again = file_save_native(opened->document, thumb, opened->versions, opened->branches);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *saved);
}

TEST(NativeFile, SaveEdges) {
    Document doc = doc_new_document("D");
    auto bare = file_save_native(doc, std::nullopt, {}, {});
    ASSERT_TRUE(bare);
    EXPECT_EQ(member_names(*bare), std::vector<std::string>{"document.json"});
    // An empty thumbnail is still a thumbnail and gets a member; only nullopt leaves it out.
    // Likewise, empty version and branch lists write no index, as the bare save shows.
    auto empty_thumb = file_save_native(doc, Bytes{}, {}, {});
    ASSERT_TRUE(empty_thumb);
    EXPECT_EQ(member_names(*empty_thumb), (std::vector<std::string>{"document.json", "thumbnail.png"}));

    auto doc_ptr = std::make_shared<const Document>(doc);
    // In each list the last id is the one at fault: a repeat, one over 64 characters, a slash, a
    // dot. That is why the expected message uses ids.back(). A bad id fails the whole save,
    // whereas on opening it only costs the entry.
    for (const auto& ids : std::vector<std::vector<std::string>>{{"a", "a"}, {std::string(65, 'x')}, {"a/b"}, {"a.b"}}) {
        std::vector<BranchRecord> branches;
        for (const auto& id : ids) branches.push_back(BranchRecord{id, "n", {}, doc_ptr, doc_ptr, 0, 0, BranchState::active});
        auto r = file_save_native(doc, std::nullopt, {}, branches);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), FormatError::plain(fmt::format("invalid or duplicate branch id `{}`", ids.back())));
    }
    auto twice = file_save_native(doc, std::nullopt, {loaded_version("v", doc), loaded_version("v", doc)}, {});
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error(), FormatError::plain("invalid or duplicate version id `v`"));
}

TEST(NativeFile, OpenEdges) {
    Document doc = doc_new_document("Bare");
    const std::string text = root_text(doc);
    // Text that starts with a brace, after blanks or not, is read as a bare document without any
    // archive around it.
    auto bare = file_open_native(Bytes(text.begin(), text.end()));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->document.name, "Bare");
    const std::string spaced = " \t\r\n" + text;
    EXPECT_TRUE(file_open_native(Bytes(spaced.begin(), spaced.end())));
    // A form feed counts as a blank for telling a bare document, but it is no JSON blank.
    const std::string fed = "\f" + text;
    auto after_feed = file_open_native(Bytes(fed.begin(), fed.end()));
    ASSERT_FALSE(after_feed);
    EXPECT_EQ(after_feed.error(), FormatError::invalid("expected value at line 1 column 1"));
    // Both texts are broken JSON as well, but the UTF-8 fault is what gets reported, so that check
    // comes first. C3 is followed by a byte that can't continue it; below, E2 82 just runs out.
    EXPECT_EQ(file_open_native(Bytes{'{', 0xC3, '}'}).error(),
              FormatError::invalid("invalid utf-8 sequence of 1 bytes from index 1"));
    EXPECT_EQ(file_open_native(Bytes{'{', 0xE2, 0x82}).error(),
              FormatError::invalid("incomplete utf-8 byte sequence from index 1"));

    // An archive without document.json is refused as a whole. The display form puts the general
    // words in front of the error's own text.
    auto no_doc = file_open_native(zip_of({{"other.json", "{}"}}));
    ASSERT_FALSE(no_doc);
    EXPECT_EQ(format_error_display(no_doc.error()), "not a valid Zelto file: document.json: No such file");
    // Nothing, or nothing but blanks, is neither a document nor an archive.
    EXPECT_FALSE(file_open_native(Bytes{}));
    EXPECT_FALSE(file_open_native(Bytes{' ', ' '}));

    // Twenty-five unreadable images: twenty warnings and the count of the rest; a key of the index
    // with no member is missing; bytes that are no image still load at 0 × 0.
    Document with_index = doc_new_document("D");
    // The entry has no data: its key goes into the JSON, but there are no bytes to go with it.
    with_index.image_index.mut()["gone"] = ImageEntry{};
    Members members = {{"document.json", root_text(with_index)}, {"images/junk", "not an image"}};
    for (int i = 0; i < 25; ++i) members.emplace_back(fmt::format("images/..{:02}", i), "x");
    auto opened = file_open_native(zip_of(members));
    ASSERT_TRUE(opened) << format_error_display(opened.error());
    // 25 unreadable members and the key without data make 26 problems. The first 20 get a line
    // each and the last line counts the other 6. The junk image isn't among them, as it loads.
    ASSERT_EQ(opened->warnings.size(), 21u);
    EXPECT_EQ(opened->warnings[0],
              "image ..00 couldn't be read (malicious member path `images/..00`: path traversal attempt rejected): it is "
              "left out, and saving this file again drops it");
    EXPECT_EQ(opened->warnings[20], "6 more images couldn't be loaded");
    ASSERT_TRUE(opened->document.image_index->contains("junk"));
    EXPECT_EQ(opened->document.image_index->at("junk").width, 0u);

    // With few problems the key without data gets its own line, with the same ending as an
    // unreadable image.
    auto missing = file_open_native(zip_of({{"document.json", root_text(with_index)}}));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->warnings, std::vector<std::string>{"image gone is used by the file but its data is missing: it "
                                                          "is left out, and saving this file again drops it"});
}

// With nothing but images beside the document, the archive is read out before the document and
// freed; a member under `library/` that is no manifest keeps the archive to the end. Both give the
// same file, and a refused document the same refusal.
TEST(NativeFile, ImagesReadBeforeTheDocumentGiveTheSameFile) {
    Document doc = doc_new_document("D");
    const std::string kept = stored_key(doc, 3);
    doc.image_index.mut()["gone"] = ImageEntry{};
    // One member of each sort: a good image, bytes that are no image, and a path that is refused;
    // gone is in the index only.
    const Members members = {{"document.json", root_text(doc)},
                             {"images/" + kept, std::string(doc.image_index->at(kept).data->begin(),
                                                            doc.image_index->at(kept).data->end())},
                             {"images/junk", "not an image"},
                             {"images/../x", "x"}};
    Members held = members;
    // This one member is the whole difference between the two archives, and it is what switches
    // the order of reading.
    held.emplace_back("library/notes.txt", "kept for later");
    auto first = file_open_native(zip_of(members));
    auto last = file_open_native(zip_of(held));
    ASSERT_TRUE(first) << format_error_display(first.error());
    ASSERT_TRUE(last) << format_error_display(last.error());
    EXPECT_EQ(first->warnings, last->warnings);
    // One for images/../x and one for gone. The lists are compared whole, so both ways must also
    // warn in the same order.
    EXPECT_EQ(first->warnings.size(), 2u);
    EXPECT_EQ(first->document.name, "D");
    EXPECT_EQ(*first->document.image_index, *last->document.image_index);
    EXPECT_EQ(first->document.image_index->at(kept).width, 3u);

    Members refused = members;
    // The document must stay first in the list for this to replace it. Its text is 34 characters
    // long and the error points at the closing brace, where it is known that next_id won't come.
    refused[0].second = R"({"name":"D","pages":[],"nodes":{}})";
    Members refused_held = refused;
    refused_held.emplace_back("library/notes.txt", "kept for later");
    auto a = file_open_native(zip_of(refused));
    auto b = file_open_native(zip_of(refused_held));
    ASSERT_FALSE(a);
    ASSERT_FALSE(b);
    EXPECT_EQ(a.error(), b.error());
    EXPECT_EQ(a.error(), FormatError::invalid("missing field `next_id` at line 1 column 34"));
}

// A read no longer wanted ends before its next member or part, failed, whichever order the archive reads in;
// a bare document text too.
TEST(NativeFile, AReadAskedToStopEndsFailed) {
    Document doc = doc_new_document("D");
    const std::string kept = stored_key(doc, 3);
    const std::string image(doc.image_index->at(kept).data->begin(), doc.image_index->at(kept).data->end());
    const Members images_only = {{"document.json", root_text(doc)}, {"images/" + kept, image}};
    Members held = images_only;
    held.emplace_back("library/notes.txt", "kept for later");
    const std::string text = root_text(doc);
    std::stop_source stop;
    // Asked before the read begins, so the outcome doesn't depend on timing.
    stop.request_stop();
    // One input for each way in: images read first, archive kept to the end, and bare text.
    for (const Bytes& bytes : {zip_of(images_only), zip_of(held), Bytes(text.begin(), text.end())}) {
        auto r = file_open_native(bytes, stop.get_token());
        ASSERT_FALSE(r) << "read whole";
        // The error is plain, not invalid, so a stopped read can be told from a bad file.
        EXPECT_EQ(r.error(), FormatError::plain(std::string(kNativeReadStopped)));
        // The same bytes open with a token that nobody stopped, so the failure above is due to the
        // stop alone.
        EXPECT_TRUE(file_open_native(bytes, std::stop_source().get_token()));
    }
}

TEST(NativeFile, HistoryAndBranchIndexesAreReadLeniently) {
    const std::string doc = root_text(doc_new_document("D"));
    // Two of the seven entries' worth of trouble is silent, the rest warns. For ok, the negative
    // time becomes 0, the number given for auto reads as false and the name is cut to 200; for t,
    // the fraction 1.5 becomes 0. A bad, absent or repeated id, or an entry without its member,
    // costs the entry.
    std::string index = R"({"versions":[{"id":"ok","time":-5,"auto":1,"name":")" + std::string(250, 'n') +
                        R"("},{"id":"bad.id"},{"name":"no id"},{"id":"ok"},{"id":"lost"},{"id":"t","time":1.5,"auto":true}]})";
    Members members = {{"document.json", doc}, {"versions/index.json", index}, {"versions/ok.json", doc},
                       {"versions/t.json", doc}};
    members.emplace_back("branches/index.json",
                         R"({"branches":[{"id":"b","state":"odd","client":4294967296},{"id":"b"},{"id":"nobase"}]})");
    members.emplace_back("branches/b/base.json", doc);
    members.emplace_back("branches/b/head.json", doc);
    members.emplace_back("branches/nobase/head.json", doc);
    auto opened = file_open_native(zip_of(members));
    ASSERT_TRUE(opened) << format_error_display(opened.error());
    // Versions come before branches, each in the order of their index. The odd field values add no
    // line here.
    EXPECT_EQ(opened->warnings,
              (std::vector<std::string>{
                  "a version with an invalid id was skipped", "a version with an invalid id was skipped",
                  "a version whose id `ok` is already used was skipped",
                  "version `lost` was skipped: not a valid Zelto file: versions/lost.json: No such file",
                  "a branch whose id `b` is already used was skipped",
                  "branch `nobase` was skipped: not a valid Zelto file: branches/nobase/base.json: No such file"}));
    ASSERT_EQ(opened->versions.size(), 2u);
    EXPECT_EQ(opened->versions[0].name.size(), 200u);
    EXPECT_EQ(opened->versions[0].time, 0u);
    EXPECT_FALSE(opened->versions[0].automatic);
    EXPECT_EQ(opened->versions[1].time, 0u);
    EXPECT_TRUE(opened->versions[1].automatic);
    ASSERT_EQ(opened->branches.size(), 1u);
    EXPECT_EQ(opened->branches[0].state, BranchState::active);
    EXPECT_EQ(opened->branches[0].client, 0u);

    // A state is a name or a one-entry map holding null; anything else reads as active.
    std::string states = R"({"branches":[)";
    Members staged = {{"document.json", doc}};
    const std::vector<std::pair<const char*, BranchState>> kStates = {
        {R"({"merged":null})", BranchState::merged}, {R"("archived")", BranchState::archived},
        {R"({"merged":{}})", BranchState::active},   {R"({"merged":null,"archived":null})", BranchState::active},
        {R"("Merged")", BranchState::active},        {"1", BranchState::active}};
    for (std::size_t i = 0; i < kStates.size(); ++i) {
        const std::string id = fmt::format("s{}", i);
        // The doubled braces are fmt's way to print single ones. The comma goes before each entry
        // but the first, so the list has no trailing comma.
        states += fmt::format(R"({}{{"id":"{}","state":{}}})", i ? "," : "", id, kStates[i].first);
        // Each branch needs both members, or it would be skipped and the sizes below wouldn't
        // match.
        staged.emplace_back(fmt::format("branches/{}/base.json", id), doc);
        staged.emplace_back(fmt::format("branches/{}/head.json", id), doc);
    }
    staged.emplace_back("branches/index.json", states + "]}");
    auto with_states = file_open_native(zip_of(staged));
    ASSERT_TRUE(with_states);
    ASSERT_EQ(with_states->branches.size(), kStates.size());
    // Pairing by position works because opened branches keep the order of the index.
    for (std::size_t i = 0; i < kStates.size(); ++i)
        EXPECT_EQ(with_states->branches[i].state, kStates[i].second) << kStates[i].first;

    // An index that is no object, or a list that is no array: no history and no warning.
    for (const char* odd : {"[]", R"({"versions":3})"}) {
        auto r = file_open_native(zip_of({{"document.json", doc}, {"versions/index.json", odd}}));
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->warnings.empty());
        EXPECT_TRUE(r->versions.empty());
    }
    // Unlike the odd shapes above, an index that isn't valid JSON does warn; the document still
    // opens.
    auto broken = file_open_native(zip_of({{"document.json", doc}, {"versions/index.json", "{"}}));
    ASSERT_TRUE(broken);
    ASSERT_EQ(broken->warnings.size(), 1u);
    EXPECT_TRUE(broken->warnings[0].starts_with("the version history was skipped: not a valid Zelto file: EOF while"))
        << broken->warnings[0];

    // Past a hundred versions one warning, and nothing further is read.
    std::string many = R"({"versions":[)";
    // The ids run from v0 to v101 and each has its member, so the limit alone drops the last two,
    // with one warning for both.
    Members hundred = {{"document.json", doc}};
    for (int i = 0; i < 102; ++i) {
        many += fmt::format(R"({}{{"id":"v{}"}})", i ? "," : "", i);
        hundred.emplace_back(fmt::format("versions/v{}.json", i), doc);
    }
    hundred.emplace_back("versions/index.json", many + "]}");
    auto capped = file_open_native(zip_of(hundred));
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->versions.size(), 100u);
    EXPECT_EQ(capped->warnings, std::vector<std::string>{"only the first 100 versions were kept"});
}

// Rectangles on one page; the one at `long_at` has a name of `long_name` bytes.
Document layered(NodeId count, NodeId long_at = 0, std::size_t long_name = 0) {
    Document d = doc_new_document("Layers");
    const NodeId page = d.pages.at(0);
    // Works on a copy of the page's record, which takes all the children and is put back once
    // after the loop.
    Node page_record = *doc_node(d, page);
    for (NodeId id = 2; id < 2 + count; ++id) {
        Node n;
        n.id = id;
        // Layer ids start at 2, so the default of 0 for long_at matches none and all names stay
        // short.
        n.name = id == long_at ? std::string(long_name, 'n') : "Layer " + std::to_string(id);
        n.parent = page;
        n.kind = RectangleKind{};
        n.width = 10 + static_cast<double>(id % 97);
        n.height = 5;
        // The node goes straight into the map, so this function itself must keep the parent, the
        // page's children and next_id in step.
        doc_nodes_insert(d.nodes, id, NodeRef::make(std::move(n)));
        page_record.children.push_back(id);
    }
    doc_nodes_insert(d.nodes, page, NodeRef::make(std::move(page_record)));
    // One past the last id used: 45000 layers take 2 to 45001, so the next is 45002.
    d.next_id = 2 + count;
    return d;
}

// The text with `from`, first found past `at` of it, made `to`.
std::string changed(std::string text, double at, std::string_view from, std::string_view to) {
    // The search starts at a fraction of the size: 0.6 of 5,000,000 bytes is byte 3,000,000. If
    // the pattern isn't found the test fails and the text comes back unchanged.
    const std::size_t i = text.find(from, static_cast<std::size_t>(at * static_cast<double>(text.size())));
    EXPECT_NE(i, std::string::npos) << from;
    if (i != std::string::npos) text.replace(i, from.size(), to);
    return text;
}

// A document of megabytes, whose layer map is read on the pool while it inflates, opens to what its
// text reads to, and is refused with the same words and place.
TEST(NativeFile, ALargeDocumentOpensAsItsTextReads) {
    const std::string saved = root_text(layered(45000));
    // Stops the test if the layers' text ever shrinks so far that the document is no longer over 4
    // MiB, since the cases below are about large ones.
    ASSERT_GT(saved.size(), std::size_t{4} << 20);
    // The map moved behind every other member.
    std::string map_last = saved;
    // The piece cut out runs from the comma before nodes to the comma before next_id, so it relies
    // on next_id following the map directly. Taking the leading comma along keeps both halves
    // valid: {"a":1,"nodes":{},"next_id":2} becomes {"a":1,"next_id":2,"nodes":{}}.
    const std::size_t nodes = map_last.find(",\"nodes\":");
    const std::size_t next = map_last.find(",\"next_id\":", nodes);
    const std::string map = map_last.substr(nodes, next - nodes);
    map_last.erase(nodes, map.size());
    // Goes in just before the closing brace, the last character of the text.
    map_last.insert(map_last.size() - 1, map);
    struct Case {
        const char* what;
        std::string text;
    };
    // The first three cases open and the last three are refused, with the faults spread over the
    // map. The long name is 5 MiB in a single layer. In the wrong type case the added x takes over
    // the old number, so the JSON stays well formed and only the type is wrong.
    const std::vector<Case> cases{
        {"as saved", saved},
        {"the map last", map_last},
        {"a layer larger than a step of the inflate", root_text(layered(12000, 6000, std::size_t{5} << 20))},
        {"a stray bracket in a layer halfway", changed(saved, 0.6, "\"name\":", "\"name\":]")},
        {"a wrong type in a layer near the end", changed(saved, 0.97, "\"width\":", "\"width\":\"wide\",\"x\":")},
        {"a cut-off layer near the start", changed(saved, 0.2, "\"height\":5", "\"height\":5\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto opened = file_open_native(zip_of({{"document.json", c.text}}));
        // Reading the plain text directly gives the reference: the same success or failure, the
        // same warnings and the same error are expected from the archive.
        auto read = json_de_document_f(c.text);
        ASSERT_EQ(opened.has_value(), read.has_value());
        if (!read) {
            // Makes sure the reference error names a place; otherwise the equality below would say
            // nothing about line and column.
            EXPECT_NE(read.error().text.find(" at line "), std::string::npos) << read.error().text;
            EXPECT_EQ(opened.error(), read.error());
            continue;
        }
        EXPECT_EQ(opened->warnings, read->problems);
        EXPECT_EQ(root_text(opened->document), root_text(read->document));
    }

    // Damaged data is refused as the archive reader finds it: the check sum, or the deflated bytes.
    const Bytes whole = zip_of({{"document.json", saved}});
    Bytes bad_sum = whole;
    // A zip keeps the check sum twice: at byte 14 of the entry's local header and at byte 16 of
    // its record in the central directory, which the loop finds by its signature. Both get the
    // same change, so they still agree with each other and only the data contradicts them. The
    // bound of 46, the fixed size of such a record, keeps the reads inside the buffer.
    bad_sum[14] ^= 0x5a;
    for (std::size_t i = 0; i + 46 <= bad_sum.size(); ++i)
        if (bad_sum[i] == 0x50 && bad_sum[i + 1] == 0x4b && bad_sum[i + 2] == 1 && bad_sum[i + 3] == 2) bad_sum[i + 16] ^= 0x5a;
    Bytes bad_data = whole;
    // The archive is nearly all document data, so the 64 bytes in its middle hit the data and
    // leave the headers alone.
    for (std::size_t i = bad_data.size() / 2; i < bad_data.size() / 2 + 64; ++i) bad_data[i] = static_cast<std::uint8_t>(i * 7);
    for (const Bytes& damaged : {bad_sum, bad_data}) {
        auto opened = file_open_native(damaged);
        ASSERT_FALSE(opened);
        // Only the member's name is fixed here, because the two kinds of damage may be worded
        // differently after it.
        EXPECT_TRUE(opened.error().text.starts_with("document.json: ")) << opened.error().text;
    }
}

}  // namespace
}  // namespace zelto
