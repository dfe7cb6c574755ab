/*
 * Provokes Qt messages on purpose and checks which of them become test failures. The gtest-spi
 * macros intercept an expected failure and demand exactly one containing the given text, so it
 * does not fail the test itself. The tests install no handler, so the guard must already be in
 * place when they run.
 */
#include "gui/qt_message_guard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QtGlobal>
#include <thread>

namespace velmora::test {
namespace {

TEST(QtMessageGuard, AWarningOrCriticalMessageFailsTheRunningTestWithItsText) {
    EXPECT_NONFATAL_FAILURE(qWarning("the scroll range is %d", -1),
                            "Qt warning: the scroll range is -1");
    EXPECT_NONFATAL_FAILURE(qCritical("no font"), "Qt critical message: no font");
}

TEST(QtMessageGuard, AWarningFromAnotherThreadFailsTheTestToo) {
    // The plain macro intercepts failures of the calling thread only. The join makes sure the
    // worker has reported before the macro checks.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(std::thread([] { qWarning("from a worker"); }).join(),
                                           "Qt warning: from a worker");
}

TEST(QtMessageGuard, DebugAndInfoMessagesPass) {
    qDebug("a debug line");
    qInfo("an info line");
}

TEST(QtMessageGuard, AClaimTakesOnlyTheWarningsContainingItsText) {
    const ExpectQtWarning claim(QStringLiteral("has no control"));
    qWarning("template 7 has no control 3");
    qCritical("template 7 has no control 4");
    EXPECT_NONFATAL_FAILURE(qWarning("something else"), "Qt warning: something else");
    EXPECT_EQ(claim.Count(), 2);
}

TEST(QtMessageGuard, TheInnermostMatchingClaimTakesAWarning) {
    const ExpectQtWarning outer(QStringLiteral("control"));
    qWarning("no control 1");
    {
        const ExpectQtWarning inner(QStringLiteral("control 2"));
        qWarning("no control 2");
        // Lacks "control 2", so it falls through to the outer claim, which ends with messages 1
        // and 3.
        qWarning("no control 3");
        EXPECT_EQ(inner.Count(), 1);
    }
    EXPECT_EQ(outer.Count(), 2);
}

TEST(QtMessageGuard, AClaimThatTakesNothingFailsAtTheEndOfItsScope) {
    // The inner braces end the claim within the macro's statement, where its destructor's failure
    // is intercepted.
    EXPECT_NONFATAL_FAILURE({ const ExpectQtWarning claim(QStringLiteral("never said")); },
                            "no Qt warning containing \"never said\"");
}

TEST(QtMessageGuard, AnIdleClaimTakesAndDemandsNothing) {
    EXPECT_NONFATAL_FAILURE(
        {
            const ExpectQtWarning claim(QStringLiteral("said"), false);
            qWarning("said anyway");
        },
        "Qt warning: said anyway");
    const ExpectQtWarning silent(QStringLiteral("never said"), false);
}

}  // namespace
}  // namespace velmora::test
