#pragma once

#include "gui/gui_test_helpers.h"

namespace velmora::test {

// The program built with the test; its target defines VELMORA_EXECUTABLE.
inline ProgramRun RunVelmora(const QStringList& arguments) {
    return RunQtProgram(QStringLiteral(VELMORA_EXECUTABLE), arguments);
}

}  // namespace velmora::test
