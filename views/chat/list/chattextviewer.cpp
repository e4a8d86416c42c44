/*
 * Shows one long message in a frameless window and fills the text view bit by bit. The constructor
 * builds the window and runs the first turn of fillSome; while text remains, a zero-interval timer
 * runs further turns. m_next is the state they share: it marks how far into m_text the view has
 * been filled, and isFilled is read from it. The view holds prepared text with added breaks, so
 * the two ways of copying differ: a selection is stripped of the invisible breaks, while the
 * button takes m_text itself.
 */
#include "views/chat/list/chattextviewer.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QVBoxLayout>

#include "helpers/peertext.h"
#include "views/chat/list/chatrowtext.h"

namespace kx_app {
namespace views {

namespace {
// A selection copied from the view is the message's text, without the
// invisible breaks the view put in.
class CViewerEdit : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    QMimeData *createMimeDataFromSelection() const override
    {
        auto *data = new QMimeData;
        // Going through the selection's plain text turns Qt's paragraph separators into ordinary
        // line ends. The caller owns the returned object.
        data->setText(withoutRunBreaks(textCursor().selection().toPlainText()));
        return data;
    }
};
} // namespace

CChatTextViewer::CChatTextViewer(const QString &sender, const QString &text, QWidget *parent)
    : CBaseScaleDlg(parent), m_text(text)
{
    setObjectName(QStringLiteral("CChatTextViewer"));
    // The viewer frees itself when closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // A window of its own over the chat (the base gives no window type).
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(560, 420);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("frame_title"));
    m_titleBar->setFixedHeight(40);
    auto *titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(20, 0, 6, 0);
    m_title = new QLabel(m_titleBar);
    m_title->setObjectName(QStringLiteral("label_title"));
    // Set before the text: by default a QLabel guesses the format and could read a peer's name as
    // markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(tr("Message from %1").arg(helpers::peerName(sender)));
    setWindowTitle(m_title->text());
    auto *close = new QPushButton(m_titleBar);
    close->setObjectName(QStringLiteral("pBt_close"));
    close->setFixedSize(28, 28);
    close->setCursor(Qt::PointingHandCursor);
    titleLayout->addWidget(m_title, 1);
    titleLayout->addWidget(close);
    layout->addWidget(m_titleBar);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("frame_body"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(20, 0, 20, 16);
    bodyLayout->setSpacing(12);
    m_view = new CViewerEdit(body);
    m_view->setObjectName(QStringLiteral("textView"));
    m_view->setReadOnly(true);
    // Without this, each inserted piece would also be kept in the undo history.
    m_view->setUndoRedoEnabled(false);
    m_view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    bodyLayout->addWidget(m_view, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch();
    m_copy = new QPushButton(tr("Copy all"), body);
    m_copy->setObjectName(QStringLiteral("pBt_copyAll"));
    m_copy->setCursor(Qt::PointingHandCursor);
    m_copy->setFixedSize(104, 32);
    buttons->addWidget(m_copy);
    bodyLayout->addLayout(buttons);
    layout->addWidget(body, 1);

    connect(m_copy, &QPushButton::clicked, this, &CChatTextViewer::copyAll);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    disableDefaultButtons();

    m_fill = new QTimer(this);
    // An interval of zero fires as soon as the event loop has handled what is pending, so input
    // and painting get their turn between slices.
    m_fill->setInterval(0);
    connect(m_fill, &QTimer::timeout, this, &CChatTextViewer::fillSome);
    // The first turn runs here, so a short message is complete when the constructor returns. Its
    // sigFilled has then gone out before a caller could connect; ask isFilled() first.
    fillSome();
}

void CChatTextViewer::showEvent(QShowEvent *event)
{
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
}

void CChatTextViewer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    CBaseScaleDlg::keyPressEvent(event);
}

void CChatTextViewer::onScreenChanged()
{
    setStyleSheet(QString());
    setScaledStyle(QStringLiteral(":/resources/qss/chat/chat-text-viewer.qss"));
    m_scaleHelper.rescale(m_scale, this);
    // Read last, so that it takes in whatever the restyling and the rescale did to the title bar's
    // height.
    m_dragAreaHeight = m_titleBar->height();
}

void CChatTextViewer::fillSome()
{
    // Also the way out for an empty message: there is nothing to insert, and sigFilled is not
    // emitted.
    if (isFilled()) {
        m_fill->stop();
        return;
    }
    // A few paragraphs at a time until the turn has had its time: the view
    // lays out what it is given at once, and how long that takes depends on
    // the text and the machine, not on a count of paragraphs.
    QElapsedTimer turn;
    turn.start();
    // A separate cursor appends at the end without replacing what the user has selected in the
    // view meanwhile.
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    QString block;
    int blocks = 0;
    // The clock is read between pieces only, so a turn can run over by the piece in hand. At most
    // 16 pieces of 4 paragraphs, 64 in all, go in per turn.
    while (!isFilled() && blocks < kBlocksPerTurn && turn.elapsed() < kFillTurnMs) {
        QString piece;
        for (int i = 0; i < kBlocksPerPiece && !isFilled(); ++i, ++blocks) {
            // For "ab\ncd" the first call gives "ab" and 3, the second "cd" and 6, which is past
            // the size of 5 and ends the filling.
            m_next = nextViewerBlock(m_text, m_next, &block);
            if (!m_first)
                piece += QLatin1Char('\n');
            m_first = false;
            piece += block;
        }
        // A text that ends in a line end ends in an empty line.
        if (isFilled() && m_text.endsWith(QLatin1Char('\n')))
            piece += QLatin1Char('\n');
        cursor.insertText(piece);
    }
    if (isFilled()) {
        m_fill->stop();
        emit sigFilled();
    } else if (!m_fill->isActive()) {
        m_fill->start();
    }
}

void CChatTextViewer::copyAll()
{
    QApplication::clipboard()->setText(m_text);
}

} // namespace views
} // namespace kx_app
