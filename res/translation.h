#pragma once

#include <QString>

// The tables' texts in the language the window speaks. Each table marks its texts for the
// translations under a context of its own, so one Chinese text may read differently in two
// tables; a text the translations do not know (English already, a file name) stays as given.
namespace velmora::res {

enum class TextTable {
    Strings,   // res/strings.cpp
    Menus,     // res/menus.cpp
    Bars,      // res/bars.h
    Dialogs,   // the dialog templates
    Messages,  // res/messages.h
    InkStats,  // res/ink_stats_texts.h
};

// `text` (UTF-8, as the table holds it) in the current language.
QString Translated(TextTable table, const char* text);

}  // namespace velmora::res
