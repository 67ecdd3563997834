#pragma once

#include <QLabel>

// A label that acts as a link: hand cursor, blue bold text that turns red under the mouse and
// while it has the keyboard focus. It takes the focus with Tab; Enter, Return and Space press it
// like a click.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

    static QColor normalColour();
    static QColor activeColour();
    // The colour the text has now.
    QColor textColour() const;

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateLook();
    bool m_hovered = false;
    bool m_pressed = false;
};
