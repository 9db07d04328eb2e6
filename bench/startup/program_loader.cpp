// The benchmark's program file: like the program's own, linked to Qt Core alone, it loads the
// start-up's library (program_child.cpp) from its folder and hands over.
#include "app/DesktopLoader.h"

int main(int argc, char* argv[]) {
    return DesktopLoader::start(&argc, argv, false);
}
