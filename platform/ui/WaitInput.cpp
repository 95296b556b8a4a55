#include "platform/ui/WaitInput.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstring>

namespace platform::ui {

namespace {

// The input extension's device events, by their event type.
constexpr quint16 XiKeyPress = 2;
constexpr quint16 XiKeyRelease = 3;
constexpr quint16 XiButtonPress = 4;
constexpr quint16 XiButtonRelease = 5;
constexpr quint16 XiTouchBegin = 18;
constexpr quint16 XiTouchEnd = 20;

struct Input {
    bool press;
    // Which key, button or touch, with its kind.
    quint64 what;
    quint32 time;
};

template <typename T>
T at(const void *event, std::size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const char *>(event) + offset, sizeof value);
    return value;
}

// A press or a release, from the core protocol or the input extension.
std::optional<Input> inputOf(const xcb_generic_event_t *event, int xinput)
{
    const quint8 type = event->response_type & 0x7f;
    switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto *core = reinterpret_cast<const xcb_key_press_event_t *>(event);
        const bool key = type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE;
        return Input{type == XCB_KEY_PRESS || type == XCB_BUTTON_PRESS, (quint64(key ? 1 : 2) << 32) | core->detail,
                     core->time};
    }
    case XCB_GE_GENERIC: {
        const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
        if (xinput < 0 || generic->extension != xinput)
            return std::nullopt;
        // A device event: its time at byte 12, its key, button or touch at byte 16.
        const quint16 kind = generic->event_type;
        quint16 family = 0;
        if (kind == XiKeyPress || kind == XiKeyRelease)
            family = 1;
        else if (kind == XiButtonPress || kind == XiButtonRelease)
            family = 2;
        else if (kind >= XiTouchBegin && kind <= XiTouchEnd)
            family = 3;
        else
            return std::nullopt;
        // A touch that moves is neither: it goes with its touch.
        if (kind == XiTouchBegin + 1)
            return std::nullopt;
        const bool press = kind == XiKeyPress || kind == XiButtonPress || kind == XiTouchBegin;
        return Input{press, (quint64(family) << 32) | at<quint32>(event, 16), at<quint32>(event, 12)};
    }
    default:
        return std::nullopt;
    }
}

} // namespace

WaitInput::WaitInput()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installNativeEventFilter(this);
}

WaitInput::~WaitInput()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

void WaitInput::waitBegins(int xinputOpcode)
{
    m_waiting = true;
    m_xinput = xinputOpcode;
}

void WaitInput::waitOver(std::optional<quint32> serverTime)
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_over = serverTime;
}

bool WaitInput::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || (!m_waiting && !m_over && m_dropped.isEmpty()))
        return false;
    const std::optional<Input> input = inputOf(static_cast<const xcb_generic_event_t *>(message), m_xinput);
    if (!input)
        return false;
    if (!input->press)
        return m_dropped.remove(input->what);
    // The server's clock in milliseconds, which wraps: made before the end (a press in the
    // millisecond the wait ended counts as after it).
    const bool madeInWait = m_waiting || (m_over && qint32(input->time - *m_over) < 0);
    if (!madeInWait) {
        // The operator's input again: what comes after it is later still.
        m_over.reset();
        return false;
    }
    m_dropped.insert(input->what);
    return true;
}

} // namespace platform::ui
