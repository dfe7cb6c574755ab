/*
 * Follows the pointer over a view and shows what the file holds for the dot beneath it. Pointer
 * and view signals, the document's listener call and a change of source all end in Refresh, which
 * rebuilds one optional readout from the current pixel, the document's settings and the file, then
 * emits Changed. Text, summary and JSON are formatted from that stored readout on request, without
 * another read. The dock keeps a pointer to a readout it does not own and pulls its text at each
 * Changed.
 */
#include "probe/readout_dock.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "res/messages.h"
#include "res/strings.h"
#include "res/translation.h"
#include "rip/velmora_doc.h"
#include "view/velmora_view.h"
#include "view/view_input.h"

namespace velmora {
namespace {

std::string Word(const char* word) {
    return res::Translated(res::TextTable::Messages, word).toStdString();
}

}  // namespace

CursorReadout::CursorReadout(CVELMORAView& view, QObject* parent)
    : QObject(parent), m_view(view), m_doc(view.GetDocument()) {
    connect(&view.Input(), &ViewInputController::PointerMoved, this, &CursorReadout::Track);
    connect(&view.Input(), &ViewInputController::PointerLeft, this, &CursorReadout::Clear);
    connect(&view, &CVELMORAView::StateChanged, this, &CursorReadout::Refresh);
    m_doc.AddListener(*this);
}

CursorReadout::~CursorReadout() {
    m_doc.RemoveListener(*this);
}

QString CursorReadout::Summary() const {
    return m_readout ? QString::fromStdString(ReadoutSummary(*m_readout, kMsgReadoutNone))
                     : QString();
}

QString CursorReadout::Text() const {
    if (!m_readout)
        return {};
    // ReadoutWords holds bare char pointers, so the translated strings stay in named locals until
    // ReadoutText returns; c_str() of a temporary would dangle. kMsgReadoutNone goes in
    // untranslated.
    const std::string visible = Word(kMsgReadoutVisible);
    const std::string hidden = Word(kMsgReadoutHidden);
    const std::string bit = Word(kMsgReadoutBit);
    const std::string offset = Word(kMsgReadoutOffset);
    const std::string mask = Word(kMsgReadoutMask);
    const ReadoutWords words{visible.c_str(), hidden.c_str(), bit.c_str(),
                             offset.c_str(),  mask.c_str(),   kMsgReadoutNone};
    return QString::fromStdString(ReadoutText(*m_readout, words));
}

QString CursorReadout::Json() const {
    return m_readout ? QString::fromStdString(ReadoutJson(*m_readout)) : QString();
}

void CursorReadout::Track(QPoint pixel) {
    m_pixel = pixel;
    Refresh();
}

void CursorReadout::Clear() {
    m_pixel.reset();
    Refresh();
}

void CursorReadout::SetSource(std::optional<ReadoutSource> source) {
    m_source = std::move(source);
    Refresh();
}

void CursorReadout::OnDocumentChanged(DocumentChange) {
    // A rewritten header changes the DPI on disk, not the document's copy; a new file or
    // layout changes what lies under the pointer.
    Refresh();
}

void CursorReadout::Refresh() {
    CVELMORADoc& doc = m_doc;
    // The document's path decides here even when a source is set: with no document open, the
    // source is not read either.
    if (!m_pixel || doc.m_ripPath.empty()) {
        m_readout.reset();
    } else {
        ReadoutLayout layout;
        layout.channelVisible = doc.m_channelVisible;
        layout.viewOffsetX = doc.m_viewOffsetX;
        layout.viewOffsetY = doc.m_viewOffsetY;
        // Only path, header and start come from the source. Visibility and offsets above are still
        // the document's.
        const ReadoutSource source = m_source.value_or(
            ReadoutSource{doc.m_ripPath, doc.m_header, PictureStart::kOriginByte});
        // Opened afresh at each refresh, so the bits are those now on disk. With a null file
        // ReadCursor still names the offsets and leaves the bits empty.
        const auto file = doc.m_fileSystem.OpenRead(source.path);
        const QSize client = m_view.ClientSize();
        m_readout = ReadCursor(file.get(), source.header, layout, m_view.State(), client.width(),
                               client.height(), m_pixel->x(), m_pixel->y(), source.start);
    }
    // Emitted even when the readout is empty or unchanged, so a listener also learns that the
    // pointer has left.
    Q_EMIT Changed();
}

ReadoutDock::ReadoutDock(QWidget* parent) : QWidget(parent), m_text(new QPlainTextEdit(this)) {
    m_text->setReadOnly(true);
    // A channel's line wraps rather than hide its mask past the dock's edge.
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_copyJson = new QPushButton(res::FindString(res::IDS_COPY_READOUT_JSON), this);
    m_copyJson->setObjectName(QStringLiteral("copyJson"));
    connect(m_copyJson, &QPushButton::clicked, this, [this]() {
        // Tested at the click, since the readout may be detached or empty by then; the clipboard
        // then keeps its contents.
        if (m_readout && m_readout->Current())
            QApplication::clipboard()->setText(m_readout->Json());
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_copyJson);
}

void ReadoutDock::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        m_copyJson->setText(res::FindString(res::IDS_COPY_READOUT_JSON));
        // The labels are translated while the text is formatted, so the text has to be fetched
        // again after a language change.
        Show();
    }
    QWidget::changeEvent(event);
}

void ReadoutDock::Attach(CursorReadout* readout) {
    // Drops every connection from the old readout to this dock. Without it a detached readout
    // would still trigger Show, and attaching the same one twice would connect it twice.
    if (m_readout)
        disconnect(m_readout, nullptr, this, nullptr);
    m_readout = readout;
    if (m_readout)
        connect(m_readout, &CursorReadout::Changed, this, &ReadoutDock::Show);
    Show();
}

QString ReadoutDock::ShownText() const {
    return m_text->toPlainText();
}

void ReadoutDock::Show() {
    const QString text = m_readout ? m_readout->Text() : QString();
    // Refilled only when it changes, so a selection survives a still pointer.
    if (text != m_text->toPlainText())
        m_text->setPlainText(text);
}

}  // namespace velmora
