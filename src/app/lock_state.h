#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace velmora {

// Whether the keyboard's Caps, Num and Scroll Lock are on, for the status bar's lock panes.
class LockState {
  public:
    virtual ~LockState() = default;
    // `indicatorId` is ID_INDICATOR_CAPS, ID_INDICATOR_NUM or ID_INDICATOR_SCRL; empty when
    // the state of that lock cannot be told now.
    virtual std::optional<bool> IsOn(int32_t indicatorId) const = 0;
};

// The lock state as the platform tells it: the X server's keyboard indicators under X11.
// Null where the platform tells nothing (offscreen, Wayland) or the program was built
// without Xlib.
std::unique_ptr<LockState> PlatformLockState();

}  // namespace velmora
