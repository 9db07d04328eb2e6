#pragma once
// The splash window: borderless, in the shape of its picture, with the product name, the
// version and the maker's line drawn over it.

#include <QWidget>

class QLabel;

class frm_Splash : public QWidget {
    Q_OBJECT
  public:
    explicit frm_Splash(QWidget* parent = nullptr);

    // The load step: the version text, then the window shaped from Ops/pic_Splash.gif.
    // False when that picture cannot be read (no splash is shown then).
    bool Form_Load();

    QLabel* pic_Splash;
    QLabel* lbl_Name1;
    QLabel* lbl_Name2;
    QLabel* lbl_Name3;
    QLabel* lbl_Name4;
    QLabel* lbl_Version;
    QLabel* lbl_Firma1;
    QLabel* lbl_Firma2;
    QLabel* lbl_Copyright3;
    QLabel* lbl_Copyright;
    QLabel* Label1;
};

// Start-up, from writing the splash picture to removing it again: writes it into Ops,
// shows the splash fully drawn, pauses two seconds, closes it and deletes the file.
// With no readable picture there is no splash and no pause.
void showSplashDuringStartup();
