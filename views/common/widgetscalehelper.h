#pragma once

#include <QMap>
#include <QMargins>
#include <QSize>
#include <QSizePolicy>

#include <memory>

class QLayout;
class QLayoutItem;
class QObject;
class QSpacerItem;
class QWidget;

namespace kx_app {
namespace views {

// Design geometry of one recorded item: a widget, a layout or a spacer.
struct ScaleRecord
{
    enum Kind { Widget = 0, Layout = 1, Spacer = 2 };

    int kind = Widget;
    int width = 0;
    int height = 0;
    QSizePolicy sizePolicy;
    QSize minimumSize;
    QSize maximumSize;
    QMargins margins;
    int spacing = 0;
    int spacerWidth = 0;
    int spacerHeight = 0;
    QSizePolicy spacerPolicy;
};

// Records, on a window's first show, the design geometry of every child widget,
// layout and spacer below it, and sets them to design geometry times the scale on
// every scale change. The records are absolute, so going back to 1.0 restores the
// design geometry exactly.
class CWidgetScaleHelper
{
public:
    CWidgetScaleHelper();
    ~CWidgetScaleHelper();
    CWidgetScaleHelper(const CWidgetScaleHelper &) = delete;
    CWidgetScaleHelper &operator=(const CWidgetScaleHelper &) = delete;

    void init(int baseWidth, int baseHeight, QWidget *root);
    void rescale(double scale, QWidget *root);
    void rescaleChildren(double scale, QWidget *root, bool fixRoot);
    // A page put into a stacked widget below the root after init: recorded as
    // init records the pages there, and, once a scale has been set, set to it
    // as rescale sets those pages.
    void addPage(QWidget *page);
    bool isInitialised() const { return m_initialised; }

    // For diagnostics and tests.
    bool hasRecord(const void *key) const { return entries.contains(key); }
    ScaleRecord record(const void *key) const { return entries.value(key); }
    int recordCount() const { return entries.size(); }
    double currentScale() const { return scale; }

private:
    void recordWidget(const void *key, QWidget *w);
    void recordLayout(const void *key, QLayout *l);
    void recordSpacer(const void *key, QSpacerItem *s, QLayout *owner);
    void recordLayoutTree(QLayout *l);
    void recordItems(QLayout *l);
    void recordWidgetChildren(QWidget *w);

    void applyLayout(const void *key, QLayout *l);
    void applyWidget(const void *key, QWidget *w);
    void walkItems(QLayout *l);
    void applyWidgetTree(QWidget *w);
    void applyWidgetChildren(QWidget *w);

    void track(const void *key, QObject *owner);
    void forget(QObject *owner);

    int baseWidth = 0;
    int baseHeight = 0;
    QMap<const void *, ScaleRecord> entries;
    double scale = 1.0;
    bool m_initialised = false;
    bool m_scaled = false;

    // Keys are plain pointers; a destroyed widget or layout must not leave a record
    // that a new object at the same address would inherit.
    QMultiMap<QObject *, const void *> m_keysByOwner;
    std::unique_ptr<QObject> m_guard;
};

} // namespace views
} // namespace kx_app
