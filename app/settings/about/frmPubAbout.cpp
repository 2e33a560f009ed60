/*
 * Builds the About dialog once, in the constructor, and wires its two pictures to web pages.
 * offer() decides for each picture whether it is clickable; if so, it stores the page in a "page"
 * property and installs this dialog as the picture's event filter. eventFilter() reads that
 * property back on a mouse release and hands the address to the PageOpener. Sizes given in twips
 * go through px() at the widget's logical DPI.
 */
#include "frmPubAbout.h"

#include "FixedDialog.h"
#include "ProgramVersion.h"
#include "Resources.h"
#include "Twips.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <utility>

namespace orv::settings {

namespace {

// The maker's logo from its drawing, at the screen's scale.
QPixmap drawMakerLogo(qreal scale)
{
    QSvgRenderer drawing(QStringLiteral(":/orvane/vlm-logo.svg"));
    // The pixmap has scale times the drawing's pixels, and the device pixel ratio makes it show at
    // the drawing's own size: at scale 2, a 100 by 40 drawing gets 200 by 80 pixels, shown as 100
    // by 40.
    QPixmap logo(drawing.defaultSize() * scale);
    logo.setDevicePixelRatio(scale);
    // A new pixmap's contents are undefined, so it is cleared before the drawing is painted over
    // it.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    // The target rectangle is in logical units because the painter follows the pixmap's device
    // pixel ratio.
    drawing.render(&painter, QRectF(QPointF(0, 0), drawing.defaultSize()));
    return logo;
}

}  // namespace

frmPubAbout::frmPubAbout(PageOpener& opener, WebAddresses web, QWidget* parent)
    : QDialog(parent), opener_(opener), web_(std::move(web))
{
    // Called before any ":/orvane/" picture is loaded.
    useResources();
    makeFixedDialog(*this, QStringLiteral("frmPubAbout"), tr("About Orvane"), 9.75);

    auto* fra = new QFrame(this);
    fra->setObjectName(QStringLiteral("fra"));
    fra->setFrameShape(QFrame::StyledPanel);

    imgProdLogo_ = new QLabel(fra);
    imgProdLogo_->setObjectName(QStringLiteral("imgProdLogo"));
    imgProdLogo_->setPixmap(QIcon(QStringLiteral(":/orvane/orvane-32.png")).pixmap(32, 32));
    offer(imgProdLogo_, WebPage::Product, tr("Opens Orvane homepage."));

    auto* name = new QLabel(lifecycle::kProgramName, fra);
    name->setObjectName(QStringLiteral("Label1"));
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(12);
    name->setFont(bold);

    imgCompLogo_ = new QLabel(fra);
    imgCompLogo_->setObjectName(QStringLiteral("imgCompLogo"));
    imgCompLogo_->setPixmap(drawMakerLogo(devicePixelRatioF()));
    offer(imgCompLogo_, WebPage::Company, tr("Visits our homepage."));

    auto* member = new QLabel(tr("A member of the VLM desktop utilities"), fra);
    member->setObjectName(QStringLiteral("lMember"));
    lVer_ = new QLabel(QStringLiteral("Version ") + lifecycle::kProgramVersion + QStringLiteral(" (Build ") +
                           lifecycle::kProgramBuild + QStringLiteral(")"),
                       fra);
    lVer_->setObjectName(QStringLiteral("lVer"));
    auto* copyright = new QLabel(tr("Copyright \u00A9 2006-2026 VLM. All rights reserved."), fra);
    copyright->setObjectName(QStringLiteral("lCopyright"));
    auto* line = new QFrame(fra);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* grid = new QGridLayout(fra);
    grid->addWidget(imgProdLogo_, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(name, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(imgCompLogo_, 0, 2, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(member, 1, 0, 1, 3);
    grid->addWidget(lVer_, 2, 0, 1, 3);
    grid->addWidget(copyright, 3, 0, 1, 3);
    grid->addWidget(line, 4, 0, 1, 3);
    // Only the name's column stretches, which pushes the maker's logo to the right edge.
    grid->setColumnStretch(1, 1);
    grid->setContentsMargins(px(90), px(90), px(90), px(90));

    // Esc presses it; it is never seen.
    auto* cancel = new QPushButton(QStringLiteral("cancel"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    // Not auto-default, so Enter does not press the hidden button.
    cancel->setAutoDefault(false);
    cancel->hide();
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(px(90), px(90), px(90), px(90));
    whole->addWidget(fra);
    // The dialog takes its layout's size and cannot be resized.
    whole->setSizeConstraint(QLayout::SetFixedSize);
}

int frmPubAbout::px(int twips) const { return viewing::twipsToPixels(twips, logicalDpiX()); }

void frmPubAbout::offer(QLabel* picture, WebPage page, const QString& tip)
{
    // An invalid address leaves the picture without a filter, a hand pointer or the property, so
    // eventFilter never sees it.
    if (!web_.page(page).isValid()) {
        picture->setToolTip(tr("This build of Orvane names no web page to open here."));
        return;
    }
    picture->setToolTip(tip);
    picture->setCursor(Qt::PointingHandCursor);
    picture->setProperty("page", static_cast<int>(page));
    picture->installEventFilter(this);
}

bool frmPubAbout::eventFilter(QObject* watched, QEvent* event)
{
    // Only the two pictures are matched, and the event is consumed so the label does nothing
    // further with it.
    if (event->type() == QEvent::MouseButtonRelease && (watched == imgProdLogo_ || watched == imgCompLogo_)) {
        opener_.open(web_.page(static_cast<WebPage>(watched->property("page").toInt())));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace orv::settings
