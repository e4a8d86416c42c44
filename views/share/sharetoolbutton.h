#pragma once

#include <QWidget>

class QLabel;

namespace kx_app {
namespace views {

// Toolbar button of the sharing views: a 32 px picture over a text line, optionally
// checkable. It has the interface of the in-call toolbar's button so that one can take
// its place later.
class CShareToolButton : public QWidget
{
    Q_OBJECT
public:
    explicit CShareToolButton(QWidget *parent = nullptr);

    void setCheckable(bool checkable);
    bool isCheckable() const { return m_checkable; }
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    void setTexts(const QString &normal, const QString &checked);
    void setImageStyleSheets(const QString &normal, const QString &checked);
    void updateScale(double scale);
    QString text() const;
    QString imageStyleSheet() const;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void apply();

    QLabel *m_image = nullptr;
    QLabel *m_text = nullptr;
    bool m_checkable = false;
    bool m_checked = false;
    bool m_hovered = false;
    QString m_normalText, m_checkedText;
    QString m_normalImage, m_checkedImage;
    double m_scale = 1.0;
};

} // namespace views
} // namespace kx_app
