/*
 * A text edit with its own context menu, used both for typing and for showing a message.
 * insertEmoji puts a picture into the document and stores the emoji's number in the picture's
 * format; getMessageText later walks the document and turns those numbers back into characters.
 * Copying depends on the read-only flag: a read-only edit gives cleaned plain text, an editable
 * one what QTextEdit gives. The menu and its actions have no parent, so the destructor frees them.
 */
#include "views/chat/list/displayitemedit.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include "app/linguist.h"
#include "helpers/generalutils.h"
#include "views/chat/chatpalette.h"
#include "views/chat/emoji/chatemoji.h"
#include "views/chat/list/chatrowtext.h"

namespace {
// The text format property that carries an inline emoji's number.
constexpr int kEmojiProperty = QTextFormat::UserProperty;
} // namespace

CDisplayItemEdit::CDisplayItemEdit(QWidget *parent) : QTextEdit(parent)
{
    m_menu = new QMenu;
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::PlaceholderText, kx_app::views::chatpalette::placeholderText());
    setPalette(pal);
    document()->setDocumentMargin(0);
    m_copy = new QAction(tr("Copy"));
    m_cut = new QAction(tr("Cut"));
    m_paste = new QAction(tr("Paste"));
    m_menu->addAction(m_copy);
    m_menu->addAction(m_cut);
    m_menu->addAction(m_paste);
    connect(m_copy, &QAction::triggered, this, &QTextEdit::copy);
    connect(m_cut, &QAction::triggered, this, &QTextEdit::cut);
    connect(m_paste, &QAction::triggered, this, &QTextEdit::paste);
    connect(this, &QWidget::customContextMenuRequested, this, &CDisplayItemEdit::slot_menu);
    connect(kx_app::models::CLinguist::getInstance(), &kx_app::models::CLinguist::sigLanguageChanged,
            this, &CDisplayItemEdit::slotOnLanguageChanged);
}

CDisplayItemEdit::~CDisplayItemEdit()
{
    // QMenu does not take ownership of an action added to it, so each is deleted here, after it
    // has been taken out of the menu.
    for (QAction *a : {m_copy, m_cut, m_paste}) {
        if (!a)
            continue;
        m_menu->removeAction(a);
        delete a;
    }
    delete m_menu;
}

// Only takes the two actions out of the menu. The objects live on, since a language change still
// sets their texts and the destructor deletes them.
void CDisplayItemEdit::removeEditActions()
{
    m_menu->removeAction(m_cut);
    m_menu->removeAction(m_paste);
}

void CDisplayItemEdit::slot_menu(QPoint)
{
    // With nothing selected the whole text becomes the selection, so that the menu's actions have
    // something to work on.
    if (!textCursor().hasSelection())
        selectAll();
    m_menu->move(QCursor::pos());
    m_menu->show();
}

void CDisplayItemEdit::slotOnLanguageChanged()
{
    m_copy->setText(tr("Copy"));
    m_cut->setText(tr("Cut"));
    m_paste->setText(tr("Paste"));
}

void CDisplayItemEdit::focusOutEvent(QFocusEvent *)
{
    // The selection is dropped only when the pointer is outside. Opening the context menu can take
    // the focus while the pointer is over the text, and Copy still needs the selection then.
    if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
        QTextCursor c = textCursor();
        c.clearSelection();
        setTextCursor(c);
    }
}

QMimeData *CDisplayItemEdit::createMimeDataFromSelection() const
{
    // The base's data serves only as the source of the text for a read-only edit. It is deleted
    // here, and the caller owns the new object, which carries plain text alone.
    QMimeData *data = QTextEdit::createMimeDataFromSelection();
    if (!isReadOnly() || !data)
        return data;
    auto *plain = new QMimeData;
    plain->setText(kx_app::views::withoutRunBreaks(data->text()));
    delete data;
    return plain;
}

void CDisplayItemEdit::showEvent(QShowEvent *)
{
}

void CDisplayItemEdit::updateScale(double scale)
{
    if (scale == m_scale)
        return;
    // A scale of zero or less counts as 1.0. The font size is cut to whole pixels: at 1.25, 14 *
    // 1.25 = 17.5 gives 17.
    const double s = scale > 0 ? scale : 1.0;
    m_scale = s;
    kx_app::helpers::CGeneralUtils::setScaledStyle(m_menu, QStringLiteral(":/resources/qss/chat/display-item-menu.qss"),
                                                   s);
    QFont f = font();
    f.setPixelSize(qMax(1, int(14 * s)));
    setFont(f);
}

void CDisplayItemEdit::insertEmoji(int number)
{
    QTextImageFormat format;
    format.setName(kx_app::views::chatEmojiPicture(number));
    // The number travels with the picture, so getMessageText need not work it out from the
    // picture's name.
    format.setProperty(kEmojiProperty, number);
    const int side = qMax(1, int(18 * (m_scale > 0 ? m_scale : 1.0)));
    format.setWidth(side);
    format.setHeight(side);
    textCursor().insertImage(format);
    // What is typed next is text, not another picture of the same emoji.
    setCurrentCharFormat(QTextCharFormat());
    setFocus();
}

QString CDisplayItemEdit::getMessageText() const
{
    // A number the table does not hold gives an empty string, so that picture adds nothing to the
    // message.
    const QMap<int, QString> &table = kx_app::views::chatEmojiTable();
    QString out;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            const QTextCharFormat cf = f.charFormat();
            if (cf.isImageFormat()) {
                // Each picture is one object character: our emoji give their
                // characters, other pictures nothing; anything else is text.
                const QString e = cf.hasProperty(kEmojiProperty)
                                      ? table.value(cf.property(kEmojiProperty).toInt())
                                      : QString();
                // Neighbouring pictures with equal formats share one fragment: the same emoji
                // twice in a row is one fragment of two object characters, and must give its
                // characters twice.
                for (const QChar ch : f.text())
                    out += ch == QChar::ObjectReplacementCharacter ? e : QString(ch);
            } else if (!f.text().isEmpty()) {
                out += f.text();
            }
        }
        // Line ends go between blocks only, so the last one adds none.
        if (block.next().isValid())
            out += QLatin1Char('\n');
    }
    return out;
}
