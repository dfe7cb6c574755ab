/*
 * Turns a dialog template into Qt widgets and moves values between them and a dialog's members.
 * The constructor creates, places and connects the controls; the first show of a run calls
 * OnInitDialog, which loads the members into them, and OnOK saves them back and closes only if
 * nothing failed. Both directions go through the same DoDataExchange, where the DataExchange
 * object tells the helpers which way to copy and carries the failure that silences the rest. OnOK,
 * OnCancel and reject() all end in done().
 */
#include "widgets/template_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <optional>

#include "res/strings.h"
#include "res/translation.h"
#include "widgets/number_text_qt.h"

namespace velmora {
namespace {

// The icon control shows the application's icon at the size Windows gives icon statics.
constexpr int kIconSize = 32;

// Windows' MulDiv: a * b / c with the product in 64 bits, rounded half away from zero.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    // Half the divisor is added away from zero because integer division cuts toward zero. For 7 *
    // 6 / 4 that is (42 + 2) / 4 = 11 for 10.5, and for -7 it is (-42 - 2) / 4 = -11. This needs a
    // positive c; MapDialogRect passes 4 and 8.
    const int64_t product = int64_t{a} * b;
    const int64_t half = c / 2;
    return static_cast<int32_t>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// Without the template's font family the application's is used, still at the template's point
// size. The result also sets the scale of the whole layout, as MapDialogRect measures it.
QFont TemplateFont(const res::DialogTemplate& dialogTemplate) {
    const QString family = QString::fromUtf8(dialogTemplate.fontName);
    QFont font = QFontDatabase::families().contains(family) ? QFont(family) : QApplication::font();
    font.setPointSize(dialogTemplate.fontPointSize);
    return font;
}

QString ControlText(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    // Reached by group boxes and scroll bars, which have no text to exchange here.
    return {};
}

// An edit shows its text from the first character, as a value too long for the field reads
// wrong from its end ("-268435456" would show as "8435456").
void SetControlText(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        edit->setCursorPosition(0);
    } else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
}

// The control `id` of the exchanging dialog as a `Control`, or null with the warning the
// exchange helpers promise.
template <typename Control = QWidget>
Control* ExchangedControl(const DataExchange& dx, int32_t id) {
    const TemplateDialog& dialog = dx.Dialog();
    QWidget* widget = dialog.GetDlgItem(id);
    const res::DialogTemplate& dialogTemplate = dialog.Template();
    if (!widget) {
        qWarning("Dialog template %d (\"%s\") has no control %d to exchange", dialogTemplate.id,
                 dialogTemplate.caption, id);
        return nullptr;
    }
    // With the default Control, QWidget, this cast accepts whatever was found, so the text helpers
    // work on controls of any kind.
    auto* control = qobject_cast<Control*>(widget);
    if (!control) {
        qWarning("Control %d of dialog template %d (\"%s\") is a %s, not a %s", id,
                 dialogTemplate.id, dialogTemplate.caption, widget->metaObject()->className(),
                 Control::staticMetaObject.className());
    }
    return control;
}

// `messageId` names the string shown when the text is not a number.
template <typename Number, typename Parse>
void ExchangeNumber(DataExchange& dx, int32_t id, Number& value, Parse parse, int32_t messageId) {
    if (dx.Failed())
        return;
    QWidget* control = ExchangedControl(dx, id);
    if (!control)
        return;
    if (!dx.SaveAndValidate()) {
        SetControlText(control, QString::number(value));
        return;
    }
    // The condition asks whether a number was parsed, not what it is, so 0 is stored like any
    // other. A refused text leaves `value` as it was.
    if (const auto parsed = parse(ControlText(control)))
        value = *parsed;
    else
        dx.Fail(id, res::FindString(messageId));
}

// Makes the widget for one template entry as a child of `parent`, which owns it. Position and size
// are left to the constructor of TemplateDialog. An edit starts empty, since the template's text
// is not given to it.
QWidget* CreateControl(const res::DialogControl& control, QWidget* parent) {
    const QString text = res::Translated(res::TextTable::Dialogs, control.text);
    const bool tabStop = (control.styles & res::kTabStop) != 0;
    QWidget* widget = nullptr;
    switch (control.controlClass) {
        case res::ControlClass::PushButton:
        case res::ControlClass::DefPushButton: {
            auto* button = new QPushButton(text, parent);
            button->setDefault(control.controlClass == res::ControlClass::DefPushButton);
            widget = button;
            break;
        }
        case res::ControlClass::Edit: {
            auto* edit = new QLineEdit(parent);
            edit->setFrame((control.styles & res::kBorder) != 0);
            widget = edit;
            break;
        }
        case res::ControlClass::Static: {
            auto* label = new QLabel(text, parent);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Otherwise QLabel could take a text that looks like markup for rich text.
            label->setTextFormat(Qt::PlainText);
            widget = label;
            break;
        }
        case res::ControlClass::GroupBox:
            widget = new QGroupBox(text, parent);
            // A Windows group box is only a frame drawn behind its neighbours.
            widget->lower();
            break;
        case res::ControlClass::CheckBox:
            widget = new QCheckBox(text, parent);
            break;
        case res::ControlClass::ScrollBar: {
            auto* bar = new QScrollBar(
                (control.styles & res::kHorizontal) ? Qt::Horizontal : Qt::Vertical, parent);
            // A Windows scroll bar control starts with an empty range.
            bar->setRange(0, 0);
            widget = bar;
            break;
        }
        case res::ControlClass::Icon: {
            auto* label = new QLabel(parent);
            label->setPixmap(QApplication::windowIcon().pixmap(kIconSize, kIconSize));
            widget = label;
            break;
        }
    }
    const bool takesFocus = control.controlClass != res::ControlClass::Static &&
                            control.controlClass != res::ControlClass::GroupBox &&
                            control.controlClass != res::ControlClass::Icon;
    // A tab stop is reached by Tab and by click. A control that takes input but is no tab stop is
    // reached by click alone, and labels, frames and icons without that style not at all.
    widget->setFocusPolicy(tabStop ? Qt::StrongFocus : (takesFocus ? Qt::ClickFocus : Qt::NoFocus));
    // As on Windows, clicks pass through labels, frames and icons to what lies under them.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, !takesFocus);
    widget->setEnabled((control.styles & res::kDisabled) == 0);
    return widget;
}

// While the dialog waits to be activated again after a message box, the edit clears its
// selection; this selects the field again once the focus has really arrived.
class SelectAllOnFocusIn : public QObject {
  public:
    // The edit is the filter's parent, so a filter whose focus event never comes is deleted with
    // the edit.
    explicit SelectAllOnFocusIn(QLineEdit* edit) : QObject(edit), m_edit(edit) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_edit && event->type() == QEvent::FocusIn) {
            m_edit->selectAll();
            // The filter serves one focus event. It is still running here, so it must not be
            // deleted at once.
            deleteLater();
        }
        // The event goes on to the edit, which needs it to show its cursor.
        return false;
    }

  private:
    QLineEdit* m_edit;
};

}  // namespace

void DataExchange::Fail(int32_t id, const QString& message) {
    m_failed = true;
    // The box is modal and returns only once closed, so the focus is set after it and not taken
    // away again by it.
    m_dialog.ShowMessage(message);
    if (QWidget* control = ExchangedControl(*this, id)) {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            // Selected now for an edit that gets the focus at once, and again by the filter when
            // the focus arrives later.
            edit->selectAll();
            edit->installEventFilter(new SelectAllOnFocusIn(edit));
        }
    }
}

void DDX_Text(DataExchange& dx, int32_t id, int32_t& value) {
    // The parser is wrapped in a lambda because ParseInt32Text is overloaded, and a template
    // cannot deduce its parameter from an overloaded name.
    ExchangeNumber(
        dx, id, value, [](const QString& text) { return ParseInt32Text(text); },
        res::AFX_IDP_PARSE_INT);
}

void DDX_Text(DataExchange& dx, int32_t id, uint32_t& value) {
    ExchangeNumber(
        dx, id, value, [](const QString& text) { return ParseUInt32Text(text); },
        res::AFX_IDP_PARSE_UINT);
}

void DDX_Text(DataExchange& dx, int32_t id, QString& value) {
    if (dx.Failed())
        return;
    QWidget* control = ExchangedControl(dx, id);
    if (!control)
        return;
    // Any text is accepted, so a string field never fails the exchange.
    if (dx.SaveAndValidate())
        value = ControlText(control);
    else
        SetControlText(control, value);
}

void DDX_Check(DataExchange& dx, int32_t id, int32_t& value) {
    if (dx.Failed())
        return;
    auto* box = ExchangedControl<QCheckBox>(dx, id);
    if (!box)
        return;
    if (dx.SaveAndValidate()) {
        value = box->checkState() == Qt::Checked            ? 1
                : box->checkState() == Qt::PartiallyChecked ? 2
                                                            : 0;
        return;
    }
    // The user can click through to the third state once a box has been shown with the value 2.
    if (value == 2)
        box->setTristate(true);
    box->setCheckState(value == 0   ? Qt::Unchecked
                       : value == 2 ? Qt::PartiallyChecked
                                    : Qt::Checked);
}

void DDX_Scroll(DataExchange& dx, int32_t id, int32_t& value) {
    if (dx.Failed())
        return;
    auto* bar = ExchangedControl<QScrollBar>(dx, id);
    if (!bar)
        return;
    if (dx.SaveAndValidate())
        value = bar->value();
    else
        bar->setValue(value);
}

void DDX_Control(DataExchange& dx, int32_t id, QScrollBar*& control) {
    if (dx.Failed())
        return;
    // The dialog keeps ownership of the bar, so the pointer is good only while the dialog lives.
    control = ExchangedControl<QScrollBar>(dx, id);
}

void DDV_MinMaxInt(DataExchange& dx, int32_t id, int32_t value, int32_t min, int32_t max) {
    // Both bounds are allowed values. DDX_Text has stored the number by the time it is checked, so
    // a refused one stays in the member until a later save replaces it.
    if (dx.Failed() || !dx.SaveAndValidate() || (value >= min && value <= max))
        return;
    dx.Fail(id, res::FindString(res::AFX_IDP_PARSE_INT_RANGE).arg(min).arg(max));
}

// The template is held by reference and read again in showEvent, so it must outlive the dialog.
TemplateDialog::TemplateDialog(const res::DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_template(dialogTemplate) {
    // A dialog is built at each opening, so it speaks the language of that moment.
    setWindowTitle(res::Translated(res::TextTable::Dialogs, dialogTemplate.caption));
    // Must come before the controls are placed, because MapDialogRect measures this font.
    setFont(TemplateFont(dialogTemplate));
    setSizeGripEnabled(false);

    QWidget* previousTabStop = nullptr;
    for (const res::DialogControl& control : dialogTemplate.controls) {
        QWidget* widget = CreateControl(control, this);
        QRect place = MapDialogRect(control.x, control.y, control.width, control.height);
        // An icon takes only its position from the template; its size is fixed in pixels.
        if (control.controlClass == res::ControlClass::Icon)
            place.setSize(QSize(kIconSize, kIconSize));
        widget->setGeometry(place);
        // Added for every control, with or without an id, so that m_widgets[i] belongs to
        // controls[i]; showEvent relies on the two matching.
        m_widgets.append(widget);
        // Controls with IDC_STATIC cannot be found by GetDlgItem or exchanged. If another id
        // occurs twice, the later control replaces the earlier one in the map.
        if (control.id != res::IDC_STATIC)
            m_controls.insert(control.id, widget);
        if (control.styles & res::kTabStop) {
            // setTabOrder links one pair at a time, so each tab stop is chained to the one before
            // it.
            if (previousTabStop)
                QWidget::setTabOrder(previousTabStop, widget);
            previousTabStop = widget;
        }
        // Only OK and Cancel are connected here; a derived dialog connects its other buttons
        // itself. The lambdas make virtual calls at the time of the click, so overrides of OnOK
        // and OnCancel are reached.
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            if (control.id == res::IDOK)
                connect(button, &QPushButton::clicked, this, [this]() { OnOK(); });
            else if (control.id == res::IDCANCEL)
                connect(button, &QPushButton::clicked, this, [this]() { OnCancel(); });
        }
    }
    setFixedSize(MapDialogRect(0, 0, dialogTemplate.width, dialogTemplate.height).size());
}

int TemplateDialog::DoModal() {
    // Each run starts from the members again, as a newly created dialog window would.
    m_initialised = false;
    // A run that ends without passing through done() counts as cancelled.
    m_result = res::IDCANCEL;
    exec();
    return m_result;
}

void TemplateDialog::ShowMessage(const QString& text) {
    // The framework marks a plain OK box with the exclamation icon.
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, this);
    box.exec();
    // Not every platform hands the activation back once the box has gone.
    if (isVisible())
        activateWindow();
}

QWidget* TemplateDialog::GetDlgItem(int32_t id) const {
    return m_controls.value(id, nullptr);
}

bool TemplateDialog::UpdateData(bool saveAndValidate) {
    // A new object for each run, so an earlier failure does not block the next attempt.
    DataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

QRect TemplateDialog::MapDialogRect(int32_t x, int32_t y, int32_t width, int32_t height) const {
    // Windows' base units: the rounded average width of the 52 Latin letters, set without
    // kerning, and the height.
    const QFontMetrics metrics(font());
    int32_t letters = 0;
    // Lower and upper case lie 32 apart: 'a' is 97 and 'A' is 65.
    for (char16_t c = u'a'; c <= u'z'; ++c)
        letters += metrics.horizontalAdvance(QChar(c)) + metrics.horizontalAdvance(QChar(c - 32));
    // Dividing the sum of 52 widths by 26 gives twice the average, and adding 1 before halving
    // rounds it. A sum of 364 gives 14, then 15 / 2 = 7; a width of 50 units is then 50 * 7 / 4 =
    // 87.5, rounded to 88 pixels.
    const int32_t baseX = (letters / 26 + 1) / 2;
    const int32_t baseY = metrics.height();
    return QRect(MulDiv(x, baseX, 4), MulDiv(y, baseY, 8), MulDiv(width, baseX, 4),
                 MulDiv(height, baseY, 8));
}

// A dialog with nothing to exchange need not override this; its OK then always passes validation.
void TemplateDialog::DoDataExchange(DataExchange&) {}

bool TemplateDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void TemplateDialog::OnOK() {
    // On failure the dialog stays open for the user to correct the field.
    if (UpdateData(true))
        done(res::IDOK);
}

void TemplateDialog::OnCancel() {
    done(res::IDCANCEL);
}

void TemplateDialog::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Neither that nor a second show in the same run may load the members again, or what the user
    // has typed would be lost.
    if (!m_initialised && !event->spontaneous()) {
        m_initialised = true;
        if (OnInitDialog()) {
            for (qsizetype i = 0; i < m_widgets.size(); ++i) {
                // A disabled control cannot take the focus, so the search goes on to the next tab
                // stop.
                if ((m_template.controls[i].styles & res::kTabStop) && m_widgets[i]->isEnabled()) {
                    m_widgets[i]->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
        }
    }
    QDialog::showEvent(event);
}

// Escape and the close box arrive here.
void TemplateDialog::reject() {
    // Passing through OnCancel lets an override see these ways of closing as well as the Cancel
    // button.
    OnCancel();
}

void TemplateDialog::done(int result) {
    // Any code other than IDOK counts as cancel. The result is stored first because QDialog::done
    // ends the exec() that DoModal waits in.
    m_result = result == res::IDOK ? res::IDOK : res::IDCANCEL;
    QDialog::done(m_result);
}

}  // namespace velmora
