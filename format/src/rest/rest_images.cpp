// Image keys of REST image paints: the image's own content key when the source has its bytes,
// else a grey placeholder under a key that is safe as an archive member name.
#include <memory>

#include <tbb/task_arena.h>

#include "rest/rest_pieces.hpp"

#include "zelto/base/sha256.hpp"
#include "zelto/format/image_store.hpp"
#include "rest/rest_json.hpp"
#include "rest/rest_paints.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

namespace {

constexpr std::uint32_t kPlaceholderSide = 64;

std::shared_ptr<const std::vector<std::uint8_t>> placeholder_png() {
    auto pix = Pixmap::create(kPlaceholderSide, kPlaceholderSide);
    if (!pix) return nullptr;
    for (std::size_t i = 0; i + 3 < pix->data.size(); i += 4) {
        pix->data[i] = pix->data[i + 1] = pix->data[i + 2] = 0xD9;
        pix->data[i + 3] = 0xFF;
    }
    auto png = render_encode_png(*pix);
    if (!png) return nullptr;
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*png));
}

std::string missing_key(std::string_view ref) {
    if (ref.empty()) return "rest-image-missing";
    if (rest_image_ref_safe(ref)) return std::string(ref);
    const std::string digest =
        sha256_hex(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(ref.data()), ref.size()));
    return "rest-image-missing-" + digest.substr(0, 32);
}

}  // namespace

bool rest_image_ref_safe(std::string_view ref) {
    if (ref.empty() || ref.size() > 128) return false;
    for (char c : ref) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string rest_image_key(RestImport& im, std::string_view ref) {
    if (im.share) {
        // Looked up once for every piece; the lock is held over no wait for other tasks.
        const std::lock_guard lock(im.share->images);
        return tbb::this_task_arena::isolate([&] { return rest_image_key(im.share->main, ref); });
    }
    if (auto it = im.image_keys.find(ref); it != im.image_keys.end()) return it->second;
    std::optional<std::string> key;
    if (!ref.empty() && im.image_source)
        if (auto bytes = im.image_source(std::string(ref)))
            if (auto stored = file_store_image(im.document, std::move(*bytes))) key = stored->key;
    if (!key) {
        ++im.missing_images;
        key = missing_key(ref);
        if (!im.document.image_index->contains(*key))
            if (auto png = placeholder_png())
                im.document.image_index.mut()[*key] = ImageEntry{std::move(png), kPlaceholderSide, kPlaceholderSide};
    }
    im.image_keys.emplace(std::string(ref), *key);
    return *key;
}

}  // namespace zelto
