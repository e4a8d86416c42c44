/*
 * Shows the chat emoji as a fixed-size picker grid whose cells follow the scale. The constructor
 * puts one CEmojiLabel in a cell for each table entry, and a label's signal reaches
 * slot_selectEmoji, which passes the number on and closes the dialog.
 */
#include "views/chat/emoji/emojidlg.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "helpers/generalutils.h"
#include "views/chat/emoji/chatemoji.h"
#include "views/chat/emoji/emojilabel.h"

CEmojidlg::CEmojidlg(double scale, QWidget *parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CEmojidlg"));
    setWindowTitle(tr("CEmojidlg"));
    resize(306, 230);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(10, 10, 10, 10);
    m_pTable = new QTableWidget(this);
    m_pTable->setObjectName(QStringLiteral("tableWidget"));
    m_pTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTable->horizontalHeader()->setMinimumSectionSize(24);
    m_pTable->verticalHeader()->setMinimumSectionSize(24);
    layout->addWidget(m_pTable);

    // The dialog must be created with new, and a plain pointer kept to it dangles after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    m_scale = scale > 0 ? scale : 1.0;
    m_pTable->setShowGrid(false);
    m_pTable->setFrameShape(QFrame::NoFrame);
    m_pTable->setFocusPolicy(Qt::NoFocus);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setRowCount(6);
    m_pTable->setColumnCount(5);
    m_pTable->horizontalHeader()->hide();
    m_pTable->verticalHeader()->hide();
    const int cell = int(24 * m_scale);
    // Lets cells shrink below 24: a scale of 0.5 gives cells and minimum of 12, while at 2.0 the
    // minimum stays 24.
    m_pTable->horizontalHeader()->setMinimumSectionSize(qMin(24, cell));
    m_pTable->verticalHeader()->setMinimumSectionSize(qMin(24, cell));
    m_pTable->horizontalHeader()->setDefaultSectionSize(cell);
    m_pTable->verticalHeader()->setDefaultSectionSize(cell);
    // Six rows of five hold at most 30 entries. Cells fill row by row, so number 7 lands in row 1,
    // column 2.
    const int count = qMin(kx_app::views::chatEmojiTable().size(), 30);
    for (int n = 0; n < count; ++n) {
        auto *item = new QTableWidgetItem;
        item->setSizeHint(QSize(cell, cell));
        m_pTable->setItem(n / 5, n % 5, item);
        auto *label = new CEmojiLabel(m_scale, n);
        connect(label, &CEmojiLabel::signal_selectEmoji, this, &CEmojidlg::slot_selectEmoji);
        // The table takes ownership of the label.
        m_pTable->setCellWidget(n / 5, n % 5, label);
    }
    // Five columns and six rows of 24 plus the 10 pixel margins on both sides; a scale of 1.5
    // gives 200 by 236.
    setFixedSize(int(120 * m_scale + 20), int(144 * m_scale + 20));
    kx_app::helpers::CGeneralUtils::setStyle(this, QStringLiteral(":/resources/qss/chat/emoji-dlg.qss"));
}

void CEmojidlg::slot_selectEmoji(int index)
{
    emit signal_selectEmoji(index);
    close();
}
