/*
 * Checks whether the texts of a laid-out Qt window fit the room they have and whether its fonts
 * grow with the display scale. fitProblems walks the window's shown descendants, chooses the
 * measurement by widget type and gathers one line of text per finding; an empty list means nothing
 * was found. textFontSizes records font pixel sizes by object path, and unscaledFonts compares two
 * such records, so paths have to come out the same in both runs. Measurements use current
 * geometry, so the layout must have been done before the call.
 */
#include "fitcheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QWidget>
#include <cmath>

namespace vymtest {

namespace {

// A translation key shown as it stands: capitals, digits and at least one
// underscore ("PROD_NAME").
bool isBareKey(const QString &text)
{
    // Each underscore must be followed by a capital or digit: "PROD_NAME" matches, while "OK",
    // "PROD_" and "Prod_Name" do not.
    static const QRegularExpression key(QStringLiteral("^[A-Z][A-Z0-9]*(_[A-Z0-9]+)+$"));
    return key.match(text.trimmed()).hasMatch();
}

// Looks at the text the widget holds, so it finds texts shortened before they were set, not those
// a style shortens while painting.
bool looksElided(const QString &text)
{
    const QString t = text.trimmed();
    return t.endsWith(QChar(0x2026)) || t.endsWith(QLatin1String("..."));
}

QString withoutMnemonics(QString text)
{
    // A doubled ampersand stands for a visible one, so it is parked as U+0001 while the single
    // ones are removed: "Save && E&xit" becomes "Save & Exit".
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

// Widest line and total height of plain text laid out in `font`, wrapped at
// `wrapWidth` when that is positive.
QSizeF plainTextSize(const QString &text, const QFont &font, qreal wrapWidth)
{
    QString t = text;
    // QTextLayout does not break lines at a newline character; without the line separator a text
    // of two lines would be measured as one long line.
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(t, font);
    QTextOption option;
    // WordWrap breaks between words only, so a word longer than the wrap width keeps its full
    // length and the caller sees a width above the room it has.
    option.setWrapMode(wrapWidth > 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal width = 0;
    qreal height = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A line is only laid out once it has a width.
        line.setLineWidth(wrapWidth > 0 ? wrapWidth : 1e6);
        line.setPosition(QPointF(0, height));
        height += line.height();
        // The natural width is that of the text itself; the line's own width is the one set above,
        // up to 1e6 for unwrapped text.
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    return {width, height};
}

QSizeF richTextSize(const QString &text, const QFont &font, qreal wrapWidth)
{
    QTextDocument doc;
    doc.setDefaultFont(font);
    // The document's default margin would otherwise be counted as part of the text's size.
    doc.setDocumentMargin(0);
    doc.setHtml(text);
    if (wrapWidth > 0)
        doc.setTextWidth(wrapWidth);
    // Without a wrap width the document has no width of its own to report, so its ideal width is
    // taken.
    return {wrapWidth > 0 ? doc.size().width() : doc.idealWidth(), doc.size().height()};
}

// The rectangle a label's text is drawn in.
QRect labelTextRect(const QLabel *label)
{
    // Margin shrinks all four sides, a positive indent just the side the text is aligned to.
    // Contents 200 px wide with margin 5 and indent 10, aligned left, leave 200 - 10 - 10 = 180
    // px. Centred text loses nothing to the indent.
    QRect r = label->contentsRect();
    const int m = label->margin();
    r.adjust(m, m, -m, -m);
    if (label->indent() > 0) {
        const Qt::Alignment a = label->alignment();
        if (a & Qt::AlignLeft)
            r.setLeft(r.left() + label->indent());
        else if (a & Qt::AlignRight)
            r.setRight(r.right() - label->indent());
    }
    return r;
}

QString labelProblem(const QLabel *label, const QString &path)
{
    const QString text = label->text();
    // A label without text, such as one showing a picture, has nothing to measure.
    if (text.trimmed().isEmpty())
        return {};
    const QRect r = labelTextRect(label);
    // Mirrors how QLabel decides for AutoText; markup measured as plain text would count its tags
    // as visible characters.
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    // Zero tells both measuring functions not to wrap.
    const qreal wrap = label->wordWrap() ? r.width() : 0;
    const QSizeF need = rich ? richTextSize(text, label->font(), wrap) : plainTextSize(text, label->font(), wrap);
    // With a font height of 16 and a descent of 3, two lines need 32 px and are reported once the
    // label is lower than 28 px. A single line is exempt from that test by its first condition and
    // is left to the ascent test further down.
    const QFontMetrics fm(label->font());
    if (std::ceil(need.width()) > r.width() + 1)
        return QStringLiteral("%1: text \"%2\" needs %3 px, has %4 px")
            .arg(path, text.left(60))
            .arg(std::ceil(need.width()))
            .arg(r.width());
    // Lines that do not fit in height are cut at the top or bottom; the last
    // line may lose its part below the base line (rarely inked).
    if (need.height() > fm.height() + 1 && need.height() > r.height() + fm.descent() + 1)
        return QStringLiteral("%1: text \"%2\" needs %3 px of height, has %4 px")
            .arg(path, text.left(60))
            .arg(std::ceil(need.height()))
            .arg(r.height());
    // Reached by single lines too: with an ascent of 12 px, a height of 11 passes and 10 is
    // reported.
    if (r.height() + 1 < fm.ascent())
        return QStringLiteral("%1: text \"%2\" is %3 px high, has %4 px")
            .arg(path, text.left(60))
            .arg(fm.ascent())
            .arg(r.height());
    return {};
}

QString buttonProblem(const QAbstractButton *button, const QString &path)
{
    const QString text = withoutMnemonics(button->text());
    if (text.trimmed().isEmpty())
        return {};
    QRect r;
    // The icon and a gap of 4 px are added to the text's width, as both share one line.
    int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    if (auto *tool = qobject_cast<const QToolButton *>(button)) {
        // The text of an icon-only button is not drawn, so it cannot be cut.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        r = tool->contentsRect();
        if (tool->toolButtonStyle() != Qt::ToolButtonTextBesideIcon)
            iconWidth = 0;
    } else {
        // The style is asked for the contents rectangle because borders, padding and indicators
        // depend on it and on any style sheet. The option has to carry the same text, icon and
        // flatness as the button for the answer to apply.
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox *>(button))
            element = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton *>(button))
            element = QStyle::SE_RadioButtonContents;
        else if (auto *push = qobject_cast<const QPushButton *>(button); push && push->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        r = button->style()->subElementRect(element, &opt, button);
        if (element != QStyle::SE_PushButtonContents)
            iconWidth = 0; // the contents rectangle already leaves out the indicator
    }
    const QFontMetrics fm(button->font());
    // A text of 80 px with a 16 px icon needs 80 + 16 + 4 = 100 px; a rectangle of 99 px passes,
    // one of 98 is reported.
    const int need = fm.horizontalAdvance(text) + iconWidth;
    if (need > r.width() + 1)
        return QStringLiteral("%1: text \"%2\" needs %3 px, has %4 px").arg(path, text.left(60)).arg(need).arg(r.width());
    if (r.height() + 1 < fm.ascent())
        return QStringLiteral("%1: text \"%2\" is %3 px high, has %4 px")
            .arg(path, text.left(60))
            .arg(fm.ascent())
            .arg(r.height());
    return {};
}

QString placeholderProblem(const QLineEdit *edit, const QString &path)
{
    // A placeholder is drawn only while the field is empty.
    if (!edit->text().isEmpty() || edit->placeholderText().isEmpty())
        return {};
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.rect = edit->contentsRect();
    // The style takes the frame off the rectangle by this width, so a frameless field must pass 0
    // or it would seem narrower than it is.
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
    r = r.marginsRemoved(edit->textMargins());
    r.adjust(2, 0, -2, 0); // QLineEdit's own horizontal margin
    // Widgets laid inside the field (clear and show buttons) cover its right end.
    for (const QWidget *child : edit->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Only children starting right of the middle shorten the room. With the text area from 5
        // to 194, a button at x 170 moves the right edge to 169, leaving 165 px. Taking the
        // minimum lets the leftmost of several buttons decide.
        if (child->isVisibleTo(edit) && child->geometry().intersects(r) && child->x() > r.center().x())
            r.setRight(std::min(r.right(), child->x() - 1));
    }
    const int need = QFontMetrics(edit->font()).horizontalAdvance(edit->placeholderText());
    if (need > r.width() + 1)
        return QStringLiteral("%1: placeholder \"%2\" needs %3 px, has %4 px")
            .arg(path, edit->placeholderText().left(60))
            .arg(need)
            .arg(r.width());
    return {};
}

// Header sections and cells of a table whose text is wider than its column.
QStringList tableProblems(const QTableView *table, const QString &path)
{
    QStringList problems;
    const QHeaderView *header = table->horizontalHeader();
    const QAbstractItemModel *model = table->model();
    if (!model)
        return problems;
    for (int col = 0; col < model->columnCount(); ++col) {
        // Stretched sections get their width from the space left over, not from their contents, so
        // they are not held to them.
        if (table->isColumnHidden(col) || header->sectionResizeMode(col) == QHeaderView::Stretch
            || (header->stretchLastSection() && col == model->columnCount() - 1))
            continue;
        const int width = table->columnWidth(col);
        const QString title = model->headerData(col, Qt::Horizontal).toString();
        // The header must be really visible, which needs a shown window, while cells are measured
        // either way. The section's hint includes the style's margins, not just the title.
        if (header->isVisible() && header->sectionSizeHint(col) > width + 1)
            problems << QStringLiteral("%1: header \"%2\" needs %3 px, has %4 px")
                            .arg(path, title.simplified())
                            .arg(header->sectionSizeHint(col))
                            .arg(width);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, col);
            const QString text = index.data().toString();
            if (text.isEmpty())
                continue;
            // The hint comes from the cell's delegate, so it covers the cell's own font, icon and
            // margins.
            const int need = table->sizeHintForIndex(index).width();
            if (need > width + 1) {
                // One finding per column is enough: the first cell too wide ends the search
                // through its rows.
                problems << QStringLiteral("%1: cell \"%2\" needs %3 px, has %4 px").arg(path, text).arg(need).arg(width);
                break;
            }
        }
    }
    return problems;
}

// Decides which widgets count for the overlap test; those other than labels and buttons, such as
// frames and backgrounds, may lie under a text.
bool showsText(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return !label->text().trimmed().isEmpty();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return !button->text().trimmed().isEmpty();
    return false;
}

// Texts of one parent drawn over each other: two visible siblings that show
// text and whose rectangles cross.
QStringList overlapProblems(const QWidget *parent, const QWidget *root)
{
    QStringList problems;
    QList<const QWidget *> shown;
    for (const QObject *o : parent->children()) {
        // Child windows are left out because their geometry is in screen coordinates, not the
        // parent's.
        auto *w = qobject_cast<const QWidget *>(o);
        if (w && !w->isWindow() && w->isVisibleTo(root) && !w->size().isEmpty() && showsText(w))
            shown.append(w);
    }
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j) {
            // Siblings share the parent's coordinates, so their geometries compare directly. A
            // crossing 1 px wide or high is tolerated: a label 100 px wide at x 0 and another at x
            // 99 pass, one at x 98 is reported if they also cross by more than 1 px in height.
            const QRect cross = shown[i]->geometry().intersected(shown[j]->geometry());
            if (cross.width() > 1 && cross.height() > 1)
                problems << QStringLiteral("%1 and %2 lie over each other")
                                .arg(objectPath(shown[i], root), objectPath(shown[j], root));
        }
    return problems;
}

// True for the widget placed directly in a scroll area's viewport, which may be larger than the
// viewport since it can be scrolled. Widgets deeper inside are still held to their own parent.
bool insideScrolledArea(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent)
        return false;
    auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
    return area && area->viewport() == parent;
}

// Visibility is judged relative to the root, so the answer does not depend on the root itself
// being on screen.
bool shownBelow(const QWidget *widget, const QWidget *root)
{
    return widget->isVisibleTo(root) && !widget->size().isEmpty();
}

int fontPixelSize(const QFont &font)
{
    // QFont::pixelSize is -1 for a font set in points; QFontInfo gives the size in pixels either
    // way.
    return QFontInfo(font).pixelSize();
}

} // namespace

// Builds a path from below the root down to the widget, for example "panel/QLabel[1]" for the
// second unnamed QLabel in "panel". The root is left out, so its own path is empty. A new unnamed
// sibling of the same class placed earlier shifts the index.
QString objectPath(const QWidget *widget, const QWidget *root)
{
    QStringList parts;
    for (const QWidget *w = widget; w && w != root; w = w->parentWidget()) {
        QString part = w->objectName();
        if (part.isEmpty()) {
            part = QString::fromLatin1(w->metaObject()->className());
            int index = 0;
            if (const QWidget *p = w->parentWidget()) {
                for (const QObject *sibling : p->children()) {
                    if (sibling == w)
                        break;
                    // Exact class and missing name are both required, so named siblings and
                    // subclasses do not move the index.
                    if (sibling->metaObject() == w->metaObject() && sibling->objectName().isEmpty())
                        ++index;
                }
            }
            part += QStringLiteral("[%1]").arg(index);
        }
        parts.prepend(part);
    }
    return parts.join(QLatin1Char('/'));
}

QStringList fitProblems(QWidget *window, const FitOptions &options)
{
    QStringList problems;
    if (!window)
        return {QStringLiteral("no window")};
    // Polishing applies style sheet fonts and padding; sizes measured before it could belong to
    // the default font.
    window->ensurePolished();
    const QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                        : window->objectName();
    if (isBareKey(window->windowTitle()))
        problems << QStringLiteral("%1: window title is the bare key \"%2\"").arg(name, window->windowTitle());

    // The screen that gives this scale: 1920 x 1080 at 1.2.
    const QSize screen(qRound(1600 * options.scale), qRound(900 * options.scale));
    // Compares the window without its frame; a size equal to the screen passes.
    if (window->width() > screen.width() || window->height() > screen.height())
        problems << QStringLiteral("%1: %2 x %3 does not fit the %4 x %5 screen of scale %6")
                        .arg(name)
                        .arg(window->width())
                        .arg(window->height())
                        .arg(screen.width())
                        .arg(screen.height())
                        .arg(options.scale);

    // Covers the window's direct children; the loop below does the same for each shown descendant
    // as a parent.
    problems << overlapProblems(window, window);
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // findChildren also returns dialogs and popups owned by the window, which are not laid out
        // within it.
        if (!shownBelow(w, window) || w->isWindow())
            continue;
        w->ensurePolished();
        const QString path = objectPath(w, window);
        problems << overlapProblems(w, window);
        if (qEnvironmentVariableIsSet("VYM_FIT_TRACE"))
            qInfo().noquote() << "fit:" << path << w->geometry();
        const QWidget *parent = w->parentWidget();
        // The contents of a scroll area and the names the caller exempts may reach past the
        // parent.
        if (!options.mayOverhang.contains(w->objectName()) && !insideScrolledArea(w) && parent) {
            const QRect inParent = parent->rect().adjusted(-1, -1, 1, 1);
            if (!inParent.contains(w->geometry()))
                problems << QStringLiteral("%1: (%2,%3 %4x%5) lies outside its parent (%6x%7)")
                                .arg(path)
                                .arg(w->x())
                                .arg(w->y())
                                .arg(w->width())
                                .arg(w->height())
                                .arg(parent->width())
                                .arg(parent->height());
        }
        // Skips all the text checks below, including those for dots and bare keys; overlap and
        // overhang have been checked by now.
        if (options.mayCut.contains(w->objectName()))
            continue;
        QString problem;
        QString shown;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            problem = labelProblem(label, path);
            shown = label->text();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            problem = buttonProblem(button, path);
            shown = button->text();
        } else if (auto *table = qobject_cast<QTableView *>(w)) {
            // A table can give several findings and leaves the shown text empty, so the dots and
            // bare key tests pass over it.
            problems << tableProblems(table, path);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            problem = placeholderProblem(edit, path);
            // Text typed into the field is not checked, as it scrolls within the field.
            if (edit->text().isEmpty())
                shown = edit->placeholderText();
        }
        if (!problem.isEmpty())
            problems << problem;
        // Trailing dots are accepted when a tool tip is there or when the caller lists the name as
        // written that way.
        if (looksElided(shown) && w->toolTip().isEmpty() && !options.dotsAsWritten.contains(w->objectName()))
            problems << QStringLiteral("%1: \"%2\" is cut short without a tool tip").arg(path, shown.left(60));
        if (isBareKey(shown))
            problems << QStringLiteral("%1: shows the bare key \"%2\"").arg(path, shown);
    }
    return problems;
}

QMap<QString, int> textFontSizes(QWidget *window)
{
    QMap<QString, int> sizes;
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!shownBelow(w, window) || w->isWindow())
            continue;
        w->ensurePolished();
        bool showsText = false;
        if (auto *label = qobject_cast<QLabel *>(w))
            showsText = !label->text().trimmed().isEmpty();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            showsText = !button->text().trimmed().isEmpty();
        else
            showsText = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w);
        // Siblings with the same object name share a path, and the later one's size replaces the
        // earlier one's in the map.
        const QString path = objectPath(w, window);
        if (showsText)
            sizes.insert(path, fontPixelSize(w->font()));
        // Tables whose cells carry fonts of their own: the first such cell.
        if (auto *table = qobject_cast<QTableWidget *>(w)) {
            for (int row = 0; row < table->rowCount(); ++row) {
                // Null for a cell that was never filled; just the first column is searched.
                const QTableWidgetItem *item = table->item(row, 0);
                if (item && !item->text().isEmpty()) {
                    const QVariant font = item->data(Qt::FontRole);
                    // The suffix keeps the cell's size apart from the table's own path; a cell
                    // without a font of its own is drawn in the table's.
                    sizes.insert(path + QStringLiteral("#cell"),
                                 fontPixelSize(font.isValid() ? font.value<QFont>() : table->font()));
                    break;
                }
            }
        }
    }
    return sizes;
}

QStringList unscaledFonts(const QMap<QString, int> &atOne, const QMap<QString, int> &atScale, double scale)
{
    QStringList problems;
    for (auto it = atOne.cbegin(); it != atOne.cend(); ++it) {
        const auto scaled = atScale.constFind(it.key());
        // A widget found at one scale only has nothing to be compared with and is not a finding.
        if (scaled == atScale.cend())
            continue;
        // Rounding down and 1 px of slack allow for font rounding: 13 px at scale 1.2 gives 15.6,
        // then 15, then 14, so 14 px passes and an unchanged 13 is reported. Fonts larger than
        // expected are not reported.
        const int expected = int(std::floor(it.value() * scale)) - 1;
        if (scaled.value() < expected)
            problems << QStringLiteral("%1: font %2 px at scale %3, %4 px at scale 1")
                            .arg(it.key())
                            .arg(scaled.value())
                            .arg(scale)
                            .arg(it.value());
    }
    return problems;
}

} // namespace vymtest
