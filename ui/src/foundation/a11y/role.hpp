#pragma once
// The roles of accessibility nodes, apart from the tree's records (a11y/node.hpp): a widget that only
// names its role includes this.
#include <cstdint>

namespace zelto {

enum class A11yRole : std::uint8_t {
    Button,
    Link,
    Tab,
    TextInput,
    ColorWell,
    ComboBox,
    RadioButton,
    CheckBox,
    SpinButton,
    Status,
    MenuItem,
    MenuItemCheckBox,
    ListBoxOption,
    TreeItem,
    Group,
    Toolbar,
    Navigation,
    Pane,
    Dialog,
    Slider,
    // Text that is read and not acted on: a name, a time, a message; a title that heads what follows.
    Label,
    Heading,
};

}  // namespace zelto
