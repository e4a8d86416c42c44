#pragma once

#include <QToolButton>

// Button of the in-call drawing tool bar: a colour disc, an SVG icon or a line-width bar
// over a white face that greys on hover.
class CLayoutDrawingColorButton : public QToolButton
{
    Q_OBJECT
public:
    explicit CLayoutDrawingColorButton(QWidget *parent = nullptr);
    void setColorOrIcon(const QString &content, bool isColor);
    void setLineWidthLevel(int level, bool showLineWidth);
    void setScale(double scale);
    double scale() const { return m_scale; }
    QString content() const { return m_content; }
    int lineWidthLevel() const { return m_lineWidthLevel; }
    // Height of the line-width bar for a level, before scaling.
    static int barHeight(int level);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_content;
    bool m_isColor = true;
    int m_lineWidthLevel = 0;
    bool m_showLineWidth = false;
    bool m_hovered = false;
    double m_scale = 1.0;
};
