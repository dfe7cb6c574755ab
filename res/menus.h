#pragma once

#include <cstdint>
#include <span>

// The main menu (resource 128) as data, texts in UTF-8 with "&" before the mnemonic and the
// shortcut text after a tab.
namespace velmora::res {

struct MenuPopup;

// The recent-file item is a placeholder: the list's entries take its place, and it shows
// greyed while the list is empty.
struct MenuItem {
    const char* text;                  // null for a separator line
    int32_t id;                        // 0 for a separator line and a submenu
    const MenuPopup* popup = nullptr;  // a submenu, whose title is its own text
};

struct MenuPopup {
    const char* text;
    std::span<const MenuItem> items;
};

std::span<const MenuPopup> MainMenu();

// The language submenu names each language in that language, and itself in both, so that it
// reads the same whatever the window speaks: its texts are never translated.
const MenuPopup& LanguageMenu();

}  // namespace velmora::res
