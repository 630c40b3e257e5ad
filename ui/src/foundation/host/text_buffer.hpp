#pragma once
// The toolkit's resize callback for a text edit whose buffer is a std::string (passed as its user data).
struct ImGuiInputTextCallbackData;

namespace zelto {

int ui_text_buffer_resize(ImGuiInputTextCallbackData* data);

}  // namespace zelto
