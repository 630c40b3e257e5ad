/*
 * Opens zip archives from memory or from a file through libzip and unpacks single members into
 * byte vectors. Both ways of opening give the same read-only archive, and both member readers
 * check the stored or requested name before handing over to one routine. That routine applies the
 * size cap and the shared memory budget, and can report the bytes to a listener while they arrive.
 * Failures come back as `FormatError` values.
 */
#include "zelto/format/zip_member.hpp"

#include <zip.h>

#include <algorithm>
#include <limits>
#include <utility>

#include <fmt/format.h>

namespace zelto {

namespace {

// The text is copied before the error is released, since libzip keeps the string inside it. `err`
// must be initialised and is used up by this call.
std::string error_text(zip_error_t* err) {
    std::string text = zip_error_strerror(err);
    zip_error_fini(err);
    return text;
}

}  // namespace

struct ZipArchive::Impl {
    SharedBytes bytes;  // the archive in memory, when read from memory
    zip_t* zip = nullptr;
    // The body runs before the fields are destroyed, so libzip lets go of the archive while
    // `bytes` still exists. Discarding closes it without writing.
    ~Impl() {
        if (zip) zip_discard(zip);
    }
};

// These are defined here because destroying the pointer needs the full `Impl`. A moved-from
// archive holds none, and its other methods must not be called.
ZipArchive::ZipArchive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

std::expected<ZipArchive, FormatError> ZipArchive::open_bytes(SharedBytes bytes) {
    auto impl = std::make_unique<Impl>();
    // Null bytes are treated as an empty archive, which is refused just below.
    impl->bytes = bytes ? std::move(bytes) : std::make_shared<const std::vector<std::uint8_t>>();
    zip_error_t err;
    // libzip takes no bytes at all for an empty archive; a file has at least its end record.
    if (impl->bytes->empty()) {
        zip_error_init_with_code(&err, ZIP_ER_NOZIP);
        return std::unexpected(FormatError::invalid(error_text(&err)));
    }
    zip_error_init(&err);
    // The 0 tells libzip not to free the buffer; `impl` keeps it alive for as long as the archive
    // is open.
    zip_source_t* src = zip_source_buffer_create(impl->bytes->data(), impl->bytes->size(), 0, &err);
    if (src == nullptr) return std::unexpected(FormatError::invalid(error_text(&err)));
    impl->zip = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (impl->zip == nullptr) {
        // The source passes to the archive only when the open succeeds; after a failure it is
        // still ours to free.
        zip_source_free(src);
        return std::unexpected(FormatError::invalid(error_text(&err)));
    }
    zip_error_fini(&err);
    return ZipArchive(std::move(impl));
}

std::expected<ZipArchive, FormatError> ZipArchive::open_file(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    zip_error_t err;
    zip_error_init(&err);
    // libzip reads the file through stdio, in buffered pieces: only the directory and the members
    // asked for are read.
    zip_source_t* src = zip_source_file_create(path.c_str(), 0, -1, &err);
    if (src == nullptr) return std::unexpected(FormatError::invalid(error_text(&err)));
    zip_stat_t st;
    zip_stat_init(&st);
    // An empty file gets the same error as empty bytes. If the size can't be learned, the open
    // below decides.
    if (zip_source_stat(src, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size == 0) {
        zip_source_free(src);
        zip_error_fini(&err);
        zip_error_init_with_code(&err, ZIP_ER_NOZIP);
        return std::unexpected(FormatError::invalid(error_text(&err)));
    }
    impl->zip = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (impl->zip == nullptr) {
        zip_source_free(src);
        return std::unexpected(FormatError::invalid(error_text(&err)));
    }
    zip_error_fini(&err);
    return ZipArchive(std::move(impl));
}

// Names are listed in archive order, and a name that can't be read becomes an empty string, so a
// position here is also the index for `read_zip_member_at`.
std::vector<std::string> ZipArchive::member_names() const {
    std::vector<std::string> out;
    const zip_int64_t n = zip_get_num_entries(impl_->zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(impl_->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        out.emplace_back(name ? name : "");
    }
    return out;
}

bool ZipArchive::has_member(std::string_view name) const {
    // libzip wants a null-terminated name, which a string view doesn't promise, hence the copy.
    // The raw flag compares the stored bytes without converting their encoding.
    return zip_name_locate(impl_->zip, std::string(name).c_str(), ZIP_FL_ENC_RAW) >= 0;
}

// Two dots are refused anywhere, so `a..b.json` fails as well as `../b.json`. An empty name
// passes.
bool zip_member_name_malicious(std::string_view name) {
    return name.find("..") != std::string_view::npos || (!name.empty() && (name[0] == '/' || name[0] == '\\'));
}

namespace {

std::unexpected<FormatError> refuse(std::string text) { return std::unexpected(FormatError::invalid(std::move(text))); }

// How often a reader of the member's bytes is told how far they have come.
constexpr std::size_t kArrivalBytes = std::size_t{2} << 20;

// Calls `moving` on the way out unless the bytes are handed over whole.
struct ArrivalEnd {
    MemberArrival* arrival;
    ~ArrivalEnd() {
        if (arrival) arrival->moving();
    }
};

std::expected<std::vector<std::uint8_t>, FormatError> read_entry(zip_t* z, zip_uint64_t i, std::string_view name,
                                                                 std::uint64_t member_cap, ReadBudget* budget,
                                                                 MemberArrival* arrival = nullptr) {
    // Without a budget the member's own cap stands alone. With a cap of 512 MiB and 100 MiB of
    // budget left, 100 MiB applies and the error names the budget.
    const std::uint64_t left = budget ? budget->available() : member_cap;
    const std::uint64_t cap = std::min(member_cap, left);
    auto over = [&] {
        return refuse(cap < member_cap ? fmt::format("{} is over the file's memory budget", name)
                                       : fmt::format("{} is too large", name));
    };
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, i, 0, &st) != 0) return refuse(fmt::format("{}: {}", name, zip_strerror(z)));
    // A member that admits to being too large is refused before anything is unpacked.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > cap) return over();
    zip_file_t* f = zip_fopen_index(z, i, 0);
    if (f == nullptr) return refuse(fmt::format("{}: {}", name, zip_strerror(z)));
    struct Closer {
        zip_file_t* f;
        ~Closer() { zip_fclose(f); }
    } closer{f};
    // At most cap + 1 bytes: one more than allowed shows the recorded size lied. The buffer grows by
    // doubling up to that limit and no further, so a size that lies can't make it twice the cap.
    const std::uint64_t limit = cap == std::numeric_limits<std::uint64_t>::max() ? cap : cap + 1;
    std::vector<std::uint8_t> out;
    // An unrecorded size counts as 0, and then the listener is not called at all.
    const std::size_t stated = (st.valid & ZIP_STAT_SIZE) ? static_cast<std::size_t>(st.size) : 0;
    out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(stated, cap)));
    // Declared after the buffer, so that the reader is told before the buffer goes.
    ArrivalEnd end{stated > 0 ? arrival : nullptr};
    std::size_t told = 0;
    std::uint8_t buf[65536];
    // With a cap of 100 the loop takes up to 101 bytes; reaching 101 proves the member too large
    // without unpacking the rest.
    while (out.size() < limit) {
        const auto want = static_cast<zip_uint64_t>(std::min<std::uint64_t>(sizeof buf, limit - out.size()));
        const zip_int64_t got = zip_fread(f, buf, want);
        if (got < 0) return refuse(fmt::format("{}: {}", name, zip_file_strerror(f)));
        if (got == 0) break;
        const std::size_t need = out.size() + static_cast<std::size_t>(got);
        if (need > out.capacity()) {
            // Growing moves the buffer and would leave the listener with a stale pointer. It is
            // told first and then dropped, so it hears nothing more of this member.
            if (end.arrival) std::exchange(end.arrival, nullptr)->moving();
            // If 1000 bytes were stated and the first read brings 65536, the capacity becomes
            // 65536, not 2000; later growth doubles it.
            out.reserve(static_cast<std::size_t>(
                std::min<std::uint64_t>(limit, std::max<std::uint64_t>(need, std::uint64_t{out.capacity()} * 2))));
        }
        out.insert(out.end(), buf, buf + got);
        if (end.arrival && out.size() - told >= kArrivalBytes) {
            told = out.size();
            end.arrival->arrived(out.data(), told, stated, false);
        }
    }
    if (out.size() > cap) return over();
    // The budget pays for bytes really unpacked, and not for a member that failed.
    if (budget) budget->spend(out.size());
    // Clearing the pointer keeps `ArrivalEnd` from reporting a move. The vector is moved into the
    // result, so the buffer just announced stays where it is.
    if (end.arrival) std::exchange(end.arrival, nullptr)->arrived(out.data(), out.size(), stated, true);
    return out;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, FormatError> read_zip_member(const ZipArchive& archive, std::string_view name,
                                                                      std::uint64_t cap, ReadBudget* budget,
                                                                      MemberArrival* arrival) {
    // Refused before the lookup, whether or not the archive has such a member.
    if (zip_member_name_malicious(name))
        return refuse(fmt::format("malicious member path `{}`: path traversal attempt rejected", name));
    zip_t* z = archive.impl_->zip;
    const std::string n(name);
    const zip_int64_t index = zip_name_locate(z, n.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) {
        zip_error_t err;
        zip_error_init_with_code(&err, ZIP_ER_NOENT);
        return refuse(fmt::format("{}: {}", name, error_text(&err)));
    }
    return read_entry(z, static_cast<zip_uint64_t>(index), name, cap, budget, arrival);
}

std::expected<std::vector<std::uint8_t>, FormatError> read_zip_member_at(const ZipArchive& archive, std::size_t index,
                                                                         std::uint64_t cap, ReadBudget* budget) {
    zip_t* z = archive.impl_->zip;
    const char* raw = zip_get_name(z, index, ZIP_FL_ENC_RAW);
    if (raw == nullptr) return refuse(fmt::format("member {}: {}", index, zip_strerror(z)));
    const std::string_view name = raw;
    // The caller gave just a number, so the name stored in the archive is what has to be checked.
    if (zip_member_name_malicious(name))
        return refuse(fmt::format("malicious member path `{}`: path traversal attempt rejected", name));
    return read_entry(z, index, name, cap, budget);
}

}  // namespace zelto
