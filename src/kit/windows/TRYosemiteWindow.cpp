// TRYosemiteWindow: arranges its content once its interface file has loaded.
#include "kit/windows/TRYosemiteWindow.h"

#include "kit/windows/WindowHelpers.h"
#include "platform/Capabilities.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QResizeEvent>

namespace {
constexpr char kSizeFollowerName[] = "tr.superviewSizeFollower";

// A view with width and height sizable keeps its distance to every edge of its superview. The
// superview's last size is remembered here: a hidden window's resizes reach it only when it
// shows, in one event without an old size.
class SuperviewSizeFollower : public QObject {
public:
    SuperviewSizeFollower(QWidget *view, QWidget *superview)
        : QObject(view), m_view(view), m_superview(superview), m_lastSize(superview->size())
    {
        setObjectName(kSizeFollowerName);
        superview->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_superview && event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent *>(event)->size();
            if (m_view->parentWidget() == m_superview)
                m_view->resize(m_view->size() + (size - m_lastSize));
            m_lastSize = size;
        }
        return false;
    }

private:
    QWidget *m_view;
    QWidget *m_superview;
    QSize m_lastSize;
};

void setAutoresizingMask(QWidget *view, int mask)
{
    delete view->findChild<QObject *>(kSizeFollowerName, Qt::FindDirectChildrenOnly);
    view->setProperty("tr.autoresizingMask", mask);
    if (mask == TRYosemiteWindow::kWidthAndHeightSizable && view->parentWidget())
        new SuperviewSizeFollower(view, view->parentWidget());
}

// Moves a view into a superview, directly above the reference view, or above all of the
// superview's children when there is none.
void addSubviewAbove(QWidget *superview, QWidget *view, QWidget *reference)
{
    const QPoint position = view->pos();
    if (view->parentWidget() != superview)
        view->setParent(superview);
    view->move(position);
    if (reference) {
        view->stackUnder(reference); // directly below the reference...
        reference->stackUnder(view); // ...then the reference directly below the view
    } else {
        view->raise();
    }
    view->show();
}
} // namespace

TRYosemiteWindow::TRYosemiteWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), m_baseContentView(new QWidget(this))
{
    m_baseContentView->setObjectName(QStringLiteral("baseContentView"));
    syncBaseContentView();
}

void TRYosemiteWindow::syncBaseContentView() const
{
    // A hidden window learns of its resizes only when it shows; the base content view fills
    // the window whenever anyone looks at it.
    if (m_baseContentView->geometry() != rect())
        m_baseContentView->setGeometry(rect());
}

void TRYosemiteWindow::awakeFromNib()
{
    // An interface file connects its outlets by name; one that names them but was loaded
    // without the connections still gets them.
    if (!m_actualTitleLabel)
        m_actualTitleLabel = findChild<QLabel *>(QStringLiteral("actualTitleLabel"));
    if (!m_actualContentView)
        m_actualContentView = findChild<QWidget *>(QStringLiteral("actualContentView"));
    configureContentView();
}

void TRYosemiteWindow::setTitle(const QString &title)
{
    setWindowTitle(title);
    // Copied here as well: Qt sends no title change for the title the window already has.
    if (m_actualTitleLabel)
        m_actualTitleLabel->setText(title);
}

void TRYosemiteWindow::configureContentView()
{
    // Without an actual content view there is nothing to arrange; the window keeps its base
    // content view.
    if (!m_actualContentView)
        return;
    if (supportsFullsizeContentView())
        configureYosemite();
    else
        configureOlder();
    setAutoresizingMask(m_actualContentView, kWidthAndHeightSizable);
}

void TRYosemiteWindow::configureYosemite()
{
    kit::setStyleMask(this, kit::styleMask(this) | kit::WindowStyleMaskFullSizeContentView);
    m_titleVisibility = kTitleHidden;
    m_titlebarAppearsTransparent = true;
    const QWidget *content = contentView();
    const QSize size = content ? content->size() : QSize(0, 0);
    m_actualContentView->setGeometry(QRect(QPoint(0, 0), size));
    addSubviewAbove(baseContentView(), m_actualContentView, nullptr);
}

QWidget *TRYosemiteWindow::contentView() const
{
    if (supportsFullsizeContentView())
        return baseContentView();
    return m_actualContentView;
}

void TRYosemiteWindow::configureOlder()
{
    QWidget *frame = frameView();
    m_actualContentView->setGeometry(QRect(QPoint(0, 0), frame->size()));
    addSubviewAbove(frame, m_actualContentView, nullptr);
    repositionStandardButtons();
}

void TRYosemiteWindow::repositionStandardButtons()
{
    QWidget *frame = frameView();
    for (StandardWindowButton kind : {CloseButton, MiniaturizeButton, ZoomButton, FullScreenButton}) {
        QAbstractButton *button = standardWindowButton(kind);
        if (!button)
            continue;
        // Each one goes directly above the content, so from the content upwards the order ends
        // reversed: full screen, zoom, minimise, close.
        addSubviewAbove(frame, button, m_actualContentView);
    }
}

bool TRYosemiteWindow::supportsFullsizeContentView() const
{
    return platform::Capabilities::current().fullSizeContentView;
}

void TRYosemiteWindow::setBackgroundColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setAutoFillBackground(true);
    if (!supportsFullsizeContentView())
        m_baseContentView->update();
}

QLabel *TRYosemiteWindow::actualTitleLabel() const
{
    return m_actualTitleLabel;
}

void TRYosemiteWindow::setActualTitleLabel(QLabel *label)
{
    m_actualTitleLabel = label;
}

QWidget *TRYosemiteWindow::actualContentView() const
{
    return m_actualContentView;
}

void TRYosemiteWindow::setActualContentView(QWidget *view)
{
    m_actualContentView = view;
}

QColor TRYosemiteWindow::contentBackgroundColor() const
{
    return m_contentBackgroundColor;
}

QWidget *TRYosemiteWindow::baseContentView() const
{
    syncBaseContentView();
    return m_baseContentView;
}

QWidget *TRYosemiteWindow::frameView()
{
    return this;
}

QAbstractButton *TRYosemiteWindow::standardWindowButton(StandardWindowButton kind) const
{
    return m_standardButtons.value(kind);
}

void TRYosemiteWindow::setStandardWindowButton(StandardWindowButton kind, QAbstractButton *button)
{
    m_standardButtons.insert(kind, button);
}

int TRYosemiteWindow::titleVisibility() const
{
    return m_titleVisibility;
}

bool TRYosemiteWindow::titlebarAppearsTransparent() const
{
    return m_titlebarAppearsTransparent;
}

void TRYosemiteWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && m_actualTitleLabel)
        m_actualTitleLabel->setText(windowTitle());
}

void TRYosemiteWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    syncBaseContentView();
}
