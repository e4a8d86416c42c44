/*
 * Shows a vertical menu through Qt's model/view split: the model holds pointers to the entries,
 * the delegate paints them and the view forwards its calls to both. Entries are addressed by id,
 * which the model turns into a row before each change or lookup. A change is announced to the
 * view, which asks the delegate to paint again, and the delegate reads text and icon paths back
 * through the model's roles. The entries are read through their pointers at paint time, so each
 * must stay alive as long as it is in the model.
 */
#include "custom_controls/homemenulist.h"
#include "custom_controls/controlspalette.h"

#include "helpers/appconfigutils.h"

#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace kx_app {
namespace custom_controls {

CHomeMenuListModel::CHomeMenuListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CHomeMenuListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: entries have no children (a view asking for them must get none).
    return parent.isValid() ? 0 : m_items.size();
}

QVariant CHomeMenuListModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    // An invalid index has row -1 and gets an empty value here, like a row past the end.
    if (row < 0 || row >= m_items.size() || !m_items.at(row))
        return QVariant();
    const CHomeMenuItem *item = m_items.at(row);
    switch (role) {
    case TextRole:
        return item->text;
    case NormalIconRole:
        return item->normalIcon;
    case SelectedIconRole:
        return item->selectedIcon;
    case HoverIconRole:
        return item->hoverIcon;
    // Standard roles such as Qt::DisplayRole end here, so a delegate that asks for those would
    // show nothing.
    default:
        return QVariant();
    }
}

// Linear search that yields the first match or -1. The lookups, updates and removals by id go
// through it, so with equal ids they reach the entry nearest the top.
int CHomeMenuListModel::rowOf(int id) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i) && m_items.at(i)->id == id)
            return i;
    }
    return -1;
}

// Appends without comparing ids, whereas insertItem refuses an id that is already present.
void CHomeMenuListModel::addItem(CHomeMenuItem *item)
{
    if (!item)
        return;
    const int row = m_items.size();
    // The begin and end calls must enclose the change to m_items, with the row the entry will
    // have; otherwise attached views lose track of their rows.
    beginInsertRows(QModelIndex(), row, row);
    m_items.append(item);
    endInsertRows();
}

void CHomeMenuListModel::insertItem(CHomeMenuItem *item, int afterId)
{
    if (!item || rowOf(item->id) >= 0)
        return;
    const int after = rowOf(afterId);
    // An unknown afterId puts the entry at the end. With ids 1, 2, 3 and afterId 2, after is 1 and
    // the new entry goes to row 2, in front of id 3.
    const int row = after >= 0 ? after + 1 : m_items.size();
    beginInsertRows(QModelIndex(), row, row);
    m_items.insert(row, item);
    endInsertRows();
}

CHomeMenuItem *CHomeMenuListModel::findItem(int id) const
{
    const int row = rowOf(id);
    return row >= 0 ? m_items.at(row) : nullptr;
}

// Takes the pointer out of the list and leaves the entry itself to its owner; an unknown id is
// ignored.
void CHomeMenuListModel::removeItem(int id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_items.remove(row);
    endRemoveRows();
}

bool CHomeMenuListModel::updateItem(int id, const QString &normalIcon, const QString &selectedIcon,
                                    const QString &hoverIcon)
{
    const int row = rowOf(id);
    if (row < 0)
        return false;
    CHomeMenuItem *item = m_items.at(row);
    item->normalIcon = normalIcon;
    item->selectedIcon = selectedIcon;
    item->hoverIcon = hoverIcon;
    const QModelIndex idx = index(row, 0);
    // Naming the changed roles tells the views that the text is unaffected. An entry edited
    // directly through findItem gets no such signal.
    emit dataChanged(idx, idx, {NormalIconRole, SelectedIconRole, HoverIconRole});
    return true;
}

bool CHomeMenuListModel::updateItemText(int id, const QString &text)
{
    const int row = rowOf(id);
    if (row < 0)
        return false;
    m_items.at(row)->text = text;
    const QModelIndex idx = index(row, 0);
    emit dataChanged(idx, idx, {TextRole});
    return true;
}

CHomeMenuItemDelegate::CHomeMenuItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// Stores the factor for the next paint and triggers none itself; the view's setScale adds the
// repaint.
void CHomeMenuItemDelegate::setScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
}

// Draws the whole entry itself, in the order background, icon, text, without calling the base
// class. The style's own selection and hover marks therefore do not appear, and the state shows
// through the choice of icon.
void CHomeMenuItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    QString theme = helpers::CAppConfigUtils::getInstance()->getThemeColor();
    if (theme.isEmpty())
        theme = controlspalette::sheetColor(controlspalette::accent());
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(theme));
    painter->drawRect(option.rect);
    painter->restore();

    int role = CHomeMenuListModel::NormalIconRole;
    // Selection is tested first, so a selected entry under the pointer keeps its selected icon.
    if (option.state & QStyle::State_Selected)
        role = CHomeMenuListModel::SelectedIconRole;
    else if (option.state & QStyle::State_MouseOver)
        role = CHomeMenuListModel::HoverIconRole;
    const QString path = index.data(role).toString();
    // Without an icon path for the current state the entry stays a plain coloured rectangle, and
    // its text is left out as well.
    if (path.isEmpty())
        return;

    const int side = int(32 * m_scale);
    // Vector pictures are rendered at the target size; others are scaled smoothly.
    QImageReader reader(path);
    QPixmap icon;
    if (reader.format() == "svg") {
        reader.setScaledSize(QSize(side, side));
        icon = QPixmap::fromImage(reader.read());
    } else {
        icon = QPixmap(path).scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QRect r = option.rect;
    // The icon is centred across the entry and flush with its top: in an entry 100 px wide, a 32
    // px icon starts 34 px from the left.
    painter->drawPixmap(r.left() + (r.width() - side) / 2, r.top(), icon);

    // The text area begins below the icon and ends one icon height above the bottom. At scale 1 an
    // entry 96 px high gives the text the middle 32 px.
    const QRect textRect(r.left(), r.top() + side, r.width(), r.height() - 2 * side);
    painter->save();
    // The view's font, which its style sheet scales with the window.
    painter->setFont(option.font);
    painter->setPen(controlspalette::face());
    painter->drawText(textRect, Qt::AlignCenter,
                      index.data(CHomeMenuListModel::TextRole).toString());
    painter->restore();
}

CHomeMenuListView::CHomeMenuListView(QWidget *parent)
    : QListView(parent)
    , m_pModel(new CHomeMenuListModel(this))
    , m_pDelegate(new CHomeMenuItemDelegate(this))
{
    // Neither setModel nor setItemDelegate takes ownership; both objects are freed with the view
    // because they were created as its children.
    setModel(m_pModel);
    setItemDelegate(m_pDelegate);
    setMouseTracking(true);
}

void CHomeMenuListView::addItem(CHomeMenuItem *item)
{
    m_pModel->addItem(item);
}

void CHomeMenuListView::insertItem(CHomeMenuItem *item, int afterId)
{
    m_pModel->insertItem(item, afterId);
}

CHomeMenuItem *CHomeMenuListView::findItem(int id) const
{
    return m_pModel->findItem(id);
}

void CHomeMenuListView::removeItem(int id)
{
    m_pModel->removeItem(id);
}

bool CHomeMenuListView::updateItem(int id, const QString &normalIcon, const QString &selectedIcon,
                                   const QString &hoverIcon)
{
    return m_pModel->updateItem(id, normalIcon, selectedIcon, hoverIcon);
}

bool CHomeMenuListView::updateItemText(int id, const QString &text)
{
    return m_pModel->updateItemText(id, text);
}

void CHomeMenuListView::setScale(double scale)
{
    m_pDelegate->setScale(scale);
    // The scale is not model data, so no dataChanged follows from it and the repaint has to be
    // asked for.
    viewport()->update();
}

void CHomeMenuListView::setCurrentRow(int row)
{
    // A row outside the list gives an invalid index, which leaves the view without a current
    // entry.
    setCurrentIndex(m_pModel->index(row, 0));
}

} // namespace custom_controls
} // namespace kx_app
