// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference/reference_pages.h"

#include "platform/text/text_file.h"

#include <QFile>
#include <iterator>

// Q_INIT_RESOURCE names a function of the global namespace.
static void initReferenceResource() {
    Q_INIT_RESOURCE(reference);
}

namespace tarven::reference {

namespace {

constexpr int order[] = {3, 4, 0, 5, 18, 7, 13, 14, 15, 17, 19, 16, 20, 2, 6, 8, 10, 12, 1};

constexpr const char* resources[] = {
    "console.txt",      "qcman_index.txt",  "qcman_lex.txt",  "qcman_builtin.txt", "qcman_defs.txt",
    "qcman_misc.txt",   "qcman_exampl.txt", "qsg_ext.txt",    "tqscript.txt",      "minihelp.txt",
    "tomazq.txt",       "charset.txt",      "mapstq.txt",     "rerelease.txt",     "qwprogs.txt",
    "missionpacks.txt", "compilers.txt",    "loaderrors.txt", "stockfuncs.txt",    "progsvm.txt",
    "csqc.txt",
};

} // namespace

std::span<const int> lookupOrder() {
    return order;
}

QString pageResource(int page) {
    if (page < 0 || page >= int(std::size(resources)))
        return QString();
    return QStringLiteral(":/reference/") + QLatin1StringView(resources[page]);
}

QString pageText(const QByteArray& bytes) {
    QString text = text::normalizeLineBreaks(text::decodeWindows1252(bytes));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QList<ReferencePage> shippedPages() {
    // The texts live in a static library; without this reference the linker drops their
    // resource object and every page reads empty.
    initReferenceResource();
    QList<ReferencePage> pages;
    for (const int page : order) {
        QFile file(pageResource(page));
        pages.append({page, file.open(QIODevice::ReadOnly) ? pageText(file.readAll()) : QString()});
    }
    return pages;
}

} // namespace tarven::reference
