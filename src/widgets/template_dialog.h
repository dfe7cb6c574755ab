#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>

#include "res/dialog_template.h"

class QScrollBar;

namespace velmora {

class TemplateDialog;

// One run of data exchange: into the controls (save = false) or back with validation.
class DataExchange {
  public:
    DataExchange(TemplateDialog& dialog, bool saveAndValidate)
        : m_dialog(dialog), m_saveAndValidate(saveAndValidate) {}
    TemplateDialog& Dialog() const { return m_dialog; }
    bool SaveAndValidate() const { return m_saveAndValidate; }
    // Set by the first field that fails validation; later exchanges do nothing.
    bool Failed() const { return m_failed; }
    // Reports the standard message, puts the focus on control `id` and stops the exchange.
    void Fail(int32_t id, const QString& message);

  private:
    TemplateDialog& m_dialog;
    bool m_saveAndValidate;
    bool m_failed = false;
};

// Each helper does nothing once the exchange has failed. For an id the template lacks, or
// whose control is of another kind than the helper exchanges, it does nothing but a qWarning
// naming the id and the template: a mistyped id is an error, not a silently dead field.
// Numbers are read by ParseInt32Text and ParseUInt32Text (base/number_text.h), the rules the
// command line uses too: blanks (spaces, tabs) around, an optional sign, decimal digits. A
// text they refuse is refused with the message noted: "请输入一个整数。" for int32_t,
// "请输入一个无符号整数。" for uint32_t, which refuses a minus sign too ("-0" included).
void DDX_Text(DataExchange& dx, int32_t id, int32_t& value);
void DDX_Text(DataExchange& dx, int32_t id, uint32_t& value);
void DDX_Text(DataExchange& dx, int32_t id, QString& value);
// 0 = clear, 1 = checked, 2 = the third state. Showing any other value checks the box.
void DDX_Check(DataExchange& dx, int32_t id, int32_t& value);
// The scroll bar's position; a bar keeps its own range (empty unless someone sets one), so a
// position outside it is shown clamped.
void DDX_Scroll(DataExchange& dx, int32_t id, int32_t& value);
// Binds `control` to the scroll bar `id` (null, with the warning, when there is none) in
// either direction.
void DDX_Control(DataExchange& dx, int32_t id, QScrollBar*& control);
// On save only, after the field's DDX_Text: refuses a value outside min..max with
// "请输入一个介于 min 和 max 之间的整数。", the field focused like a text that is not a number.
void DDV_MinMaxInt(DataExchange& dx, int32_t id, int32_t value, int32_t min, int32_t max);

// A modal dialog built from a template: controls are real Qt widgets placed by converting
// dialog units with the dialog font's metrics (horizontal unit = average character width / 4,
// vertical = character height / 8), tab order = template order, found by id. OK runs OnOK
// (exchange with validation, then end with IDOK); Cancel, Escape and the close box run
// OnCancel (end with IDCANCEL, exchanging nothing).
class TemplateDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TemplateDialog(const res::DialogTemplate& dialogTemplate, QWidget* parent = nullptr);

    // IDOK or IDCANCEL.
    int DoModal();
    // Null when the template has no control with that id.
    QWidget* GetDlgItem(int32_t id) const;
    const res::DialogTemplate& Template() const { return m_template; }
    // False when validation failed (the field has been reported and focused).
    bool UpdateData(bool saveAndValidate = true);

    // A modal message box over this dialog with `text` alone and an OK button, titled and
    // marked like the application's other messages.
    void ShowMessage(const QString& text);

    // Dialog units to pixels with this dialog's font, rounded as the Windows conversion does.
    QRect MapDialogRect(int32_t x, int32_t y, int32_t width, int32_t height) const;

  protected:
    virtual void DoDataExchange(DataExchange& dx);
    // Exchanges the members into the controls. Returning true puts the focus on the first
    // control in tab order that takes it.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void showEvent(QShowEvent* event) override;
    void reject() override;
    void done(int result) override;

  private:
    const res::DialogTemplate& m_template;
    QMap<int32_t, QWidget*> m_controls;
    QList<QWidget*> m_widgets;  // every control, in template order
    bool m_initialised = false;
    int m_result = res::IDCANCEL;
};

}  // namespace velmora
