#include "platform/shell/shell_execute.h"

#include <QDir>
#include <QWidget>

#ifdef Q_OS_WIN
// windows.h first: shellapi.h needs its types.
#include <windows.h>
// clang-format off
#include <shellapi.h>
// clang-format on
#endif

namespace tarven::shell {

#ifdef Q_OS_WIN

bool shellExecute(QWidget* owner, const QString& file, ShowMode showMode) {
    const QByteArray name = file.toLocal8Bit();
    HWND window = owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr;
    const HINSTANCE result = ShellExecuteA(window, nullptr, name.constData(), nullptr, nullptr,
                                           static_cast<int>(showMode));
    return reinterpret_cast<INT_PTR>(result) > 32;
}

#else

bool shellExecute(QWidget* owner, const QString& file, ShowMode showMode) {
    Q_UNUSED(owner);
    if (file.endsWith(QStringLiteral(".bat"), Qt::CaseInsensitive))
        return runBatchFile(file, showMode);
    const std::optional<ProcessCall> call = planOpen(file, QDir::currentPath(), desktopPrograms());
    return call && startDetached(*call);
}

#endif

} // namespace tarven::shell
