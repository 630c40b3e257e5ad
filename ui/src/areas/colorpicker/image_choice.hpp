#pragma once
// An image file chosen for an image paint, put into the document's image store. This is the one write
// of the picker outside a command, so it reads only what is safe to read, never replaces other bytes
// and is refused wherever the target's command would be.
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/ui/state/color_target.hpp"

namespace zelto {

// The largest image file the picker reads: 256 MiB.
inline constexpr std::uint64_t kChosenImageMaxBytes = std::uint64_t{256} << 20;

// A file's bytes recognised as an image, with its pixel size.
struct ChosenImage {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::uint32_t width = 0, height = 0;
};
// Reads a regular file of at most 256 MiB and checks that its bytes are an image the program reads;
// why not otherwise.
[[nodiscard]] std::expected<ChosenImage, std::string> cp_read_chosen_image(const std::string& path);
// Stores it under its key, or the key with a suffix when other bytes hold it; the key stored under.
std::string cp_store_image(Document& doc, const ChosenImage& image);
// Both; the document is untouched on failure.
[[nodiscard]] std::expected<std::string, std::string> cp_store_chosen_image(Document& doc, const std::string& path);

}  // namespace zelto

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// The Image segment: the open dialog "Choose image" (beside the frame loop), then the file stored in the
// active document and the target given an image paint of it. Every refusal or failed read says why in
// the status line and leaves the document as it was, as does a cancelled dialog.
void ui_color_choose_image(WindowFrame wf, const ColorTarget& target, const Paint& paint);

}  // namespace zelto::shell
