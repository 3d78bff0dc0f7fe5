// The "&GO!" page's fields kept between runs, and where the programs they name are found.
#include "app/tform1.h"

#include "build/compile_loop.h"
#include "build/toolchain.h"
#include "platform/controls/edit_box.h"

#include <QDir>
#include <QLabel>

using namespace tarven;

namespace {

// The object name is part of the stored key: a field called "nameqcc" is kept as "go/nameqcc", and
// renaming the object would lose what users have stored.
QString settingsKey(const QObject* field) {
    return QStringLiteral("go/") + field->objectName();
}

} // namespace

void TForm1::restoreGoFields() {
    QSettings& settings = compileLoop->settings();
    for (EditBox* field : {namequake, namemod, argquake, quakepath, nameqcc, argqcc}) {
        // A key never written gives an invalid value and the field keeps the text it has; a stored
        // empty text is valid and clears the field.
        const QVariant kept = settings.value(settingsKey(field));
        if (kept.isValid())
            field->setText(kept.toString());
    }
}

void TForm1::goFieldEdited(QObject* Sender) {
    auto* field = qobject_cast<EditBox*>(Sender);
    if (!field)
        return;
    compileLoop->settings().setValue(settingsKey(field), field->text());
    // Only these three fields feed the lookup below; the arguments and the mod's name are stored
    // without a new check.
    if (field == namequake || field == quakepath || field == nameqcc)
        checkToolchain();
}

// Rebuilds the whole label, one line per program. A compiler's version is asked in the background,
// so its line first shows the path alone, and a later call adds the version once the answer is in.
void TForm1::checkToolchain() {
    const QString here = QDir::currentPath();
    QStringList lines;
    auto describe = [&](const QString& label, const QString& name, const QString& directory,
                        bool compiler) {
        if (name.isEmpty()) {
            lines << QStringLiteral("%1: no program named").arg(label);
            return;
        }
        const QString path = build::findProgram(name, directory);
        if (path.isEmpty()) {
            lines << QStringLiteral("%1: %2 not found in %3 or on PATH")
                         .arg(label, name, QDir::toNativeSeparators(directory));
            return;
        }
        QString line = QStringLiteral("%1: %2").arg(label, QDir::toNativeSeparators(path));
        if (compiler) {
            // This call must come before versionPending: it starts the question and marks it
            // pending. In the other order, a compiler not yet asked would be shown as having no
            // version line.
            const QString version = compileLoop->versionOf(path);
            if (!version.isEmpty())
                line += QStringLiteral(" (%1)").arg(version);
            else if (!compileLoop->versionPending(path))
                line += QStringLiteral(" (no version line)");
        }
        lines << line;
    };
    // The engine is looked for in the directory worked out from quakepath, the two compilers in
    // the current one.
    describe(QStringLiteral("winquake"), build::programWord(namequake->text()),
             build::engineDirectory(quakepath->text(), here), false);
    describe(QStringLiteral("winqcc"), build::programWord(nameqcc->text()), here, true);
    describe(QStringLiteral("fastqcc"), QStringLiteral("fastqcc"), here, true);
    toolcheck->setText(lines.join(u'\n'));
}
