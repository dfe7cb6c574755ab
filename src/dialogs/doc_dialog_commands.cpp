#include "dialogs/color_view_copy.h"
#include "rip/velmora_doc.h"

namespace velmora {

// OK updates the views even when nothing changed; any other way out changes nothing.
void CVELMORADoc::OnChannelLayout() {
    ColorViewValues values;
    CopyDocumentToColorView(*this, values);
    if (!m_ui.RunChannelLayoutDialog(values))
        return;
    CopyColorViewToDocument(values, *this);
    UpdateAllViews(DocumentChange::LayoutChanged);
}

// The inspector reads the file itself, so a path whose open failed is shown too.
void CVELMORADoc::OnRipHeader() {
    m_ui.RunHeaderDialog(m_chosenPath,
                         [this]() { UpdateAllViews(DocumentChange::HeaderRewritten); });
}

}  // namespace velmora
