// Writes the program's icon as a PNG of the given size, for the desktop's icon theme.
// Usage: render-icon SIZE FILE
#include "base/AppIcon.h"

#include <QString>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("usage: render-icon SIZE FILE\n", stderr);
        return 2;
    }
    const int size = QString::fromLocal8Bit(argv[1]).toInt();
    if (size < 1 || !AppIcon::image(size).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fputs("render-icon: cannot write the icon\n", stderr);
        return 1;
    }
    return 0;
}
