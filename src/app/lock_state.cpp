#include "app/lock_state.h"

#include "res/resource.h"

#include <QGuiApplication>

// The X server is asked only when Qt itself runs on X11.
#if defined(VELMORA_HAVE_XKB) && QT_CONFIG(xcb)
#define VELMORA_ASK_XKB 1
// Xlib's macros (Bool, None, Status...) must come after every Qt header.
#include <X11/XKBlib.h>
#endif

namespace velmora {

#ifdef VELMORA_ASK_XKB
namespace {

// The indicators are found by name, since a keymap may put them on any of its 32 bits; a
// keymap without the name falls back on the usual bits 0, 1 and 2.
class XkbLockState final : public LockState {
  public:
    explicit XkbLockState(Display* display) : m_display(display) {
        m_caps = FindIndicator("Caps Lock", 0);
        m_num = FindIndicator("Num Lock", 1);
        m_scroll = FindIndicator("Scroll Lock", 2);
    }

    std::optional<bool> IsOn(int32_t indicatorId) const override {
        unsigned int state = 0;
        if (XkbGetIndicatorState(m_display, XkbUseCoreKbd, &state) != Success)
            return std::nullopt;
        const unsigned int mask = indicatorId == ID_INDICATOR_CAPS   ? m_caps
                                  : indicatorId == ID_INDICATOR_NUM  ? m_num
                                  : indicatorId == ID_INDICATOR_SCRL ? m_scroll
                                                                     : 0;
        if (mask == 0)
            return std::nullopt;
        return (state & mask) != 0;
    }

  private:
    unsigned int FindIndicator(const char* name, int usualIndex) const {
        int index = -1;
        const Atom atom = XInternAtom(m_display, name, True);
        if (atom == None ||
            !XkbGetNamedIndicator(m_display, atom, &index, nullptr, nullptr, nullptr) ||
            index < 0 || index >= XkbNumIndicators) {
            index = usualIndex;
        }
        return 1u << index;
    }

    Display* m_display;
    unsigned int m_caps = 0;
    unsigned int m_num = 0;
    unsigned int m_scroll = 0;
};

}  // namespace

std::unique_ptr<LockState> PlatformLockState() {
    auto* x11 = qGuiApp == nullptr ? nullptr
                                   : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr)
        return nullptr;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(x11->display(), nullptr, nullptr, nullptr, &major, &minor))
        return nullptr;
    return std::make_unique<XkbLockState>(x11->display());
}

#else

std::unique_ptr<LockState> PlatformLockState() {
    return nullptr;
}

#endif

}  // namespace velmora
