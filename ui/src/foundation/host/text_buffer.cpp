/*
 * Fits the std::string behind a text edit to the toolkit's new length and hands back its possibly
 * moved data pointer.
 */
#include "host/text_buffer.hpp"

#include <imgui.h>

#include <string>

namespace zelto {

int ui_text_buffer_resize(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* s = static_cast<std::string*>(data->UserData);
        s->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = s->data();
    }
    return 0;
}

}  // namespace zelto
