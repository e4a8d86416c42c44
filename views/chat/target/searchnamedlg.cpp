/*
 * Lets the user pick one chat member or everybody and reports the pick by signal. Members are kept
 * in m_model, with the user id under Qt::UserRole, and the list shows them through m_filter, which
 * the search text drives. The owner adds the members, then calls setSelection() to mark the
 * current target and adjustToList() to fit the height. A pick emits signal_selectConversation,
 * with two empty strings for everybody, and closes the dialog.
 */
#include "views/chat/target/searchnamedlg.h"

#include "helpers/peertext.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "app/linguist.h"
#include "views/chat/target/searchedit.h"

namespace kx_app {
namespace views {

CSearchNameDlg::CSearchNameDlg(double scale, QWidget *parent) : CBaseScaleWgt(parent)
{
    setParent(parent);
    setObjectName(QStringLiteral("CSearchNameDlg"));
    resize(170, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(1, 16, 1, 4);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setSpacing(0);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addSpacerItem(new QSpacerItem(16, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_lineEdit = new CSearchEdit(bar);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setFocusPolicy(Qt::StrongFocus);
    barLayout->addWidget(m_lineEdit);
    barLayout->addSpacerItem(new QSpacerItem(16, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addWidget(bar);
    layout->addSpacerItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_checkBoxAll = new QCheckBox(this);
    m_checkBoxAll->setObjectName(QStringLiteral("checkBox_all"));
    m_checkBoxAll->setFixedHeight(32);
    m_checkBoxAll->setCheckable(true);
    m_checkBoxAll->setChecked(true);
    layout->addWidget(m_checkBoxAll);
    m_listView = new QListView(this);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_listView);
    slotOnLanguageChanged();

    setAttribute(Qt::WA_DeleteOnClose);
    // Has to precede the sizes below, which are computed from it; they replace the unscaled ones
    // given above.
    m_scale = scale > 0 ? scale : 1.0;
    m_lineEdit->updateScale(m_scale);
    setScaledStyle(QStringLiteral(":/resources/qss/chat/search-name-dlg.qss"));
    m_checkBoxAll->show();
    m_lineEdit->installEventFilter(this);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CSearchNameDlg::slotOnLanguageChanged);
    m_model = new QStandardItemModel(this);
    m_filter = new QSortFilterProxyModel(this);
    m_filter->setSourceModel(m_model);
    m_filter->setFilterKeyColumn(0);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_listView->setModel(m_filter);
    bar->setFixedHeight(int(24 * m_scale));
    m_checkBoxAll->setFixedHeight(int(32 * m_scale));
    setFixedWidth(int(170 * m_scale));
    setMinimumHeight(0);
    // The height may shrink to the content but stops at 220 scaled pixels; adjustToList() uses the
    // same limit.
    setMaximumHeight(int(220 * m_scale));

    connect(m_lineEdit, &QLineEdit::textChanged, this, &CSearchNameDlg::on_lineEdit_textChanged);
    connect(m_listView, &QListView::pressed, this, &CSearchNameDlg::on_listView_pressed);
    connect(m_checkBoxAll, &QCheckBox::clicked, this, &CSearchNameDlg::on_checkBox_all_clicked);
}

void CSearchNameDlg::on_lineEdit_textChanged(QString str)
{
    // Typed text is a literal to look for, not a pattern of its own.
    QString escaped = str;
    // The bracket goes first, because the other two replacements add brackets that must not be
    // escaped again. Typing "a*[" gives "a*[[]" and then "a[*][[]", which matches those three
    // characters literally.
    escaped.replace(QLatin1Char('['), QLatin1String("[[]"));
    escaped.replace(QLatin1Char('*'), QLatin1String("[*]"));
    escaped.replace(QLatin1Char('?'), QLatin1String("[?]"));
    // Empty text gives "**", which lets every row through. The case rule is repeated here because
    // the filter takes it from the new expression, dropping the one set in the constructor.
    m_filter->setFilterRegExp(QRegExp(QStringLiteral("*%1*").arg(escaped), Qt::CaseInsensitive,
                                      QRegExp::Wildcard));
}

void CSearchNameDlg::on_listView_pressed(QModelIndex index)
{
    // The view hands over a row of the filtered list, which differs from the row in m_model once
    // some are filtered out.
    const QModelIndex src = m_filter->mapToSource(index);
    QStandardItem *item = m_model->itemFromIndex(src);
    if (!item)
        return;
    // The member is already the target: nothing is reported and the dialog stays open.
    if (item->checkState() == Qt::Checked)
        return;
    emit signal_selectConversation(item->text(), item->data(Qt::UserRole).toString());
    close();
}

void CSearchNameDlg::on_checkBox_all_clicked()
{
    // The box has toggled before this slot runs, so unchecked means everybody was already chosen.
    // The mark is put back, and setChecked() emits no clicked that would lead here again.
    if (!m_checkBoxAll->isChecked()) {
        m_checkBoxAll->setChecked(true);
        return;
    }
    emit signal_selectConversation(QString(), QString());
    close();
}

void CSearchNameDlg::slotOnLanguageChanged()
{
    setWindowTitle(tr("CSearchNameDlg"));
    m_checkBoxAll->setText(tr("All"));
}

void CSearchNameDlg::addMember(const std::string &groupId, const std::string &name,
                               const std::string &emUserId, const std::string &kxUserId, int online)
{
    Q_UNUSED(groupId)
    Q_UNUSED(kxUserId)
    Q_UNUSED(online)
    auto *item = new QStandardItem(kx_app::helpers::peerName(QString::fromStdString(name)));
    item->setData(QString::fromStdString(emUserId), Qt::UserRole);
    item->setCheckable(true);
    item->setEditable(false);
    m_model->appendRow(item);
}

void CSearchNameDlg::setSelection(int mode, const QString &emUserId)
{
    // A mode below 1 means everybody. The rows are compared with the id whatever the mode is.
    m_checkBoxAll->setChecked(mode < 1);
    bool matched = false;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        QStandardItem *item = m_model->item(i);
        const bool same = item->data(Qt::UserRole).toString().trimmed() == emUserId.trimmed();
        item->setCheckState(same ? Qt::Checked : Qt::Unchecked);
        matched = matched || same;
    }
    // The member meant is not in the list, so the choice falls back to everybody. The signal is
    // emitted from within this call: connect it, and add the members, before calling.
    if (!matched && mode > 0)
        emit signal_selectConversation(QString(), QString());
}

void CSearchNameDlg::adjustToList()
{
    // The room around the list: 56 is the 24 of the search bar plus the 32 of the "All" box, both
    // scaled; 24 is the margins of 16 and 4 plus the spacer of 4, set unscaled. At scale 1 the
    // base is 80, so three members give 176, and five would give 240 but are held at 220.
    const int base = int(56 * m_scale + 24);
    const int n = m_model->rowCount();
    const int height = n == 0 ? base : int(32 * m_scale * n + base);
    resize(int(170 * m_scale), qMin(height, int(220 * m_scale)));
}

bool CSearchNameDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the field shows the clear button. Leaving it clears the text, which through
    // textChanged brings all rows back. The event is only observed and still goes on to the field.
    if (watched == m_lineEdit) {
        if (event->type() == QEvent::FocusIn)
            m_lineEdit->showClearButton();
        else if (event->type() == QEvent::FocusOut)
            m_lineEdit->resetSearch();
    }
    return CBaseScaleWgt::eventFilter(watched, event);
}

} // namespace views
} // namespace kx_app
