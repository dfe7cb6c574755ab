/*
 * Names the one settings store that every caller of OpenProgramSettings shares.
 */
#include "app/program_settings.h"

namespace velmora {

QSettings OpenProgramSettings() {
    return QSettings(QStringLiteral("Local AppWizard-Generated Applications"),
                     QStringLiteral("VELMORA"));
}

}  // namespace velmora
