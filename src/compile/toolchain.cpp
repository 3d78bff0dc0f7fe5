// SPDX-License-Identifier: GPL-3.0-or-later
#include "compile/toolchain.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tarven::compile {

QString versionLine(const QString& output, const QString& program) {
    static const QRegularExpression dotted(QStringLiteral("\\d+\\.\\d+"));
    const QString name = QFileInfo(program).completeBaseName();
    for (const QStringView raw : QStringView(output).split(u'\n')) {
        QString line = raw.trimmed().toString();
        if (line.isEmpty())
            continue;
        if (line.contains(QLatin1String("version"), Qt::CaseInsensitive) ||
            dotted.match(line).hasMatch() ||
            (!name.isEmpty() && line.startsWith(name, Qt::CaseInsensitive)))
            return line;
    }
    return {};
}

} // namespace tarven::compile
