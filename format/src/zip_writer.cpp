/*
 * Builds a zip archive in one growing byte vector. Each member goes through begin, any number of
 * writes and end: its header is first laid down with blanks, which are filled in once the check
 * value and sizes are known. Finishing appends the directory and hands the bytes over. State flags
 * enforce this order, and one failure makes the writer refuse all later calls. Times and modes are
 * fixed, so they never vary between runs.
 */
#include "zelto/format/zip_writer.hpp"

#include <zlib.h>

#include <set>

#include <fmt/format.h>

namespace zelto {

namespace {

// 1980-01-01 00:00:00 in DOS form: the earliest an entry can hold, whatever the clock says.
constexpr std::uint16_t kDosDate = 0x0021;
constexpr std::uint16_t kDosTime = 0;
// A regular file, readable by all and writable by its owner; it goes in the upper half of the
// external attributes.
constexpr std::uint32_t kFileMode = 0100644;
// The high byte 3 means Unix, the low byte 20 means version 2.0 of the format.
constexpr std::uint16_t kMadeByUnix = 3 << 8 | 20;
// Entry sizes use the plain 32-bit fields, where all ones is a mark and not a size, so a member
// must stay below this.
constexpr std::uint64_t kMaxEntryBytes = 0xFFFFFFFFull;
// Counts and offsets past these take the large-file records: the plain fields hold their all-ones
// marks then and the values stand in the large-file extra and end records.
constexpr std::size_t kMaxPlainEntries = 0xFFFE;
constexpr std::uint64_t kMaxPlainOffset = 0xFFFFFFFEull;
constexpr std::uint16_t kLargeFileVersion = 45;

// Low byte first; bits above the sixteenth are dropped.
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint64_t v) {
    put16(b, static_cast<std::uint32_t>(v & 0xFFFF));
    put16(b, static_cast<std::uint32_t>((v >> 16) & 0xFFFF));
}
void put64(std::vector<std::uint8_t>& b, std::uint64_t v) {
    put32(b, v & 0xFFFFFFFFull);
    put32(b, v >> 32);
}
// Overwrites four bytes that are already there and never grows the vector.
void patch32(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// What the directory needs to know of a member, kept until `finish`. `offset` is where its local
// header starts; `crc` and `size` describe the unpacked bytes.
struct Entry {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t packed = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

}  // namespace

struct ZipWriter::Impl {
    std::vector<std::uint8_t> out;
    std::vector<Entry> entries;
    std::set<std::string, std::less<>> names;
    // `open` holds between the begin and end of a member, `spent` once finishing has started, and
    // `failed` from the first call to `fail`.
    bool open = false;
    bool spent = false;
    bool failed = false;
    z_stream z{};
    bool z_live = false;
    std::uint64_t data_start = 0;

    ~Impl() {
        // Frees the compressor when a writer is dropped in the middle of a member.
        if (z_live) deflateEnd(&z);
    }
    // For errors that leave the archive unusable: the flag is never cleared.
    std::unexpected<FormatError> fail(std::string text) {
        failed = true;
        return std::unexpected(format_error_from_zip(std::move(text)));
    }
    // Deflates what `z` holds into the archive, growing it as needed.
    bool pump(int flush) {
        for (;;) {
            const std::size_t at = out.size();
            // Half the waiting input, but at least 64 KiB: 1000000 bytes waiting give 500064 bytes
            // of room.
            const std::size_t room = std::max<std::size_t>(65536, z.avail_in / 2 + 64);
            out.resize(at + room);
            // Set anew on each round, since the resize may have moved the buffer.
            z.next_out = out.data() + at;
            z.avail_out = static_cast<uInt>(room);
            const int rc = deflate(&z, flush);
            // Cuts off the unused room, so the vector's size is again the true end of the data.
            out.resize(at + room - z.avail_out);
            if (rc == Z_STREAM_ERROR) return false;
            // Finishing lasts until zlib reports the stream's end. Otherwise the input must be
            // used up with room left over, because a full buffer may mean more output is waiting.
            if (flush == Z_FINISH ? rc == Z_STREAM_END : z.avail_in == 0 && z.avail_out != 0) return true;
        }
    }
};

ZipWriter::ZipWriter() : impl_(std::make_unique<Impl>()) {}
ZipWriter::~ZipWriter() = default;

std::expected<void, FormatError> ZipWriter::begin_member(std::string_view name, const MemberSettings& settings) {
    auto& w = *impl_;
    if (w.spent || w.failed) return std::unexpected(format_error_from_zip("the archive is already finished"));
    if (w.open) return w.fail(fmt::format("{}: another member is still being written", name));
    if (w.names.contains(name)) return w.fail(fmt::format("{}: File already exists", name));
    Entry e;
    e.name = std::string(name);
    e.method = settings.deflate ? 8 : 0;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x80) e.flags = 1 << 11;  // the name is UTF-8
    // Taken before the header is appended, as the directory must point at the header's first byte.
    e.offset = w.out.size();
    // The local header; its check value and sizes are filled in when the member ends.
    auto& b = w.out;
    put32(b, 0x04034b50);
    put16(b, settings.deflate ? 20 : 10);
    put16(b, e.flags);
    put16(b, e.method);
    put16(b, kDosTime);
    put16(b, kDosDate);
    // The three blanks stand 14, 18 and 22 bytes into the header, where `end_member` patches the
    // check value, packed size and unpacked size.
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put16(b, static_cast<std::uint32_t>(name.size()));
    put16(b, 0);
    b.insert(b.end(), name.begin(), name.end());
    w.data_start = b.size();
    if (settings.deflate) {
        w.z = z_stream{};
        // The negative window size asks for raw deflate data, without zlib's own header and
        // trailer, as zip requires.
        if (deflateInit2(&w.z, settings.level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return w.fail(fmt::format("{}: the compressor could not start", name));
        w.z_live = true;
    }
    // The name is copied into the set before the entry is moved away on the next line.
    w.names.insert(e.name);
    w.entries.push_back(std::move(e));
    w.open = true;
    return {};
}

std::expected<void, FormatError> ZipWriter::write(std::span<const std::uint8_t> bytes) {
    auto& w = *impl_;
    if (!w.open || w.failed) return std::unexpected(format_error_from_zip("no member is being written"));
    Entry& e = w.entries.back();
    e.size += bytes.size();
    // Tested before the bytes are used, which also keeps the narrowing to zlib's 32-bit input
    // count below from losing anything.
    if (e.size >= kMaxEntryBytes) return w.fail(fmt::format("{}: entry too large for the archive", e.name));
    e.crc = static_cast<std::uint32_t>(crc32_z(e.crc, bytes.data(), bytes.size()));
    // A live compressor marks a deflated member; without one the bytes are stored as they are.
    if (!w.z_live) {
        w.out.insert(w.out.end(), bytes.begin(), bytes.end());
        return {};
    }
    w.z.next_in = const_cast<Bytef*>(bytes.data());  // zlib's input pointer is not const
    w.z.avail_in = static_cast<uInt>(bytes.size());
    if (!w.pump(Z_NO_FLUSH)) return w.fail(fmt::format("{}: compression failed", e.name));
    return {};
}

std::expected<void, FormatError> ZipWriter::end_member() {
    auto& w = *impl_;
    if (!w.open || w.failed) return std::unexpected(format_error_from_zip("no member is being written"));
    Entry& e = w.entries.back();
    if (w.z_live) {
        w.z.next_in = nullptr;
        w.z.avail_in = 0;
        const bool ok = w.pump(Z_FINISH);
        // Released before the result is looked at, so a failure doesn't leak it, and the cleared
        // flag stops the destructor from freeing it again.
        deflateEnd(&w.z);
        w.z_live = false;
        if (!ok) return w.fail(fmt::format("{}: compression failed", e.name));
    }
    e.packed = w.out.size() - w.data_start;
    // Checked apart from the unpacked size, because deflate can make data that doesn't compress
    // slightly larger.
    if (e.packed >= kMaxEntryBytes) return w.fail(fmt::format("{}: entry too large for the archive", e.name));
    patch32(w.out, e.offset + 14, e.crc);
    patch32(w.out, e.offset + 18, e.packed);
    patch32(w.out, e.offset + 22, e.size);
    w.open = false;
    return {};
}

std::expected<std::vector<std::uint8_t>, FormatError> ZipWriter::finish() {
    auto& w = *impl_;
    if (w.spent || w.failed) return std::unexpected(format_error_from_zip("the archive is already finished"));
    if (w.open) return w.fail("a member is still being written");
    // Set before the directory is appended, so a second call can't add another or return the
    // emptied vector.
    w.spent = true;
    auto& b = w.out;
    const std::uint64_t dir_start = b.size();
    for (const Entry& e : w.entries) {
        const bool far = e.offset > kMaxPlainOffset;
        put32(b, 0x02014b50);
        put16(b, kMadeByUnix);
        put16(b, far ? kLargeFileVersion : e.method == 8 ? 20 : 10);
        put16(b, e.flags);
        put16(b, e.method);
        put16(b, kDosTime);
        put16(b, kDosDate);
        put32(b, e.crc);
        put32(b, e.packed);
        put32(b, e.size);
        put16(b, static_cast<std::uint32_t>(e.name.size()));
        // Two bytes of id, two of length and eight of offset make 12.
        put16(b, far ? 12 : 0);  // extra
        put16(b, 0);             // comment
        put16(b, 0);             // disk
        put16(b, 0);             // internal attributes
        put32(b, std::uint64_t{kFileMode} << 16);
        put32(b, far ? 0xFFFFFFFFull : e.offset);
        b.insert(b.end(), e.name.begin(), e.name.end());
        if (far) {
            put16(b, 0x0001);  // the large-file extra: only the offset, the one field marked
            put16(b, 8);
            put64(b, e.offset);
        }
    }
    const std::uint64_t dir_size = b.size() - dir_start;
    // Any one of the three is enough: a single member too many, or a directory that starts or
    // grows past the plain limit.
    const bool large = w.entries.size() > kMaxPlainEntries || dir_start > kMaxPlainOffset || dir_size > kMaxPlainOffset;
    if (large) {
        const std::uint64_t record = b.size();
        put32(b, 0x06064b50);
        // The record is 56 bytes long, and its first 12, the signature and this field, are not
        // counted.
        put64(b, 44);  // the record's size after this field
        put16(b, static_cast<std::uint32_t>((kMadeByUnix & 0xFF00) | kLargeFileVersion));
        put16(b, kLargeFileVersion);
        put32(b, 0);
        put32(b, 0);
        put64(b, w.entries.size());
        put64(b, w.entries.size());
        put64(b, dir_size);
        put64(b, dir_start);
        put32(b, 0x07064b50);  // its locator
        put32(b, 0);
        put64(b, record);
        put32(b, 1);
    }
    // A large archive marks all four fields, even those whose value would fit, so a reader takes
    // the whole set from the large record.
    const auto count = static_cast<std::uint32_t>(large ? 0xFFFF : w.entries.size());
    put32(b, 0x06054b50);
    put16(b, 0);
    put16(b, 0);
    put16(b, count);
    put16(b, count);
    put32(b, large ? 0xFFFFFFFFull : dir_size);
    put32(b, large ? 0xFFFFFFFFull : dir_start);
    put16(b, 0);
    // `b` is a reference, so without the explicit move the whole archive would be copied.
    return std::move(b);
}

// Stops at the first step that fails.
std::expected<void, FormatError> write_zip_member(ZipWriter& writer, std::string_view name,
                                                  const MemberSettings& settings, std::span<const std::uint8_t> bytes) {
    if (auto r = writer.begin_member(name, settings); !r) return r;
    if (auto r = writer.write(bytes); !r) return r;
    return writer.end_member();
}

std::expected<void, FormatError> write_zip_member(ZipWriter& writer, std::string_view name,
                                                  const MemberSettings& settings, std::string_view text) {
    return write_zip_member(writer, name, settings,
                            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace zelto
