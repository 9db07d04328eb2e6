#pragma once
// The first-run window: a warning and a short instruction in German and in English, and
// two flags; a click on a flag chooses the language and writes the first options file.

#include "core/Model.h"

#include <QDialog>

class QFrame;
class QLabel;

class frm_STARTUP : public QDialog {
    Q_OBJECT
  public:
    explicit frm_STARTUP(QWidget* parent = nullptr);

    void Einstellung_Sprache_STARTUP();
    void pic_GERMAN_Click();
    void pic_ENGLISH_Click();

    bool b_Auswahl = false; // a flag was clicked

    QLabel* lbl_Warnhinweis;
    QLabel* lbl_Einweisung;
    QFrame* line_1;
    QFrame* line_2;
    QLabel* lbl_Warnhinweis_ENG;
    QLabel* lbl_Einweisung_ENG;
    QLabel* pic_GERMAN;
    QLabel* pic_ENGLISH;
    QLabel* lbl_Copyright3;
    QLabel* lbl_Copyright;
    QLabel* Label1;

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
    void Form_Load();
    void Form_Unload();
    void chooseLanguage(Language language);
    void fitTexts();
};

// Start-up on a first start: shows the first-run window modally and returns once a flag
// has been clicked; closing it without a choice ends the program.
void showFirstRunWindow();
