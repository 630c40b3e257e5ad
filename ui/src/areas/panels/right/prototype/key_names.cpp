// Pressed keys as the key-press triggers store them.
#include <array>
#include <utility>

#include "zelto/document/key_names.hpp"
#include "zelto/ui/panels/right/prototype/editor.hpp"

namespace zelto::shell {

namespace {

// Each pair is the pressed text, then the stored name. The size must grow with the list, or an
// added row will not compile.
constexpr std::array<std::pair<std::string_view, std::string_view>, 23> kNames{{
    {":", "Colon"},        {",", "Comma"},          {"\\", "Backslash"},      {"/", "Slash"},
    {"|", "Pipe"},         {"?", "Questionmark"},   {"!", "Exclamationmark"}, {"[", "OpenBracket"},
    {"]", "CloseBracket"}, {"{", "OpenCurlyBracket"}, {"}", "CloseCurlyBracket"}, {"`", "Backtick"},
    {"-", "Minus"},        {".", "Period"},         {"+", "Plus"},            {"=", "Equals"},
    {";", "Semicolon"},    {"'", "Quote"},          {" ", "Space"},           {"ArrowUp", "Up"},
    {"ArrowDown", "Down"}, {"ArrowLeft", "Left"},   {"ArrowRight", "Right"},
}};

constexpr std::string_view kModifiers[] = {"Shift", "Control", "Ctrl", "Alt", "Meta", "Super", "Command", "Cmd"};

}  // namespace

// The table is searched before the single-character rule, which would otherwise reject ";" instead
// of giving "Semicolon". So "a" gives "A", "7" stays "7" and "#" gives nothing.
std::optional<std::string> proto_key_name(std::string_view pressed) {
    if (pressed.empty()) return std::nullopt;
    for (std::string_view m : kModifiers)
        if (pressed == m) return std::nullopt;
    for (const auto& [from, to] : kNames)
        if (pressed == from) return std::string(to);
    if (pressed.size() == 1) {
        const char c = pressed[0];
        if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return std::string(pressed);
        return std::nullopt;
    }
    // Longer names such as "Enter" pass unchanged. Length is counted in bytes, so a character of
    // several UTF-8 bytes also ends up here.
    return std::string(pressed);
}

// Pressing Shift alone has no key name and so records nothing; a combination needs a non-modifier
// key.
std::optional<std::string> proto_key_record(std::string_view pressed, bool ctrl, bool alt, bool shift, bool cmd) {
    const std::optional<std::string> name = proto_key_name(pressed);
    if (!name) return std::nullopt;
    return doc_key_combo_text(ctrl, alt, shift, cmd, *name);
}

}  // namespace zelto::shell
