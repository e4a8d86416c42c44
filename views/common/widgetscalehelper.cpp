/*
 * Scales a window's layouts, widgets and spacers from sizes noted beforehand, so repeated
 * rescaling does not pile up rounding losses. init walks the root's layout tree and fills entries;
 * rescale walks the tree again and multiplies the noted values by the factor. Keys are raw
 * addresses: the layout item for things inside a layout, the object itself for a widget's own
 * layout, pages, scrolled content and dialog buttons. track ties a key to a QObject whose
 * destruction removes the record. Layout items first met during a rescale are noted at their
 * current size and scaled from the next pass on.
 */
#include "views/common/widgetscalehelper.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLayout>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace kx_app {
namespace views {

namespace {

// Maximum sizes from here on count as unbounded and are never scaled.
constexpr int kUnboundedSize = 8000;

// Cuts toward zero: 15 at 1.5 is 22.5 and becomes 22.
int scaled(int value, double scale)
{
    return int(value * scale);
}

// Compares the exact class, not inheritance, so a subclass with its own Q_OBJECT is not treated as
// a container. A match is also what makes the static_casts in the callers valid.
bool isClass(const QWidget *w, const char *name)
{
    return qstrcmp(w->metaObject()->className(), name) == 0;
}

const QDialogButtonBox::StandardButton kBoxButtons[] = {
    QDialogButtonBox::Ok, QDialogButtonBox::Yes, QDialogButtonBox::Cancel, QDialogButtonBox::No};

} // namespace

CWidgetScaleHelper::CWidgetScaleHelper()
    : m_guard(new QObject)
{
}

CWidgetScaleHelper::~CWidgetScaleHelper() = default;

// Links key to owner so that forget can drop the record when the owner dies; one key may have
// several owners. The connection is made only while the owner has no keys yet, and with m_guard as
// its context it ends when m_guard is destroyed.
void CWidgetScaleHelper::track(const void *key, QObject *owner)
{
    if (!owner)
        return;
    if (!m_keysByOwner.contains(owner)) {
        QObject::connect(owner, &QObject::destroyed, m_guard.get(),
                         [this](QObject *gone) { forget(gone); });
    }
    if (!m_keysByOwner.contains(owner, key))
        m_keysByOwner.insert(owner, key);
}

// Runs while the owner is being destroyed, so the pointer serves only as a lookup value and must
// not be dereferenced.
void CWidgetScaleHelper::forget(QObject *owner)
{
    const QList<const void *> keys = m_keysByOwner.values(owner);
    m_keysByOwner.remove(owner);
    for (const void *key : keys) {
        entries.remove(key);
        // The same key may also be listed under another owner (a widget's layout
        // item under its layout); drop those links so they cannot hit a newcomer.
        for (auto it = m_keysByOwner.begin(); it != m_keysByOwner.end();) {
            if (it.value() == key)
                it = m_keysByOwner.erase(it);
            else
                ++it;
        }
    }
}

// The values found now count as those at factor 1, so this has to run before the widget has been
// scaled.
void CWidgetScaleHelper::recordWidget(const void *key, QWidget *w)
{
    ScaleRecord r;
    r.kind = ScaleRecord::Widget;
    r.width = w->width();
    r.height = w->height();
    r.sizePolicy = w->sizePolicy();
    r.minimumSize = w->minimumSize();
    r.maximumSize = w->maximumSize();
    entries.insert(key, r);
    track(key, w);
}

void CWidgetScaleHelper::recordLayout(const void *key, QLayout *l)
{
    ScaleRecord r;
    r.kind = ScaleRecord::Layout;
    r.margins = l->contentsMargins();
    r.spacing = l->spacing();
    entries.insert(key, r);
    track(key, l);
}

// A spacer is no QObject and sends no destroyed signal, so the layout that holds it stands in as
// owner.
void CWidgetScaleHelper::recordSpacer(const void *key, QSpacerItem *s, QLayout *owner)
{
    ScaleRecord r;
    r.kind = ScaleRecord::Spacer;
    const QSize hint = s->sizeHint();
    r.spacerWidth = hint.width();
    r.spacerHeight = hint.height();
    r.spacerPolicy = s->sizePolicy();
    entries.insert(key, r);
    track(key, owner);
}

void CWidgetScaleHelper::recordLayoutTree(QLayout *l)
{
    if (!l)
        return;
    recordLayout(l, l);
    recordItems(l);
}

// Tab pages and a scroll area's content are not items of a layout on their container, so walking
// layouts alone would miss them. They are noted under their own address, the key
// applyWidgetChildren looks up.
void CWidgetScaleHelper::recordWidgetChildren(QWidget *w)
{
    if (isClass(w, "QTabWidget")) {
        auto *tabs = static_cast<QTabWidget *>(w);
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget *page = tabs->widget(i);
            recordWidget(page, page);
            recordLayoutTree(page->layout());
        }
    } else if (isClass(w, "QScrollArea")) {
        auto *area = static_cast<QScrollArea *>(w);
        if (QWidget *inner = area->widget()) {
            recordWidget(inner, inner);
            recordLayoutTree(inner->layout());
        }
    } else if (isClass(w, "QStackedWidget")) {
        auto *stack = static_cast<QStackedWidget *>(w);
        for (int i = 0; i < stack->count(); ++i) {
            QWidget *page = stack->widget(i);
            recordWidget(page, page);
            recordLayoutTree(page->layout());
        }
    } else if (isClass(w, "QDialogButtonBox")) {
        auto *box = static_cast<QDialogButtonBox *>(w);
        for (auto which : kBoxButtons) {
            if (QAbstractButton *b = box->button(which))
                recordWidget(b, b);
        }
    }
}

void CWidgetScaleHelper::recordItems(QLayout *l)
{
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem *item = l->itemAt(i);
        if (!item)
            continue;
        if (QWidget *w = item->widget()) {
            recordWidget(item, w);
            // The item can disappear with its widget or with the layout, so its key is listed
            // under both.
            track(item, l);
            recordLayoutTree(w->layout());
            if (isClass(w, "QScrollArea") && static_cast<QScrollArea *>(w)->widget())
                entries.remove(item); // the scroll area keeps its own size
            recordWidgetChildren(w);
        } else if (QLayout *nested = item->layout()) {
            // The key must be the item pointer: QLayout inherits both QObject and QLayoutItem, so
            // the same nested layout has a different address as a QLayout pointer. walkItems looks
            // it up by item as well.
            recordLayout(item, nested);
            recordItems(nested);
        } else if (QSpacerItem *s = item->spacerItem()) {
            recordSpacer(item, s, l);
        }
    }
}

// Only the first call counts. It has to come while the window still has its unscaled sizes,
// because later factors multiply what is noted here. The root widget gets no record; baseWidth and
// baseHeight stand for it.
void CWidgetScaleHelper::init(int width, int height, QWidget *root)
{
    if (m_initialised)
        return;
    m_initialised = true;
    baseWidth = width;
    baseHeight = height;
    if (!root)
        return;
    recordLayoutTree(root->layout());
}

void CWidgetScaleHelper::applyLayout(const void *key, QLayout *l)
{
    auto it = entries.constFind(key);
    if (it == entries.constEnd() || it->kind != ScaleRecord::Layout)
        return;
    l->setSpacing(scaled(it->spacing, scale));
    l->setContentsMargins(scaled(it->margins.left(), scale), scaled(it->margins.top(), scale),
                          scaled(it->margins.right(), scale),
                          scaled(it->margins.bottom(), scale));
}

void CWidgetScaleHelper::applyWidget(const void *key, QWidget *w)
{
    auto it = entries.constFind(key);
    if (it == entries.constEnd() || it->kind != ScaleRecord::Widget)
        return;
    const ScaleRecord &r = *it;
    w->resize(scaled(r.width, scale), scaled(r.height, scale));

    // A width that may vary keeps its range: limits of 80 and 200 become 120 and 300 at 1.5. A
    // Fixed policy or equal limits pin the width to the scaled noted one. The height is handled
    // the same way below.
    if (r.sizePolicy.horizontalPolicy() != QSizePolicy::Fixed
        && r.maximumSize.width() != r.minimumSize.width()) {
        w->setMinimumWidth(scaled(r.minimumSize.width(), scale));
        // Qt's default maximum of 16777215 is also the largest it accepts, so it is left as it is
        // instead of being multiplied.
        if (r.maximumSize.width() < kUnboundedSize)
            w->setMaximumWidth(scaled(r.maximumSize.width(), scale));
    } else {
        w->setFixedWidth(scaled(r.width, scale));
    }

    if (r.sizePolicy.verticalPolicy() != QSizePolicy::Fixed
        && r.maximumSize.height() != r.minimumSize.height()) {
        w->setMinimumHeight(scaled(r.minimumSize.height(), scale));
        if (r.maximumSize.height() < kUnboundedSize)
            w->setMaximumHeight(scaled(r.maximumSize.height(), scale));
    } else {
        w->setFixedHeight(scaled(r.height, scale));
    }
}

void CWidgetScaleHelper::applyWidgetTree(QWidget *w)
{
    if (QLayout *l = w->layout()) {
        applyLayout(l, l);
        walkItems(l);
    }
}

void CWidgetScaleHelper::applyWidgetChildren(QWidget *w)
{
    // A page without a record is noted now and scaled from the next pass on; addPage is the way to
    // have a new page scaled at once.
    auto applyPage = [this](QWidget *page) {
        if (entries.contains(page))
            applyWidget(page, page);
        else
            recordWidget(page, page);
        applyWidgetTree(page);
    };
    if (isClass(w, "QTabWidget")) {
        auto *tabs = static_cast<QTabWidget *>(w);
        for (int i = 0; i < tabs->count(); ++i)
            applyPage(tabs->widget(i));
    } else if (isClass(w, "QScrollArea")) {
        auto *area = static_cast<QScrollArea *>(w);
        if (QWidget *inner = area->widget()) {
            applyWidget(inner, inner);
            applyWidgetTree(inner);
        }
    } else if (isClass(w, "QStackedWidget")) {
        auto *stack = static_cast<QStackedWidget *>(w);
        for (int i = 0; i < stack->count(); ++i)
            applyPage(stack->widget(i));
    } else if (isClass(w, "QDialogButtonBox")) {
        auto *box = static_cast<QDialogButtonBox *>(w);
        for (auto which : kBoxButtons) {
            if (QAbstractButton *b = box->button(which))
                applyWidget(b, b);
        }
    }
}

void CWidgetScaleHelper::walkItems(QLayout *l)
{
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem *item = l->itemAt(i);
        if (!item)
            continue;
        if (QWidget *w = item->widget()) {
            if (entries.contains(item)) {
                applyWidget(item, w);
            } else {
                recordWidget(item, w);
                track(item, l);
            }
            applyWidgetTree(w);
            // The entry was already dropped while recording, so each pass notes the area anew
            // above and drops it again here. The area keeps its own size and only its content is
            // scaled.
            if (isClass(w, "QScrollArea") && static_cast<QScrollArea *>(w)->widget())
                entries.remove(item);
            applyWidgetChildren(w);
        } else if (QLayout *nested = item->layout()) {
            if (entries.contains(item))
                applyLayout(item, nested);
            else
                recordLayout(item, nested);
            walkItems(nested);
        } else if (QSpacerItem *s = item->spacerItem()) {
            auto it = entries.constFind(item);
            if (it == entries.constEnd()) {
                recordSpacer(item, s, l);
                continue;
            }
            const ScaleRecord &r = *it;
            if (r.kind != ScaleRecord::Spacer)
                continue;
            // Only spacers with a Fixed direction are resized, such as 20 x 12 to 30 x 18 at 1.5;
            // others stretch by themselves. One whose expanding directions have changed since it
            // was noted is left alone.
            const QSizePolicy p = r.spacerPolicy;
            const bool sameDirections = s->expandingDirections() == p.expandingDirections();
            const bool fixedSomewhere = p.horizontalPolicy() == QSizePolicy::Fixed
                || p.verticalPolicy() == QSizePolicy::Fixed;
            if (sameDirections && fixedSomewhere) {
                item->invalidate();
                s->changeSize(scaled(r.spacerWidth, scale), scaled(r.spacerHeight, scale),
                              p.horizontalPolicy(), p.verticalPolicy());
            }
        }
    }
}

// Does nothing while either base size is 0. The factor is stored before the walk because the apply
// methods read it from the member, and addPage uses it later. It is absolute, not relative to the
// last one: 1.5 followed by 1.0 restores the noted sizes.
void CWidgetScaleHelper::rescaleChildren(double newScale, QWidget *root, bool fixRoot)
{
    if (!root || baseWidth == 0 || baseHeight == 0)
        return;
    scale = newScale;
    m_scaled = true;
    if (QLayout *l = root->layout()) {
        applyLayout(l, l);
        walkItems(l);
        // QSpacerItem::changeSize does not make a layout recompute by itself, so the cached
        // geometry is dropped here.
        l->invalidate();
    }
    if (fixRoot)
        root->setFixedSize(scaled(baseWidth, scale), scaled(baseHeight, scale));
}

// For a page added after init, still at its unscaled size. A page already noted is ignored, so a
// repeated call cannot take scaled sizes for the base. If a rescale has already run, the page gets
// the current factor immediately; otherwise the next rescale reaches it through its container.
void CWidgetScaleHelper::addPage(QWidget *page)
{
    if (!m_initialised || !page || entries.contains(page))
        return;
    recordWidget(page, page);
    recordLayoutTree(page->layout());
    if (!m_scaled || baseWidth == 0 || baseHeight == 0)
        return;
    applyWidget(page, page);
    applyWidgetTree(page);
}

void CWidgetScaleHelper::rescale(double newScale, QWidget *root)
{
    rescaleChildren(newScale, root, true);
}

} // namespace views
} // namespace kx_app
