#pragma once
// The program's pictures read from files or bytes, whatever the file's name ends in
// ("pic_Splash.gif" holds a bitmap): the shaped windows and the main window's logo.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace Pictures {

// The picture in the file at path; a null image when it cannot be read.
QImage read(const QString& path);
// The same from a file's bytes. Plain 24-bit bitmaps, the program's own pictures, are
// unpacked here in one pass (Qt's reader takes ten times as long); anything else goes to
// Qt's readers. The image is the same either way.
QImage fromBytes(const QByteArray& bytes);

} // namespace Pictures
