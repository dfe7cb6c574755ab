/*
 * Holds the Chinese and the English texts against each other, first in the resource tables and
 * their source, then in real windows and dialogs, and checks how a language is chosen and kept.
 * TranslationFault judges one pair of texts; EnglishFaults walks a widget tree for Chinese left
 * over and for text wider than its widget. Both hand back descriptions instead of failing, so that
 * one run lists the faults together. The language belongs to the process: it must be set before a
 * text is looked up, and the fixture sets Chinese again at the end.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "app/about_dlg.h"
#include "app/language.h"
#include "app/main_frame.h"
#include "app_test_support.h"
#include "bitcolumns/option_dlg.h"
#include "compare/compare_mode.h"
#include "dialogs/color_view_dlg.h"
#include "dialogs/header_dlg.h"
#include "gui/gui_test_helpers.h"
#include "res/accelerators.h"
#include "res/bars.h"
#include "res/dialog_template.h"
#include "res/menus.h"
#include "res/resource.h"
#include "res/strings.h"
#include "res/translation.h"
#include "view/goto_dialog.h"
#include "view/print_support.h"
#include "view/velmora_view.h"

namespace velmora::test {
namespace {

// Besides the ideographs, the ranges take in the CJK punctuation and the full-width forms, so an
// English text that kept a "：" or a "。" counts as Chinese. The ellipsis "…" lies outside them and
// may stand in either language.
bool HasChinese(const QString& text) {
    static const QRegularExpression chinese(
        QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return text.contains(chinese);
}

// The "%1"-style arguments of a text, sorted: a translation may put them in another order.
QStringList Arguments(const QString& text) {
    // "%1 of %2" and "%2: %1" both give the list %1, %2. Repeats stay in the list, so an argument
    // used twice must be used twice in the translation too.
    static const QRegularExpression argument(QStringLiteral("%\\d+"));
    QStringList found;
    for (const QRegularExpressionMatch& match : argument.globalMatch(text))
        found.append(match.captured());
    found.sort();
    return found;
}

// The language menu names each language in its own words whatever the window speaks.
bool IsLanguageMenuText(const QString& text) {
    // The comparison is by text, not by place, so the same words are let through wherever they are
    // shown.
    const res::MenuPopup& menu = res::LanguageMenu();
    if (text == QString::fromUtf8(menu.text))
        return true;
    for (const res::MenuItem& item : menu.items) {
        if (text == QString::fromUtf8(item.text))
            return true;
    }
    return false;
}

// Why the English `english` of `chinese` is no fit translation; empty when it is one.
QString TranslationFault(const QString& chinese, const QString& english) {
    // Tested first, because a lookup without a translation gives the source text back; the next
    // test would call that Chinese left over. A text without any Chinese would fail here as well,
    // so the callers leave such texts out.
    if (english == chinese)
        return QStringLiteral("has no English translation");
    if (HasChinese(english))
        return QStringLiteral("is translated with Chinese left: ") + english;
    if (Arguments(english) != Arguments(chinese))
        return QStringLiteral("is translated with other arguments: ") + english;
    // The prompt and the tooltip, the menu text and its shortcut, the column heads.
    for (const QChar separator : {QLatin1Char('\n'), QLatin1Char('\t'), QLatin1Char('|')}) {
        // "打开(&O)...\tCtrl+O" and "&Open...\tCtrl+O" have one tab each and pass. A lost separator
        // would shift or drop a part wherever the text is split.
        if (english.count(separator) != chinese.count(separator))
            return QStringLiteral("is translated with other parts: ") + english;
    }
    // Compares all that follows the first tab: "Ctrl+O" must read the same in both languages.
    if (chinese.contains(QLatin1Char('\t')) &&
        english.section(QLatin1Char('\t'), 1) != chinese.section(QLatin1Char('\t'), 1))
        return QStringLiteral("is translated with another shortcut: ") + english;
    // The English needs exactly one "&". A doubled "&&", which shows as a plain ampersand, counts
    // as two and is reported.
    if (chinese.contains(QLatin1Char('&')) && english.count(QLatin1Char('&')) != 1)
        return QStringLiteral("is translated without one mnemonic: ") + english;
    return {};
}

// Gathers the faults of a test in m_faults, to be printed together at its end, and changes the
// language in the ways the tests need.
class LanguageTest : public AppTest {
  protected:
    ~LanguageTest() override {
        // The translators are the process's: the other tests expect the tables' Chinese.
        ApplyLanguage(Language::Chinese);
        // Delivers the queued change now, while the base class and its application still exist; a
        // destructor runs before that of its base.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
    CMainFrame& Frame() { return *m_app.MainFrame(); }
    // The language changes as the View menu changes it, delivered to every window.
    void Choose(int32_t id) {
        Frame().Action(id)->trigger();
        // The change can reach the widgets as posted events. Sending them here lets the caller
        // read the new texts on the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCoreApplication::processEvents();  // the layouts, for the new texts' widths
    }
    // English must be in force, or each Chinese text would come back unchanged and be reported.
    // `where` only leads the message.
    void Check(const QString& where, const char* table, const char* text) {
        if (text == nullptr || !HasChinese(QString::fromUtf8(text)))
            return;  // English in both languages, or no text (a separator)
        const QString fault = TranslationFault(QString::fromUtf8(text), Translate(table, text));
        if (!fault.isEmpty())
            m_faults.append(where + QStringLiteral(" \"") + QString::fromUtf8(text) +
                            QStringLiteral("\" ") + fault);
    }
    // Maps a table's name, as the translation marks in the source spell it, to its value for the
    // lookup. An unknown name gives the text back unchanged, so a Chinese text marked with a
    // misspelt table is reported as untranslated.
    static QString Translate(const char* table, const char* text) {
        static const std::pair<const char*, res::TextTable> kTables[] = {
            {"Strings", res::TextTable::Strings},   {"Menus", res::TextTable::Menus},
            {"Bars", res::TextTable::Bars},         {"Dialogs", res::TextTable::Dialogs},
            {"Messages", res::TextTable::Messages}, {"InkStats", res::TextTable::InkStats}};
        for (const auto& [name, value] : kTables) {
            if (qstrcmp(name, table) == 0)
                return res::Translated(value, text);
        }
        return QString::fromUtf8(text);
    }
    QStringList m_faults;
};

// Every text of the tables, looked up as the window looks it up.
TEST_F(LanguageTest, EveryTableTextHasAnEnglishTranslationWithItsArguments) {
    // No window is started; setting the language is enough for the lookups.
    ApplyLanguage(Language::English);
    for (const res::StringEntry& entry : res::StringTable()) {
        const QString english = res::FindString(entry.firstId);
        const QString fault = TranslationFault(QString::fromUtf8(entry.text), english);
        // The fault is worked out for each entry but counts only where the source has Chinese,
        // since an English entry rightly stays the same.
        if (HasChinese(QString::fromUtf8(entry.text)) && !fault.isEmpty())
            m_faults.append(QStringLiteral("string %1 \"%2\" ")
                                .arg(entry.firstId)
                                .arg(QString::fromUtf8(entry.text)) +
                            fault);
    }
    // A std::function, because the lambda calls itself for submenus and needs a name with a type
    // to do so.
    const std::function<void(const res::MenuPopup&)> checkMenu = [&](const res::MenuPopup& popup) {
        // Recognised by its address. Its texts are meant to be the same in both languages, which
        // TranslationFault would report.
        if (&popup == &res::LanguageMenu())
            return;
        Check(QStringLiteral("menu"), "Menus", popup.text);
        for (const res::MenuItem& item : popup.items) {
            // A submenu's title is checked as popup.text in the nested call, so the item that
            // holds it is passed over.
            if (item.popup != nullptr) {
                checkMenu(*item.popup);
                continue;
            }
            Check(QStringLiteral("menu item %1").arg(item.id), "Menus", item.text);
            // The shortcut an English item shows is one the accelerator table gives it.
            const QString shortcut = Translate("Menus", item.text).section(QLatin1Char('\t'), 1);
            const auto accelerators = res::MainAccelerators();
            // Both the command and the keys must match. A command may have several accelerators;
            // one that equals the shortcut shown is enough. An item without a tab has no shortcut
            // and passes.
            if (!shortcut.isEmpty() &&
                std::none_of(accelerators.begin(), accelerators.end(),
                             [&](const res::Accelerator& accelerator) {
                                 return accelerator.id == item.id &&
                                        QString::fromUtf8(accelerator.keys) == shortcut;
                             }))
                m_faults.append(QStringLiteral("menu item %1 shows %2, no accelerator of it")
                                    .arg(item.id)
                                    .arg(shortcut));
        }
    };
    for (const res::MenuPopup& popup : res::MainMenu())
        checkMenu(popup);
    for (const res::BarEntry& bar : res::kMainFrameBars)
        Check(QStringLiteral("bar %1").arg(QString::fromUtf8(bar.name)), "Bars", bar.title);
    // The templates are listed by hand: a new dialog's texts are checked by this test only once
    // its template is added here.
    for (const res::DialogTemplate* dialog :
         {&res::kAboutDlgTemplate, &res::kColorViewDlgTemplate, &res::kOptionDlgTemplate,
          &res::kHeaderDlgTemplate, &res::kGoToDlgTemplate}) {
        const QString where = QStringLiteral("dialog %1").arg(dialog->id);
        Check(where, "Dialogs", dialog->caption);
        for (const res::DialogControl& control : dialog->controls)
            Check(where + QStringLiteral(" control %1").arg(control.id), "Dialogs", control.text);
    }
    EXPECT_TRUE(m_faults.isEmpty()) << m_faults.join(QLatin1Char('\n')).toStdString();
}

// Every Chinese text in res/, the tables above and the texts that stand alone (the messages,
// the ink statistics dock's): marked for translation, and translated under its mark's table.
TEST_F(LanguageTest, EveryChineseTextOfTheResourcesIsMarkedAndTranslated) {
    ApplyLanguage(Language::English);
    // A quoted literal with its inner text captured. A backslash takes the next character with it,
    // so an escaped quote doesn't end the literal.
    const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    // Captures the table's name and the text. The text must be one literal directly before the
    // closing bracket; spaces and line breaks around the arguments are allowed.
    const QRegularExpression mark(
        QStringLiteral("QT_TRANSLATE_NOOP\\(\\s*\"(\\w+)\",\\s*\"((?:[^\"\\\\]|\\\\.)*)\"\\s*\\)"));
    // Not a text a window shows: the dialog templates' font.
    const std::set<QString> notShown = {QStringLiteral("宋体")};
    const QDir folder(QStringLiteral(VELMORA_SOURCE_DIR "/res"));
    const QStringList files = folder.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")});
    // Without this, a wrong folder would give no files and the test would pass having read
    // nothing.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The code without its comments: a "//" outside a literal ends the line's code.
        QString code;
        // Works line by line and puts each newline back, so that an offset in `code` still gives
        // the line in the file. Only "//" comments are cut; quoted Chinese in a block comment
        // would count as a text.
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            qsizetype end = line.size();
            bool inLiteral = false;
            for (qsizetype index = 0; index < line.size(); ++index) {
                // Skips the escaped character, so that \" inside a literal isn't taken for its
                // end.
                if (line[index] == QLatin1Char('\\') && inLiteral)
                    ++index;
                else if (line[index] == QLatin1Char('"'))
                    inLiteral = !inLiteral;
                else if (!inLiteral && line.mid(index, 2) == QLatin1String("//")) {
                    end = index;
                    break;
                }
            }
            code += line.left(end) + QLatin1Char('\n');
        }
        const auto where = [&](qsizetype offset) {
            return QStringLiteral("res/%1:%2")
                .arg(name)
                .arg(code.left(offset).count(QLatin1Char('\n')) + 1);
        };
        std::set<qsizetype> marked;  // where the marked literals start
        for (const QRegularExpressionMatch& match : mark.globalMatch(code)) {
            // The source spells a newline as two characters, a backslash and an n, while the
            // compiled text used as the key has the one real character. The two escapes replaced
            // here must be turned into what they stand for, or the lookup would miss.
            const std::string text = match.captured(2)
                                         .replace(QLatin1String("\\n"), QLatin1String("\n"))
                                         .replace(QLatin1String("\\t"), QLatin1String("\t"))
                                         .toStdString();
            Check(where(match.capturedStart()), match.captured(1).toLatin1().constData(),
                  text.c_str());
            // The capture begins after the opening quote. One less is the quote itself, which is
            // where the `literal` matches start in the second pass.
            marked.insert(match.capturedStart(2) - 1);
        }
        for (const QRegularExpressionMatch& match : literal.globalMatch(code)) {
            const QString text = match.captured(1);
            // Each literal with Chinese must be one of the marked ones, found by its place and not
            // by its words: the same text marked once and used bare elsewhere is still reported.
            if (HasChinese(text) && marked.count(match.capturedStart()) == 0 &&
                notShown.count(text) == 0 && !IsLanguageMenuText(text))
                m_faults.append(where(match.capturedStart()) + QStringLiteral(" \"") + text +
                                QStringLiteral("\" is not marked for translation"));
        }
    }
    EXPECT_TRUE(m_faults.isEmpty()) << m_faults.join(QLatin1Char('\n')).toStdString();
}

// A text a widget shows, its mnemonic marks and shortcut aside.
QString ShownText(QString text) {
    // "Save && &Close\tCtrl+S" becomes "Save & Close". The doubled ampersand is first put aside as
    // \x01, because removing the single marks would delete it too.
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Chinese left and texts cut off by their widget, in `root` and every widget it holds that
// shows; `name` says where it was found.
QStringList EnglishFaults(QWidget* root, const QString& name) {
    QStringList faults;
    // `room` is the width in pixels the text has; a negative one means that only the language is
    // checked, for texts that wrap or whose room isn't worked out here.
    const auto check = [&](QWidget* widget, const QString& text, int room) {
        if (text.isEmpty() || IsLanguageMenuText(ShownText(text)))
            return;
        const QString where = name + QStringLiteral(" ") +
                              QString::fromLatin1(widget->metaObject()->className()) +
                              QStringLiteral(" \"") + text + QStringLiteral("\"");
        if (HasChinese(text))
            faults.append(where + QStringLiteral(" is Chinese"));
        if (room < 0)
            return;
        // Each line is measured by itself, after ShownText has taken out the marks that use no
        // width on the screen.
        for (const QString& line : ShownText(text).split(QLatin1Char('\n'))) {
            const int width = widget->fontMetrics().horizontalAdvance(line);
            if (width > room)
                faults.append(where +
                              QStringLiteral(" needs %1 pixels, has %2").arg(width).arg(room));
        }
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren gives the descendants but not the root, whose own title, tooltip and actions
    // count too.
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        // isVisibleTo asks whether the widget would show if the root did, so a closed menu can be
        // the root, while hidden docks and tab pages are passed over. A caller must show what it
        // wants checked.
        if (!widget->isVisibleTo(root) && widget != root)
            continue;
        check(widget, widget->windowTitle(), -1);
        check(widget, widget->toolTip(), -1);
        check(widget, widget->statusTip(), -1);
        QStyle* style = widget->style();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // A label that wraps breaks its line instead of cutting it, so its width isn't judged.
            check(widget, label->text(), label->wordWrap() ? -1 : label->contentsRect().width());
        } else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
            // The indicator and the gap beside it take their part of the widget's width; the text
            // has the rest.
            const int box = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget) +
                            style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget);
            check(widget, static_cast<QAbstractButton*>(widget)->text(), widget->width() - box);
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            check(widget, button->text(), button->width());
        } else if (auto* tool = qobject_cast<QToolButton*>(widget)) {
            // A button that shows only its icon never shows its text, so an empty string is
            // passed, which `check` ignores.
            check(widget,
                  tool->toolButtonStyle() == Qt::ToolButtonIconOnly ? QString() : tool->text(), -1);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            check(widget, group->title(), group->width());
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            check(widget, edit->placeholderText(), -1);
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
            check(widget, spin->specialValueText(), -1);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // All the entries are checked, not just the one chosen.
            for (int index = 0; index < combo->count(); ++index)
                check(widget, combo->itemText(index), -1);
        } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
            for (int column = 0; column < table->columnCount(); ++column) {
                // A column without a header item gives null.
                if (const QTableWidgetItem* head = table->horizontalHeaderItem(column))
                    check(widget, head->text(), -1);
            }
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            for (int row = 0; row < list->count(); ++row)
                check(widget, list->item(row)->text(), -1);
        }
        for (QAction* action : widget->actions()) {
            check(widget, action->text(), -1);
            check(widget, action->toolTip(), -1);
            check(widget, action->statusTip(), -1);
            // A closed menu isn't visible to the root, so the loop above skips it as a child. It
            // is reached here through the action that opens it, and its submenus in the same way.
            if (action->menu() != nullptr)
                faults.append(EnglishFaults(action->menu(), name));
        }
    }
    return faults;
}

// The whole window in English: menus, toolbars, status bar, every dock with its contents, and
// compare mode's toolbar, status pane and differences.
TEST_F(LanguageTest, TheEnglishWindowShowsNoChineseAndClipsNoText) {
    const QString a = WriteRipFile("a.rip");
    const QString b = WriteRipFile("b.rip", 3);
    Start(QStringList{QStringLiteral("--lang"), QStringLiteral("en"), a});
    // The walk skips hidden widgets, so the bars are all opened first.
    for (const res::BarEntry& bar : res::kMainFrameBars)
        Frame().Bar(bar.commandId)->show();
    // Arranged before the trigger, which doesn't return until the file dialog is answered.
    AnswerFileDialog(b);
    Frame().Action(ID_FILE_COMPARE)->trigger();
    CompareMode& compare = *Frame().Compare();
    ASSERT_TRUE(compare.Active());
    // The status pane and the differences are read only after the comparison has ended, when their
    // texts are in place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !compare.Comparison().IsRunning(); }));
    QCoreApplication::processEvents();
    const QStringList faults = EnglishFaults(&Frame(), QStringLiteral("main window"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Each dialog is built from its template at each opening, in the language of that moment.
TEST_F(LanguageTest, EveryDialogInEnglishShowsNoChineseAndClipsNoText) {
    Start(QStringList{QStringLiteral("--lang"), QStringLiteral("en")});
    // The dialogs are made after Start, since they take the language in force when they are built.
    CAboutDlg about(&Frame());
    CColorViewDlg layout(&Frame());
    COptionDlg options(&Frame());
    CHeaderDlg header(&Frame());
    GoToDialog goTo(true, &Frame());
    const std::pair<TemplateDialog*, const char*> dialogs[] = {{&about, "about"},
                                                               {&layout, "layout"},
                                                               {&options, "options"},
                                                               {&header, "header"},
                                                               {&goTo, "go to"}};
    QStringList faults;
    for (const auto& [dialog, name] : dialogs) {
        // show doesn't block as exec would, and together with the events processed next it gives
        // the widgets the sizes the width check relies on.
        dialog->show();
        QCoreApplication::processEvents();
        faults.append(EnglishFaults(dialog, QString::fromLatin1(name)));
        dialog->close();
    }
    // The print dialog's tab and the preview's choice of the same three ways.
    TempDir dir;
    // Output to a PDF file in the temporary folder, so the test doesn't depend on a printer being
    // installed.
    SharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    SharedPrinter().setOutputFileName(QString::fromStdString(dir.File("out.pdf")));
    // The handler is set up before the dialog runs, because RunPrintDialog returns only after the
    // dialog closes. It must therefore close the dialog on both paths.
    AnswerNextModal([&](QWidget* modal) {
        auto* window = modal->findChild<QRadioButton*>(QStringLiteral("printScaleWindow"));
        auto* tabs = modal->findChild<QTabWidget*>();
        if (window != nullptr && tabs != nullptr) {
            // The radio button's parent is taken as the tab's page. It is brought to the front so
            // that it is laid out before its widths are measured; only this page is checked, not
            // the rest of the dialog.
            tabs->setCurrentIndex(tabs->indexOf(window->parentWidget()));
            QCoreApplication::processEvents();
            faults.append(EnglishFaults(window->parentWidget(), QStringLiteral("print tab")));
        } else
            faults.append(QStringLiteral("the print dialog has no scale tab"));
        modal->close();
    });
    // The painting callback is empty, as the dialog is closed without printing.
    RunPrintDialog(&Frame(), [](QPrinter&, PrintScale) {});
    AnswerNextModal([&](QWidget* modal) {
        if (auto* choice = modal->findChild<QComboBox*>(QStringLiteral("printScaleChoice")))
            faults.append(EnglishFaults(choice, QStringLiteral("preview")));
        else
            faults.append(QStringLiteral("the preview has no scale choice"));
        modal->close();
    });
    RunPrintPreview(&Frame(), [](QPrinter&, PrintScale) {});
    // A message box: comparing with no file open.
    SeenModal seen;
    AnswerMessageBox(&seen);
    Frame().Action(ID_FILE_COMPARE)->trigger();
    // Without this the checks below would pass on empty texts if no box had come up.
    EXPECT_TRUE(seen.shown);
    EXPECT_FALSE(HasChinese(seen.text)) << seen.text.toStdString();
    EXPECT_FALSE(HasChinese(seen.okText)) << seen.okText.toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The View menu's choice changes the open window at once, both ways, and is kept for the next
// run; --lang speaks for one run only.
TEST_F(LanguageTest, ChoosingALanguageChangesTheOpenWindowAndIsKept) {
    Start(QStringList{WriteRipFile("chart.rip")});
    for (const res::BarEntry& bar : res::kMainFrameBars)
        Frame().Bar(bar.commandId)->show();
    // Held through both changes of language: the menu must get a new title in place, not be
    // replaced by another.
    QMenu* fileMenu = Frame().menuBar()->actions().front()->menu();
    const auto statusText = [&] { return Frame().MessageText(); };
    const auto inkDock = [&] { return Frame().Bar(ID_VIEW_INK_STATS); };
    const struct {
        int32_t choice;
        Language language;
        const char* fileMenuTitle;
        const char* openItem;
        const char* ready;
        const char* inkTitle;
    } steps[] = {
        {ID_VIEW_LANGUAGE_EN, Language::English, "&File", "&Open...\tCtrl+O", "Ready",
         "Ink Statistics"},
        {ID_VIEW_LANGUAGE_ZH, Language::Chinese, "文件(&F)", "打开(&O)...\tCtrl+O", "就绪",
         "墨量统计"},
    };
    EXPECT_EQ(SavedLanguage(), Language::Chinese);
    const QString caption = Frame().windowTitle();  // the file's path
    for (const auto& step : steps) {
        SCOPED_TRACE(step.ready);
        Choose(step.choice);
        EXPECT_EQ(CurrentLanguage(), step.language);
        EXPECT_EQ(SavedLanguage(), step.language);
        EXPECT_EQ(fileMenu->title(), QString::fromUtf8(step.fileMenuTitle));
        EXPECT_EQ(Frame().Action(ID_FILE_OPEN)->text(), QString::fromUtf8(step.openItem));
        EXPECT_EQ(statusText(), QString::fromUtf8(step.ready));
        EXPECT_EQ(inkDock()->windowTitle(), QString::fromUtf8(step.inkTitle));
        EXPECT_TRUE(Frame().Action(step.choice)->isChecked());
        EXPECT_EQ(Frame().windowTitle(), caption);
        const QStringList faults = EnglishFaults(&Frame(), QStringLiteral("main window"));
        // The walk must find faults in the Chinese window as surely as none in the English one,
        // which also proves that it can see Chinese at all.
        EXPECT_EQ(faults.isEmpty(), step.language == Language::English)
            << faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(LanguageTest, TheCommandLineLanguageLastsOneRun) {
    // Saved before the start, so the command line has a different choice to override.
    SaveLanguage(Language::English);
    Start(QStringList{QStringLiteral("--lang"), QStringLiteral("zh")});
    EXPECT_EQ(CurrentLanguage(), Language::Chinese);
    EXPECT_EQ(Frame().Action(ID_FILE_OPEN)->text(), QStringLiteral("打开(&O)...\tCtrl+O"));
    // Running in Chinese must leave the saved English as it was for the next run.
    EXPECT_EQ(SavedLanguage(), Language::English);
}

TEST_F(LanguageTest, WithoutAChoiceTheWindowSpeaksTheLastOneChosenElseChinese) {
    // Nothing has been saved yet, which shows the default; the choice saved next must be there
    // before Start reads it.
    EXPECT_EQ(SavedLanguage(), Language::Chinese);
    SaveLanguage(Language::English);
    Start();
    EXPECT_EQ(Frame().Action(ID_FILE_OPEN)->text(), QStringLiteral("&Open...\tCtrl+O"));
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Untitled - VELMORA"));
    // The caption, made by the application, follows a change as the frame's own texts do.
    Choose(ID_VIEW_LANGUAGE_ZH);
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("无标题 - VELMORA"));
}

}  // namespace
}  // namespace velmora::test
