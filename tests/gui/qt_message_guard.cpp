/*
 * Sorts each Qt log message in one handler: dropped, passed on, absorbed by a claim, turned into a
 * failure of the running gtest test, or kept as a stray. The handler, the claims and a test
 * listener share one state object, whose mutex covers the claim list, the strays and the last
 * test's name. A claim joins the list on construction and leaves it on destruction, so the
 * pointers there stay valid. Installation stores the earlier handler, which still receives what is
 * neither claimed nor dropped.
 */
#include "gui/qt_message_guard.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::test {

// The header can befriend this named struct but not Guard, which has internal linkage. Take
// changes the count without locking, so its caller must hold the mutex.
struct QtMessageGuardAccess {
    static const QString& Part(const ExpectQtWarning& claim) { return claim.m_part; }
    static void Take(ExpectQtWarning& claim) { ++claim.m_count; }
};

namespace {

// Never destroyed: Qt may still send a message while static objects are torn down.
struct GuardState {
    std::mutex mutex;
    QtMessageHandler previous = nullptr;
    std::vector<ExpectQtWarning*> claims;  // innermost last
    std::vector<std::string> strays;
    std::string lastTest;
};

GuardState& State() {
    static GuardState* state = new GuardState;
    return *state;
}

void PassOn(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (State().previous) {
        State().previous(type, context, text);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

const char* KindName(QtMsgType type) {
    switch (type) {
        case QtWarningMsg:
            return "warning";
        case QtCriticalMsg:
            return "critical message";
        case QtFatalMsg:
            return "fatal message";
        default:
            return "message";
    }
}

// Remembers the test that ran last, to name it for a message that arrives after it.
class LastTestListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& info) override {
        const std::lock_guard lock(State().mutex);
        State().lastTest = std::string(info.test_suite_name()) + "." + info.name();
    }
};

// What a platform plugin says of itself, whatever the program does: the offscreen platform
// the tests run on has no window manager to pass a fixed size to.
bool IsPlatformNotice(const QString& text) {
    return text == QLatin1String("This plugin does not support propagateSizeHints()");
}

void Guard(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    GuardState& state = State();
    if (type == QtWarningMsg && IsPlatformNotice(text))
        return;
    if (type == QtDebugMsg || type == QtInfoMsg) {
        PassOn(type, context, text);
        return;
    }
    {
        // Released before the message is handled further: std::mutex is not recursive, and the
        // stray path below locks it again.
        const std::lock_guard lock(state.mutex);
        if (type != QtFatalMsg) {
            // Searches from the newest claim back: with "control" and then "control 2" in the
            // list, "no control 2" goes to the second and "no control 3" to the first.
            const auto claim = std::find_if(
                state.claims.rbegin(), state.claims.rend(),
                [&](ExpectQtWarning* c) { return text.contains(QtMessageGuardAccess::Part(*c)); });
            if (claim != state.claims.rend()) {
                QtMessageGuardAccess::Take(**claim);
                return;
            }
        }
    }
    PassOn(type, context, text);
    const std::string message = std::string("Qt ") + KindName(type) + ": " + text.toStdString();
    if (::testing::UnitTest::GetInstance()->current_test_info()) {
        ADD_FAILURE() << message;
        return;
    }
    const std::lock_guard lock(state.mutex);
    // Reads, for example, "after Suite.Name: Qt warning: text".
    state.strays.push_back(
        (state.lastTest.empty() ? "before any test" : "after " + state.lastTest) + ": " + message);
}

}  // namespace

void InstallQtMessageGuard() {
    State().previous = qInstallMessageHandler(Guard);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LastTestListener);
}

bool ReportStrayQtMessages() {
    const std::lock_guard lock(State().mutex);
    for (const std::string& stray : State().strays)
        std::fprintf(stderr, "Qt message outside any test, %s\n", stray.c_str());
    return !State().strays.empty();
}

ExpectQtWarning::ExpectQtWarning(QString part, bool expected)
    : m_part(std::move(part)), m_expected(expected) {
    if (!m_expected)
        return;
    const std::lock_guard lock(State().mutex);
    State().claims.push_back(this);
}

ExpectQtWarning::~ExpectQtWarning() {
    if (!m_expected)
        return;
    {
        // Waits out a handler that may be counting on this claim. Once the pointer is gone no
        // handler can reach the claim, so the count below is read without the lock.
        const std::lock_guard lock(State().mutex);
        std::erase(State().claims, this);
    }
    EXPECT_GT(m_count, 0) << "no Qt warning containing \"" << m_part.toStdString() << "\"";
}

int ExpectQtWarning::Count() const {
    const std::lock_guard lock(State().mutex);
    return m_count;
}

}  // namespace velmora::test
