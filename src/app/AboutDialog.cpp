/*
 * Builds the fixed-size About box: a logo, the product line from AboutDialog::kProductText in a
 * larger bold font, three centred text lines and one OK button that accepts the dialog. The
 * layout's fixed-size constraint makes the box take the size of its contents, so it cannot be
 * resized.
 */
#include "AboutDialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Used both as the size the logo is rendered at and as the label's fixed size, so the picture is
// never stretched by the layout.
constexpr QSize kLogoSize(400, 120);

} // namespace

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(tr("About"));
    setAutoFillBackground(true);
    // A white card with black text, whatever the desktop's theme.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    // Rendered for the screen's resolution, so a scaled desktop shows it sharp.
    logo->setPixmap(
        QIcon(QStringLiteral(":/AboutDialog.svg")).pixmap(kLogoSize, logo->devicePixelRatioF()));
    logo->setScaledContents(true);
    logo->setFixedSize(kLogoSize);
    logo->setAccessibleName(tr("Zub Programmer logo"));

    auto *product = new QLabel(kProductText, this);
    product->setObjectName(QStringLiteral("Label1"));
    QFont bold = product->font();
    bold.setBold(true);
    // Scaling the current point size keeps the title in step with the user's font: a 10 pt base
    // gives 13 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    product->setFont(bold);
    product->setAlignment(Qt::AlignCenter);

    auto *purpose = new QLabel(tr("DCC control bench and decoder programmer"), this);
    purpose->setAlignment(Qt::AlignCenter);
    auto *maker = new QLabel(tr("Made by the Zub Programmer developers"), this);
    maker->setAlignment(Qt::AlignCenter);
    auto *licence = new QLabel(tr("Free software under the GNU General Public License,\n"
                                  "version 3 or later, with no warranty"),
                               this);
    licence->setObjectName(QStringLiteral("Licence"));
    licence->setAlignment(Qt::AlignCenter);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(true);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addWidget(product);
    layout->addWidget(purpose);
    layout->addWidget(maker);
    layout->addWidget(licence);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The size must be settled before centring, since the offset uses rect(). With no primary
    // screen the box keeps the position the window system gives it.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
