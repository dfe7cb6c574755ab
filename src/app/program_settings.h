#pragma once

#include <QSettings>

namespace velmora {

// The settings the program keeps between runs, in the user's settings under the organisation
// "Local AppWizard-Generated Applications" and the application "VELMORA".
QSettings OpenProgramSettings();

}  // namespace velmora
