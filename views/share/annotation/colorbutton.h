/*
 * Declares a self-painted button whose look comes from a colour, a selection flag and up to four
 * picture paths, read together when it paints.
 */
#pragma once

#include <QColor>
#include <QPushButton>

// A round swatch: a colour disc or an SVG picture, with a white ring when selected.
class ColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ColorButton(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setTransparentImage();
    void setUploadImage();
    void setCircleImage();
    void setCircleCheckedImage();
    void setRectImage();
    void setRectCheckedImage();
    QString rectImage() const { return m_rectImage; }
    QString circleImage() const { return m_circleImage; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    bool m_selected = false;
    // Set by each picture setter and never reset; painting checks it only for the transparent
    // picture.
    bool m_imageSet = false;
    QString m_transparentImage;
    QString m_uploadImage;
    QString m_rectImage;
    // Holds either the plain or the checked picture, so circleImage() also tells which one is
    // shown.
    QString m_circleImage;
};
