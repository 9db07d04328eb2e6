#pragma once
// The program's texts through Qt's translation system: German texts in the code, English
// from translations/scythorn_en.ts (compiled and embedded), and Qt's own German texts for
// standard buttons, the folder dialog and context menus.

#include "core/Model.h"

class QEvent;

namespace Translation {

// Installs the translators for the stored language (see shownLanguage) unless they are in
// place already; every window then receives QEvent::LanguageChange and retranslates.
void follow(Language stored);

// The text of source (a German text marked with QT_TRANSLATE_NOOP) in language, whatever
// is installed: the options window shows the language chosen in it before it is stored.
QString text(Language language, const char* context, const char* source);

// True for a QEvent::LanguageChange that finds a window's texts (shown in textsLanguage)
// in another language than the stored one; repeated notices of one change are ignored.
bool needsRetranslate(const QEvent* event, Language textsLanguage);

} // namespace Translation
