/*
 * Declares a chooser that holds its members in one model and shows them through a filtering one.
 * The owner fills it, marks the current target, sizes it and waits for one signal.
 */
#pragma once

#include <QModelIndex>
#include <string>

#include "views/common/basescalewgt.h"

class QCheckBox;
class QListView;
class QSortFilterProxyModel;
class QStandardItemModel;
class CSearchEdit;

namespace kx_app {
namespace views {

// The pop-up choosing to whom a chat message goes: everybody or one member,
// with a type-ahead filter. Deletes itself when closed.
class CSearchNameDlg : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CSearchNameDlg(double scale, QWidget *parent = nullptr);

    // Appends a row without looking for an existing one, so adding the same id twice gives two
    // rows.
    void addMember(const std::string &groupId, const std::string &name, const std::string &emUserId,
                   const std::string &kxUserId, int online);
    // Call after the members are added: rows added later are not marked. May itself emit
    // signal_selectConversation when a mode above 0 finds no member.
    void setSelection(int mode, const QString &emUserId);
    // Uses the number of members added so far, not of those passing the filter.
    void adjustToList();

    CSearchEdit *searchEdit() const { return m_lineEdit; }
    QCheckBox *allBox() const { return m_checkBoxAll; }
    // Its indexes belong to filterModel(); map them before using them with sourceModel().
    QListView *listView() const { return m_listView; }
    QStandardItemModel *sourceModel() const { return m_model; }
    QSortFilterProxyModel *filterModel() const { return m_filter; }

signals:
    // Both strings are empty when everybody is chosen.
    void signal_selectConversation(QString name, QString emUserId);

public slots:
    void on_lineEdit_textChanged(QString str);
    void on_listView_pressed(QModelIndex index);
    void on_checkBox_all_clicked();
    void slotOnLanguageChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CSearchEdit *m_lineEdit = nullptr;
    QCheckBox *m_checkBoxAll = nullptr;
    QListView *m_listView = nullptr;
    QStandardItemModel *m_model = nullptr;
    QSortFilterProxyModel *m_filter = nullptr;
};

} // namespace views
} // namespace kx_app
