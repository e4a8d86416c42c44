#pragma once

#include <QColor>
#include <QWidget>

// The content surface under the sharing overlay: transparent until the annotation
// background gives it a colour.
class WhiteBoard : public QWidget
{
public:
    explicit WhiteBoard(QWidget *parent = nullptr);
    ~WhiteBoard() override;
    void setBackgroundColor(const QString &color);
    void clearBackgroundColor();
    QWidget *background() const { return bg; }
    // Whether the surface shows anything: only while the annotation background is not
    // fully transparent. A transparent surface is cut away entirely (its bounding shape
    // is empty): the shared screen shows and takes the clicks.
    bool isSeeThrough() const { return m_seeThrough; }
    bool isComposited() const { return m_composited; }
    // The colour an annotation background text names: "rgb(r,g,b,a)" as the
    // background picker writes it (alpha 0 to 255), rgba(), or what QColor reads;
    // invalid when it names none.
    static QColor backgroundColour(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyShape();

    QWidget *bg = nullptr;
    bool m_seeThrough = true;
    bool m_composited = true;
};
