// The kit's base view controller: a QObject that owns one view, loaded from the interface file
// of its class or of its nearest ancestor that has one, on the first read of view().
#pragma once

#include "kit/controllers/KitRegistry.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

class TRNavigationController;
class TRWindowController;

class TRViewController : public QObject, public kit::NibAwaking {
    Q_OBJECT
public:
    // A new instance of T bound to the interface file of T or its nearest ancestor (nothing
    // loads yet), or bound to no file. The caller owns it.
    template <typename T> static T *controller()
    {
        T *instance = new T();
        static_cast<TRViewController *>(instance)->m_nibName = cachedNibName(T::staticMetaObject);
        return instance;
    }

    // The interface-file name for the class: the first class from `meta` up to TRViewController
    // whose file the resources hold, or a null string. Does not use the cache.
    static QString nibName(const QMetaObject &meta);
    // Creates xibCache on its first call.
    static void setupXibCacheIfNeeded();
    // Full class name (namespaces included) -> interface-file name, for the life of the process;
    // entries are only added.
    static const QHash<QString, QString> &xibCache();

    TRViewController() = default;
    // Bound to the file `nibName` directly, without the lookup.
    explicit TRViewController(const QString &nibName) : m_nibName(nibName) {}
    ~TRViewController() override;

    // The file this instance loads its view from; empty when it has none.
    QString nibNameForInstance() const { return m_nibName; }

    // The view, loaded on first read. Without a file the view is an empty widget and no awake
    // step runs. The controller owns the view unless a host has given it a parent.
    QWidget *view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    void setView(QWidget *view);

    void awakeFromNib() override;
    virtual QSizeF viewMinSize() const;
    // The assigned window, else the view's window (loading the view): the window it sits in,
    // or the view itself when it is a window of its own; else the application's main window
    // (kit::mainWindow), never a sheet that has the keyboard. May be null.
    virtual QWidget *parentWindow();

    virtual void tr_viewWillAppear() {}
    virtual void tr_viewDidAppear() {}
    virtual void tr_viewWillDisappear() {}
    virtual void tr_viewDidDisappear() {}
    virtual void tr_viewDidLoad() {}

    void setParentWindow(QWidget *window) { m_parentWindow = window; }
    TRWindowController *parentWindowController() const;
    void setParentWindowController(TRWindowController *controller);
    // The navigation controller whose stack holds this controller; it sets itself here and
    // never clears it.
    TRNavigationController *navigationController() const;
    void setNavigationController(TRNavigationController *controller);
    void setViewMinSize(const QSizeF &size) { m_viewMinSize = size; }
    bool forceResize() const { return m_forceResize; }
    void setForceResize(bool force) { m_forceResize = force; }
    bool tr_viewHasLoaded() const { return m_tr_viewHasLoaded; }
    void setTr_viewHasLoaded(bool loaded) { m_tr_viewHasLoaded = loaded; }
    bool tr_isVisible() const { return m_tr_isVisible; }
    void setTr_isVisible(bool visible) { m_tr_isVisible = visible; }

protected:
    // Sends setIsVisible(visible) to the navigation controller, if there is one.
    void tellNavigationControllerVisible(bool visible);

private:
    static QString cachedNibName(const QMetaObject &meta);

    bool m_tr_viewHasLoaded = false;
    QPointer<QWidget> m_parentWindow;
    QPointer<QObject> m_parentWindowController;
    QPointer<TRNavigationController> m_navigationController;
    QSizeF m_viewMinSize;
    bool m_forceResize = false;
    bool m_tr_isVisible = false;

    QString m_nibName;
    QPointer<QWidget> m_view;
    bool m_loading = false;
};
