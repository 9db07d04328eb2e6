#include "core/Model.h"

int languageCode(Language language) {
    switch (language) {
    case Language::German:
        return 1;
    case Language::English:
        return 2;
    case Language::Unset:
        break;
    }
    return 0;
}

Language languageFromCode(int code) {
    return code == 1 ? Language::German : code == 2 ? Language::English : Language::Unset;
}

Language shownLanguage(Language stored) {
    return stored == Language::English ? Language::English : Language::German;
}
