// The splash window and the start-up step that shows it.

#include "Controls.h"
#include "FakePlatform.h"
#include "ModalDriver.h"
#include "core/Maker.h"
#include "core/ProgramState.h"
#include "ui/common/Resources.h"
#include "ui/startup/ShapedWindow.h"
#include "ui/startup/SplashWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>
#include <vector>

namespace {

// Looks at the screen at the moment the pause starts.
class WatchingPlatform : public FakePlatform {
  public:
    bool splashVisible = false;
    bool splashExposed = false;
    bool pictureThere = false;
    QImage shown;

    void sleepMilliseconds(int ms) override {
        FakePlatform::sleepMilliseconds(ms);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frm_Splash") && w->isVisible()) {
                splashVisible = true;
                splashExposed = w->windowHandle() != nullptr && w->windowHandle()->isExposed();
                shown = w->grab().toImage();
            }
        }
        pictureThere = QFile::exists(dataPath(QStringLiteral("Ops"), QStringLiteral("pic_Splash.gif")));
    }
};

} // namespace

class TestSplashWindow : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void loadShapesTheWindowAndSetsTheTexts();
    void everyTextIsVisible();
    void missingPictureGivesNoSplash();
    void startupStepShowsPausesAndRemoves();
    void startupStepWithoutOpsFolderGoesOn();

  private:
    QString picturePath() const { return dataPath(QStringLiteral("Ops"), QStringLiteral("pic_Splash.gif")); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<WatchingPlatform> fake;
};

void TestSplashWindow::init() {
    resetProgramState();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("Ops")));
    programState().programFolder = QDir::toNativeSeparators(dir->path());
    fake = std::make_unique<WatchingPlatform>();
}

void TestSplashWindow::cleanup() {
    VERIFY_ALL_ANSWERS_USED(*fake);
    QCOMPARE(visibleTopLevelWindows(), QStringList());
    fake.reset();
    dir.reset();
}

void TestSplashWindow::loadShapesTheWindowAndSetsTheTexts() {
    QVERIFY(writeResource(kResSplash, picturePath()));
    SplashWindow splash;
    QVERIFY(splash.load());

    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash.size(), QSize(536, 353));
    QCOMPARE(splash.mask(), ShapedWindow::regionFromPicture(QImage(resourceFile(kResSplash))));
    QVERIFY(child<QLabel>(&splash, "pic_Splash")->isHidden());

    QCOMPARE(child<QLabel>(&splash, "lbl_Version")->text(), QStringLiteral("Version 1.0.0"));
    QCOMPARE(child<QLabel>(&splash, "lbl_Name1")->text() + child<QLabel>(&splash, "lbl_Name2")->text() +
                 child<QLabel>(&splash, "lbl_Name3")->text(),
             QStringLiteral("Scythorn"));
    for (QLabel* part : {child<QLabel>(&splash, "lbl_Name1"), child<QLabel>(&splash, "lbl_Name2"),
                         child<QLabel>(&splash, "lbl_Name3")})
        QVERIFY(!part->text().isEmpty());
    QCOMPARE(child<QLabel>(&splash, "lbl_Name4")->text(), QStringLiteral("2010"));
    for (QLabel* name : {child<QLabel>(&splash, "lbl_Name1"), child<QLabel>(&splash, "lbl_Name2"),
                         child<QLabel>(&splash, "lbl_Name3"), child<QLabel>(&splash, "lbl_Name4")}) {
        QCOMPARE(QFontInfo(name->font()).pixelSize(), 32); // 24 point on the 96 dpi artwork
        QVERIFY(name->font().bold());
    }
    QVERIFY(child<QLabel>(&splash, "lbl_Version")->font().bold());
    // The names stacked at their places, the year beside the last part.
    QCOMPARE(child<QLabel>(&splash, "lbl_Name1")->pos(), QPoint(256, 56));
    QCOMPARE(child<QLabel>(&splash, "lbl_Name2")->pos(), QPoint(256, 88));
    QCOMPARE(child<QLabel>(&splash, "lbl_Name3")->pos(), QPoint(256, 120));
    QCOMPARE(child<QLabel>(&splash, "lbl_Name4")->pos(), QPoint(360, 120));
    QCOMPARE(child<QLabel>(&splash, "lbl_Version")->pos(), QPoint(354, 159));

    const QString maker =
        child<QLabel>(&splash, "lbl_Firma1")->text() + child<QLabel>(&splash, "lbl_Firma2")->text() +
        child<QLabel>(&splash, "lbl_Copyright3")->text() + child<QLabel>(&splash, "lbl_Copyright")->text() +
        child<QLabel>(&splash, "Label1")->text();
    QVERIFY(maker.contains(Maker::name));
    QVERIFY(maker.contains(QStringLiteral("2010")));
}

void TestSplashWindow::everyTextIsVisible() {
    QVERIFY(writeResource(kResSplash, picturePath()));
    SplashWindow splash;
    QVERIFY(splash.load());
    const QRegion shape = splash.mask();
    const QList<QLabel*> labels = splash.findChildren<QLabel*>();
    QCOMPARE(labels.size(), 11);
    for (QLabel* label : labels) {
        if (label == child<QLabel>(&splash, "pic_Splash"))
            continue;
        // No background of its own, the ink of the text inside the label and inside the
        // window's shape, so nothing of it is cut off.
        QVERIFY(!label->autoFillBackground());
        const QFontMetrics metrics(label->font());
        const QRect text =
            metrics.boundingRect(label->text()).translated(label->pos() + QPoint(0, metrics.ascent()));
        QVERIFY2(label->geometry().contains(text), qPrintable(label->objectName()));
        QVERIFY2(shape.intersected(text) == QRegion(text), qPrintable(label->objectName()));
    }
    // No two texts share an inked pixel (the stacked name parts come close).
    QImage ink(splash.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<QString> owner(size_t(ink.width() * ink.height()));
    for (QLabel* label : labels) {
        if (label == child<QLabel>(&splash, "pic_Splash"))
            continue;
        ink.fill(Qt::transparent);
        {
            QPainter p(&ink);
            p.setFont(label->font());
            p.drawText(label->geometry(), int(label->alignment()), label->text());
        }
        for (int y = 0; y < ink.height(); ++y) {
            for (int x = 0; x < ink.width(); ++x) {
                if (qAlpha(ink.pixel(x, y)) < 64)
                    continue;
                QString& who = owner[size_t(y * ink.width() + x)];
                QVERIFY2(who.isEmpty(), qPrintable(who + QLatin1Char('/') + label->objectName()));
                who = label->objectName();
            }
        }
    }
}

void TestSplashWindow::missingPictureGivesNoSplash() {
    SplashWindow splash;
    QVERIFY(!splash.load());
    QVERIFY(splash.mask().isEmpty());

    // A file that is no picture.
    QFile broken(picturePath());
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    QVERIFY(!splash.load());
}

void TestSplashWindow::startupStepShowsPausesAndRemoves() {
    showSplashDuringStartup();
    QCOMPARE(fake->sleeps, QList<int>{2000});
    QVERIFY(fake->splashVisible);
    QVERIFY(fake->splashExposed);
    QVERIFY(fake->pictureThere);
    // Drawn before the pause: the picture and the name on it are there.
    QCOMPARE(fake->shown.size(), QSize(536, 353));
    const QImage picture = QImage(resourceFile(kResSplash)).convertToFormat(QImage::Format_RGB32);
    const QImage shown = fake->shown.convertToFormat(QImage::Format_RGB32);
    // Left of the texts the picture itself, every row of it.
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < 250; ++x)
            differing += shown.pixel(x, y) != picture.pixel(x, y);
    QCOMPARE(differing, 0);
    int inkPixels = 0; // the name is drawn over the picture
    for (int y = 56; y < 157; ++y)
        for (int x = 256; x < 330; ++x)
            inkPixels += shown.pixel(x, y) != picture.pixel(x, y);
    QVERIFY(inkPixels > 200);

    QVERIFY(!QFile::exists(picturePath()));
    QCOMPARE(QDir(dir->filePath(QStringLiteral("Ops"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void TestSplashWindow::startupStepWithoutOpsFolderGoesOn() {
    // A program folder in which the picture cannot be written: start-up goes on at once.
    QVERIFY(QDir(dir->path()).rmdir(QStringLiteral("Ops")));
    showSplashDuringStartup();
    QCOMPARE(fake->sleeps, QList<int>());
    QVERIFY(!fake->splashVisible);
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_MAIN(TestSplashWindow)
#include "tst_splash_window.moc"
