// A plain driver for a fuzz target: feeds it each file named on the command line, whole, and every file of a
// folder named (sorted, so a run repeats). Builds without libFuzzer, so any compiler shows the targets compile
// and link; replaying a found input works with it too, and the sanitizer build's tests feed it its seeds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The files an argument stands for; false when it names nothing readable, or a folder with no files (a seed
// folder that lost its seeds would otherwise pass while testing nothing).
bool inputs_of(const fs::path& arg, std::vector<fs::path>& out) {
    std::error_code ec;
    if (!fs::is_directory(arg, ec)) {
        out.push_back(arg);
        return true;
    }
    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it(arg, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) found.push_back(it->path());
    }
    if (ec || found.empty()) {
        std::fprintf(stderr, "no inputs in %s\n", arg.string().c_str());
        return false;
    }
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (!inputs_of(argv[i], files)) return 1;
    }
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
            return 1;
        }
        // Named first, so the input behind a crash or a sanitizer report is the last line before it.
        std::fprintf(stderr, "%s\n", file.string().c_str());
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::fprintf(stderr, "%zu inputs ran\n", files.size());
    return 0;
}
