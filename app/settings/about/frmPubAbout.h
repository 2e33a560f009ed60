#pragma once

#include "PageOpener.h"
#include "WebAddresses.h"

#include <QDialog>

class QLabel;

namespace orv::settings {

// The About box: the product's icon, name and version, the maker's logo, family line and
// copyright. A click on the icon opens the product page, one on the logo the maker's home page;
// without a web host in the build both pictures say so instead. Esc and the frame close it.
class frmPubAbout final : public QDialog {
    Q_OBJECT

public:
    frmPubAbout(PageOpener& opener, WebAddresses web, QWidget* parent = nullptr);

    QLabel* productIcon() const { return imgProdLogo_; }
    QLabel* makerLogo() const { return imgCompLogo_; }
    QLabel* versionLine() const { return lVer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The picture opens the page when the build gives it; otherwise its tooltip says why not.
    void offer(QLabel* picture, WebPage page, const QString& tip);
    int px(int twips) const;

    PageOpener& opener_;
    const WebAddresses web_;
    QLabel* imgProdLogo_ = nullptr;
    QLabel* imgCompLogo_ = nullptr;
    QLabel* lVer_ = nullptr;
};

}  // namespace orv::settings
