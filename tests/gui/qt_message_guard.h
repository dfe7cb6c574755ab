#pragma once

#include <QString>

namespace velmora::test {

// Makes every Qt warning, critical or fatal message fail the test that is running, with the
// message's text, unless an ExpectQtWarning in scope claims it. A message that arrives while
// no test runs (the application starting, a deferred delete after the last test) is kept,
// named with the test that ran last, for ReportStrayQtMessages. Debug and info messages pass
// through untouched. Install it before the application is made.
void InstallQtMessageGuard();
// Prints the kept messages to stderr; true when there was any, so the program fails.
bool ReportStrayQtMessages();

// Claims, while in scope, the warnings (and critical messages) whose text contains `part`,
// so a test states the warning it provokes; the innermost claim that matches takes it. The
// test fails at the end of the scope unless at least one such warning arrived. A claim made
// with `expected` false is idle, taking and demanding nothing: for a warning that only some
// cases or some machines give.
class ExpectQtWarning {
  public:
    explicit ExpectQtWarning(QString part, bool expected = true);
    ~ExpectQtWarning();
    ExpectQtWarning(const ExpectQtWarning&) = delete;
    ExpectQtWarning& operator=(const ExpectQtWarning&) = delete;

    // How many warnings this claim has taken so far.
    int Count() const;

  private:
    QString m_part;
    bool m_expected;
    int m_count = 0;
    friend struct QtMessageGuardAccess;
};

}  // namespace velmora::test
