// The kit's base window controller.
#include "kit/controllers/TRWindowController.h"

#include "kit/controllers/NibLoader.h"
#include "kit/controllers/ResponderChain.h"
#include "kit/controllers/Sheets.h"
#include "kit/windows/Appearance.h"

#include "platform/Capabilities.h"

#include <QDialog>
#include <QGuiApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QScreen>
#include <QTouchEvent>

#include <cmath>

namespace {
// Loads a window on demand, watches its events and turns them into button presses and swipes, and
// runs the window as a sheet. window() starts the loader, whose callback calls setWindow(), and
// that installs this object as the window's event filter. From there eventFilter() offers Enter to
// the default button and touchpad events to trackTouchpadGesture(), which keeps each finger's
// start and last place until endGestureWithEvent() decides on a swipe. Gestures need
// wantsSwipeEvents() to be true already when awakeFromNib() runs, since that is where the window
// is opened to touches.
constexpr double kLightAppearanceCoreVersion = 855.11;
constexpr float kSwipeThreshold = 0.3f;

// Enter, when the focused control has not taken it, presses the window's default button, as
// in a dialog (which does so itself).
bool pressDefaultButton(QWidget *window, const QKeyEvent *key)
{
    // The keypad's Enter carries KeypadModifier, so that one modifier is let through; Shift+Enter
    // or Ctrl+Enter presses nothing.
    if (qobject_cast<QDialog *>(window) || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    const QList<QPushButton *> buttons = window->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        // findChildren() also descends into child windows, so the default button of a dialog
        // parented to this window is ruled out by its window(). Hidden and disabled buttons are
        // passed over, and the first one left is clicked.
        if (button->isDefault() && button->window() == window && button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}

QList<kit::Touch> touchesOf(const QTouchEvent *event)
{
    // The pad-relative position is what a swipe measures. Qt computes it over the area the
    // device reaches, and answers nothing for a device that names no area, which means the
    // whole virtual desktop (a touchpad on X11 names none); so that is what it is taken over.
    const QPointingDevice *device = event->pointingDevice();
    const bool deviceArea = device && !device->availableVirtualGeometry().isNull();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRectF desktop = screen ? QRectF(screen->virtualGeometry()) : QRectF();
    QList<kit::Touch> touches;
    for (const QEventPoint &point : event->points()) {
        QPointF position;
        if (deviceArea) {
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            position = point.normalizedPosition();
            QT_WARNING_POP
        } else if (desktop.width() > 0 && desktop.height() > 0) {
            // The desktop's origin is negative when a screen stands left of the primary one, so it
            // is subtracted first. On a desktop of 3840 by 1080 that starts at (-1920, 0), the
            // point (0, 540) has the offset (1920, 540) and the position (0.5, 0.5).
            const QPointF offset = point.globalPosition() - desktop.topLeft();
            position = QPointF(offset.x() / desktop.width(), offset.y() / desktop.height());
        }
        // With neither a device area nor a desktop size the position stays (0, 0), which adds no
        // movement to a swipe.
        touches.append({point.id(), position});
    }
    return touches;
}
} // namespace

QString TRWindowController::classNibName(const QMetaObject &meta)
{
    return QString::fromLatin1(meta.className()).section(QStringLiteral("::"), -1);
}

TRWindowController::~TRWindowController()
{
    delete m_window.data();
}

QWidget *TRWindowController::window()
{
    // m_loading keeps a call made during the load from starting a second one; such a call gets
    // whatever window is set so far. A load that sets no window leaves m_window null, so the next
    // call tries again.
    if (m_window || m_loading || m_windowNibName.isEmpty())
        return m_window;
    m_loading = true;
    kit::NibLoader::loadNib(m_windowNibName, this, nullptr, [this](QWidget *root) { setWindow(root); });
    m_loading = false;
    return m_window;
}

void TRWindowController::setWindow(QWidget *window)
{
    // The former window is let go, not deleted; without this step its events would still come to
    // eventFilter().
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (!window)
        return;
    kit::setControllerForWidget(window, this);
    window->installEventFilter(this);
}

void TRWindowController::awakeFromNib()
{
    const platform::Capabilities &capabilities = platform::Capabilities::current();
    if (capabilities.coreFoundationVersion >= kLightAppearanceCoreVersion && capabilities.appearanceClass)
        kit::setLightAppearance(m_window);
    if (wantsSwipeEvents()) {
        m_touchesDictionary = {};
        // Qt sends touch events to a widget only when it has this attribute.
        if (m_window)
            m_window->setAttribute(Qt::WA_AcceptTouchEvents);
    }
    // Awakening again does not repeat tr_viewDidLoad() unless setTrViewIsLoaded(false) came
    // between. The flag is still false while the hook runs.
    if (!m_trViewIsLoaded) {
        tr_viewDidLoad();
        m_trViewIsLoaded = true;
    }
}

void TRWindowController::beginSheetInWindow(QWidget *parent)
{
    tr_sheetWillAppear();
    QPointer<TRWindowController> self(this);
    // The end may be reported after this controller is gone, so the callback holds a QPointer and
    // not a bare pointer.
    kit::beginSheet(window(), parent, [self](QWidget *sheet, qint64 returnCode) {
        if (self)
            self->didEndSheet_returnCode_contextInfo(sheet, returnCode, nullptr);
    });
    tr_sheetDidAppear();
}

void TRWindowController::closeSheet()
{
    tr_sheetWillDisappear();
    // Hiding the window is left to didEndSheet_returnCode_contextInfo(), which
    // beginSheetInWindow() hands over as the end callback.
    kit::endSheet(window());
    tr_sheetDidDisappear();
}

void TRWindowController::didEndSheet_returnCode_contextInfo(QWidget *sheet, qint64 returnCode,
                                                            void *contextInfo)
{
    Q_UNUSED(returnCode);
    Q_UNUSED(contextInfo);
    if (sheet)
        sheet->hide();
}

void TRWindowController::beginGestureWithEvent(const QList<kit::Touch> &touches)
{
    if (!wantsSwipeEvents())
        return;
    m_touchesDictionary.clear();
    for (const kit::Touch &touch : touches)
        m_touchesDictionary.insert(touch.identity, touch);
}

void TRWindowController::endGestureWithEvent(const QList<kit::Touch> &touches)
{
    // An empty dictionary means that no gesture is under way.
    if (!wantsSwipeEvents() || m_touchesDictionary.isEmpty())
        return;
    QList<double> differences;
    for (const kit::Touch &touch : touches) {
        const auto began = m_touchesDictionary.constFind(touch.identity);
        if (began != m_touchesDictionary.constEnd())
            differences.append(touch.normalizedPosition.x() - began->normalizedPosition.x());
    }
    m_touchesDictionary.clear();
    // A swipe takes two fingers or more, each with a known start; one finger moving alone does
    // nothing.
    if (differences.size() < 2)
        return;
    double sum = 0;
    for (double difference : std::as_const(differences))
        sum += difference;
    const float total = float(sum);
    // The movements are added, not averaged, so two fingers that each go 0.16 to the right make
    // 0.32 and swipe forward, while -0.2 and -0.15 make -0.35 and swipe back. Fingers moving apart
    // by equal amounts cancel out.
    if (std::fabs(total) >= kSwipeThreshold) {
        if (total > 0)
            didSwipeForward();
        else
            didSwipeBack();
    }
}

bool TRWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // A key reaches the window itself when no widget inside took it.
    if (watched == m_window && event->type() == QEvent::KeyPress &&
        pressDefaultButton(m_window, static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    if (watched == m_window && wantsSwipeEvents()) {
        auto touch = dynamic_cast<QTouchEvent *>(event);
        // Touches from a touchscreen are no gesture here and go on to the window.
        const bool pad =
            touch && touch->device() && touch->device()->type() == QInputDevice::DeviceType::TouchPad;
        if (pad && trackTouchpadGesture(touch))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TRWindowController::trackTouchpadGesture(QTouchEvent *touch)
{
    // Qt sends the rest of a touch sequence only to whoever accepted its TouchBegin. A finger
    // lifted before the others leaves the sequence in an update, so each finger's last place
    // is kept until the sequence ends.
    const QList<kit::Touch> touches = touchesOf(touch);
    switch (touch->type()) {
    case QEvent::TouchBegin:
        m_gestureLastTouches.clear();
        beginGestureWithEvent(touches);
        break;
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        break;
    // A cancelled sequence forgets the starts as well as the last places, so no swipe can come of
    // it.
    case QEvent::TouchCancel:
        m_gestureLastTouches.clear();
        m_touchesDictionary.clear();
        touch->accept();
        return true;
    default:
        return false;
    }
    for (const kit::Touch &point : touches)
        m_gestureLastTouches.insert(point.identity, point);
    if (touch->type() == QEvent::TouchEnd) {
        endGestureWithEvent(m_gestureLastTouches.values());
        m_gestureLastTouches.clear();
    }
    touch->accept();
    return true;
}
