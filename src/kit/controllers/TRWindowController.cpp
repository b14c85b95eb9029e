// The kit's base window controller.
#include "kit/controllers/TRWindowController.h"

#include "kit/windows/Appearance.h"
#include "kit/controllers/NibLoader.h"
#include "kit/controllers/ResponderChain.h"
#include "kit/controllers/Sheets.h"

#include "platform/Capabilities.h"

#include <QDialog>
#include <QInputDevice>
#include <QKeyEvent>
#include <QPushButton>
#include <QTouchEvent>

#include <cmath>

namespace {
constexpr double kLightAppearanceCoreVersion = 855.11;
constexpr float kSwipeThreshold = 0.3f;

// Enter, when the focused control has not taken it, presses the window's default button, as
// in a dialog (which does so itself).
bool pressDefaultButton(QWidget *window, const QKeyEvent *key)
{
    if (qobject_cast<QDialog *>(window) || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    const QList<QPushButton *> buttons = window->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->isDefault() && button->window() == window && button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}

QList<kit::Touch> touchesOf(const QTouchEvent *event)
{
    QList<kit::Touch> touches;
    for (const QEventPoint &point : event->points()) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        // The pad-relative position is what a swipe measures; Qt computes it from the device.
        touches.append({point.id(), point.normalizedPosition()});
        QT_WARNING_POP
    }
    return touches;
}
}  // namespace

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
    if (m_window || m_loading || m_windowNibName.isEmpty())
        return m_window;
    m_loading = true;
    kit::NibLoader::loadNib(m_windowNibName, this, nullptr, [this](QWidget *root) { setWindow(root); });
    m_loading = false;
    return m_window;
}

void TRWindowController::setWindow(QWidget *window)
{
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
        if (m_window)
            m_window->setAttribute(Qt::WA_AcceptTouchEvents);
    }
    if (!m_trViewIsLoaded) {
        tr_viewDidLoad();
        m_trViewIsLoaded = true;
    }
}

void TRWindowController::beginSheetInWindow(QWidget *parent)
{
    tr_sheetWillAppear();
    QPointer<TRWindowController> self(this);
    kit::beginSheet(window(), parent, [self](QWidget *sheet, qint64 returnCode) {
        if (self)
            self->didEndSheet_returnCode_contextInfo(sheet, returnCode, nullptr);
    });
    tr_sheetDidAppear();
}

void TRWindowController::closeSheet()
{
    tr_sheetWillDisappear();
    kit::endSheet(window());
    tr_sheetDidDisappear();
}

void TRWindowController::didEndSheet_returnCode_contextInfo(QWidget *sheet, qint64 returnCode, void *contextInfo)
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
    if (!wantsSwipeEvents() || m_touchesDictionary.isEmpty())
        return;
    QList<double> differences;
    for (const kit::Touch &touch : touches) {
        const auto began = m_touchesDictionary.constFind(touch.identity);
        if (began != m_touchesDictionary.constEnd())
            differences.append(touch.normalizedPosition.x() - began->normalizedPosition.x());
    }
    m_touchesDictionary.clear();
    if (differences.size() < 2)
        return;
    double sum = 0;
    for (double difference : std::as_const(differences))
        sum += difference;
    const float total = float(sum);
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
        const bool pad = touch && touch->device() && touch->device()->type() == QInputDevice::DeviceType::TouchPad;
        if (pad && event->type() == QEvent::TouchBegin)
            beginGestureWithEvent(touchesOf(touch));
        else if (pad && event->type() == QEvent::TouchEnd)
            endGestureWithEvent(touchesOf(touch));
    }
    return QObject::eventFilter(watched, event);
}
