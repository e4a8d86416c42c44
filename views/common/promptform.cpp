/*
 * Builds the rows of a small prompt inside the caller's dialog and hands back pointers to the
 * widgets the caller still has to fill and connect: title and buttons get no text here, and no
 * signal is connected. Each widget has the dialog or one of its rows as parent, so the returned
 * struct owns nothing and its pointers are good only while the dialog lives.
 */
#include "views/common/promptform.h"

#include "custom_controls/clearline.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app::views {

PromptForm buildPromptForm(QDialog *dialog, const QString &objectName, int sideSpacer)
{
    PromptForm f;
    dialog->setObjectName(objectName);
    dialog->resize(288, 178);
    dialog->setWindowTitle(QStringLiteral("Form"));
    // The rows and gaps of 30, 20, 16, 32, 12, 32 and 32 pixels make 174 and the margins add 2,
    // which nearly fills the height of 178; a taller row needs a taller dialog.
    auto *v = new QVBoxLayout(dialog);
    v->setSpacing(0);
    v->setContentsMargins(1, 1, 1, 1);

    f.topView = new QWidget(dialog);
    f.topView->setObjectName(QStringLiteral("m_pTopView"));
    f.topView->setFixedHeight(30);
    f.topView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *top = new QHBoxLayout(f.topView);
    top->setContentsMargins(20, 0, 0, 0);
    v->addWidget(f.topView);

    auto *titleRow = new QWidget(dialog);
    titleRow->setObjectName(QStringLiteral("widget_title"));
    titleRow->setFixedHeight(20);
    auto *th = new QHBoxLayout(titleRow);
    th->setContentsMargins(32, 0, 32, 0);
    th->setSpacing(0);
    f.title = new QLabel(titleRow);
    f.title->setObjectName(QStringLiteral("label"));
    f.title->setAlignment(Qt::AlignCenter);
    th->addWidget(f.title);
    v->addWidget(titleRow);
    v->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *editRow = new QHBoxLayout;
    editRow->setContentsMargins(32, 0, 32, 0);
    editRow->setSpacing(0);
    f.edit = new custom_controls::CClearLine(dialog);
    f.edit->setFixedHeight(32);
    QFont font = f.edit->font();
    font.setWeight(QFont::Normal);
    f.edit->setFont(font);
    editRow->addWidget(f.edit);
    v->addLayout(editRow);
    v->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto *bottom = new QWidget(dialog);
    bottom->setObjectName(QStringLiteral("m_pBottomView"));
    bottom->setFixedHeight(32);
    auto *bh = new QHBoxLayout(bottom);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->setSpacing(16);
    f.cancel = new QPushButton(bottom);
    f.cancel->setObjectName(QStringLiteral("m_pCancelButton"));
    f.sure = new QPushButton(bottom);
    f.sure->setObjectName(QStringLiteral("m_pSureButton"));
    // In a QDialog an autoDefault button becomes the default one when it gets the focus; switching
    // that off keeps Enter on the sure button.
    for (QPushButton *b : {f.cancel, f.sure}) {
        b->setFixedSize(104, 32);
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoDefault(false);
    }
    f.sure->setDefault(true);
    // Zero or less falls back to a width hint of 40. The buttons take 104 + 16 + 104 = 224 pixels
    // and the two equal spacers share the rest, which keeps the pair centred.
    const int side = sideSpacer > 0 ? sideSpacer : 40;
    bh->addItem(new QSpacerItem(side, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bh->addWidget(f.cancel);
    bh->addWidget(f.sure);
    bh->addItem(new QSpacerItem(side, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    v->addWidget(bottom);
    v->addItem(new QSpacerItem(20, 32, QSizePolicy::Minimum, QSizePolicy::Fixed));
    return f;
}

} // namespace kx_app::views
