/*
 * Builds a fixed-size dialog whose content sits in one sunken panel painted with a vertical
 * gradient. The panel holds a logo drawn by Artwork, a large dark red bold title, and the three
 * contact texts from the class's static functions in smaller bold type. A default button accepts
 * the dialog. The helpers in the anonymous namespace only paint and style; the constructor places
 * them in an outer layout with a nested vertical layout inside the panel.
 */
#include "maintenance/TFrmHakkinda.h"

#include "ui/Artwork.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A sunken panel with a double bevel, filled with a gradient from light blue to white.
class GradientPanel : public QFrame
{
public:
    explicit GradientPanel(QWidget* parent = nullptr) : QFrame(parent)
    {
        // A two-pixel line width lets the sunken panel style draw its bevel in two shades.
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The painter lives in its own block so it is destroyed before QFrame::paintEvent
            // opens a painter on the same widget. The gradient fills only contentsRect, so the
            // frame drawn afterwards stays visible.
            QPainter p(this);
            QLinearGradient g(0, 0, 0, height());
            g.setColorAt(0, QColor(0xC4, 0xE1, 0xFF));
            g.setColorAt(1, Qt::white);
            p.fillRect(contentsRect(), g);
        }
        QFrame::paintEvent(event);
    }
};

// The logo, stretched across the top of the panel.
class LogoLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The logo is 80% of the label's height, and its width is 4.4 times that height, capped at
        // the label width minus 16. With the fixed height of 96 this gives h = 76.8 and w up to
        // about 338. The rect is centred both ways.
        const qreal h = height() * 0.8;
        const qreal w = qMin<qreal>(width() - 16, h * 4.4);
        Artwork::paintLogo(p, QRectF((width() - w) / 2, (height() - h) / 2, w, h), Artwork::LogoStyle::OnLight);
    }
};

// The size is set in pixels and the colour goes through the WindowText palette role; the colour
// defaults to black.
QLabel* boldLabel(const QString& text, int pixels, const QColor& colour = QColor(Qt::black))
{
    auto* label = new QLabel(text);
    QFont f = label->font();
    f.setBold(true);
    f.setPixelSize(pixels);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

} // namespace

TFrmHakkinda::TFrmHakkinda(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmHakkinda"));
    setWindowTitle(QStringLiteral("Balserno Cu Hakkında"));
    // With CustomizeWindowHint, only the title and close hints given here apply, so the window
    // shows no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    Panel1 = new GradientPanel;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    outer->addWidget(Panel1);

    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(18, 14, 18, 16);
    layout->setSpacing(6);

    ImgLogo = new LogoLabel;
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    ImgLogo->setFixedHeight(96);
    layout->addWidget(ImgLogo);

    LBLUrunAdi = boldLabel(QStringLiteral("Tunev Kasa Programı"), 30, QColor(0x80, 0x00, 0x00));
    LBLUrunAdi->setObjectName(QStringLiteral("LBLUrunAdi"));
    layout->addWidget(LBLUrunAdi);
    layout->addSpacing(12);

    LBLWeb = boldLabel(webAddress(), 15);
    LBLWeb->setObjectName(QStringLiteral("LBLWeb"));
    // The address can be selected and copied but is not a link.
    LBLWeb->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(LBLWeb);
    LBLTelefon1 = boldLabel(telephone1(), 15);
    LBLTelefon1->setObjectName(QStringLiteral("LBLTelefon1"));
    layout->addWidget(LBLTelefon1);
    LBLTelefon2 = boldLabel(telephone2(), 15);
    LBLTelefon2->setObjectName(QStringLiteral("LBLTelefon2"));
    layout->addWidget(LBLTelefon2);
    layout->addStretch(1);

    OKButton = new QPushButton(QStringLiteral("&Tamam"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // As the default button, OK takes Enter, which accepts and closes the dialog.
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    OKButton->setMinimumWidth(110);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);

    // The size is fixed after the layout is built, so all the content must fit in 460 by 340.
    setFixedSize(460, 340);
}
