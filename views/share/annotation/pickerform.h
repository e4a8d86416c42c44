/*
 * Builds the common window of the small pickers and fills it with colour buttons. A picker calls
 * build() once in its constructor and passes the returned row to swatch() for each colour. Qt's
 * parent chain owns everything created here.
 */
#pragma once

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QString>
#include <QWidget>

#include "views/share/annotation/colorbutton.h"

namespace kx_app {
namespace views {

// The small pickers share one form: a frame holding a row of 38 px swatches.
struct PickerForm
{
    // The picker must not have a layout yet. verticalOuter changes just the outer layout; the
    // swatches sit side by side either way.
    static QHBoxLayout *build(QWidget *picker, const QString &name, bool verticalOuter)
    {
        picker->setObjectName(name);
        picker->resize(144, 64);
        picker->setAttribute(Qt::WA_DeleteOnClose);
        picker->setWindowFlags(picker->windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
        QBoxLayout *outer = verticalOuter ? static_cast<QBoxLayout *>(new QVBoxLayout(picker))
                                          : static_cast<QBoxLayout *>(new QHBoxLayout(picker));
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        auto *frame = new QFrame(picker);
        frame->setObjectName(QStringLiteral("m_pBgFrame"));
        outer->addWidget(frame);
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        return row;
    }
    static ColorButton *swatch(QHBoxLayout *row, const QString &name, const QColor &colour)
    {
        // The row was installed on the frame, so its parentWidget() is that frame and the button
        // becomes the frame's child.
        auto *b = new ColorButton(row->parentWidget());
        b->setObjectName(name);
        b->setFixedSize(38, 38);
        b->setColor(colour);
        row->addWidget(b);
        return b;
    }
};

} // namespace views
} // namespace kx_app
