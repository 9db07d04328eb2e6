#include "ui/startup/SplashWindow.h"

#include "core/Maker.h"
#include "core/ProgramState.h"
#include "core/SystemTools.h"
#include "ui/common/Pictures.h"
#include "ui/common/ProgramStyle.h"
#include "ui/common/Resources.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QResource>
#include <QScreen>
#include <QWindow>

namespace {

// The labels lie on the artwork, which is drawn in pixels: positions are given in twips
// at 15 a pixel whatever the screen, so they stay on the places left free for them.
QRect artRect(int left, int top, int width, int height) {
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// Point sizes on the artwork, likewise as pixels of a 96 dpi screen.
int artPixels(qreal points) {
    return qRound(points * 96.0 / 72.0);
}

const QColor kNameColour(0x1b, 0x32, 0x4b);
const QColor kYearColour(0xc9, 0x52, 0x1d);
const QColor kTextColour(0x3e, 0x50, 0x66);

// The product name, split over three stacked labels.
const QString kName1 = QStringLiteral("Scy");
const QString kName2 = QStringLiteral("tho");
const QString kName3 = QStringLiteral("rn");

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font,
                  const QColor& colour, const QRect& design) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // No background of its own; grown where the platform's font needs more room.
    label->setAutoFillBackground(false);
    const QFontMetrics metrics(font);
    label->setGeometry(design.x(), design.y(), qMax(design.width(), metrics.horizontalAdvance(text) + 2),
                       qMax(design.height(), metrics.height()));
    return label;
}

} // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : ShapedWindow(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frm_Splash"));
    ProgramStyle::apply(this);
    resize(artRect(0, 0, 7770, 4755).size());

    pictureLabel = new QLabel(this);
    pictureLabel->setObjectName(QStringLiteral("pic_Splash"));
    pictureLabel->setGeometry(artRect(120, 120, 1935, 975));
    pictureLabel->hide();

    QFont nameFont = font();
    nameFont.setPixelSize(artPixels(24));
    nameFont.setBold(true);
    nameLabel1 = makeLabel(this, "lbl_Name1", kName1, nameFont, kNameColour, artRect(3840, 840, 1080, 555));
    nameLabel2 = makeLabel(this, "lbl_Name2", kName2, nameFont, kNameColour, artRect(3840, 1320, 1500, 555));
    nameLabel3 = makeLabel(this, "lbl_Name3", kName3, nameFont, kNameColour, artRect(3840, 1800, 1455, 555));
    nameLabel4 =
        makeLabel(this, "lbl_Name4", Maker::year, nameFont, kYearColour, artRect(5400, 1800, 1125, 555));

    QFont bold = font();
    bold.setPixelSize(artPixels(8));
    bold.setBold(true);
    versionLabel = makeLabel(this, "lbl_Version", QStringLiteral("Version"), bold, kTextColour,
                             artRect(5310, 2385, 1140, 195));

    // The maker's line: name and web address, then the copyright, lower right.
    QFont plain = bold;
    plain.setBold(false);
    makerNameLabel =
        makeLabel(this, "lbl_Firma1", Maker::name, bold, kTextColour, artRect(3870, 3150, 1590, 195));
    makerLineLabel =
        makeLabel(this, "lbl_Firma2", Maker::webLabel, plain, kTextColour, artRect(3870, 3390, 1590, 195));
    const QFontMetrics metrics(plain);
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    QRect at = artRect(3870, 3690, 0, 195);
    copyrightWordLabel =
        makeLabel(this, "lbl_Copyright3", QStringLiteral("Copyright"), plain, kTextColour, at);
    at.moveLeft(copyrightWordLabel->geometry().left() +
                metrics.horizontalAdvance(copyrightWordLabel->text()) + space);
    copyrightSignLabel = makeLabel(this, "lbl_Copyright", QStringLiteral("\u00a9"), plain, kTextColour, at);
    at.moveLeft(copyrightSignLabel->geometry().left() +
                metrics.horizontalAdvance(copyrightSignLabel->text()) + space);
    makerLabel = makeLabel(this, "Label1", Maker::year, plain, kTextColour, at);
}

bool SplashWindow::load() {
    return load(Pictures::read(dataPath(QStringLiteral("Ops"), QStringLiteral("pic_Splash.gif"))));
}

bool SplashWindow::load(const QImage& picture) {
    versionLabel->setText(QStringLiteral("Version " SCYTHORN_VERSION_TEXT));
    versionLabel->resize(qMax(versionLabel->width(),
                              QFontMetrics(versionLabel->font()).horizontalAdvance(versionLabel->text()) + 2),
                         versionLabel->height());
    if (!shapeFromPicture(pictureLabel, picture))
        return false;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    return true;
}

void showSplashDuringStartup() {
    const QString picture = dataPath(QStringLiteral("Ops"), QStringLiteral("pic_Splash.gif"));
    if (writeResource(kResSplash, picture)) {
        // Stored uncompressed in the program: these bytes are not copied.
        const QByteArray bytes = QResource(resourceFile(kResSplash)).uncompressedData();
        SplashWindow splash;
        if (splash.load(Pictures::fromBytes(bytes))) {
            splash.show();
            // The pause blocks the thread: the window must be on the screen and drawn before.
            QElapsedTimer waited;
            waited.start();
            while (splash.windowHandle() != nullptr && !splash.windowHandle()->isExposed() &&
                   waited.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            splash.repaint();
            QCoreApplication::processEvents();
            SystemTools::sleepSeconds(2);
            splash.close();
        }
    }
    QFile::remove(picture);
}
