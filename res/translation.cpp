#include "res/translation.h"

#include <QCoreApplication>

namespace velmora::res {

QString Translated(TextTable table, const char* text) {
    // The contexts as the tables' QT_TRANSLATE_NOOP marks name them.
    static constexpr const char* kContexts[] = {"Strings", "Menus",    "Bars",
                                                "Dialogs", "Messages", "InkStats"};
    return QCoreApplication::translate(kContexts[static_cast<int>(table)], text);
}

}  // namespace velmora::res
