#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "engine/kxsdk/kxrecords.h"

class QLabel;
class QPushButton;
class QWidget;

namespace kx_app::views {

// The page controls both layout managers put over the video: a "previous page"
// and a "next page" button, each in a small window of its own, and a window
// with the "current/total" label. They are windows, not children of the video,
// because the engine-drawn manager's video is native windows the engine paints
// into, which would cover any child widget.
//
// The managers decide when the controls show, which buttons and at what
// height; this builds, scales, places, shows and raises the three windows and
// reports the clicks. The windows belong to the owners they are given, not to
// this object, so that they go with their owners (or when deleteWindows() is
// called) whatever the order in which a manager tears down.
class CLayoutPageControls : public QObject
{
    Q_OBJECT
public:
    struct Setup {
        // Owner and flags of the buttons' windows and of the number window.
        QWidget *buttonsOwner = nullptr;
        Qt::WindowFlags buttonsFlags;
        QWidget *numberOwner = nullptr;
        Qt::WindowFlags numberFlags;
        // A layout keeps each button and the label filling its window;
        // without one they get the window's geometry on every scale.
        bool fillByLayout = false;
        // Buttons that never take the keyboard focus from the video.
        bool buttonsWithoutFocus = false;
        // Window object names, for managers whose style sheets or tests find
        // them by name; empty: none.
        QString previousName;
        QString nextName;
        QString numberName;
        // Stacking when raised: the number window over the buttons' windows
        // or under them.
        bool numberRaisedLast = false;
        // The manager's style sheet, which selects the buttons and the label
        // by their object names.
        QString styleSheet;
        double scale = 1.0;
    };

    explicit CLayoutPageControls(const Setup &setup, QObject *parent = nullptr);
    ~CLayoutPageControls() override;

    // Sizes at the design size times scale: 40 x 40 buttons, an 80 x 30 number
    // window. The style sheet is applied again as its pixel sizes scale too.
    void rescale(double scale, const QString &styleSheet);
    // "current/total".
    void setPageText(const kx::engine::KXPageInfo &page);

    // Buttons 20 pixels in from either side of the span [left, left + width)
    // at buttonsY; the number centred on the span, 5 pixels above toolbarTop.
    void place(int left, int width, int buttonsY, int toolbarTop);
    // The number window, and where buttons are allowed, those that lead to
    // another page; the other buttons hidden.
    void show(const kx::engine::KXPageInfo &page, bool buttons);
    void raise();
    void hideAll();
    void hideButtons();
    bool anyVisible() const;
    bool numberVisible() const;
    int buttonHeight() const;

    // The buttons' windows under another owner.
    void setButtonsOwner(QWidget *owner, Qt::WindowFlags flags);
    // For a manager that takes its windows down in an order of its own.
    void deleteWindows();

    QWidget *previousHolder() const;
    QWidget *nextHolder() const;
    QPushButton *previousButton() const;
    QPushButton *nextButton() const;
    QWidget *numberWindow() const;
    QLabel *numberLabel() const;

signals:
    void previousClicked();
    void nextClicked();

private:
    QWidget *makeHolder(const QString &name, const char *buttonName, QPushButton *&button) const;

    Setup m_setup;
    QPointer<QWidget> m_previousHolder;
    QPointer<QWidget> m_nextHolder;
    QPointer<QPushButton> m_previousButton;
    QPointer<QPushButton> m_nextButton;
    QPointer<QWidget> m_numberWindow;
    QPointer<QLabel> m_numberLabel;
};

} // namespace kx_app::views
