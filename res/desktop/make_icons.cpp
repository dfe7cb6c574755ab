// Writes the application icon for the desktop into <folder>: velmora.svg and velmora-N.png
// for each size N given after the folder. Run at build time, so no picture is kept in the
// source tree.

#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "res/toolbar_images.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: velmora_make_icons FOLDER SIZE...\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::ofstream(folder + "/velmora.svg") << velmora::res::ApplicationIconSvg();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString path = QString::fromStdString(folder + "/velmora-" + argv[i] + ".png");
        if (size < 16 || !velmora::res::DrawApplicationIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "velmora_make_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
