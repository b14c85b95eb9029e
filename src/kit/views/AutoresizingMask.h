// How a view follows its parent's size, in the kit's numbers: 1 flexible left margin, 2 flexible
// width, 4 flexible right margin, 8 flexible bottom margin, 16 flexible height, 32 flexible top
// margin (the bottom margin is the one at the origin of a bottom-left parent). A change of the
// parent's size is shared equally among the flexible parts of each axis; with none flexible the
// view keeps its left and bottom margins.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

namespace kit {

class AutoresizingMask : public QObject {
    Q_OBJECT
public:
    enum : int {
        MinXMargin = 1,
        WidthSizable = 2,
        MaxXMargin = 4,
        MinYMargin = 8,
        HeightSizable = 16,
        MaxYMargin = 32,
    };

    // Sets `view`'s mask (0 removes it); it follows whichever parent the view has, from the moment
    // it gets one.
    static void setAutoresizingMask(QWidget *view, int mask);
    static int autoresizingMask(const QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AutoresizingMask(QWidget *view, int mask);
    void follow(const QSize &newSize);
    void watchParent();

    QWidget *m_view;
    QPointer<QWidget> m_parent;
    int m_mask;
    QSize m_parentSize;
};

} // namespace kit
