#pragma once
// Streams compressed with zlib's deflate, at once or as their data comes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

// The data compressed; its window no longer than the data.
std::string pdf_deflate(std::string_view data);

// One stream compressed piece by piece, so its data need never be held whole. Throws when zlib fails.
class PdfDeflater {
public:
    // `size`: how much data will come, when known.
    explicit PdfDeflater(std::size_t size = SIZE_MAX);
    ~PdfDeflater();
    PdfDeflater(const PdfDeflater&) = delete;
    PdfDeflater& operator=(const PdfDeflater&) = delete;
    void write(std::string_view data);
    // Everything written, compressed; the deflater is spent.
    std::string finish(std::string_view last);

private:
    struct State;
    std::unique_ptr<State> state_;
    // The output as it comes, in pieces of their own size: one string grown by appends held up to
    // twice the output beside the compressor's state.
    std::vector<std::string> out_;
};

}  // namespace zelto
