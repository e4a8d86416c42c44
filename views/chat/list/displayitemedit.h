#pragma once

#include <QTextEdit>

class QAction;
class QMenu;

// Text edit of the chat: the read-only bubble of a message row, and the chat
// window's input box, where emoji sit as inline pictures and are handed back as
// their characters.
class CDisplayItemEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit CDisplayItemEdit(QWidget *parent = nullptr);
    ~CDisplayItemEdit() override;

    void updateScale(double scale);
    void insertEmoji(int number);
    QString getMessageText() const;
    void removeEditActions();
    QMenu *contextMenu() const { return m_menu; }

public slots:
    void slot_menu(QPoint pos);
    void slotOnLanguageChanged();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    // A message bubble's selection is copied without the breaks the row put in.
    QMimeData *createMimeDataFromSelection() const override;
    void showEvent(QShowEvent *event) override;

private:
    QMenu *m_menu = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_cut = nullptr;
    QAction *m_paste = nullptr;
    double m_scale = 0;
};
