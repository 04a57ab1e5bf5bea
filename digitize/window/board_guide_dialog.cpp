/*
 * Shows a help window comparing the two kinds of digitizing board side by side. The window is
 * built once with empty labels in a grid, and a separate step fills them on every call, so a
 * window already open follows the current options. The two steps share the grid's layout: a column
 * per board, with title, picture and text in rows 0 to 2.
 */
#include "digitize/window/board_guide_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "digitize/board_guide.h"
#include "ui/foundation/localize.h"

namespace {

const QString kObjectName = QStringLiteral("QuadroAjuda");
constexpr int kPictureWidth = 520;
constexpr int kPictureHeight = 300;

void fill(QDialog& window, const digitize::Options& options)
{
    auto* grid = window.findChild<QGridLayout*>();
    const qreal ratio = window.devicePixelRatioF();
    int column = 0;
    for (const digitize::BoardKind kind :
         {digitize::BoardKind::Semicircle, digitize::BoardKind::Plain}) {
        // The casts are not checked: every cell must hold the QLabel that openBoardGuide put
        // there, so a change of rows or columns has to be made in both functions.
        auto* title = qobject_cast<QLabel*>(grid->itemAtPosition(0, column)->widget());
        auto* picture = qobject_cast<QLabel*>(grid->itemAtPosition(1, column)->widget());
        auto* text = qobject_cast<QLabel*>(grid->itemAtPosition(2, column)->widget());
        title->setText(QStringLiteral("<b>%1</b>").arg(digitize::boardTitle(kind).toHtmlEscaped()));
        // The picture is drawn in device pixels and then tagged with the ratio, which keeps it
        // sharp: at ratio 2 it is 1040 × 600 and still fills the 520 × 300 label.
        QImage image = digitize::boardGuidePicture(
            kind, options, QSize(qRound(kPictureWidth * ratio), qRound(kPictureHeight * ratio)));
        image.setDevicePixelRatio(ratio);
        picture->setPixmap(QPixmap::fromImage(image));
        text->setText(digitize::boardDescription(kind, options));
        ++column;
    }
}

} // namespace

QDialog* openBoardGuide(QWidget* parent, const digitize::Options& options)
{
    QDialog* window = parent ? parent->findChild<QDialog*>(kObjectName) : nullptr;
    if (!window) {
        window = new QDialog(parent);
        window->setObjectName(kObjectName);
        // Closing deletes the window, so the next call builds a new one and a returned pointer
        // must not be kept past that. Without a parent there is nothing to search, and each call
        // makes its own window.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QObject::tr("Quadros de digitalização"));
        auto* root = new QVBoxLayout(window);
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(18);
        for (int column = 0; column < 2; ++column) {
            grid->addWidget(new QLabel(window), 0, column);
            auto* picture = new QLabel(window);
            picture->setFixedSize(kPictureWidth, kPictureHeight);
            grid->addWidget(picture, 1, column);
            auto* text = new QLabel(window);
            text->setWordWrap(true);
            text->setFixedWidth(kPictureWidth);
            text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            grid->addWidget(text, 2, column);
        }
        root->addLayout(grid);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        localize::buttons(buttons);
        // Close has the reject role in a button box, so its click arrives as rejected.
        QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
        root->addWidget(buttons);
    }
    fill(*window, options);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
