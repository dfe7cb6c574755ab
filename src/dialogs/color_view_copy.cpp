/*
 * Carries the channel layout between the document and the dialog's plain value struct, one
 * function for each direction. Both pair check members with document slots through the same table,
 * so a slot's visibility returns to the slot it came from. Left is divided by 8 on the way out and
 * multiplied by 8 on the way back, so a remainder is lost in a round trip.
 */
#include "dialogs/color_view_copy.h"

#include <array>

#include "rip/velmora_doc.h"

namespace velmora {
namespace {

constexpr int32_t kShownRows = 6;
constexpr int32_t kCheckedSlots = 8;

// The check members in slot order (K, C, M, Y, LC, LM, R1, R2), not in member order.
template <typename Values>
auto ChecksBySlot(Values& values) {
    // The array holds pointers into `values`, so it must not outlive that object; a const `values`
    // gives pointers to const.
    return std::array{&values.checkK,  &values.checkC,  &values.checkM,  &values.checkY,
                      &values.checkLC, &values.checkLM, &values.checkR1, &values.checkR2};
}

}  // namespace

void CopyDocumentToColorView(const CVELMORADoc& doc, ColorViewValues& values) {
    const auto checks = ChecksBySlot(values);
    for (int32_t slot = 0; slot < kCheckedSlots; ++slot)
        *checks[slot] = doc.m_channelVisible[slot];
    for (int32_t slot = 0; slot < kShownRows; ++slot) {
        // Truncates toward zero: 20 is shown as 2 and stored back as 16.
        values.left[slot] = doc.m_regionLeft[slot] / 8;
        values.top[slot] = doc.m_regionTop[slot];
    }
    values.widthBytes = doc.m_regionWidthBytes;
    values.height = doc.m_regionHeight;
    for (int32_t slot = 0; slot < MAX_CHANNELS; ++slot) {
        values.offsetX[slot] = doc.m_viewOffsetX[slot];
        values.offsetY[slot] = doc.m_viewOffsetY[slot];
    }
    values.xScroll = doc.m_scrollStepX;
    values.yScroll = doc.m_scrollStepY;
}

void CopyColorViewToDocument(const ColorViewValues& values, CVELMORADoc& doc) {
    const auto checks = ChecksBySlot(values);
    for (int32_t slot = 0; slot < kCheckedSlots; ++slot)
        doc.m_channelVisible[slot] = *checks[slot];
    for (int32_t slot = 0; slot < kShownRows; ++slot) {
        // Shifting as unsigned wraps where a signed multiplication by 8 could overflow: 268435456
        // becomes -2147483648.
        doc.m_regionLeft[slot] =
            static_cast<int32_t>(static_cast<uint32_t>(values.left[slot]) << 3);
        doc.m_regionTop[slot] = values.top[slot];
    }
    for (int32_t slot = 0; slot < MAX_CHANNELS; ++slot) {
        doc.m_viewOffsetX[slot] = values.offsetX[slot];
        doc.m_viewOffsetY[slot] = values.offsetY[slot];
    }
    doc.m_scrollStepX = values.xScroll;
    doc.m_scrollStepY = values.yScroll;
}

}  // namespace velmora
