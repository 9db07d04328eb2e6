#pragma once
// The first-run window: a warning and a short instruction in German and in English, and
// two flags; a click on a flag chooses the language and writes the first options file.

#include "core/Model.h"

#include <QDialog>

class QFrame;
class QLabel;

class FirstRunDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FirstRunDialog(QWidget* parent = nullptr);

    void retranslate();
    void chooseGerman();
    void chooseEnglish();

    QLabel* warningLabel;
    QLabel* instructionLabel;
    QFrame* upperLine;
    QFrame* lowerLine;
    QLabel* warningLabelEnglish;
    QLabel* instructionLabelEnglish;
    QLabel* germanFlag;
    QLabel* englishFlag;
    QLabel* copyrightWordLabel;
    QLabel* copyrightSignLabel;
    QLabel* makerLabel;

    // The four texts, exactly as shown.
    static QString warningGerman();
    static QString instructionGerman();
    static QString warningEnglish();
    static QString instructionEnglish();

  public slots:
    // Escape and the close button: leaving without a choice ends the program.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void load();
    void endWithoutChoice();
    void chooseLanguage(Language language);
    void fitTexts();

    bool languageChosen_ = false; // a flag was clicked
};

// Start-up on a first start: shows the first-run window modally and returns once a flag
// has been clicked; closing it without a choice ends the program.
void showFirstRunWindow();
