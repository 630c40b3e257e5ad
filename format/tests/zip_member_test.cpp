/*
 * Writes small archives in memory, reads them back and checks both the raw bytes and the results.
 * The archives come from `archive_of`; `central_records` then parses their bytes without the
 * library, or `patch_headers` falsifies sizes and check sums so that a read meets an entry that
 * lies. Patching has to happen before the archive is opened, since opening takes its own copy of
 * the bytes. `Told` follows a read while it inflates and records what it was told, for comparison
 * with the finished result.
 */
#include "zelto/format/zip_member.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <fmt/format.h>

namespace zelto {

// The same alias as the raster export's, which a batch may bring in beside it.
using Bytes = std::vector<std::uint8_t>;

namespace {

// Members are written in the order given. A failed write is reported but doesn't stop the test,
// and a failed finish gives empty bytes, which the caller's own checks then trip over.
Bytes archive_of(const std::vector<std::tuple<std::string, MemberSettings, std::string>>& members) {
    ZipWriter w;
    for (const auto& [name, settings, data] : members) {
        auto r = write_zip_member(w, name, settings, std::string_view(data));
        EXPECT_TRUE(r) << name;
    }
    auto bytes = w.finish();
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : Bytes{};
}

// Reads `n` bytes, at most 4, as a little-endian number by starting from the highest: 50 4b 01 02
// gives 0x02014b50. The caller keeps `at + n` within the bytes.
std::uint32_t le(const Bytes& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + std::size_t(i)];
    return v;
}

// The central directory's records, read from the raw bytes: what a standard reader sees.
struct Central {
    std::string name;
    std::uint32_t method, time, date, external, version_made_by, flags, extra_len;
};
std::vector<Central> central_records(const Bytes& b) {
    std::vector<Central> out;
    // A record has 46 fixed bytes followed by its name. Looking for the signature at each position
    // finds the records without the directory's end record.
    for (std::size_t i = 0; i + 46 <= b.size(); ++i) {
        if (le(b, i, 4) != 0x02014b50) continue;
        const std::uint32_t name_len = le(b, i + 28, 2);
        out.push_back({std::string(b.begin() + std::ptrdiff_t(i + 46), b.begin() + std::ptrdiff_t(i + 46 + name_len)),
                       le(b, i + 10, 2), le(b, i + 12, 2), le(b, i + 14, 2), le(b, i + 38, 4), le(b, i + 4, 2),
                       le(b, i + 8, 2), le(b, i + 30, 2)});
        // With the loop's own step this moves on 46 + name_len bytes, just past the name.
        i += 45 + name_len;
    }
    return out;
}

TEST(FormatError, DisplaysAndConversions) {
    EXPECT_EQ(format_error_display(FormatError::plain("disk full")), "disk full");
    EXPECT_EQ(format_error_display(FormatError::invalid("bad")), "not a valid Zelto file: bad");
    EXPECT_EQ(format_error_display(FormatError::newer_version(7)),
              "this file was saved by a newer Zelto (format version 7)");
    EXPECT_EQ(format_error_from_json("expected value", 0, 9), FormatError::plain("expected value"));
    EXPECT_EQ(format_error_from_json("expected value", 3, 7), FormatError::plain("expected value at line 3 column 7"));
    EXPECT_EQ(format_error_from_zip("Zip archive inconsistent").kind, FormatError::Kind::plain);
    EXPECT_EQ(format_error_from_io("No space left on device").text, "No space left on device");
}

TEST(ZipMember, EntriesCarryTheFixedSettingsInOrderAndRepeatByteForByte) {
    const std::vector<std::tuple<std::string, MemberSettings, std::string>> members = {
        {"document.json", kJsonMemberSettings, std::string(5000, '{')},
        {"images/abc", kStoredMemberSettings, "\x89PNG raw bytes"},
        {"thumbnail.png", kStoredMemberSettings, ""},
    };
    const Bytes first = archive_of(members);
    sleep(1);  // a clock-dependent field would show as a difference
    EXPECT_EQ(archive_of(members), first);

    const auto records = central_records(first);
    ASSERT_EQ(records.size(), 3u);
    // Method 8 is deflate and 0 is stored: only the JSON member is compressed.
    const std::array<std::uint32_t, 3> methods = {8, 0, 0};
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i].name);
        EXPECT_EQ(records[i].name, std::get<0>(members[i]));
        EXPECT_EQ(records[i].method, methods[i]);
        // A DOS date holds the day in its low five bits, then the month, then the years since
        // 1980. 0x0021 is 1 * 32 + 1, so 1 January 1980, a constant that keeps the clock out of
        // the archive.
        EXPECT_EQ(records[i].date, 0x0021u);
        EXPECT_EQ(records[i].time, 0u);
        // The upper half holds the Unix mode: a regular file that its owner may write and others
        // may read.
        EXPECT_EQ(records[i].external >> 16, 0100644u);
        EXPECT_EQ(records[i].version_made_by >> 8, 3u);  // Unix
        EXPECT_EQ(records[i].flags & 1u, 0u);            // not encrypted
    }

    auto archive = ZipArchive::open_bytes(std::make_shared<const Bytes>(first));
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->member_names(), (std::vector<std::string>{"document.json", "images/abc", "thumbnail.png"}));
    // The cap is inclusive: 5000 bytes read under a cap of 5000, and the empty member below under
    // a cap of 0.
    auto doc = read_zip_member(*archive, "document.json", 5000);
    ASSERT_TRUE(doc);
    EXPECT_EQ(std::string(doc->begin(), doc->end()), std::string(5000, '{'));
    auto thumb = read_zip_member(*archive, "thumbnail.png", 0);
    ASSERT_TRUE(thumb);
    EXPECT_TRUE(thumb->empty());
}

TEST(ZipMember, StreamedMembersAndWriterRefusals) {
    ZipWriter w;
    ASSERT_TRUE(write_zip_member(w, "a.json", kJsonMemberSettings, std::string_view("{}")));
    auto twice = write_zip_member(w, "a.json", kJsonMemberSettings, std::string_view("{}"));
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error(), FormatError::plain("a.json: File already exists"));

    // A large member goes into its deflater piece by piece.
    ZipWriter s;
    ASSERT_TRUE(s.begin_member("document.json", kJsonMemberSettings));
    // Only one member can be open at a time. The refusal is tried on a writer of its own, so the
    // streaming below starts from a fresh one.
    EXPECT_FALSE(s.begin_member("other.json", kJsonMemberSettings));
    ZipWriter t;
    ASSERT_TRUE(t.begin_member("document.json", kJsonMemberSettings));
    std::string whole;
    // `whole` gathers the same text as the 20,000 writes, to be compared with what the archive
    // gives back.
    for (int i = 0; i < 20000; ++i) {
        const std::string piece = fmt::format("{{\"n\":{}}},", i * 7919 % 100003);
        whole += piece;
        ASSERT_TRUE(t.write(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size())));
    }
    // The streamed member must be closed before the next one can begin.
    ASSERT_TRUE(t.end_member());
    ASSERT_TRUE(write_zip_member(t, "images/k", kStoredMemberSettings, std::string_view("raw")));
    auto bytes = t.finish();
    ASSERT_TRUE(bytes);
    // Finishing ends the writer, so a second call gives no archive. The bytes from the first stay
    // valid.
    EXPECT_FALSE(t.finish());
    auto archive = ZipArchive::open_bytes(std::make_shared<const Bytes>(*bytes));
    ASSERT_TRUE(archive);
    auto back = read_zip_member(*archive, "document.json", whole.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->begin(), back->end()), whole);
    auto raw = read_zip_member(*archive, "images/k", 3);
    ASSERT_TRUE(raw);
    EXPECT_EQ(std::string(raw->begin(), raw->end()), "raw");
}

TEST(ZipMember, GuardedReads) {
    // The writer accepts the name `images/..evil`. Refusing it is left to the read, and the member
    // is there to show that its existence makes no difference.
    const Bytes bytes = archive_of({{"images/abc", kStoredMemberSettings, std::string(100, 'x')},
                                    {"images/..evil", kStoredMemberSettings, "y"}});
    auto archive = ZipArchive::open_bytes(std::make_shared<const Bytes>(bytes));
    ASSERT_TRUE(archive);
    struct Case {
        const char* name;
        std::uint64_t cap;
        const char* error;  // null: read
    };
    // 100 bytes pass a cap of 100 and fail one of 99. Names must match in case, so `images/ABC`
    // doesn't find `images/abc`.
    for (const auto& c : std::to_array<Case>({
             {"images/abc", 100, nullptr},
             {"images/abc", 99, "images/abc is too large"},
             // Refused by name before the archive is asked, whether or not the member exists.
             {"images/..evil", 100, "malicious member path `images/..evil`: path traversal attempt rejected"},
             {"images/../x", 100, "malicious member path `images/../x`: path traversal attempt rejected"},
             {"/etc/passwd", 100, "malicious member path `/etc/passwd`: path traversal attempt rejected"},
             {"\\share", 100, "malicious member path `\\share`: path traversal attempt rejected"},
             {"images/ABC", 100, "images/ABC: No such file"},
             {"document.json", 100, "document.json: No such file"},
         })) {
        SCOPED_TRACE(c.name);
        auto r = read_zip_member(*archive, c.name, c.cap);
        if (!c.error) {
            ASSERT_TRUE(r) << r.error().text;
            EXPECT_EQ(r->size(), 100u);
            continue;
        }
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), FormatError::invalid(c.error));
    }
}

// Sets the 4 bytes at `field` of the local headers (`central` of the central directory's records).
void patch_headers(Bytes& bytes, std::size_t field, std::size_t central, std::uint32_t value) {
    // 30 bytes are the fixed part of a local header. The fields patched in these tests end at byte
    // 28 at the latest (24 + 4), so they lie inside that span in both kinds of header.
    for (std::size_t i = 0; i + 30 <= bytes.size(); ++i) {
        const std::uint32_t sig = le(bytes, i, 4);
        // 0 can mean "no header here" because the field offsets are above 0, so even the header at
        // the very start gives a position above 0.
        const std::size_t at = sig == 0x04034b50 ? i + field : sig == 0x02014b50 ? i + central : 0;
        if (at == 0) continue;
        // Low byte first, as the format stores numbers: 12345 is 0x3039 and is written 39 30 00
        // 00.
        for (std::size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
    }
}

// Claims `size` bytes in the local headers and the central directory; the data still inflates to all it holds.
void claim_size(Bytes& bytes, std::uint32_t size) { patch_headers(bytes, 22, 24, size); }
void claim_ten_bytes(Bytes& bytes) { claim_size(bytes, 10); }

// What a read told of its bytes as they came.
struct Told final : MemberArrival {
    // Set by the first call. Later calls must pass the same address, as a listener may hold on to
    // the bytes it was told of.
    const std::uint8_t* data = nullptr;
    // Totals since the start of the member, not the size of each step, so they must keep rising.
    std::vector<std::size_t> bytes;
    // The last byte told each time, as it stood then.
    std::string last;
    bool whole = false;
    bool moved = false;
    // Nothing may be told after the member was called whole or its buffer given up. The last byte
    // is copied at once, because the buffer may be gone by the time the test compares it.
    void arrived(const std::uint8_t* at, std::size_t n, std::size_t, bool all) override {
        EXPECT_FALSE(moved || whole);
        if (data) {
            EXPECT_EQ(at, data);
        }
        EXPECT_GT(n, bytes.empty() ? 0 : bytes.back());
        data = at;
        bytes.push_back(n);
        last += static_cast<char>(at[n - 1]);
        whole = all;
    }
    // Announces that the buffer is about to go. `data` must not be read through from here on.
    void moving() override { moved = true; }
    bool told_any() const { return !bytes.empty(); }
};

// Told as it inflates, a member reads to what it reads untold; the bytes told stay where the read
// leaves them, and a read that fails or whose buffer must grow says so before the buffer goes.
TEST(ZipMember, AMemberToldAsItInflatesReadsAsOneUntold) {
    std::string text;
    // A little over 5 MiB of varied lines, enough to be told in the middle of a read. The caps of
    // 1 MiB and 3 MiB below are chosen against this size.
    for (int i = 0; text.size() < (std::size_t{5} << 20); ++i) text += fmt::format("{{\"line\":{}}},", i);
    const auto size = static_cast<std::uint32_t>(text.size());
    struct Case {
        const char* what;
        void (*patch)(Bytes&, std::uint32_t);
        std::uint64_t cap;
        bool reads;
        bool told;
    };
    // "Over the cap" is refused on the entry's own size, before a byte is told. Claiming half,
    // about 2.5 MiB, passes the 3 MiB cap at first, so bytes are told until the data itself runs
    // over. A wrong check sum shows only once everything has inflated, so that read tells its
    // bytes and still fails.
    for (const auto& c : std::to_array<Case>({
             {"as its entry says", [](Bytes&, std::uint32_t) {}, 1u << 30, true, true},
             {"claiming fewer bytes than a step", [](Bytes& b, std::uint32_t) { claim_ten_bytes(b); }, 1u << 30, true, false},
             {"claiming fewer bytes than it holds", [](Bytes& b, std::uint32_t n) { claim_size(b, n / 2); }, 1u << 30, true, true},
             {"claiming more bytes than it holds", [](Bytes& b, std::uint32_t n) { claim_size(b, n * 2); }, 1u << 30, true, true},
             {"a wrong check sum", [](Bytes& b, std::uint32_t) { patch_headers(b, 14, 16, 12345); }, 1u << 30, false, true},
             {"over the cap", [](Bytes&, std::uint32_t) {}, 1u << 20, false, false},
             {"claiming fewer bytes, over the cap", [](Bytes& b, std::uint32_t n) { claim_size(b, n / 2); }, 3u << 20, false, true},
         })) {
        SCOPED_TRACE(c.what);
        Bytes bytes = archive_of({{"document.json", kJsonMemberSettings, text}});
        c.patch(bytes, size);
        auto archive = ZipArchive::open_bytes(std::make_shared<const Bytes>(bytes));
        ASSERT_TRUE(archive);
        // The plain read sets the standard: with a listener the outcome, the bytes and the error
        // must be the same.
        const auto untold = read_zip_member(*archive, "document.json", c.cap);
        Told told;
        const auto r = read_zip_member(*archive, "document.json", c.cap, nullptr, &told);
        ASSERT_EQ(r.has_value(), c.reads) << (r ? "" : r.error().text);
        ASSERT_EQ(untold.has_value(), c.reads);
        if (r) {
            EXPECT_EQ(*r, *untold);
            EXPECT_EQ(std::string(r->begin(), r->end()), text);
        } else {
            EXPECT_EQ(r.error(), untold.error());
        }
        EXPECT_EQ(!told.bytes.empty(), c.told);
        // Told whole only with the bytes read as its entry says; otherwise told to let go.
        EXPECT_EQ(told.whole, c.reads && c.told && !told.moved);
        // A listener that got some bytes but never the whole must have been told to let go,
        // whether the read failed or went on in another buffer.
        if (told.told_any() && !told.whole) {
            EXPECT_TRUE(told.moved);
        }
        if (told.whole) {
            // The bytes told are the result's own buffer, handed over without a copy, so the
            // address the listener kept still holds after the read.
            EXPECT_EQ(told.data, r->data());
            EXPECT_EQ(told.bytes.back(), r->size());
        }
        // Each byte noted during the read equals the text at that total minus one, so bytes were
        // final when they were told.
        for (std::size_t k = 0; k < told.bytes.size(); ++k) EXPECT_EQ(told.last[k], text[told.bytes[k] - 1]);
    }
}

TEST(ZipMember, RecordedSizeThatLiesStopsAtTheCap) {
    Bytes bytes = archive_of({{"document.json", kJsonMemberSettings, std::string(100000, 'a')}});
    claim_ten_bytes(bytes);
    auto archive = ZipArchive::open_bytes(std::make_shared<const Bytes>(bytes));
    ASSERT_TRUE(archive);
    // The claimed 10 bytes pass the cap of 1000, so the refusal has to come from counting the
    // bytes as they inflate.
    auto r = read_zip_member(*archive, "document.json", 1000);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), FormatError::invalid("document.json is too large"));
}

// A member whose recorded size says 10 bytes while its data inflates to exactly the cap reads whole,
// into a buffer that grew no further than the cap and one byte.
TEST(ZipMember, ALyingSizeNeverGrowsTheReadPastTheCap) {
    // 196,608 bytes. A buffer that simply doubled from 65,536 would go to 131,072 and then
    // 262,144, past the bound checked below.
    constexpr std::uint64_t kCap = 3 * 65536;
    Bytes bytes = archive_of({{"document.json", kJsonMemberSettings, std::string(kCap, 'a')}});
    claim_ten_bytes(bytes);
    auto archive = ZipArchive::open_bytes(std::make_shared<const Bytes>(bytes));
    ASSERT_TRUE(archive);
    auto r = read_zip_member(*archive, "document.json", kCap);
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(r->size(), kCap);
    EXPECT_LE(r->capacity(), kCap + 1);
}

TEST(ZipMember, OpensFromAFileAndRefusesWhatIsNoArchive) {
    const Bytes bytes = archive_of({{"document.json", kJsonMemberSettings, "{\"a\":1}"}});
    // The process id keeps test runs that share the temporary directory out of each other's file.
    const std::string path = ::testing::TempDir() + "zip_member_" + std::to_string(::getpid()) + ".zelto";
    {
        // The inner block closes the stream, so all bytes are in the file before the archive opens
        // it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    auto archive = ZipArchive::open_file(path);
    ASSERT_TRUE(archive) << archive.error().text;
    auto r = read_zip_member(*archive, "document.json", 100);
    ASSERT_TRUE(r);
    EXPECT_EQ(std::string(r->begin(), r->end()), "{\"a\":1}");
    EXPECT_FALSE(read_zip_member(*archive, "../document.json", 100));
    std::remove(path.c_str());

    // No bytes, bytes too short for an archive, and 100 zero bytes without any signature: each
    // must fail as invalid and with a message.
    for (const Bytes& junk : {Bytes{}, Bytes{'{', '}'}, Bytes(100, 0)}) {
        auto bad = ZipArchive::open_bytes(std::make_shared<const Bytes>(junk));
        ASSERT_FALSE(bad);
        EXPECT_EQ(bad.error().kind, FormatError::Kind::invalid);
        EXPECT_FALSE(bad.error().text.empty());
    }
    // The file was removed above, so this is the case of a missing path. The next line creates it
    // again, empty.
    EXPECT_FALSE(ZipArchive::open_file(path));
    std::ofstream{path};  // an empty file is no archive either
    auto empty = ZipArchive::open_file(path);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), FormatError::invalid("Not a zip archive"));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace zelto
