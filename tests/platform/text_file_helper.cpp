// SPDX-License-Identifier: GPL-3.0-or-later
// Writes one file through the text files layer, so a test can run the write as another user:
//   text_file_helper PATH TEXT    exit 0 when written, 2 when the layer refused (message on
//                                 standard error).
#include "platform/error.h"
#include "platform/text/text_file.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 64;
    try {
        tarven::text::writeTextFile(args.at(1), args.at(2));
    } catch (const tarven::TarvenError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    return 0;
}
