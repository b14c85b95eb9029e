// The kit's base view controller.
#include "kit/controllers/TRViewController.h"

#include "kit/controllers/NibLoader.h"
#include "kit/controllers/ResponderChain.h"
#include "kit/controllers/TRNavigationController.h"
#include "kit/controllers/TRWindowController.h"
#include "kit/windows/MainWindow.h"

namespace {

QHash<QString, QString> *&xibCacheSlot()
{
    static QHash<QString, QString> *cache = nullptr;
    return cache;
}

// The name a class's interface file carries: the class name without any namespace.
QString plainClassName(const QMetaObject &meta)
{
    const QString name = QString::fromLatin1(meta.className());
    return name.section(QStringLiteral("::"), -1);
}

} // namespace

void TRViewController::setupXibCacheIfNeeded()
{
    // Function-local statics are initialised once, safely from any thread.
    static const bool created = [] {
        xibCacheSlot() = new QHash<QString, QString>();
        return true;
    }();
    Q_UNUSED(created);
}

const QHash<QString, QString> &TRViewController::xibCache()
{
    setupXibCacheIfNeeded();
    return *xibCacheSlot();
}

QString TRViewController::nibName(const QMetaObject &meta)
{
    const QMetaObject *end = TRViewController::staticMetaObject.superClass();
    for (const QMetaObject *klass = &meta; klass && klass != end; klass = klass->superClass()) {
        const QString name = plainClassName(*klass);
        if (kit::nibExists(name))
            return name;
    }
    return QString();
}

QString TRViewController::cachedNibName(const QMetaObject &meta)
{
    setupXibCacheIfNeeded();
    QHash<QString, QString> &cache = *xibCacheSlot();
    // Keyed by the full class name: classes of the same name in two namespaces may well find
    // different files up their chains.
    const QString className = QString::fromLatin1(meta.className());
    const auto it = cache.constFind(className);
    if (it != cache.constEnd())
        return *it;
    const QString name = nibName(meta);
    if (!name.isNull())
        cache.insert(className, name);
    return name;
}

TRViewController::~TRViewController()
{
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
}

QWidget *TRViewController::view()
{
    if (m_view || m_loading)
        return m_view;
    m_loading = true;
    if (!m_nibName.isEmpty())
        kit::NibLoader::loadNib(m_nibName, this, nullptr, [this](QWidget *root) { setView(root); });
    if (!m_view)
        setView(new QWidget());
    m_loading = false;
    return m_view;
}

void TRViewController::setView(QWidget *view)
{
    m_view = view;
    kit::setControllerForWidget(view, this);
}

void TRViewController::awakeFromNib()
{
    if (!m_tr_viewHasLoaded) {
        tr_viewDidLoad();
        m_tr_viewHasLoaded = true;
    }
}

QSizeF TRViewController::viewMinSize() const
{
    // Zero means "no minimum" to every host, whatever setViewMinSize() stored.
    return QSizeF(0, 0);
}

QWidget *TRViewController::parentWindow()
{
    if (m_parentWindow)
        return m_parentWindow;
    // A view in a window, or a view that is a window of its own (one that has been shown as
    // one); a view held by nothing is in no window yet.
    QWidget *view = this->view();
    if (view && (view->parentWidget() || view->windowHandle()))
        return view->window();
    return kit::mainWindow();
}

TRNavigationController *TRViewController::navigationController() const
{
    return m_navigationController;
}

void TRViewController::setNavigationController(TRNavigationController *controller)
{
    m_navigationController = controller;
}

TRWindowController *TRViewController::parentWindowController() const
{
    return qobject_cast<TRWindowController *>(m_parentWindowController.data());
}

void TRViewController::setParentWindowController(TRWindowController *controller)
{
    m_parentWindowController = controller;
}

void TRViewController::tellNavigationControllerVisible(bool visible)
{
    if (m_navigationController)
        m_navigationController->setIsVisible(visible);
}
