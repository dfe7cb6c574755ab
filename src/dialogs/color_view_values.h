#pragma once

#include <cstdint>

#include "rip/rip_header.h"

namespace velmora {

// The members of the channel layout dialog, in the dialog's own order. Rows 1 to 6 of Left
// and Top stand for slots 0 to 5; all twelve offsets of each kind pass through the dialog.
struct ColorViewValues {
    int32_t checkK = 0;
    int32_t checkC = 0;
    int32_t checkLC = 0;
    int32_t checkM = 0;
    int32_t checkLM = 0;
    int32_t checkY = 0;
    int32_t checkR1 = 0;
    int32_t checkR2 = 0;
    int32_t left[6] = {0, 0, 0, 0, 0, 0};  // as shown: the document holds 8 x this
    int32_t top[6] = {0, 0, 0, 0, 0, 0};
    int32_t height = 0;
    int32_t widthBytes = 0;
    int32_t offsetX[MAX_CHANNELS] = {};
    int32_t offsetY[MAX_CHANNELS] = {};
    int32_t xScroll = 100;
    int32_t yScroll = 10;
};

}  // namespace velmora
