#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QVector>

namespace kx_app {
namespace custom_controls {

// One entry of the home window's menu; created and owned by the home window.
struct CHomeMenuItem
{
    CHomeMenuItem(int id, const QString &normalIcon, const QString &selectedIcon,
                  const QString &hoverIcon, const QString &text)
        : id(id)
        , normalIcon(normalIcon)
        , selectedIcon(selectedIcon)
        , hoverIcon(hoverIcon)
        , text(text)
    {
    }

    int id;
    QString normalIcon;
    QString selectedIcon;
    QString hoverIcon;
    QString text;
};

// The menu entries, by pointer; the model never frees an entry. Every change is
// announced to the views, so the list follows it without a manual repaint.
class CHomeMenuListModel : public QAbstractListModel
{
public:
    enum Roles {
        TextRole = Qt::UserRole + 1,
        NormalIconRole = Qt::UserRole + 2,
        SelectedIconRole = Qt::UserRole + 3,
        HoverIconRole = Qt::UserRole + 4,
    };

    explicit CHomeMenuListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void addItem(CHomeMenuItem *item);
    void insertItem(CHomeMenuItem *item, int afterId);
    CHomeMenuItem *findItem(int id) const;
    void removeItem(int id);
    bool updateItem(int id, const QString &normalIcon, const QString &selectedIcon,
                    const QString &hoverIcon);
    bool updateItemText(int id, const QString &text);

private:
    int rowOf(int id) const;

    QVector<CHomeMenuItem *> m_items;
};

// Paints an entry as its icon above a white text on the theme colour.
class CHomeMenuItemDelegate : public QStyledItemDelegate
{
public:
    explicit CHomeMenuItemDelegate(QObject *parent = nullptr);

    void setScale(double scale);
    double scale() const { return m_scale; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    double m_scale = 1.0;
};

// The home window's vertical menu.
class CHomeMenuListView : public QListView
{
public:
    explicit CHomeMenuListView(QWidget *parent = nullptr);

    void addItem(CHomeMenuItem *item);
    void insertItem(CHomeMenuItem *item, int afterId);
    CHomeMenuItem *findItem(int id) const;
    void removeItem(int id);
    bool updateItem(int id, const QString &normalIcon, const QString &selectedIcon,
                    const QString &hoverIcon);
    bool updateItemText(int id, const QString &text);
    void setScale(double scale);
    void setCurrentRow(int row);

    CHomeMenuListModel *menuModel() const { return m_pModel; }
    CHomeMenuItemDelegate *menuDelegate() const { return m_pDelegate; }

private:
    CHomeMenuListModel *m_pModel = nullptr;
    CHomeMenuItemDelegate *m_pDelegate = nullptr;
};

} // namespace custom_controls
} // namespace kx_app
