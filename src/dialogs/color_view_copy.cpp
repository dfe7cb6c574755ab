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
    return std::array{&values.m_checkK,  &values.m_checkC,  &values.m_checkM,  &values.m_checkY,
                      &values.m_checkLC, &values.m_checkLM, &values.m_checkR1, &values.m_checkR2};
}

}  // namespace

void CopyDocumentToColorView(const CVELMORADoc& doc, ColorViewValues& values) {
    const auto checks = ChecksBySlot(values);
    for (int32_t slot = 0; slot < kCheckedSlots; ++slot)
        *checks[slot] = doc.m_channelVisible[slot];
    for (int32_t slot = 0; slot < kShownRows; ++slot) {
        values.m_left[slot] = doc.m_regionLeft[slot] / 8;
        values.m_top[slot] = doc.m_regionTop[slot];
    }
    values.m_widthBytes = doc.m_regionWidthBytes;
    values.m_height = doc.m_regionHeight;
    for (int32_t slot = 0; slot < MAX_CHANNELS; ++slot) {
        values.m_offsetX[slot] = doc.m_viewOffsetX[slot];
        values.m_offsetY[slot] = doc.m_viewOffsetY[slot];
    }
    values.m_xScroll = doc.m_scrollStepX;
    values.m_yScroll = doc.m_scrollStepY;
}

void CopyColorViewToDocument(const ColorViewValues& values, CVELMORADoc& doc) {
    const auto checks = ChecksBySlot(values);
    for (int32_t slot = 0; slot < kCheckedSlots; ++slot)
        doc.m_channelVisible[slot] = *checks[slot];
    for (int32_t slot = 0; slot < kShownRows; ++slot) {
        doc.m_regionLeft[slot] =
            static_cast<int32_t>(static_cast<uint32_t>(values.m_left[slot]) << 3);
        doc.m_regionTop[slot] = values.m_top[slot];
    }
    for (int32_t slot = 0; slot < MAX_CHANNELS; ++slot) {
        doc.m_viewOffsetX[slot] = values.m_offsetX[slot];
        doc.m_viewOffsetY[slot] = values.m_offsetY[slot];
    }
    doc.m_scrollStepX = values.m_xScroll;
    doc.m_scrollStepY = values.m_yScroll;
}

}  // namespace velmora
