#pragma once

#include <cstdint>

#include "rip/rip_header.h"

namespace velmora {

// The members of the channel layout dialog, in the dialog's own order. Rows 1 to 6 of Left
// and Top stand for slots 0 to 5; all twelve offsets of each kind pass through the dialog.
struct ColorViewValues {
    int32_t m_checkK = 0;
    int32_t m_checkC = 0;
    int32_t m_checkLC = 0;
    int32_t m_checkM = 0;
    int32_t m_checkLM = 0;
    int32_t m_checkY = 0;
    int32_t m_checkR1 = 0;
    int32_t m_checkR2 = 0;
    int32_t m_left[6] = {0, 0, 0, 0, 0, 0};  // as shown: the document holds 8 x this
    int32_t m_top[6] = {0, 0, 0, 0, 0, 0};
    int32_t m_height = 0;
    int32_t m_widthBytes = 0;
    int32_t m_offsetX[MAX_CHANNELS] = {};
    int32_t m_offsetY[MAX_CHANNELS] = {};
    int32_t m_xScroll = 100;
    int32_t m_yScroll = 10;
};

}  // namespace velmora
