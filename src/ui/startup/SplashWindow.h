#pragma once
// The splash window: borderless, in the shape of its picture, with the product name, the
// version and the maker's line drawn over it.

#include "ui/startup/ShapedWindow.h"

class QLabel;

class SplashWindow : public ShapedWindow {
    Q_OBJECT
  public:
    explicit SplashWindow(QWidget* parent = nullptr);

    // The load step: the version text, then the window shaped from Ops/pictureLabel.gif.
    // False when that picture cannot be read (no splash is shown then).
    bool load();
    // The same load step with the picture already in memory (false when it is null).
    bool load(const QImage& picture);

  private:
    QLabel* pictureLabel;
    QLabel* nameLabel1;
    QLabel* nameLabel2;
    QLabel* nameLabel3;
    QLabel* nameLabel4;
    QLabel* versionLabel;
    QLabel* makerNameLabel;
    QLabel* makerLineLabel;
    QLabel* copyrightWordLabel;
    QLabel* copyrightSignLabel;
    QLabel* makerLabel;
};

// Start-up, from writing the splash picture to removing it again: writes it into Ops,
// shows the splash fully drawn, pauses two seconds, closes it and deletes the file.
// With no picture written there is no splash and no pause. The window takes the picture
// from the embedded bytes it has just written rather than reading the file back.
void showSplashDuringStartup();
