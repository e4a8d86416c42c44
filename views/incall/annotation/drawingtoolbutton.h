#pragma once

#include <QToolButton>

namespace kx_app::views {

// A tool button of the annotation bar: a colour disc, an SVG picture, or a bar
// showing a line width (2, 4 or 8 px for levels 0, 1, 2).
class CDrawingToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit CDrawingToolButton(QWidget *parent = nullptr);
    void setColorOrIcon(const QString &content, bool isColor);
    void setLineWidthLevel(int level, bool showLineWidth);
    void setScale(double scale);
    QString content() const { return m_content; }
    bool isColor() const { return m_bColor; }
    int lineWidthLevel() const { return m_iLevel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_content;
    bool m_bColor = false;
    int m_iLevel = -1;
    bool m_bShowLine = false;
    double m_scale = 1.0;
};

} // namespace kx_app::views
