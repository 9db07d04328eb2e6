// Qt's own buttons follow the stored language: a real yes/no question shows "Ja"/"Nein" in a
// German session and "Yes"/"No" in an English one, and the button pressed is the answer.
#include "ModalDriver.h"
#include "core/Model.h"
#include "core/Translation.h"
#include "ui/common/QtPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

class TestStandardTexts : public QObject {
    Q_OBJECT

  private slots:
    void yesNoQuestion_data() {
        QTest::addColumn<int>("language"); // as stored in the options file
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::addColumn<bool>("pressYes");
        QTest::newRow("de, Ja") << 1 << "Ja"
                                << "Nein" << true;
        QTest::newRow("de, Nein") << 1 << "Ja"
                                  << "Nein" << false;
        QTest::newRow("en, Yes") << 2 << "Yes"
                                 << "No" << true;
        QTest::newRow("en, No") << 2 << "Yes"
                                << "No" << false;
        // A damaged options line speaks German, Qt's buttons included.
        QTest::newRow("language 3") << 3 << "Ja"
                                    << "Nein" << false;
        // Back to German after English: the English texts do not linger.
        QTest::newRow("de again") << 1 << "Ja"
                                  << "Nein" << true;
    }
    void yesNoQuestion() {
        QFETCH(int, language);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        QFETCH(bool, pressYes);
        Translation::follow(languageFromCode(language));
        QString shownYes;
        QString shownNo;
        bool answer = !pressYes;
        {
            QtPlatform real;
            ModalDriver d(QString(), [&](QWidget* window) {
                auto* box = qobject_cast<QMessageBox*>(window);
                QVERIFY(box != nullptr);
                QAbstractButton* yesButton = box->button(QMessageBox::Yes);
                QAbstractButton* noButton = box->button(QMessageBox::No);
                QVERIFY(yesButton != nullptr && noButton != nullptr);
                shownYes = yesButton->text().remove(QLatin1Char('&'));
                shownNo = noButton->text().remove(QLatin1Char('&'));
                (pressYes ? yesButton : noButton)->click();
            });
            answer = real.askYesNo(QStringLiteral("Frage?"), QStringLiteral("Titel"));
        }
        QCOMPARE(shownYes, yes);
        QCOMPARE(shownNo, no);
        QCOMPARE(answer, pressYes);
    }
};

QTEST_MAIN(TestStandardTexts)
#include "tst_standard_texts.moc"
