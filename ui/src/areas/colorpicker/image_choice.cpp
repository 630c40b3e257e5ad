// The image choice of an image paint: read, recognised by its header, keyed and stored.
#include "colorpicker/image_choice.hpp"

#include <fmt/format.h>

#include "zelto/base/file_io.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/format/image_store.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/colorpicker/host.hpp"
#include "colorpicker/paint_switch.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto {

// A failed read returns the file reader's own message, and unrecognised bytes give one that starts
// with the path, so both can go straight to the status line. Width and height come from the header
// alone; the pixels are not decoded here.
std::expected<ChosenImage, std::string> cp_read_chosen_image(const std::string& path) {
    auto bytes = file_read_at_most(path, kChosenImageMaxBytes, false);
    if (!bytes) return std::unexpected(bytes.error().message);
    const auto header = image_sniff_header(*bytes);
    if (!header) return std::unexpected(fmt::format("{}: not an image ({})", path, header.error()));
    // The bytes are moved, not copied, into a constant shared buffer, which the store entry in
    // cp_store_image then shares.
    return ChosenImage{std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)), header->width,
                       header->height};
}

std::string cp_store_image(Document& doc, const ChosenImage& image) {
    // The key is settled against the index as it stands before the write. Since bytes already
    // stored take part in that choice, the insert_or_assign below can only overwrite an entry
    // holding the same bytes.
    const std::string key = cp_image_store_key(*doc.image_index, cp_image_key(*image.bytes), *image.bytes);
    doc.image_index.mut().insert_or_assign(key, ImageEntry{image.bytes, image.width, image.height});
    return key;
}

std::expected<std::string, std::string> cp_store_chosen_image(Document& doc, const std::string& path) {
    auto image = cp_read_chosen_image(path);
    if (!image) return std::unexpected(image.error());
    return cp_store_image(doc, *image);
}

}  // namespace zelto

namespace zelto::shell {

// The dialog answers later, so the callback holds its own copies of the target and paint, and
// takes the frame, state and tab from the window frame it is handed then.
void ui_color_choose_image(WindowFrame wf, const ColorTarget& target, const Paint& paint) {
    UiState& ui = wf.app;
    // Refused before the dialog: the choice would write where the target's command may not.
    if (auto refusal = ui_color_edit_refusal(wf, target)) {
        set_status(ui, std::move(*refusal));
        return;
    }
    shell_choose_open(wf, ui_tr_text("Choose image"), shell_image_extensions(),
                      [target, paint](WindowFrame now_wf, const std::filesystem::path& path) {
                          UiState& now_ui = now_wf.app;
                          status_after_wait(now_ui);
                          // Asked again: the document may have changed while the dialog was open.
                          if (auto refusal = ui_color_edit_refusal(now_wf, target)) {
                              set_status(now_ui, std::move(*refusal));
                              return;
                          }
                          // Reading comes before the document is opened for change, so a failed
                          // read ends here with only the status line altered.
                          auto image = cp_read_chosen_image(path.string());
                          if (!image) {
                              set_status(now_ui, std::move(image.error()));
                              return;
                          }
                          DocTab* tab = now_wf.tab();
                          if (!tab || !tab->document) return;
                          // The inner call stores the image first, so the key is already in the
                          // document when the paint naming it is applied.
                          ui_color_apply(now_wf, target, cp_with_image(paint, cp_store_image(doc_mut(*tab), *image)), false);
                      });
}

}  // namespace zelto::shell
