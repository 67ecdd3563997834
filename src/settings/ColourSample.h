#pragma once

#include <QColor>
#include <QFrame>

// A sample of one of the program's colours: a gradient from one colour to another, or a plain
// panel (both ends alike), with an optional caption in the middle.
class ColourSample : public QFrame
{
    Q_OBJECT

public:
    explicit ColourSample(const QString& caption = QString(), QWidget* parent = nullptr);

    QColor startColour() const { return m_start; }
    QColor endColour() const { return m_end; }
    void setStartColour(const QColor& colour);
    void setEndColour(const QColor& colour);
    // A plain panel.
    QColor colour() const { return m_start; }
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QColor m_start = Qt::white;
    QColor m_end = Qt::white;
};
